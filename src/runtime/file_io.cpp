// The parts of file access that are the same on every system: the messages,
// the names of temporary files, and content made in memory.
#include "file_io.h"
#include "file_io_shared.h"
#include "memory/large_block.h"

#include "exceptions.h"

#include <cerrno>
#include <new>
#include <utility>
#include <cstring>
#include <streambuf>

namespace runtime {

namespace {

// An output stream buffer that collects everything in one string.
class StringWriteBuffer : public std::streambuf {
public:
    std::string take() { return std::move(text_); }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        text_.append(bytes, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string text_;
};

} // namespace

namespace {

// Reads the whole file at `path` into `data` (a std::string or a ByteBlock):
// straight into the buffer, sized for the file (one byte more, to see the end
// without a second growth); a file that grows while it is read is read to its
// end all the same, up to the limit.
template <class Buffer>
void readInto(const std::string& path, std::uint64_t maxBytes, Buffer& data)
{
    const std::unique_ptr<OpenFile> file = openForReading(path, maxBytes);
    const std::uint64_t size = file->reportedSize();
    data.resize(size > 0 ? static_cast<std::size_t>(size) + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const std::size_t got = file->readSome(data.data() + used, data.size() - used);
        if (got == 0)
            break;
        used += got;
        if (used > maxBytes)
            throw EInOutError(fileTooLargeText(maxBytes));
    }
    data.resize(used);
}

} // namespace

std::string readWholeFile(const std::string& path, std::uint64_t maxBytes)
{
    std::string data;
    readInto(path, maxBytes, data);
    return data;
}

ByteBlock readWholeFileBlock(const std::string& path, std::uint64_t maxBytes)
{
    ByteBlock data;
    readInto(path, maxBytes, data);
    return data;
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept
{
    if (this != &other) {
        std::swap(bytes_, other.bytes_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    return *this;
}

ByteBlock::~ByteBlock()
{
    releaseLargeBlock(bytes_, capacity_);
}

void ByteBlock::resize(std::size_t count)
{
    if (count > capacity_) {
        auto* larger = static_cast<char*>(allocateLargeBlock(count));
        if (larger == nullptr)
            throw std::bad_alloc();
        if (size_ > 0)
            std::memcpy(larger, bytes_, size_);
        releaseLargeBlock(bytes_, capacity_);
        bytes_ = larger;
        capacity_ = count;
    }
    size_ = count;
}

std::string ioErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "File access denied";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "Disk full";
    case EISDIR: return "File access denied";
    default: return std::strerror(errnoValue);
    }
}

std::string notRegularFileText(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Folder: return "Not a regular file: a folder";
    case NodeKind::Fifo: return "Not a regular file: a named pipe (FIFO)";
    case NodeKind::Device: return "Not a regular file: a device";
    case NodeKind::Socket: return "Not a regular file: a socket";
    case NodeKind::Other: break;
    }
    return "Not a regular file";
}

std::string fileTooLargeText(std::uint64_t maxBytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    const std::string limit = maxBytes % kMiB == 0 ? std::to_string(maxBytes / kMiB) + " MiB"
                                                   : std::to_string(maxBytes) + " bytes";
    return "File too large: more than " + limit;
}

std::string temporaryFilePattern(const std::string& fileName)
{
    // Short enough for the longest file name a folder takes (255 bytes).
    constexpr std::size_t kLongestName = 255 - 1 - kTemporaryFileSuffix.size();
    return "." + fileName.substr(0, kLongestName) + std::string(kTemporaryFileSuffix);
}

std::string produceInMemory(const std::function<void(std::ostream&)>& produce)
{
    StringWriteBuffer buffer;
    std::ostream out(&buffer);
    produce(out);
    if (!out)
        throw EInOutError(ioErrorText(EIO));
    return buffer.take();
}

} // namespace runtime
