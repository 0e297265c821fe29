// File access on POSIX systems (Linux first): whole-file reading and saving.
#include "file_io.h"
#include "file_io_shared.h"

#include "file_backups.h"
#include "exceptions.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <utility>
#include <vector>

namespace runtime {

namespace {

[[noreturn]] void throwIoError(int errnoValue)
{
    throw EInOutError(ioErrorText(errnoValue));
}

NodeKind kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return NodeKind::Folder;
    if (S_ISFIFO(mode))
        return NodeKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return NodeKind::Device;
    if (S_ISSOCK(mode))
        return NodeKind::Socket;
    return NodeKind::Other;
}

void requireRegularFile(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        throw EInOutError(notRegularFileText(kindOf(st.st_mode)));
}

// Owns a file descriptor and closes it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor over without closing it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const char* p, std::size_t left, int& error)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Temporary files that an interrupt removes

// The temporary file of the save in progress, for the signal handler, which
// may only look at plain memory. Written only while the signals are blocked.
char g_pendingPath[4096];
volatile std::sig_atomic_t g_havePending = 0;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds back the interrupt signals, so that making (or renaming) a temporary
// file and noting it down happen as one step for the signal handler.
class InterruptsHeldBack {
public:
    InterruptsHeldBack()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : kInterruptSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~InterruptsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    InterruptsHeldBack(const InterruptsHeldBack&) = delete;
    InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

private:
    sigset_t saved_;
};

extern "C" void removePendingAndEnd(int signal)
{
    if (g_havePending)
        ::unlink(g_pendingPath);
    // The handler was installed to run once: the signal, raised again, ends
    // the process as it would have without us.
    ::raise(signal);
}

// A temporary file beside the target, named after it; removed again unless
// it was renamed over the target.
class TemporaryFile {
public:
    // Makes the file with `mode`, which the kernel narrows by the umask and
    // the folder's default ACL as for any new file. Returns 0, or the errno
    // of the failure.
    int create(const std::string& folder, const std::string& targetName, mode_t mode)
    {
        std::string path = folder + "/" + temporaryFilePattern(targetName);
        const std::size_t x = path.size() - kTemporaryFileSuffix.size() + 1; // the first X
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device seed;
        std::mt19937 random(seed());
        InterruptsHeldBack heldBack;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            for (std::size_t i = 0; i < 6; ++i)
                path[x + i] = kLetters[random() % (sizeof kLetters - 1)];
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST)
                return errno;
        }
        if (fd < 0)
            return EEXIST;
        fd_ = fd;
        path_ = path;
        if (path_.size() < sizeof g_pendingPath) {
            std::memcpy(g_pendingPath, path_.c_str(), path_.size() + 1);
            g_havePending = 1;
        }
        return 0;
    }

    ~TemporaryFile() { discard(); }
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Returns 0, or the errno of the failure.
    int closeFile()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

    // Returns 0, or the errno of the failure (the file then stays temporary).
    int renameTo(const std::string& target)
    {
        InterruptsHeldBack heldBack;
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return errno;
        path_.clear();
        g_havePending = 0;
        return 0;
    }

    void discard()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (path_.empty())
            return;
        InterruptsHeldBack heldBack;
        ::unlink(path_.c_str());
        path_.clear();
        g_havePending = 0;
    }

private:
    int fd_ = -1;
    std::string path_;
};

// ---------------------------------------------------------------------------
// Output streams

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

    int error() const { return error_; }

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
        if (error_ == 0)
            writeAll(fd_, p, left, error_);
    }

    int fd_;
    int error_ = 0;
    char buffer_[1 << 16];
};

// Runs `produce` into a temporary file; throws when it or a write failed.
void produceInto(TemporaryFile& temporary, const std::function<void(std::ostream&)>& produce)
{
    auto buffer = std::make_unique<FileWriteBuffer>(temporary.fd());
    std::ostream out(buffer.get());
    try {
        produce(out);
    } catch (...) {
        // A failed write (a full disk) is what made `produce` give up: say so
        // rather than what the stream's failure looked like to `produce`.
        if (buffer->error() != 0)
            throwIoError(buffer->error());
        throw;
    }
    if (const int e = buffer->flushAll(); e != 0)
        throwIoError(e);
    if (!out)
        throwIoError(EIO);
}

// ---------------------------------------------------------------------------
// Saving

