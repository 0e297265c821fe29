// File access shared by the rules, picture and settings code, so that the
// window and tarvenor-tool treat files alike: whole-file reading that refuses
// what is not a regular file, and saves that never leave a half-written file.
//
// The interface names no system call; each platform implements it in a file
// of its own (file_io_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace runtime {

// The message a failed file operation shows for an errno value
// ("File not found", "File access denied", "Disk full", ...).
std::string ioErrorText(int errnoValue);

// What a path names when it is not a regular file.
enum class NodeKind { Folder, Fifo, Device, Socket, Other };

// "Not a regular file: a folder" and the like, for a path that can be
// neither read nor saved as a file.
std::string notRegularFileText(NodeKind kind);

// "File too large: more than 256 MiB".
std::string fileTooLargeText(std::uint64_t maxBytes);

constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

// Reads the whole file as bytes. Throws EInOutError when it cannot be read,
// when the path is not a regular file (checked before anything is opened that
// could block, such as a named pipe), or when it holds more than `maxBytes`.
std::string readWholeFile(const std::string& path, std::uint64_t maxBytes = kNoSizeLimit);

// A block of bytes that grows without filling its new room with zeros first,
// as a std::string would: for a large file that a read fills at once (a
// picture of several megabytes), the zeros cost as much as the read itself.
// Its memory is a large block (memory/large_block.h).
class ByteBlock {
public:
    ByteBlock() = default;
    ByteBlock(ByteBlock&& other) noexcept;
    ByteBlock& operator=(ByteBlock&& other) noexcept;
    ~ByteBlock();

    char* data() { return bytes_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {bytes_, size_}; }
    // Keeps the first min(size, count) bytes; the rest is left undefined.
    void resize(std::size_t count);

private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// readWholeFile() into a ByteBlock, for large files parsed in place.
ByteBlock readWholeFileBlock(const std::string& path, std::uint64_t maxBytes = kNoSizeLimit);

// How a save that succeeded went. Once the new content holds the file's name,
// the save has succeeded (as SQLite and Qt's own save have it), even when the
// folder could not be synced after the rename; only a power cut in the next
// moments could then still bring the old file back, which a caller may tell.
struct SaveOutcome {
    bool folderSynced = true;
};

// Saves what `produce` writes as the file at `path`, so that a failure at any
// point leaves the file that was there as it was, and throws (EInOutError for
// I/O, or the exception of `produce`):
// - The new content goes to a temporary file beside the target, named after it
//   (".units.gif.XXXXXX.tmp"), that replaces the target when complete; the
//   folder is synced after, so that the new name outlives a power cut.
// - A symbolic link is followed: the file it points to is replaced in its own
//   folder (or created there, for a link that points nowhere); the link stays.
// - The mode, owner and group of the replaced file are kept, as far as the
//   user may set them.
// - A file the user may not write is refused ("File access denied"), as a
//   direct write would be. A path that is not a regular file is refused and
//   never touched.
// - A file with more than one hard link, or in a folder where the temporary
//   file cannot be made or renamed (an installed game's folder, a sticky
//   folder), is written into instead, once the whole new content is ready in
//   memory and the disk space for it is reserved: every link sees the new
//   content. Before the file changes, its old content is copied whole and
//   synced to a backup (file_backups.h), removed once the new content is written
//   and synced: a save interrupted at any moment leaves the old content
//   complete in the file or in the backup. A file of which no backup can be
//   made is not written into.
// - A new file is made with mode 0666, for the kernel to apply the umask and
//   the folder's default ACL. A folder that cannot be synced after the new
//   file took the name does not fail the save; the outcome says so.
// - A temporary file is removed on every failure, and on an interrupt once
//   removeTemporaryFileOnInterrupt() was called.
SaveOutcome writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce);

// For command-line programs: an interrupt or termination request (SIGINT,
// SIGTERM) during a save removes the save's temporary file before the process
// ends as the signal asks. Call once at start.
void removeTemporaryFileOnInterrupt();

} // namespace runtime
