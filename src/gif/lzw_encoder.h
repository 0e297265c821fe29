// The LZW encoder of image data. Its code stream is fixed to the bit: a clear
// code first, a table entry added before each code is chosen (the entry the
// decoder adds on receiving that code), no deferred clear, a 12-bit clear code
// as soon as the table is full. The table keeps an exact index beside it, so
// each lookup costs one load and returns precisely the code a linear scan of
// the table from its first code upwards would find.
#pragma once

#include "byte_buffer.h"
#include "decode_progress.h"
#include "lzw_limits.h"
#include "pixel_arrays.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gif {

// Packs codes least significant bit first through a 64-bit accumulator.
class TEncodedBytes {
public:
    explicit TEncodedBytes(std::size_t expectedBytes = 0);
    // Writes into the memory of `storage` (a stream no longer needed).
    explicit TEncodedBytes(ByteVector&& storage);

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
    // bytes go, with room for at least `bytes` of them from there (the
    // buffer grows by half or more when it must, so that growing often stays
    // cheap), and the end of that room.
    std::uint8_t* Cursor(std::size_t bytes);
    std::uint8_t* End() const { return end_; }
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
// the bits of the pairs added since the last one, or sweeps the bitmap after
// many. Codes enter in increasing
// order and a pair never enters twice, so a lookup returns precisely the
// lowest code that a linear scan of the table from its first code would find.
// Beside the index the table keeps, for each byte, the codes of that byte
// repeated 1, 2, ... times up to the longest such string it holds, so that a
// run of one colour is matched in one step instead of one lookup per pixel.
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

    // Adds the string `prefix` followed by `suffix` as code NextFree (nothing
    // when the table is Full).
    void AddEntry(std::uint32_t prefix, std::uint8_t suffix);

    // Looks for the code whose prefix is `code` and whose suffix is `suffix`;
    // on success `code` becomes it.
    bool FindEntry(std::uint32_t& code, std::uint8_t suffix) const;

    int CodeWidth = 0;
    bool Full = false;
    std::uint32_t FirstFree = 0;
    std::uint32_t NextFree = 0;

    // The arrays, for the encoder's inner loop, which keeps the counters in
    // registers and hands NextFree back before a reset and at the end.
    struct Index;
    Index& Arrays() { return *index_; }

private:
    std::unique_ptr<Index> index_;
};

// Encodes the sequence of colour indices at minimum code size `codeSize`
// (2 to 9). Throws EIndexOutOfBounds for an empty sequence and EGifException
// for an index that the code size cannot express. The memory of `recycle`
// (the stream the result replaces, or a buffer with room reserved), if given
// and holding any, is reused once the sequence has passed those checks;
// `recycle` is then left empty.
//
// With `following`, the sequence is being decoded on another thread: the
// encoder reads only pixels that `following` has published, waits for more
// as it needs them, and throws DecodeAbandoned when the decoder gives up.
// `recycle` must then not be the stream being decoded. An index that does not
// fit is found as the pixels arrive, and throws as it would without
// `following`.
TByteBuffer EncodeSequence(const std::uint8_t* sequence, std::int64_t count, int codeSize,
                           TByteBuffer* recycle = nullptr, const DecodeProgress* following = nullptr);

} // namespace gif
