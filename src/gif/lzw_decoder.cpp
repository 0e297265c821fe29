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
// counted in `pos` but not written. The TBigByteArray::kFront bytes before
// out[0] hold the one-byte strings of the root codes (root r at out[-clear + r])
// and the two-byte string of the entry that a stream without a leading clear
// code makes from the initial "previous code" 0.
struct Output {
    std::uint8_t* out = nullptr;
    std::size_t total = 0;
    std::size_t pos = 0;
};

// Copies `length` bytes from out[from] to out[pos]. The source always ends at
// or before out[pos], so a copy by whole words reads only finished bytes; what
// it writes past the string is overwritten by the strings after it.
inline void copyString(Output& o, std::ptrdiff_t from, std::size_t length)
{
    std::uint8_t* out = o.out;
    const std::size_t to = o.pos;
    if (to + length <= o.total) {
        if (length <= 16) {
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

// A table entry packed in one word: where its string stands (offset from
// out[0] plus kFront) and its length; 0 for codes without a string (clear,
// end, and codes not yet defined).
using Entry = std::uint64_t;
constexpr std::ptrdiff_t kFront = static_cast<std::ptrdiff_t>(TBigByteArray::kFront);

inline Entry packEntry(std::ptrdiff_t at, std::size_t length)
{
    return (static_cast<Entry>(at + kFront) << 16) | length;
}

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

    // Root strings in front of the output, and their entries.
    Entry entries[kMaxCodes + 1] = {};
    const std::ptrdiff_t rootsAt = -static_cast<std::ptrdiff_t>(clear);
    for (std::uint32_t r = 0; r < clear; ++r) {
        o.out[rootsAt + r] = static_cast<std::uint8_t>(r);
        entries[r] = packEntry(rootsAt + r, 1);
    }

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
    // Forgets the table codes, so that every code at or above nextFree has no entry.
    const auto resetTable = [&] {
        for (std::uint32_t k = end + 1; k < nextFree; ++k)
            entries[k] = 0;
        codeWidth = codeSize + 1;
        nextFree = end + 1;
        limit = 1u << codeWidth;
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

    // The string of the previous code, as it stands in the output.
    std::ptrdiff_t previousAt;
    std::size_t previousLength;
    if (code != clear && code != end) {
        // No clear code first: the previous code counts as 0, which was never
        // written, so the entry this code adds gets its two bytes in front.
        const std::ptrdiff_t pairAt = rootsAt - 2;
        if (code < clear) {
            o.out[pairAt] = 0;
            o.out[pairAt + 1] = static_cast<std::uint8_t>(code);
            if (o.total > 0)
                o.out[0] = static_cast<std::uint8_t>(code);
            entries[nextFree] = packEntry(pairAt, 2);
            grow();
            o.pos = 1;
            previousLength = 1;
        } else if (code == nextFree) {
            o.out[pairAt] = 0;
            o.out[pairAt + 1] = 0;
            entries[nextFree] = packEntry(pairAt, 2);
            grow();
            copyString(o, pairAt, 2);
            o.pos = 2;
            previousLength = 2;
        } else {
            throw EGifException("Bad code");
        }
        previousAt = 0;
        if (o.pos >= rowEnd)
            completeRows();
        if (!next())
            return;
    } else {
        previousAt = rootsAt;
        previousLength = 1;
    }

    // The hot loop keeps the output position in a register; o.pos follows it
    // before anything that may throw or return.
    std::size_t pos = o.pos;
    bool tableFull = false;
    std::uint32_t free = nextFree;
    int bits = codeWidth;
    std::uint32_t growAt = limit;
    const std::size_t total = o.total;
    std::uint8_t* const out = o.out;
    std::size_t checkAt = rowEnd;
    while (code != end) {
        const std::size_t start = pos;
        std::size_t length;
        const Entry entry = entries[code];
        if (entry != 0) {
            // A root or a table code: its string, then the entry the previous
            // string followed by this string's first byte.
            length = entry & 0xFFFF;
            const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(entry >> 16) - kFront;
            if (start + 16 <= total && length <= 16) {
                std::uint64_t a, b;
                std::memcpy(&a, out + from, 8);
                std::memcpy(&b, out + from + 8, 8);
                std::memcpy(out + start, &a, 8);
                std::memcpy(out + start + 8, &b, 8);
            } else {
                o.pos = start;
                copyString(o, from, length);
            }
            entries[free] = packEntry(previousAt, previousLength + 1);
            if (++free == growAt) {
                if (bits == kMaxCodeWidth) {
                    tableFull = true;
                } else {
                    growAt <<= 1;
                    ++bits;
                }
            }
        } else {
            o.pos = start;
            nextFree = free;
            codeWidth = bits;
            limit = growAt;
            if (code == clear) {
                resetTable();
                do {
                    if (!next())
                        return;
                } while (code == clear);
                if (code == end)
                    throw EGifException("Bad code");
                if (code >= nextFree)
                    code = 0;
                if (start < total)
                    out[start] = static_cast<std::uint8_t>(code);
                length = 1;
            } else if (code == nextFree) {
                // The previous string followed by its own first byte.
                length = previousLength + 1;
                entries[nextFree] = packEntry(previousAt, length);
                overflow = false;
                grow();
                tableFull = overflow;
                copyString(o, previousAt, previousLength);
                if (start + previousLength < total)
                    out[start + previousLength] = out[previousAt];
            } else {
                throw EGifException("Bad code");
            }
            free = nextFree;
            bits = codeWidth;
            growAt = limit;
        }
        previousAt = static_cast<std::ptrdiff_t>(start);
        previousLength = length;
        pos = start + length;
        if (pos >= checkAt) {
            o.pos = pos;
            completeRows();
            checkAt = rowEnd;
        }

        if (!reader.read(bits, code)) {
            o.pos = pos;
            if (pos >= total)
                return;
            throw tre::EListError(reader.blocks()); // asked for the block after the last
        }
        if (tableFull) {
            if (code != clear) {
                o.pos = pos;
                throw EGifException("Code size overflow");
            }
            tableFull = false;
        }
    }
    o.pos = pos;
}

} // namespace

void DecodeImage(const TByteBuffer& data, int codeSize, bool interlaced, TByteArray2D& pixels)
{
    if (codeSize < 2 || codeSize > 9)
        throw EGifException("Bad code Size");
    const std::size_t width = static_cast<std::size_t>(std::max(0, pixels.Columns()));
    const std::size_t height = static_cast<std::size_t>(std::max(0, pixels.Rows()));
    const std::size_t total = width * height;

    if (!interlaced) {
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

    // Interlaced: through a staging buffer, rows placed once complete.
    TBigByteArray staging(static_cast<std::int64_t>(total));
    Output o{staging.Memory(), total, 0};
    const auto finish = [&] {
        std::size_t rows = width == 0 ? 0 : std::min(o.pos / width, height);
        std::uint8_t* cells = pixels.Cells().Memory();
        std::int32_t row = 0;
        int pass = 1;
        for (std::size_t k = 0; k < rows; ++k) {
            std::memcpy(cells + static_cast<std::size_t>(row) * width, o.out + k * width, width);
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
    // Shorter generations give fewer pixels per bit, so no stream does better.
    return double(dataBytes) * 8.0 * (pixels / bits);
}

} // namespace gif
