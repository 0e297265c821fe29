#include "file_io.h"

#include "exceptions.h"
#include "prefault.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tre {

std::string ioErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "File access denied";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EISDIR: return "File access denied";
    default: return std::strerror(errnoValue);
    }
}

std::string readWholeFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(ioErrorText(errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EInOutError(ioErrorText(EISDIR));
    }
    // Straight into the string, sized for the file; a file that grows while
    // it is read is read to its end all the same.
    std::string data;
    data.reserve(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
    prefaultForWriting(data.data(), data.capacity());
    data.resize(data.capacity());
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            throw EInOutError(ioErrorText(e));
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    return data;
}

namespace {

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// An output stream buffer that writes to a file descriptor in large pieces,
// so that a big file goes to disk without first being built in memory. The
// first failed write is remembered and everything after it is dropped.
class FileWriteBuffer : public std::streambuf {
public:
    explicit FileWriteBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

    // 0 when every byte so far was written, else the errno of the failure.
    int flushAll()
    {
        writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buffer_, buffer_ + sizeof buffer_);
        return error_;
    }

protected:
    int_type overflow(int_type c) override
    {
        flushAll();
        if (error_ != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        const auto n = static_cast<std::size_t>(count);
        if (n <= static_cast<std::size_t>(epptr() - pptr())) {
            std::memcpy(pptr(), bytes, n);
            pbump(static_cast<int>(n));
        } else {
            flushAll();
            if (n < sizeof buffer_) {
                std::memcpy(pptr(), bytes, n);
                pbump(static_cast<int>(n));
            } else {
                writeOut(bytes, n);
            }
        }
        return error_ == 0 ? count : 0;
    }

    int sync() override { return flushAll() == 0 ? 0 : -1; }

private:
    void writeOut(const char* p, std::size_t left)
    {
        while (left > 0 && error_ == 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0) {
                if (errno != EINTR)
                    error_ = errno;
                continue;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }

    int fd_;
    int error_ = 0;
    char buffer_[1 << 16];
};

} // namespace

void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce)
{
    struct stat target {};
    bool targetExists = ::stat(path.c_str(), &target) == 0;
    if (targetExists && S_ISDIR(target.st_mode))
        throw EInOutError(ioErrorText(EISDIR));

    std::string pattern = folderOf(path) + "/.tre-save-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw EInOutError(ioErrorText(errno));
    const std::string tempPath(name.data());

    const auto discard = [&] {
        ::close(fd);
        ::unlink(tempPath.c_str());
    };
    const auto fail = [&](int e) {
        discard();
        throw EInOutError(ioErrorText(e));
    };
    {
        auto buffer = std::make_unique<FileWriteBuffer>(fd);
        std::ostream out(buffer.get());
        try {
            produce(out);
        } catch (...) {
            discard();
            throw;
        }
        if (const int e = buffer->flushAll(); e != 0)
            fail(e);
        if (!out)
            fail(EIO);
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
        fail(errno);
    // Keep the permissions of the file we replace; a new file gets the usual 0666 less umask.
    mode_t mode;
    if (targetExists) {
        mode = target.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tempPath.c_str());
        throw EInOutError(ioErrorText(e));
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tempPath.c_str());
        throw EInOutError(ioErrorText(e));
    }
}

} // namespace tre
