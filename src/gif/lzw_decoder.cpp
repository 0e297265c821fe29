#include "lzw_decoder.h"

#include "gif_exception.h"
#include "interlace.h"
#include "lzw_encoder.h"
#include "progress.h"

#include <algorithm>
#include <cstring>

namespace gif {

namespace {

// Where the decoded pixels go. `out[0 .. total)` are stored; bytes beyond are
// counted in `pos` but not written. In the staging buffer out[-1] is a 0 that
// stands for the "previous code" 0 of a stream that does not begin with a
// clear code.
struct Output {
    std::uint8_t* out = nullptr;
    std::size_t total = 0;
    std::size_t pos = 0;
};

inline void copyString(Output& o, std::ptrdiff_t from, std::size_t length)
{
    std::uint8_t* out = o.out;
    const std::size_t to = o.pos;
    if (to + length <= o.total) {
        if (length <= 16) {
            // Both words are loaded before either is stored; the bytes needed
            // lie before `to`, the rest is overwritten by later strings.
            std::uint64_t a, b;
            std::memcpy(&a, out + from, 8);
            std::memcpy(&b, out + from + 8, 8);
            std::memcpy(out + to, &a, 8);
            std::memcpy(out + to + 8, &b, 8);
        } else {
            std::memcpy(out + to, out + from, length);
        }
    } else if (to < o.total) {
        std::memcpy(out + to, out + from, o.total - to);
    }
}

class BitReader {
public:
    explicit BitReader(const TByteBuffer& data)
        : in_(data.Bytes()), size_(data.CompletedBytes()), blocks_(data.BlockCount())
    {
    }

    // False when the data ends before the code does.
    bool read(int width, std::uint32_t& code)
    {
        if (bits_ < width && !refill(width))
            return false;
        code = static_cast<std::uint32_t>(acc_) & ((1u << width) - 1);
        acc_ >>= width;
        bits_ -= width;
        return true;
    }

    int blocks() const { return blocks_; }

private:
    bool refill(int width)
    {
        if (pos_ + 8 <= size_) {
            std::uint64_t word;
            std::memcpy(&word, in_ + pos_, 8);
            // Bits above the count repeat the bytes still to be read, so OR-ing
            // the same bytes in again later changes nothing.
            acc_ |= word << bits_;
            int taken = (63 - bits_) >> 3;
            pos_ += static_cast<std::size_t>(taken);
            bits_ += taken * 8;
            return true;
        }
        while (bits_ <= 56 && pos_ < size_) {
            acc_ |= std::uint64_t(in_[pos_++]) << bits_;
            bits_ += 8;
        }
        return bits_ >= width;
    }

