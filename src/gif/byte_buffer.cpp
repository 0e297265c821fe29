/*
 * Keeps GIF data as one byte vector plus a list of block end offsets, so that the data can be
 * treated as a chain of sub-blocks of at most kMaxBlock bytes. AddByte extends the open block and
 * starts a new one when it is full; AddBlock and AddSubBlocks close any open block before they
 * append. BlockView and GetBlock read blocks by number from 1, and ReadByte, after Rewind, reads
 * bytes in order across blocks. AssignStream and TakeStorage move the whole vector in and out,
 * resetting the block list and read position.
 */
#include "byte_buffer.h"

#include "runtime/exceptions.h"

#include <cstring>

namespace gif {

void TByteBuffer::AddByte(std::uint8_t value)
{
    const std::size_t blockStart = CompletedBytes();
    // When the open block already holds kMaxBlock bytes, its end is recorded before the new byte
    // is pushed, so that byte starts the next block.
    if (bytes_.size() - blockStart == kMaxBlock)
        blockEnds_.push_back(bytes_.size());
    bytes_.push_back(value);
}

void TByteBuffer::AddBlock(std::string_view block)
{
    // The open block is closed first so that the new bytes form a block of their own; their length
    // is not capped here.
    CloseBlock();
    bytes_.insert(bytes_.end(), block.begin(), block.end());
    blockEnds_.push_back(bytes_.size());
}

void TByteBuffer::CloseBlock()
{
    // Only a non-empty open block is closed, so closing twice adds no empty block.
    if (bytes_.size() > CompletedBytes())
        blockEnds_.push_back(bytes_.size());
}

// The chain is length-prefixed: "03 a b c 01 d" appends abcd as two blocks ending 3 and 4 bytes
// past the old end. A zero length byte records an empty block.
void TByteBuffer::AddSubBlocks(std::string_view chain)
{
    CloseBlock();
    std::size_t at = bytes_.size();
    bytes_.resize(at + chain.size()); // at most this much: the length bytes are dropped
    blockEnds_.reserve(blockEnds_.size() + chain.size() / (kMaxBlock + 1) + 1);
    const auto* in = reinterpret_cast<const std::uint8_t*>(chain.data());
    std::uint8_t* const out = bytes_.data();
    std::size_t pos = 0;
    // Whole blocks of 255 bytes while a fixed 256-byte copy stays inside
    // both buffers (the extra byte is overwritten by the next block): a copy
    // of constant length is a few wide moves instead of a call.
    while (pos + 1 + 256 <= chain.size() && in[pos] == kMaxBlock) {
        std::memcpy(out + at, in + pos + 1, 256);
        at += kMaxBlock;
        blockEnds_.push_back(at);
        pos += kMaxBlock + 1;
    }
    while (pos < chain.size()) {
        const std::size_t n = in[pos];
        std::memcpy(out + at, in + pos + 1, n);
        at += n;
        blockEnds_.push_back(at);
        pos += n + 1;
    }
    bytes_.resize(at);
}

std::string_view TByteBuffer::BlockView(int n) const
{
    // Block numbers count from 1; the error carries the zero-based index.
    if (n < 1 || n > BlockCount())
        throw runtime::EListError(n - 1);
    // Block 1 starts at offset 0 and block n starts where block n − 1 ends.
    std::size_t begin = n == 1 ? 0 : blockEnds_[n - 2];
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + begin, blockEnds_[n - 1] - begin);
}

std::string TByteBuffer::GetBlock(int n) const
{
    return std::string(BlockView(n));
}

void TByteBuffer::Rewind()
{
    // Rewinding an empty buffer throws instead of setting a read position with nothing to read.
    if (blockEnds_.empty())
        throw runtime::EListError(0);
    readBlock_ = 0;
    readPos_ = 0;
}

std::uint8_t TByteBuffer::ReadByte()
{
    // Skips every block whose end the read position has reached, including empty ones, so reading
    // runs on across block borders.
    while (readBlock_ < blockEnds_.size() && readPos_ >= blockEnds_[readBlock_])
        ++readBlock_;
    if (readBlock_ >= blockEnds_.size())
        throw runtime::EListError(static_cast<long long>(readBlock_));
    return bytes_[readPos_++];
}

void TByteBuffer::AssignStream(ByteVector&& stream)
{
    bytes_ = std::move(stream);
    blockEnds_.clear();
    blockEnds_.reserve(bytes_.size() / kMaxBlock + 1);
    // Cuts the stream into kMaxBlock-byte blocks: with 255, 600 bytes give ends 255, 510 and 600,
    // and an empty stream gives no blocks.
    for (std::size_t end = kMaxBlock; end < bytes_.size(); end += kMaxBlock)
        blockEnds_.push_back(end);
    if (!bytes_.empty())
        blockEnds_.push_back(bytes_.size());
    readBlock_ = 0;
    readPos_ = 0;
}

ByteVector TByteBuffer::TakeStorage()
{
    // After a move the source's state is not specified, so the explicit clear guarantees an empty
    // buffer ready for reuse.
    ByteVector storage = std::move(bytes_);
    bytes_.clear();
    blockEnds_.clear();
    readBlock_ = 0;
    readPos_ = 0;
    return storage;
}

} // namespace gif
