// Byte arrays with index bounds that hold an image's colour indices: one
// contiguous block of bytes, and a matrix stored row after row in one such
// block. Indices are 1-based, columns before rows, as in the rest of the codec.
#pragma once

#include "runtime/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gif {

// An index outside an array: "Dynamic array index out of bounds".
class EIndexOutOfBounds : public runtime::Exception {
public:
    EIndexOutOfBounds();
};

// The allocation of an array's block failed.
class ENotEnoughMemory : public runtime::Exception {
public:
    explicit ENotEnoughMemory(std::int64_t requested);
};

// Where an array may take its block from instead of the codec's own memory
// (calloc, and large blocks for images): a function that returns `bytes`
// zero bytes that std::free gives back, or null when it cannot. Passed with
// each array made, as a test does to see an allocation fail.
using ByteAllocator = void* (*)(std::size_t bytes);

class TBigByteArray {
public:
    // Arrays keep spare bytes after their last byte, and large ones before
    // their first too: the decoder keeps the strings of its root codes in
    // front of an image it decodes in place and copies in whole machine words
    // up to its end. Small images (a file may hold thousands) are decoded
    // through a buffer of their own and need no front.
    static constexpr std::size_t kFront = 1024;
    static constexpr std::size_t kSlack = 32;
    static constexpr std::int64_t kFrontFrom = 16384;

    // A block of `count` bytes, all zero, from `allocator` when one is given.
    // Throws ENotEnoughMemory.
    explicit TBigByteArray(std::int64_t count = 0, ByteAllocator allocator = nullptr)
        : TBigByteArray(count, count >= kFrontFrom, true, allocator)
    {
    }
    // The same with kFront spare bytes before the first, whatever its size.
    static TBigByteArray WithFront(std::int64_t count, ByteAllocator allocator = nullptr)
    {
        return TBigByteArray(count, true, true, allocator);
    }
    // A block whose bytes are left as the allocator gives them, for one that
    // is written in full at once (zeroing megabytes that are overwritten
    // right after is a large part of reading a picture).
    static TBigByteArray Uninitialised(std::int64_t count, ByteAllocator allocator = nullptr)
    {
        return TBigByteArray(count, count >= kFrontFrom, false, allocator);
    }
    TBigByteArray(TBigByteArray&& other) noexcept;
    TBigByteArray& operator=(TBigByteArray&& other) noexcept;
    // A copy holds the same bytes in a block of its own.
    TBigByteArray(const TBigByteArray& other);
    TBigByteArray& operator=(const TBigByteArray& other);
    ~TBigByteArray() = default;

    // Whether kFront spare bytes stand before the first byte.
    bool HasFront() const { return front_ != 0; }

    std::int64_t Count() const { return count_; }

    // Byte `index`, 1 to Count; anything else throws EIndexOutOfBounds.
    std::uint8_t GetByte(std::int64_t index) const;
    void SetByte(std::int64_t index, std::uint8_t value);

    // The block itself, for code that has checked its own bounds.
    std::uint8_t* Memory() { return memory_ ? memory_.get() + front_ : nullptr; }
    const std::uint8_t* Memory() const { return memory_ ? memory_.get() + front_ : nullptr; }

private:
    // Frees a block of a given allocator or of calloc, or gives back a
    // large block (runtime/memory/large_block.h) of `largeBytes` bytes.
    struct Free {
        Free() noexcept : largeBytes(0) {}
        explicit Free(std::size_t bytes) noexcept : largeBytes(bytes) {}
        void operator()(std::uint8_t* p) const;
        std::size_t largeBytes;
    };
    TBigByteArray(std::int64_t count, bool front, bool zeroed, ByteAllocator allocator);
    std::unique_ptr<std::uint8_t[], Free> memory_;
    std::int64_t count_ = 0;
    std::uint32_t front_ = 0; // kFront or 0
};

class TByteArray2D {
public:
    // A matrix of columns x rows zero bytes; 0 x 0 is legal.
    TByteArray2D(std::int32_t columns = 0, std::int32_t rows = 0, ByteAllocator allocator = nullptr);
    // A matrix whose cells are left as the allocator gives them, for the
    // decoder, which writes every cell.
    static TByteArray2D Uninitialised(std::int32_t columns, std::int32_t rows, ByteAllocator allocator = nullptr);
    TByteArray2D(const TByteArray2D&) = default;
    TByteArray2D& operator=(const TByteArray2D&) = default;
    TByteArray2D(TByteArray2D&&) noexcept = default;
    TByteArray2D& operator=(TByteArray2D&&) noexcept = default;

    std::int32_t Columns() const { return columns_; }
    std::int32_t Rows() const { return rows_; }
    TBigByteArray& Cells() { return cells_; }
    const TBigByteArray& Cells() const { return cells_; }

    // Only the combined index column + (row - 1) * Columns is checked, against
    // the whole matrix: a column beyond Columns reaches into the next row.
    std::uint8_t GetCell(std::int32_t column, std::int32_t row) const;
    void SetCell(std::int32_t column, std::int32_t row, std::uint8_t value);

    // A new array holding cells 1 to Columns of `row`.
    TBigByteArray GetRow(std::int32_t row) const;
    // Copies `values` into `row`: EIndexOutOfBounds for a row outside 1 to Rows,
    // then runtime::Exception when the array's length is not Columns.
    void SetRow(std::int32_t row, const TBigByteArray& values);

private:
    std::int64_t cellIndex(std::int32_t column, std::int32_t row) const
    {
        return std::int64_t(column) + (std::int64_t(row) - 1) * columns_;
    }
    TBigByteArray cells_;
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
};

} // namespace gif
