#include "file_io.h"

#include "exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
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
    std::string data;
    if (st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            throw EInOutError(ioErrorText(e));
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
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

bool writeAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce)
{
    struct stat target {};
    bool targetExists = ::stat(path.c_str(), &target) == 0;
    if (targetExists && S_ISDIR(target.st_mode))
        throw EInOutError(ioErrorText(EISDIR));

    std::ostringstream out(std::ios::binary);
    produce(out);
    const std::string bytes = std::move(out).str();

    std::string pattern = folderOf(path) + "/.tre-save-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw EInOutError(ioErrorText(errno));
    const std::string tempPath(name.data());

    auto fail = [&](int e) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw EInOutError(ioErrorText(e));
    };
    if (!writeAll(fd, bytes))
        fail(errno);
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
