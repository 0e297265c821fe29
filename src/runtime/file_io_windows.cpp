// File access on Windows, for tarvenor-tool built with MinGW-w64: the promises
// of file_io.h as far as Windows has their subjects. Paths are in the process's
// code page, which the program's manifest sets to UTF-8. What Windows does not
// have here: POSIX modes and owners to keep (the replacing file takes the
// folder's inherited permissions), and symbolic and hard links (saving replaces
// the path named).
#include "file_io.h"
#include "file_io_shared.h"

#include "exceptions.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace runtime {

namespace {

// The message for a Windows error code, in the words of the POSIX version.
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
    void operator()(HANDLE handle) const
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// A path that is a folder is refused before anything is opened.
void requireNoFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EInOutError(notRegularFileText(NodeKind::Folder));
}

// An open handle that is not a file on a disk (a console, a pipe, NUL) is refused.
void requireDiskFile(HANDLE file)
{
    switch (::GetFileType(file)) {
    case FILE_TYPE_DISK: return;
    case FILE_TYPE_PIPE: throw EInOutError(notRegularFileText(NodeKind::Fifo));
    case FILE_TYPE_CHAR: throw EInOutError(notRegularFileText(NodeKind::Device));
    default: throw EInOutError(notRegularFileText(NodeKind::Other));
    }
}

void writeAll(HANDLE file, const std::string& content)
{
    const char* bytes = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(file, bytes, piece, &written, nullptr))
            failWith(::GetLastError());
        bytes += written;
        left -= written;
    }
}

// The temporary file of the save in progress, for the console handler that
// removes it when the user interrupts the program.
char g_pendingPath[MAX_PATH * 4];
std::atomic<bool> g_havePending{false};

BOOL WINAPI removePendingOnInterrupt(DWORD)
{
    if (g_havePending.exchange(false))
        ::DeleteFileA(g_pendingPath);
    return FALSE; // and end as the interrupt asks
}

// The new content's file beside the target, removed unless it was moved into place.
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, const std::string& targetName)
    {
        std::string name = temporaryFilePattern(targetName);
        const std::size_t x = name.size() - kTemporaryFileSuffix.size() + 1; // the first X
        std::random_device seed;
        std::mt19937 random(seed());
        const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            for (std::size_t i = 0; i < 6; ++i)
                name[x + i] = letters[random() % (sizeof letters - 1)];
            path_ = (std::filesystem::path(folder) / name).string();
            handle_.reset(::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
            if (handle_.get() != INVALID_HANDLE_VALUE)
                break;
            const DWORD error = ::GetLastError();
            const DWORD folderAttributes = ::GetFileAttributesA(folder.c_str());
            if (error == ERROR_PATH_NOT_FOUND && folderAttributes != INVALID_FILE_ATTRIBUTES
                && !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
                failWith(ERROR_DIRECTORY); // a file where the folder should be
            if (error != ERROR_FILE_EXISTS)
                failWith(error);
        }
        if (handle_.get() == INVALID_HANDLE_VALUE)
            failWith(ERROR_FILE_EXISTS);
        if (path_.size() < sizeof g_pendingPath) {
            std::memcpy(g_pendingPath, path_.c_str(), path_.size() + 1);
            g_havePending = true;
        }
    }
    ~TemporaryFile()
    {
        handle_.reset();
        if (!moved_)
            ::DeleteFileA(path_.c_str());
        g_havePending = false;
    }
    HANDLE handle() const { return handle_.get(); }
    void moveTo(const std::string& target)
    {
        handle_.reset();
        // A read-only target is refused here ("File access denied") and stays as it was.
        if (!::MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            failWith(::GetLastError());
        moved_ = true;
    }

private:
    std::string path_;
    UniqueHandle handle_{INVALID_HANDLE_VALUE};
    bool moved_ = false;
};

} // namespace

namespace {

class HandleFile : public OpenFile {
public:
    HandleFile(UniqueHandle handle, std::uint64_t size) : handle_(std::move(handle)), size_(size) {}
    std::uint64_t reportedSize() const override { return size_; }
    std::size_t readSome(char* into, std::size_t room) override
    {
        DWORD got = 0;
        if (!::ReadFile(handle_.get(), into, room > (1u << 30) ? (1u << 30) : static_cast<DWORD>(room), &got, nullptr))
            failWith(::GetLastError());
        return got;
    }

private:
    UniqueHandle handle_;
    std::uint64_t size_;
};

} // namespace

std::unique_ptr<OpenFile> openForReading(const std::string& path, std::uint64_t maxBytes)
{
    requireNoFolder(path);
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        failWith(::GetLastError());
    requireDiskFile(file.get());
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        failWith(::GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        throw EInOutError(fileTooLargeText(maxBytes));
    return std::make_unique<HandleFile>(std::move(file), static_cast<std::uint64_t>(size.QuadPart));
}

SaveOutcome writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce)
{
    requireNoFolder(path);
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_READONLY) // as a direct write would be refused
            failWith(ERROR_ACCESS_DENIED);
        UniqueHandle existing(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        if (existing.get() != INVALID_HANDLE_VALUE)
            requireDiskFile(existing.get()); // NUL, CON and the like are never replaced
    }
    const std::string content = produceInMemory(produce);

    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    TemporaryFile temporary(folder, target.filename().string());
    writeAll(temporary.handle(), content);
    if (!::FlushFileBuffers(temporary.handle()))
        failWith(::GetLastError());
    temporary.moveTo(path);
    // The move writes its folder entry through (MOVEFILE_WRITE_THROUGH): there is no folder sync of its own.
    return SaveOutcome{};
}

void removeTemporaryFileOnInterrupt()
{
    ::SetConsoleCtrlHandler(removePendingOnInterrupt, TRUE);
}

} // namespace runtime
