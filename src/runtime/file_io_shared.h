// What the system-specific implementations of file_io.h share.
#pragma once

#include "file_io.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace runtime {

// The end of a temporary file's name: six characters the system replaces to
// make the name unique, and an extension that says what the file is.
constexpr std::string_view kTemporaryFileSuffix = ".XXXXXX.tmp";
constexpr int kTemporaryFileExtensionLength = 4; // ".tmp"

// The name of the temporary file that a save of `fileName` (a name without a
// folder) writes first: ".units.gif.XXXXXX.tmp", hidden beside its target.
std::string temporaryFilePattern(const std::string& fileName);

// What `produce` writes, as one string, for a file that is written into
// rather than replaced; throws as `produce` does, or EInOutError.
std::string produceInMemory(const std::function<void(std::ostream&)>& produce);

// A file open for reading from its start, as each system opens it.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    // The size the system reports; a file may still grow while it is read.
    virtual std::uint64_t reportedSize() const = 0;
    // Reads up to `room` next bytes into `into`; 0 at the end of the file.
    virtual std::size_t readSome(char* into, std::size_t room) = 0;
};

// Opens `path` for readWholeFile(): refuses what is not a regular file
// (before opening anything that could block) and a file whose reported size
// is over `maxBytes`, with the messages readWholeFile() names.
std::unique_ptr<OpenFile> openForReading(const std::string& path, std::uint64_t maxBytes);

} // namespace runtime
