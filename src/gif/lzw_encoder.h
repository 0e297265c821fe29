// The LZW encoder of image data. Its code stream is fixed to the bit: a clear
// code first, a table entry added before each code is chosen (the entry the
// decoder adds on receiving that code), no deferred clear, a 12-bit clear code
// as soon as the table is full. The table keeps an exact index beside it, so
// each lookup costs one load and returns precisely the code a linear scan of
// the table from its first code upwards would find.
#pragma once

#include "byte_buffer.h"
#include "dyn_arr_b.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gif {

constexpr int kMaxCodes = 4096; // codes are at most 12 bits wide
constexpr int kMaxCodeWidth = 12;

// Packs codes least significant bit first through a 64-bit accumulator.
class TEncodedBytes {
public:
    explicit TEncodedBytes(std::size_t expectedBytes = 0);

    void PutCode(std::uint32_t code, int width)
    {
        BitBuffer |= std::uint64_t(code) << BitCount;
        BitCount += width;
        if (BitCount >= 32) {
            if (out_ + 4 > end_)
                grow();
            for (int i = 0; i < 4; ++i)
                out_[i] = static_cast<std::uint8_t>(BitBuffer >> (8 * i));
            out_ += 4;
            BitBuffer >>= 32;
            BitCount -= 32;
        }
    }

    // Writes the end code, the last partial byte (its unused bits zero) and
    // hands over the stream cut into blocks.
    TByteBuffer Finish(std::uint32_t endCode, int width);

    // For a caller that packs in its own registers: where the next whole
    // bytes go, and room for at least `bytes` of them from there.
    std::uint8_t* Cursor(std::size_t bytes);
    void SetCursor(std::uint8_t* cursor) { out_ = cursor; }

    int BitCount = 0;
    std::uint64_t BitBuffer = 0;

private:
    void grow();
    ByteVector bytes_;
    std::uint8_t* out_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// The encoder's string table, held as an exact index from (prefix code,
// suffix byte) to the code of that string: a 256 x 4096 array of codes, one
// row per suffix, so that the long runs of consecutive prefix codes in smooth
// and flat pictures walk through memory in order, and a bitmap of the same
// shape that says which pairs are in the table. The bitmap (128 KB) stays in
// the cache; on noisy pictures most lookups end there. A reset clears only
// the bits of the pairs added since the last one. Codes enter in increasing
// order and a pair never enters twice, so a lookup returns precisely the
// lowest code that a linear scan of the table from its first code would find.
// Tables hand their arrays back to a per-thread cache, so that encoding many
// small images does not allocate them each time.
class TCodeTable {
public:
    TCodeTable();
    ~TCodeTable();
    TCodeTable(const TCodeTable&) = delete;
    TCodeTable& operator=(const TCodeTable&) = delete;

    // Empties the table: CodeWidth = w, FirstFree = NextFree = 2^(w-1) + 2.
    void ResetTable(int w);

    void AddEntry(std::uint32_t prefix, std::uint8_t suffix)
    {
        const std::uint32_t key = (std::uint32_t(suffix) << 12) | prefix;
        std::uint64_t& word = present_[key >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (key & 63);
        if ((word & bit) == 0) {
            word |= bit;
            codes_[key] = static_cast<std::uint16_t>(NextFree);
            added_[addedCount_++] = key;
        }
        ++NextFree;
        if (NextFree == kMaxCodes)
            Full = true;
        else if ((1u << CodeWidth) < NextFree)
            ++CodeWidth;
    }

    // Looks for the code whose prefix is `code` and whose suffix is `suffix`;
    // on success `code` becomes it.
    bool FindEntry(std::uint32_t& code, std::uint8_t suffix) const
    {
        const std::uint32_t key = (std::uint32_t(suffix) << 12) | code;
        if ((present_[key >> 6] & (std::uint64_t(1) << (key & 63))) == 0)
            return false;
        code = codes_[key];
        return true;
    }

    int CodeWidth = 0;
    bool Full = false;
    std::uint32_t FirstFree = 0;
    std::uint32_t NextFree = 0;

    // For the encoder's inner loop, which keeps the counters in registers:
    // the arrays, and the number of pairs added since the last reset.
    std::uint16_t* CodeArray() { return codes_; }
    std::uint64_t* PresentBits() { return present_; }
    std::uint32_t* AddedKeys() { return added_; }
    std::uint32_t& AddedCount() { return addedCount_; }

    struct Index; // the arrays

private:
    std::unique_ptr<Index> store_;
    std::uint16_t* codes_;
    std::uint64_t* present_;
    std::uint32_t* added_;
    std::uint32_t addedCount_ = 0;
};

// Encodes the sequence of colour indices at minimum code size `codeSize`
// (2 to 9). Throws EIndexOutOfBounds for an empty sequence and EGifException
// for an index that the code size cannot express.
TByteBuffer EncodeSequence(const std::uint8_t* sequence, std::int64_t count, int codeSize);

} // namespace gif
