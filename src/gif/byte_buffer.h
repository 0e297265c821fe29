// The encoded data of one image: a list of blocks of at most 255 bytes, the
// data sub-blocks of the file. The blocks are kept end to end in one vector so
// that the decoder can read them as one continuous bit stream.
#pragma once

#include "runtime/memory/large_block.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace gif {

// Leaves new bytes uninitialised, so that a buffer can be sized for the worst
// case and only the pages actually written are ever touched; its memory is a
// large block (runtime/memory/large_block.h).
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = runtime::allocateLargeBlock(n * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) noexcept { runtime::releaseLargeBlock(block, n * sizeof(T)); }

    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using ByteVector = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

class TByteBuffer {
public:
    static constexpr std::size_t kMaxBlock = 255;

    // Total number of bytes added, including those of the block being filled.
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

    // Writing. A full block moves to the list only when the next byte arrives;
    // CloseBlock moves the block being filled (if it holds anything).
    void AddByte(std::uint8_t value);
    void AddBlock(std::string_view block);
    void CloseBlock();
    // Appends every block of a chain of sub-blocks as they stand in a file:
    // a length byte n, then n bytes, and so on; `chain` ends before the
    // terminating 0 and holds whole blocks only.
    void AddSubBlocks(std::string_view chain);

    int BlockCount() const { return static_cast<int>(blockEnds_.size()); }
    // Block n, 1-based; EListError for a block that does not exist.
    std::string GetBlock(int n) const;
    std::string_view BlockView(int n) const;

    // Reading, byte by byte. Rewind on an empty buffer and reading past the
    // last block throw EListError with the number of blocks.
    void Rewind();
    std::uint8_t ReadByte();

    // The bytes of all completed blocks, end to end.
    const std::uint8_t* Bytes() const { return bytes_.data(); }
    std::size_t CompletedBytes() const { return blockEnds_.empty() ? 0 : blockEnds_.back(); }

    // Takes a whole encoded stream and cuts it into blocks of 255 bytes and a
    // last one of 1 to 255, as AddByte for every byte and CloseBlock would.
    void AssignStream(ByteVector&& stream);

    // Hands over the memory of the bytes, for reuse, and leaves the buffer
    // empty.
    ByteVector TakeStorage();
    // Room for `bytes` bytes without adding any: memory for an encoder to
    // write a new stream into (see EncodeSequence).
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    std::size_t Capacity() const { return bytes_.capacity(); }

private:
    ByteVector bytes_;
    std::vector<std::size_t> blockEnds_; // end offset of each completed block in bytes_
    std::size_t readBlock_ = 0;          // 0-based block being read
    std::size_t readPos_ = 0;            // offset of the next byte in bytes_
};

} // namespace gif
