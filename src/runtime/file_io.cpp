// The parts of file access that are the same on every system: the messages
// and the names of temporary files.
#include "file_io.h"
#include "file_io_shared.h"

#include <cerrno>
#include <cstring>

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

} // namespace tre
