// What a caller chooses for one call of the codec: where progress goes, what
// happens after each decoded row and where the arrays' memory comes from. The
// codec keeps none of it between calls, so two threads can code two pictures
// with options of their own.
#pragma once

#include "pixel_arrays.h"

#include <cstdint>
#include <functional>

namespace gif {

struct CodecOptions {
    // Takes a fraction from 0 to 1. The encoder reports 0 at its start, the
    // share of pixels consumed at each table reset and 1 at its end;
    // BitmapToPixels reports 0 and then row / rows after each row. Called
    // only when set, on the thread that encodes.
    std::function<void(float fraction)> progress;

    // Called once for each image row the decoder completes, with the number
    // of rows complete so far (in the order they are decoded), so that a
    // window can process pending events while a large picture loads. Called
    // only when set, on the thread that decodes.
    std::function<void(std::int32_t rows)> rowDecoded;

    // Takes the memory of the pixel arrays the codec makes; null for the
    // codec's own.
    ByteAllocator allocator = nullptr;
};

void ReportProgress(const CodecOptions& options, float fraction);

} // namespace gif
