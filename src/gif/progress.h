// The two hooks by which the codec talks to a user interface without knowing
// it. Both are called only when bound.
#pragma once

#include <functional>

namespace gif {

// Takes a fraction from 0 to 1. The encoder reports 0 at its start, the share
// of pixels consumed at each table reset and 1 at its end; BitmapToPixels
// reports 0 and then row / rows after each row.
extern std::function<void(float)> ProgressHook;

// Called once for each image row the decoder completes, so that a window can
// process pending events while a large picture loads.
extern std::function<void()> ProcessEventsHook;

void ReportProgress(float fraction);

} // namespace gif
