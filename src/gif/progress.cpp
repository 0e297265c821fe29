/*
 * Holds both hooks and forwards progress to ProgressHook when it is bound.
 */
#include "progress.h"

namespace gif {

std::function<void(float)> ProgressHook;
std::function<void()> ProcessEventsHook;

void ReportProgress(float fraction)
{
    if (ProgressHook)
        ProgressHook(fraction);
}

} // namespace gif
