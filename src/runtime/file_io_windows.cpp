// File access on Windows, for tarvenor-tool built with MinGW-w64: the same
// promises as the POSIX version beside it (file_io.cpp). Paths are in the
// process's code page, which the program's manifest sets to UTF-8.
#include "file_io.h"

#include "exceptions.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <streambuf>

namespace tre {

std::string ioErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return "File access denied";
    case ENOSPC: return "Disk full";
    default: return std::strerror(errnoValue);
    }
}

namespace {

// The message for a Windows error code, in the words the POSIX version uses.
std::string windowsErrorText(DWORD error)
{
    switch (error) {
    // A missing folder on the way is ENOENT on POSIX too; a file where a
    // folder should be (ERROR_DIRECTORY) is ENOTDIR.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ioErrorText(ENOENT);
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return ioErrorText(ENOTDIR);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return ioErrorText(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ioErrorText(ENOSPC);
    default: return "Windows error " + std::to_string(error);
    }
}

[[noreturn]] void failWith(DWORD error)
{
    throw EInOutError(windowsErrorText(error));
}

// Closes the handle when it goes out of scope.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// An output stream buffer that writes to a file handle in large pieces. The
// first failed write is remembered and everything after it is dropped.
class HandleWriteBuffer : public std::streambuf {
public:
    explicit HandleWriteBuffer(HANDLE file) : file_(file) { setp(buffer_, buffer_ + sizeof buffer_); }

    // 0 when every byte so far was written, else the Windows error of the failure.
    DWORD flushAll()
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
            writeOut(bytes, n);
        }
        return error_ == 0 ? count : 0;
    }

private:
    void writeOut(const char* bytes, std::size_t count)
    {
        while (count > 0 && error_ == 0) {
            const DWORD piece = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
            DWORD written = 0;
            if (!::WriteFile(file_, bytes, piece, &written, nullptr)) {
                error_ = ::GetLastError();
                return;
            }
            bytes += written;
            count -= written;
        }
    }

    HANDLE file_;
    DWORD error_ = 0;
    char buffer_[1 << 16];
};

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace

std::string readWholeFile(const std::string& path)
{
    // A folder cannot be opened this way: it gives "File access denied", as on POSIX.
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        failWith(::GetLastError());
    }
    LARGE_INTEGER size{};
    std::string data;
    data.resize(::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) + 1
                                                                         : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const std::size_t room = data.size() - used;
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + used, room > (1u << 30) ? (1u << 30) : static_cast<DWORD>(room),
                        &got, nullptr))
            failWith(::GetLastError());
        if (got == 0)
            break;
        used += got;
    }
    data.resize(used);
    return data;
}

void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        failWith(ERROR_ACCESS_DENIED);

    char name[MAX_PATH + 1];
    if (::GetTempFileNameA(folderOf(path).c_str(), "tre", 0, name) == 0)
        failWith(::GetLastError());
    const std::string tempPath(name);
    const auto discard = [&] { ::DeleteFileA(tempPath.c_str()); };

    {
        UniqueHandle file(::CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            file.release();
            const DWORD error = ::GetLastError();
            discard();
            failWith(error);
        }
        auto buffer = std::make_unique<HandleWriteBuffer>(file.get());
        std::ostream out(buffer.get());
        try {
            produce(out);
        } catch (...) {
            file.reset();
            discard();
            throw;
        }
        DWORD error = buffer->flushAll();
        if (error == 0 && !out)
            error = ERROR_WRITE_FAULT;
        if (error == 0 && !::FlushFileBuffers(file.get()))
            error = ::GetLastError();
        if (error != 0) {
            file.reset();
            discard();
            failWith(error);
        }
    }
    // A read-only target is refused here ("File access denied") and stays as it was.
    if (!::MoveFileExA(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        discard();
        failWith(error);
    }
}

} // namespace tre