// Follows symbolic links to the path that is to be written. A link that
// points nowhere gives the path where the file is to be made.
std::string followLinks(std::string path)
{
    constexpr int kMostLinks = 40; // as the system allows when it opens a path
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            throwIoError(errno);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        if (links == kMostLinks)
            throwIoError(ELOOP);
        std::vector<char> target(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
        ssize_t n;
        while ((n = ::readlink(path.c_str(), target.data(), target.size())) >= 0
               && static_cast<std::size_t>(n) == target.size())
            target.resize(target.size() * 2);
        if (n < 0)
            throwIoError(errno);
        const std::string next(target.data(), static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
}

// Makes the new name of a renamed file last: the folder's entry is synced.
// Returns 0, or the errno of the failure.
int syncFolder(const std::string& folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot sync a folder; the file itself is synced already.
    if (fd.valid() && ::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

// Reserves the disk space of `size` bytes from the start of the file, so that
// a full disk refuses a write before it begins. Returns 0, or the errno of
// the failure; file systems that cannot reserve space count as success.
int reserveSpace(int fd, std::size_t size, int mode)
{
#ifdef FALLOC_FL_KEEP_SIZE
    if (size > 0 && ::fallocate(fd, mode, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        return errno;
#else
    (void)fd, (void)size, (void)mode;
#endif
    return 0;
}

// Overwrites the file open as `fd` with `content`. The disk space is reserved
// first, so that a full disk stops the save before a byte has changed.
void writeInPlace(int fd, const std::string& content)
{
    int error = 0;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, content.data(), content.size(), error))
        throwIoError(error != 0 ? error : errno);
    if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0)
        throwIoError(errno);
    if (::fsync(fd) != 0 && errno != EINVAL)
        throwIoError(errno);
}

// Gives the new file the mode, owner and group of the one it replaces, as far
// as the user may set them. (A file that replaces none was made with 0666,
// for the kernel to apply the umask and the folder's default ACL.)
void takeOverAttributes(int fd, const struct stat& replaced)
{
    // Anyone may keep his own file's owner, and the group when he belongs to
    // it; only root may give the file to another user. What cannot be kept
    // becomes the saving user's, as for any new file.
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    // After the owner: a change of owner clears the set-user-ID bits.
    ::fchmod(fd, replaced.st_mode & 07777);
}

bool folderRefuses(int errnoValue)
{
    return errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS;
}

// ---------------------------------------------------------------------------
// Saving into the file itself, with a backup

#ifdef FALLOC_FL_KEEP_SIZE
constexpr int kKeepSize = FALLOC_FL_KEEP_SIZE;
#else
constexpr int kKeepSize = 0;
#endif

// Writes `bytes` as the file at `path` through a temporary file beside it:
// its space reserved, written, synced, renamed into place, the folder synced.
// Returns 0, or the errno of the failure; nothing is left behind then.
int writeCopy(const std::string& path, const std::string& bytes)
{
    TemporaryFile temporary;
    const std::string folder = folderOf(path);
    int error = temporary.create(folder, nameOf(path), 0600); // the old content is nobody else's business
    if (error == 0)
        error = reserveSpace(temporary.fd(), bytes.size(), 0);
    if (error == 0)
        writeAll(temporary.fd(), bytes.data(), bytes.size(), error);
    if (error == 0 && ::fsync(temporary.fd()) != 0 && errno != EINVAL)
        error = errno;
    if (error == 0)
        error = temporary.closeFile();
    if (error == 0)
        error = temporary.renameTo(path);
    // Here the name must last: the file written into next relies on it.
    if (error == 0 && (error = syncFolder(folder)) != 0)
        ::unlink(path.c_str());
    return error;
}

// Makes the folder `path` and those it lies in, for the user alone.
// Returns 0, or the errno of the failure.
int makeFolders(const std::string& path)
{
    if (path.empty() || path == "/" || path == ".")
        return 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (const int e = makeFolders(folderOf(path)); e != 0)
        return e;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Copies the file at `target` whole to its backup, beside it when the folder
// takes it, else in the user's state folder. Returns the backup's path.
std::string backUp(const std::string& target)
{
    const std::string old = readWholeFile(target);
    const BackupPlaces places = backupPlacesOf(target);
    int e = writeCopy(places.beside, old);
    if (e == 0)
        return places.beside;
    if (!folderRefuses(e))
        throwIoError(e);
    const std::string stateFolder = folderOf(places.inStateFolder);
    e = makeFolders(stateFolder);
    if (e == 0)
        e = writeCopy(places.inStateFolder, old);
    if (e != 0)
        throw EInOutError(ioErrorText(e) + ": no backup of the old content could be made in " + stateFolder);
    return places.inStateFolder;
}

// Writes `content` into the file open as `fd` (at `target`), so that a save
// interrupted at any moment leaves the old content complete in the file or in
// its backup: the space of both is reserved first, so that a full disk stops
// the save before a byte has changed; the backup is complete and synced before
// the file changes, and goes only once the new content is written and synced.
void writeIntoFile(int fd, const std::string& target, const std::string& content)
{
    if (const int e = reserveSpace(fd, content.size(), kKeepSize); e != 0)
        throwIoError(e);
    const std::string backup = backUp(target);
    try {
        writeInPlace(fd, content);
    } catch (const EInOutError& e) {
        throw EInOutError(std::string(e.what()) + "; a complete copy from before the save is in " + backup);
    }
    ::unlink(backup.c_str());
    (void)syncFolder(folderOf(backup)); // a backup that comes back after a power cut harms nothing
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

class DescriptorFile : public OpenFile {
public:
    DescriptorFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t reportedSize() const override { return size_; }
    std::size_t readSome(char* into, std::size_t room) override
    {
        for (;;) {
            const ssize_t n = ::read(fd_.get(), into, room);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throwIoError(errno);
        }
    }

private:
    Descriptor fd_;
    std::uint64_t size_;
};

} // namespace

std::unique_ptr<OpenFile> openForReading(const std::string& path, std::uint64_t maxBytes)
{
    // Looked at before it is opened: opening a named pipe waits for a writer,
    // and a device may do anything.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throwIoError(errno);
    requireRegularFile(st);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw EInOutError(fileTooLargeText(maxBytes));

    // Without waiting, should the path have been replaced in the meantime.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        throwIoError(errno);
    if (::fstat(fd.get(), &st) != 0)
        throwIoError(errno);
    requireRegularFile(st);
    return std::make_unique<DescriptorFile>(fd.release(), static_cast<std::uint64_t>(st.st_size));
}

SaveOutcome writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce)
{
    const std::string target = followLinks(path);
    const std::string folder = folderOf(target);

    struct stat replaced {};
    const bool exists = ::lstat(target.c_str(), &replaced) == 0;
    if (!exists && errno != ENOENT)
        throwIoError(errno);
    // The file as it is, open for writing: the check that the user may write
    // it, as a direct write would check, and the way to write into it.
    Descriptor existing;
    if (exists) {
        requireRegularFile(replaced);
        existing.reset(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!existing.valid())
            throwIoError(errno);
        if (::fstat(existing.get(), &replaced) != 0)
            throwIoError(errno);
        requireRegularFile(replaced);
    }

    // Written into, the file keeps its name: no folder entry changes.
    const auto saveInPlace = [&](const std::string& content) {
        writeIntoFile(existing.get(), target, content);
        return SaveOutcome{};
    };
    // A new file in place of one of several hard links would leave the others
    // with the old content.
    if (exists && replaced.st_nlink > 1)
        return saveInPlace(produceInMemory(produce));

    TemporaryFile temporary;
    // A replacing file starts private and takes the replaced one's mode below.
    if (const int e = temporary.create(folder, nameOf(target), exists ? 0600 : 0666); e != 0) {
        if (exists && folderRefuses(e))
            return saveInPlace(produceInMemory(produce)); // a folder we may not write in
        if (e == ENOENT)
            throw EInOutError(ioErrorText(e) + ": there is no folder " + folder);
        throwIoError(e);
    }
    produceInto(temporary, produce);
    if (::fsync(temporary.fd()) != 0 && errno != EINVAL)
        throwIoError(errno);
    if (exists)
        takeOverAttributes(temporary.fd(), replaced);
    if (const int e = temporary.closeFile(); e != 0)
        throwIoError(e);
    if (const int e = temporary.renameTo(target); e != 0) {
        // A sticky folder lets us make files but not replace another's.
        if (exists && folderRefuses(e)) {
            const std::string content = readWholeFile(temporary.path());
            temporary.discard();
            return saveInPlace(content);
        }
        throwIoError(e);
    }
    // The file holds the new content now, under its name: a folder that
    // cannot be synced does not make that a failed save (as SQLite and Qt
    // have it); only a power cut in the next moments could still lose the name.
    return SaveOutcome{syncFolder(folder) == 0};
}

void removeTemporaryFileOnInterrupt()
{
    for (int signal : kInterruptSignals) {
        struct sigaction action {};
        action.sa_handler = removePendingAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace runtime
