// What the system-specific implementations of file_io.h share.
#pragma once

#include "file_io.h"

#include <cstdint>
#include <functional>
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

// Reads the whole file at `path` into `data`, as readWholeFile() describes;
// each system has its own.
void readWholeFileInto(const std::string& path, std::uint64_t maxBytes, std::string& data);
void readWholeFileInto(const std::string& path, std::uint64_t maxBytes, ByteBlock& data);

} // namespace runtime
