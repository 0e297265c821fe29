/*
 * Lays out pixel rows in GIF interlaced order: NextInterlacedRow walks the four passes through the
 * start and step tables, and PixelsToSequence copies matrix rows in that order, or the whole
 * matrix at once when not interlaced.
 */
#include "interlace.h"

#include <cstring>

namespace gif {

namespace {

// Indexed by pass 1 to 4; entry 0 is never used.
constexpr std::int32_t kPassStep[5] = {0, 8, 8, 4, 2};
constexpr std::int32_t kPassStart[5] = {0, 0, 4, 2, 1};

} // namespace

std::int32_t NextInterlacedRow(std::int32_t row, std::int32_t height, int& pass)
{
    if (pass < 1 || pass > 4)
        return height;
    // Widened to 64 bits so row plus step cannot overflow. Example: height 5, row 0, pass 1 gives
    // 8, past the end, so pass 2 starts at row 4.
    std::int64_t next = std::int64_t(row) + kPassStep[pass];
    while (next >= height && pass < 4) {
        ++pass;
        next = kPassStart[pass];
    }
    // Past the last pass: stay beyond the image.
    return next >= height ? height : static_cast<std::int32_t>(next);
}

TBigByteArray PixelsToSequence(const TByteArray2D& pixels, bool interlaced)
{
    const std::int32_t columns = pixels.Columns();
    const std::int32_t rows = pixels.Rows();
    TBigByteArray sequence(std::int64_t(columns) * rows);
    if (!interlaced || columns == 0) {
        if (sequence.Count() > 0)
            std::memcpy(sequence.Memory(), pixels.Cells().Memory(), static_cast<std::size_t>(sequence.Count()));
        return sequence;
    }
    std::int32_t row = 0;
    int pass = 1;
    std::uint8_t* out = sequence.Memory();
    // Counting rows taken, not row values, stops the copy before the row past the last one is
    // read.
    for (std::int32_t taken = 0; taken < rows; ++taken) {
        std::memcpy(out, pixels.Cells().Memory() + std::int64_t(row) * columns, static_cast<std::size_t>(columns));
        out += columns;
        row = NextInterlacedRow(row, rows, pass);
    }
    return sequence;
}

} // namespace gif