    const std::uint8_t* in_;
    std::size_t size_;
    int blocks_;
    std::size_t pos_ = 0;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

// Runs the code stream into `o`. `width` and `height` are the image's.
void decodeStream(const TByteBuffer& data, int codeSize, std::size_t width, std::size_t height, Output& o)
{
    if (data.BlockCount() == 0)
        throw tre::EListError(0);
    BitReader reader(data);

    const std::uint32_t clear = 1u << codeSize;
    const std::uint32_t end = clear + 1;
    int codeWidth = codeSize + 1;
    std::uint32_t nextFree = end + 1;
    std::uint32_t limit = 1u << codeWidth;
    bool overflow = false;

    // Each table code's string stands in the output at `stringAt` with
    // `stringLength` bytes: it is the previous string followed by the first
    // byte of the string written after it.
    std::ptrdiff_t stringAt[kMaxCodes + 1];
    std::uint16_t stringLength[kMaxCodes + 1];
    std::ptrdiff_t previousAt = -1; // the previous code is 0 until a code is read
    std::size_t previousLength = 1;

    const auto grow = [&] {
        ++nextFree;
        if (nextFree == limit) {
            if (codeWidth == kMaxCodeWidth) {
                overflow = true;
            } else {
                limit <<= 1;
                ++codeWidth;
            }
        }
    };

    // Rows are counted as they complete; one more than the image holds is an
    // index error, as is any pixel of an image zero pixels wide.
    std::size_t rowEnd = width == 0 ? 1 : width;
    std::size_t rowsDone = 0;
    const auto completeRows = [&] {
        while (o.pos >= rowEnd) {
            if (width == 0)
                throw EIndexOutOfBounds();
            if (ProcessEventsHook)
                ProcessEventsHook();
            if (++rowsDone > height)
                throw EIndexOutOfBounds();
            rowEnd += width;
        }
    };

    // Data that runs out is an error, unless every pixel of the image has
    // arrived: many encoders write the end code one bit narrower than a
    // decoder expects after its last table entry, or leave it out.
    std::uint32_t code = 0;
    const auto next = [&]() -> bool {
        if (reader.read(codeWidth, code))
            return true;
        if (o.pos >= o.total)
            return false;
        throw tre::EListError(reader.blocks()); // asked for the block after the last
    };

    if (!next())
        return;
    while (code != end) {
        const std::size_t start = o.pos;
        std::size_t length;
        if (code == clear) {
            codeWidth = codeSize + 1;
            nextFree = end + 1;
            limit = 1u << codeWidth;
            do {
                if (!next())
                    return;
            } while (code == clear);
            if (code == end)
                throw EGifException("Bad code");
            if (code >= nextFree)
                code = 0;
            if (start < o.total)
                o.out[start] = static_cast<std::uint8_t>(code);
            length = 1;
        } else if (code < nextFree) {
            if (code < clear) {
                if (start < o.total)
                    o.out[start] = static_cast<std::uint8_t>(code);
                length = 1;
            } else {
                length = stringLength[code];
                copyString(o, stringAt[code], length);
            }
            if (nextFree <= limit) {
                stringAt[nextFree] = previousAt;
                stringLength[nextFree] = static_cast<std::uint16_t>(previousLength + 1);
                grow();
            }
        } else if (code == nextFree) {
            // The previous string followed by its own first byte.
            length = previousLength + 1;
            stringAt[nextFree] = previousAt;
            stringLength[nextFree] = static_cast<std::uint16_t>(length);
            grow();
            copyString(o, previousAt, previousLength);
            if (start + previousLength < o.total)
                o.out[start + previousLength] = o.out[previousAt];
        } else {
            throw EGifException("Bad code");
        }
        previousAt = static_cast<std::ptrdiff_t>(start);
        previousLength = length;
        o.pos = start + length;
        if (o.pos >= rowEnd)
            completeRows();

        if (!next())
            return;
        if (overflow && code != clear)
            throw EGifException("Code size overflow");
        overflow = false;
    }
}

bool startsWithClear(const TByteBuffer& data, int codeSize)
{
    const std::size_t size = data.CompletedBytes();
    const int bits = codeSize + 1;
    if (size * 8 < std::size_t(bits))
        return false;
    std::uint32_t word = data.Bytes()[0];
    if (size > 1)
        word |= std::uint32_t(data.Bytes()[1]) << 8;
    return (word & ((1u << bits) - 1)) == (1u << codeSize);
}

} // namespace

void DecodeImage(const TByteBuffer& data, int codeSize, bool interlaced, TByteArray2D& pixels)
{
    if (codeSize < 2 || codeSize > 9)
        throw EGifException("Bad code Size");
    const std::size_t width = static_cast<std::size_t>(std::max(0, pixels.Columns()));
    const std::size_t height = static_cast<std::size_t>(std::max(0, pixels.Rows()));
    const std::size_t total = width * height;

    if (!interlaced && startsWithClear(data, codeSize)) {
        // Straight into the matrix; only the tail after the last complete row
        // needs cleaning up (it may hold a partial row and spill of word copies).
        Output o{pixels.Cells().Memory(), total, 0};
        const auto finish = [&] {
            std::size_t stored = width == 0 ? 0 : std::min(o.pos / width, height) * width;
            std::size_t dirty = std::min(total, o.pos + 32);
            if (dirty > stored)
                std::memset(o.out + stored, 0, dirty - stored);
        };
        try {
            decodeStream(data, codeSize, width, height, o);
        } catch (...) {
            finish();
            throw;
        }
        finish();
        return;
    }

    // Through a staging buffer: rows are placed once complete, in interlaced
    // order when asked.
    TBigByteArray staging(static_cast<std::int64_t>(total) + 1);
    Output o{staging.Memory() + 1, total, 0};
    const auto finish = [&] {
        std::size_t rows = width == 0 ? 0 : std::min(o.pos / width, height);
        std::uint8_t* cells = pixels.Cells().Memory();
        std::int32_t row = 0;
        int pass = 1;
        for (std::size_t k = 0; k < rows; ++k) {
            std::size_t target = interlaced ? static_cast<std::size_t>(row) : k;
            std::memcpy(cells + target * width, o.out + k * width, width);
            if (interlaced)
                row = NextInterlacedRow(row, static_cast<std::int32_t>(height), pass);
        }
    };
    try {
        decodeStream(data, codeSize, width, height, o);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

double MaxPixelsFromData(std::int64_t dataBytes, int codeSize)
{
    if (codeSize < 2 || codeSize > 9 || dataBytes <= 0)
        return 0;
    // One generation of codes between two clear codes, as long as the table
    // allows: the j-th code's string has at most j + 1 bytes. Pixels per bit
    // are highest for a whole generation.
    const std::uint32_t end = (1u << codeSize) + 1;
    int width = codeSize + 1;
    std::uint32_t nextFree = end + 1;
    std::uint32_t limit = 1u << width;
    double pixels = 0;
    double bits = 0;
    for (std::uint32_t j = 1;; ++j) {
        pixels += j + 1;
        bits += width;
        if (j > 1) {
            ++nextFree;
            if (nextFree == limit) {
                if (width == kMaxCodeWidth)
                    break;
                limit <<= 1;
                ++width;
            }
        }
    }
    const double perBit = pixels / bits;
    return double(dataBytes) * 8.0 * perBit + pixels;
}

} // namespace gif
