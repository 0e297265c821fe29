// The LZW encoder of image data. Its code stream is fixed to the bit: a clear
// code first, a table entry added before each code is chosen (the entry the
// decoder adds on receiving that code), no deferred clear, a 12-bit clear code
// as soon as the table is full. The table keeps an exact index beside it, so
// each lookup costs one load and returns precisely the code a linear scan of
// the table from its first code upwards would find.
#pragma once

#include "byte_buffer.h"
#include "codec_options.h"
#include "lzw_limits.h"
#include "pixel_arrays.h"

#include <cstdint>
#include <memory>
#include <optional>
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
// many. Codes enter in increasing order and a pair never enters twice, so a
// lookup returns precisely the lowest code that a linear scan of the table
// from its first code would find.
// Beside the index the table keeps, for each byte, the codes of that byte
// repeated 1, 2, ... times up to the longest such string it holds, so that a
// run of one colour is matched in one step instead of one lookup per pixel.
//
// A save makes one table and encodes all its images with it, so that a file
// of many small images does not set up the arrays for each. Its arrays (4 MB)
// are written at scattered places: for a large picture, which writes most of
// them over and over, they lie on huge pages where the system has them
// (runtime/memory/large_block.h), which spares the faults of the small pages;
// a small picture writes few of them, and on huge pages would keep all 6 MB
// resident for nothing.
class TCodeTable {
public:
    // A table for encoding `pixels` pixels in all.
    explicit TCodeTable(std::int64_t pixels);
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

    // For an encoder, whose inner loop keeps the counters in registers:
    // StartStream empties the table at code width `w` for a new stream, and
    // EndStream, given the NextFree the stream ended with, empties it again
    // by clearing just those entries. A stream that stops between the two
    // (an exception) leaves the table marked as in use, and the next
    // StartStream sweeps it whole: no path out of an encoder has to put the
    // counters back first.
    void StartStream(int w);
    void EndStream(std::uint32_t nextFree);

    struct Index;
    Index& Arrays() { return *index_; }

private:
    Index* index_;
    bool onHugePages_;
    bool streaming_ = false;
};

// One table for all the images of a save of `pixels` pixels in all, made when
// the first of them needs it and gone with the save.
class CodeTableForOneSave {
public:
    explicit CodeTableForOneSave(std::int64_t pixels) : pixels_(pixels) {}

    TCodeTable& get()
    {
        if (!table_)
            table_.emplace(pixels_);
        return *table_;
    }

private:
    std::int64_t pixels_;
    std::optional<TCodeTable> table_;
};

// Encodes the `count` colour indices at `sequence` at minimum code size
// `codeSize` (2 to 9) with a table of its own. Throws EIndexOutOfBounds for an
// empty sequence and EGifException for an index that the code size cannot
// express. The memory of `recycle` (the stream the result replaces, or a
// buffer with room reserved), if given and holding any, is reused once the
// indices have passed those checks; `recycle` is then left empty.
TByteBuffer EncodeSequence(const std::uint8_t* sequence, std::int64_t count, int codeSize,
                           TByteBuffer* recycle = nullptr, const CodecOptions& options = {});

// The same with a table that outlives the call (one for a whole save).
TByteBuffer EncodeSequence(TCodeTable& table, const std::uint8_t* sequence, std::int64_t count, int codeSize,
                           TByteBuffer* recycle, const CodecOptions& options);

} // namespace gif
