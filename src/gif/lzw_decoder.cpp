#include "lzw_decoder.h"

#include "gif_exception.h"
#include "interlace.h"
#include "lzw_limits.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gif {

namespace {

// Where the decoded pixels go. `out[0 .. total)` are stored; bytes beyond are
// counted in `pos` but not written. The TBigByteArray::kFront bytes before
// out[0] hold the one-byte strings of the root codes (root r at out[-clear + r]).
struct Output {
    std::uint8_t* out = nullptr; // the first pixel, in decoding order
    std::size_t total = 0;       // pixels the image holds
    std::size_t pos = 0;         // pixels decoded so far (set when the stream stops)
};

// The rows of the image as they complete: tells the row hook of each, if
// there is one, and reports the row after the last one as an index error, as
// it does any pixel of an image zero pixels wide.
class RowCounter {
public:
    RowCounter(std::size_t width, std::size_t height, const std::function<void(std::int32_t)>& rowDecoded)
        : width_(width), height_(height), rowDecoded_(rowDecoded ? &rowDecoded : nullptr)
    {
    }

    // The output position at which the next row completes.
    std::size_t end() const { return width_ == 0 ? 1 : (done_ + 1) * width_; }

    [[gnu::noinline]] std::size_t advance(std::size_t pos)
    {
        if (width_ == 0)
            throw EIndexOutOfBounds();
        while (pos >= (done_ + 1) * width_) {
            if (++done_ > height_)
                throw EIndexOutOfBounds();
            if (rowDecoded_)
                (*rowDecoded_)(static_cast<std::int32_t>(done_));
        }
        return end();
    }

private:
    std::size_t width_;
    std::size_t height_;
    const std::function<void(std::int32_t)>* rowDecoded_;
    std::size_t done_ = 0;
};

[[gnu::noinline]] void copyClipped(std::uint8_t* out, std::size_t total, std::size_t to, std::ptrdiff_t from,
                                   std::size_t length)
{
    if (to + length <= total)
        std::memcpy(out + to, out + from, length);
    else if (to < total)
        std::memcpy(out + to, out + from, total - to);
}

// A table entry packed in one word: where its string stands (offset from
// out[0] plus kFront) and its length; 0 for codes without a string (clear,
// end, and codes not yet defined).
using Entry = std::uint64_t;
constexpr std::ptrdiff_t kFront = static_cast<std::ptrdiff_t>(TBigByteArray::kFront);

inline Entry packEntry(std::ptrdiff_t at, std::size_t length)
{
    return (static_cast<Entry>(at + kFront) << 16) | length;
}

// Runs the code stream into `o`. `width` and `height` are the image's; the
// row hook of `options` hears of each row as it completes. All state
// lives in locals of this one function, so that the compiler can keep the hot
// part in registers.
void decodeStream(const TByteBuffer& data, int codeSize, std::size_t width, std::size_t height,
                  const CodecOptions& options, Output& o)
{
    if (data.BlockCount() == 0)
        throw runtime::EListError(0);
    // The bit reader.
    const std::uint8_t* const in = data.Bytes();       // the data sub-blocks, end to end
    const std::size_t inSize = data.CompletedBytes();  // their bytes
    std::size_t inPos = 0;                             // the next byte not yet in `acc`
    std::uint64_t acc = 0;                             // pending bits, the oldest lowest
    int avail = 0;                                     // number of pending bits in `acc`

    // The code table's state.
    const std::uint32_t clear = 1u << codeSize;  // the clear code; codes below it are roots
    const std::uint32_t end = clear + 1;         // the end code
    int codeWidth = codeSize + 1;                // width of the next code read
    std::uint32_t mask = (1u << codeWidth) - 1;  // cuts a code of that width out of `acc`
    std::uint32_t nextFree = end + 1;            // the code the next entry gets
    std::uint32_t limit = 1u << codeWidth;       // the first code the width cannot hold

    // The output.
    std::uint8_t* const out = o.out;  // see Output
    const std::size_t total = o.total;
    std::size_t pos = 0;               // pixels decoded so far
    RowCounter rows(width, height, options.rowDecoded);
    std::size_t rowEnd = rows.end();   // the position at which the next row completes

    // Every code's string: roots and the entries added since the last clear.
    // A code read at the present width is below `limit`, so only the entries
    // below it are ever read, and those from nextFree up to it must be 0 (no
    // string yet). They are cleared as the width grows, not all at once: an
    // image of a few pixels costs a few entries, not the whole table.
    Entry entries[kMaxCodes + 1];
    const std::ptrdiff_t rootsAt = -static_cast<std::ptrdiff_t>(clear);
    for (std::uint32_t r = 0; r < clear; ++r) {
        out[rootsAt + r] = static_cast<std::uint8_t>(r);
        entries[r] = packEntry(rootsAt + r, 1);
    }
    std::fill(entries + clear, entries + limit, Entry(0));

    // Reads the next code into `code`: refills `acc` eight bytes at a time
    // while eight remain, byte by byte at the end of the data. Data that runs
    // out is an error, unless every pixel of the image has arrived: many
    // encoders write the end code one bit narrower than a decoder expects
    // after its last table entry, or leave it out.
    std::uint32_t code;
#define TRE_GIF_READ_CODE()                                                                                            \
    do {                                                                                                               \
        if (avail < codeWidth) {                                                                                       \
            if (inPos + 8 <= inSize) {                                                                                 \
                /* Bits above the count repeat the bytes still to be read, so OR-ing them in again changes nothing. */ \
                std::uint64_t word;                                                                                    \
                std::memcpy(&word, in + inPos, 8);                                                                     \
                acc |= word << avail;                                                                                  \
                const int taken = (63 - avail) >> 3;                                                                   \
                inPos += static_cast<std::size_t>(taken);                                                              \
                avail += taken * 8;                                                                                    \
            } else {                                                                                                   \
                while (avail <= 56 && inPos < inSize) {                                                                \
                    acc |= std::uint64_t(in[inPos++]) << avail;                                                        \
                    avail += 8;                                                                                        \
                }                                                                                                      \
                if (avail < codeWidth) {                                                                               \
                    o.pos = pos;                                                                                       \
                    if (pos >= total)                                                                                  \
                        return;                                                                                        \
                    throw runtime::EListError(data.BlockCount()); /* asked for the block after the last */                 \
                }                                                                                                      \
            }                                                                                                          \
        }                                                                                                              \
        code = static_cast<std::uint32_t>(acc) & mask;                                                                 \
        acc >>= codeWidth;                                                                                             \
        avail -= codeWidth;                                                                                            \
    } while (false)

    TRE_GIF_READ_CODE();

    // A stream that does not begin with a clear code is read as if one came
    // first: its first code is a single colour index and adds no entry. The
    // code is held back and the loop starts at the clear code, which takes
    // the held code instead of reading one. (An end code first is an empty
    // stream, as it always was.)
    constexpr std::uint32_t kNone = ~std::uint32_t(0);
    std::uint32_t held = kNone;
    if (code != clear && code != end) {
        held = code;
        code = clear;
    }

    // The string of the previous code, as it stands in front of or in the
    // output, packed as an entry; set by the clear code that every stream
    // starts with (or is read as if it did).
    Entry previous = 0;

    for (;;) {
        const std::size_t start = pos;
        if (code < clear) {
            // A root, the most common code in noisy pictures: one byte.
            if (start < total)
                out[start] = static_cast<std::uint8_t>(code);
            pos = start + 1;
            entries[nextFree] = previous + 1; // the previous string and this byte
            previous = packEntry(static_cast<std::ptrdiff_t>(start), 1);
        } else if (const Entry entry = entries[code]; entry != 0) {
            // A table code: its string, then the entry the previous string
            // followed by this string's first byte. The source ends at or
            // before out[start], so a copy by whole words reads only finished
            // bytes; what it writes past the string is overwritten by the
            // strings after it.
            const std::size_t length = entry & 0xFFFF;
            const std::uint8_t* from = out + (static_cast<std::ptrdiff_t>(entry >> 16) - kFront);
            if (start + 16 <= total && length <= 16) {
                std::uint64_t low, high;
                std::memcpy(&low, from, 8);
                std::memcpy(&high, from + 8, 8);
                std::memcpy(out + start, &low, 8);
                std::memcpy(out + start + 8, &high, 8);
            } else {
                copyClipped(out, total, start, from - out, length);
            }
            pos = start + length;
            entries[nextFree] = previous + 1;
            previous = packEntry(static_cast<std::ptrdiff_t>(start), length);
        } else if (code == end) {
            break;
        } else if (code == clear) {
            // Entries beyond the first width's limit are cleared when the width grows to them.
            for (std::uint32_t k = end + 1; k < std::min(nextFree, 1u << (codeSize + 1)); ++k)
                entries[k] = 0;
            codeWidth = codeSize + 1;
            mask = (1u << codeWidth) - 1;
            nextFree = end + 1;
            limit = 1u << codeWidth;
            if (held != kNone) {
                code = held;
                held = kNone;
            } else {
                do
                    TRE_GIF_READ_CODE();
                while (code == clear);
            }
            if (code == end) {
                o.pos = pos;
                throw EGifException(messages::kBadCode);
            }
            if (code >= nextFree)
                code = 0;
            if (start < total)
                out[start] = static_cast<std::uint8_t>(code);
            pos = start + 1;
            previous = packEntry(static_cast<std::ptrdiff_t>(start), 1);
            if (pos >= rowEnd) {
                o.pos = pos;
                rowEnd = rows.advance(pos);
            }
            TRE_GIF_READ_CODE();
            continue; // no entry: the table was just emptied
        } else if (code == nextFree) {
            // The previous string followed by its own first byte.
            const std::size_t previousLength = previous & 0xFFFF;
            const std::ptrdiff_t previousAt = static_cast<std::ptrdiff_t>(previous >> 16) - kFront;
            entries[nextFree] = previous + 1;
            copyClipped(out, total, start, previousAt, previousLength);
            if (start + previousLength < total)
                out[start + previousLength] = out[previousAt];
            pos = start + previousLength + 1;
            previous = packEntry(static_cast<std::ptrdiff_t>(start), previousLength + 1);
        } else {
            o.pos = pos;
            throw EGifException(messages::kBadCode);
        }
        if (++nextFree == limit) {
            if (codeWidth == kMaxCodeWidth) {
                // The table is full. Codes stay 12 bits wide and add no entry
                // until the next clear code (a "deferred clear", which giflib
                // and browsers read): the entry each code would add goes to
                // the spare slot entries[kMaxCodes], never read, and the
                // limit one above it brings us back here after every code.
                nextFree = kMaxCodes;
                limit = kMaxCodes + 1;
            } else {
                std::fill(entries + limit, entries + 2 * limit, Entry(0));
                limit <<= 1;
                ++codeWidth;
                mask = limit - 1;
            }
        }
        if (pos >= rowEnd) {
            o.pos = pos;
            rowEnd = rows.advance(pos);
        }
        TRE_GIF_READ_CODE();
    }
#undef TRE_GIF_READ_CODE
    o.pos = pos;
}


// Runs the code stream, then `finish`, which puts what was decoded into the
// matrix; also when the stream fails, so that the rows decoded before stay.
template <typename Finish>
void decodeThen(const TByteBuffer& data, int codeSize, std::size_t width, std::size_t height,
                const CodecOptions& options, Output& o, const Finish& finish)
{
    try {
        decodeStream(data, codeSize, width, height, options, o);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace

void DecodeImage(const TByteBuffer& data, int codeSize, bool interlaced, TByteArray2D& pixels,
                 const CodecOptions& options)
{
    if (!IsValidCodeSize(codeSize)) {
        if (pixels.Cells().Count() > 0)
            std::memset(pixels.Cells().Memory(), 0, static_cast<std::size_t>(pixels.Cells().Count()));
        throw EGifException(messages::kBadCodeSize);
    }
    const std::size_t width = static_cast<std::size_t>(std::max(0, pixels.Columns()));
    const std::size_t height = static_cast<std::size_t>(std::max(0, pixels.Rows()));
    const std::size_t total = width * height;

    if (!interlaced && pixels.Cells().HasFront()) {
        // Straight into the matrix; only the tail after the last complete row
        // needs cleaning up (it may hold a partial row and spill of word copies).
        Output o{pixels.Cells().Memory(), total, 0};
        decodeThen(data, codeSize, width, height, options, o, [&] {
            std::size_t stored = width == 0 ? 0 : std::min(o.pos / width, height) * width;
            if (total > stored)
                std::memset(o.out + stored, 0, total - stored);
        });
        return;
    }

    // Interlaced images, and small ones (whose matrix has no room in front):
    // through a staging buffer, rows placed once complete.
    TBigByteArray staging = TBigByteArray::WithFront(static_cast<std::int64_t>(total), options.allocator);
    Output o{staging.Memory(), total, 0};
    decodeThen(data, codeSize, width, height, options, o, [&] {
        std::size_t rows = width == 0 ? 0 : std::min(o.pos / width, height);
        std::uint8_t* cells = pixels.Cells().Memory();
        std::int32_t row = 0;
        int pass = 1;
        for (std::size_t k = 0; k < height; ++k) {
            if (k < rows)
                std::memcpy(cells + static_cast<std::size_t>(row) * width, o.out + k * width, width);
            else
                std::memset(cells + static_cast<std::size_t>(row) * width, 0, width);
            row = interlaced ? NextInterlacedRow(row, static_cast<std::int32_t>(height), pass) : row + 1;
        }
    });
}

namespace {

// Pixels per bit of one generation of codes between two clear codes, as long
// as the table allows: the j-th code's string has at most j + 1 bytes.
// Pixels per bit are highest for a whole generation.
double mostPixelsPerBit(int codeSize)
{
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
    return pixels / bits;
}

} // namespace

double MaxPixelsFromData(std::int64_t dataBytes, int codeSize)
{
    if (!IsValidCodeSize(codeSize) || dataBytes <= 0)
        return 0;
    // Once per code size: a file of many images asks for each of them.
    static const auto ratios = [] {
        std::array<double, kMaxCodeSize + 1> r{};
        for (int c = kMinCodeSize; c <= kMaxCodeSize; ++c)
            r[static_cast<std::size_t>(c)] = mostPixelsPerBit(c);
        return r;
    }();
    // Shorter generations give fewer pixels per bit. After a full table,
    // each 12-bit code may repeat the longest string until a clear code comes
    // (entry 4095's, at most kMaxCodes - end bytes), so no stream does better
    // than the better of the two.
    const double end = double((1 << codeSize) + 1);
    const double deferred = (double(kMaxCodes) - end) / double(kMaxCodeWidth);
    return double(dataBytes) * 8.0 * std::max(ratios[static_cast<std::size_t>(codeSize)], deferred);
}

} // namespace gif
