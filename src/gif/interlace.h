// The row order of interlaced images: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
#pragma once

#include "pixel_arrays.h"

#include <cstdint>

namespace gif {

// The row after `row` (counted from 0) in an interlaced image of `height`
// rows; moves `pass` (1 to 4) on when a pass ends, skipping empty passes.
// After the last row of pass 4 the result is `height` or more: no row is left.
std::int32_t NextInterlacedRow(std::int32_t row, std::int32_t height, int& pass);

// The matrix's rows one after the other, in interlaced order when asked.
TBigByteArray PixelsToSequence(const TByteArray2D& pixels, bool interlaced);

} // namespace gif
