/*
 * Implements byte blocks with bounds checks, and a matrix stored row after row in one of them.
 * TBigByteArray owns one block through a unique_ptr whose Free deleter records whether the block
 * came from the large-block allocator and how big it was, so the matching release is used. Memory
 * points past the optional front bytes. TByteArray2D turns 1-based column and row pairs into one
 * 1-based index, so its bounds checks are those of its array. Copying either kind allocates a
 * fresh zeroed block.
 */
#include "pixel_arrays.h"

#include "runtime/memory/large_block.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace gif {

namespace {

// Blocks above this size are refused without asking the allocator, whose
// sanitizer builds would rather abort than return null.
constexpr std::int64_t kLargestBlock = std::int64_t(1) << 40;

} // namespace

EIndexOutOfBounds::EIndexOutOfBounds() : runtime::Exception("Dynamic array index out of bounds") {}

// The message carries the requested count, which is -1 when TByteArray2D was given a negative
// dimension.
ENotEnoughMemory::ENotEnoughMemory(std::int64_t requested)
    : runtime::Exception("error in TBigByteArray.create: Not enough contiguous memory available\r\n"
                     " requested memory block: "
                     + std::to_string(requested) + " bytes")
{
}

void TBigByteArray::Free::operator()(std::uint8_t* p) const
{
    // A nonzero largeBytes marks a block from allocateLargeBlock, which is given back with its
    // size. Zero means calloc or a given allocator, both freed with std::free.
    if (largeBytes > 0)
        runtime::releaseLargeBlock(p, largeBytes);
    else
        std::free(p);
}

TBigByteArray::TBigByteArray(std::int64_t count, bool front, bool zeroed, ByteAllocator allocator)
{
    // Negative counts and counts over 2^40 throw before any allocation. This also keeps the size_t
    // cast below from wrapping.
    if (count < 0 || count > kLargestBlock)
        throw ENotEnoughMemory(count);
    const std::size_t frontBytes = front ? kFront : 0;
    // Example: count 20000 with a front takes 1024 + 20000 + 32 = 21056 bytes, and Memory points
    // at offset 1024.
    const std::size_t bytes = frontBytes + static_cast<std::size_t>(count) + kSlack;
    // A given allocator stands in for both kinds.
    const bool large = !zeroed && allocator == nullptr;
    // Large blocks serve only uninitialised arrays without an allocator. calloc also zeroes the
    // front and slack bytes.
    void* block = large ? runtime::allocateLargeBlock(bytes) : allocator ? allocator(bytes) : std::calloc(bytes, 1);
    if (!block)
        throw ENotEnoughMemory(count);
    // The deleter keeps the allocated size so releaseLargeBlock gets back exactly what was taken.
    memory_ = std::unique_ptr<std::uint8_t[], Free>(static_cast<std::uint8_t*>(block), Free{large ? bytes : 0});
    count_ = count;
    front_ = static_cast<std::uint32_t>(frontBytes);
}

TBigByteArray::TBigByteArray(TBigByteArray&& other) noexcept
    : memory_(std::move(other.memory_)), count_(other.count_), front_(other.front_)
{
    // The source is left empty, with Count 0, and its Memory returns null because memory_ was
    // moved out.
    other.count_ = 0;
    other.front_ = 0;
}

// The copy gets a front when the source has one, in a zeroed block even if the source was a large
// block. Only count_ bytes are copied, so its front and slack stay zero.
TBigByteArray::TBigByteArray(const TBigByteArray& other) : TBigByteArray(other.count_, other.front_ != 0, true, nullptr)
{
    if (count_ > 0)
        std::memcpy(Memory(), other.Memory(), static_cast<std::size_t>(count_));
}

TBigByteArray& TBigByteArray::operator=(const TBigByteArray& other)
{
    // The full copy is built first, so a throwing allocation leaves *this unchanged.
    if (this != &other)
        *this = TBigByteArray(other);
    return *this;
}

TBigByteArray& TBigByteArray::operator=(TBigByteArray&& other) noexcept
{
    // The old block is released by its own deleter when memory_ is replaced.
    memory_ = std::move(other.memory_);
    count_ = other.count_;
    front_ = other.front_;
    other.count_ = 0;
    other.front_ = 0;
    return *this;
}

std::uint8_t TBigByteArray::GetByte(std::int64_t index) const
{
    // Example with count 10: index 1 reads offset 0 and index 10 reads offset 9, while 0 and 11
    // throw.
    if (index < 1 || index > count_)
        throw EIndexOutOfBounds();
    return Memory()[index - 1];
}

void TBigByteArray::SetByte(std::int64_t index, std::uint8_t value)
{
    if (index < 1 || index > count_)
        throw EIndexOutOfBounds();
    Memory()[index - 1] = value;
}

// A negative dimension becomes -1, so the array throws ENotEnoughMemory. The product is taken in
// 64 bits: 65536 x 65536 gives 2^32 rather than overflowing.
TByteArray2D::TByteArray2D(std::int32_t columns, std::int32_t rows, ByteAllocator allocator)
    : cells_((columns < 0 || rows < 0) ? -1 : std::int64_t(columns) * rows, allocator), columns_(columns), rows_(rows)
{
}

TByteArray2D TByteArray2D::Uninitialised(std::int32_t columns, std::int32_t rows, ByteAllocator allocator)
{
    TByteArray2D matrix;
    matrix.cells_ = TBigByteArray::Uninitialised((columns < 0 || rows < 0) ? -1 : std::int64_t(columns) * rows, allocator);
    matrix.columns_ = columns;
    matrix.rows_ = rows;
    return matrix;
}

std::uint8_t TByteArray2D::GetCell(std::int32_t column, std::int32_t row) const
{
    // Example with 10 columns: column 3, row 2 gives 3 + 1 * 10 = 13, which is byte offset 12.
    return cells_.GetByte(cellIndex(column, row));
}

void TByteArray2D::SetCell(std::int32_t column, std::int32_t row, std::uint8_t value)
{
    cells_.SetByte(cellIndex(column, row), value);
}

TBigByteArray TByteArray2D::GetRow(std::int32_t row) const
{
    // The result is zeroed and gets a front when columns_ is at least kFrontFrom.
    TBigByteArray result(columns_);
    if (columns_ > 0) {
        std::int64_t first = cellIndex(1, row);
        std::int64_t last = cellIndex(columns_, row);
        // The first and last cell of the row are checked against the whole block, so row 0 or a
        // row past Rows throws here.
        if (first < 1 || last > cells_.Count())
            throw EIndexOutOfBounds();
        std::memcpy(result.Memory(), cells_.Memory() + (first - 1), static_cast<std::size_t>(columns_));
    }
    return result;
}

void TByteArray2D::SetRow(std::int32_t row, const TBigByteArray& values)
{
    if (row < 1 || row > rows_)
        throw EIndexOutOfBounds();
    if (values.Count() != columns_)
        throw runtime::Exception("Row doesn't have equal number of elements as Matrix row");
    if (columns_ > 0)
        std::memcpy(cells_.Memory() + (cellIndex(1, row) - 1), values.Memory(), static_cast<std::size_t>(columns_));
}

} // namespace gif
