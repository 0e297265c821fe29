// File access shared by the rules and picture code: whole-file reading and
// writes that replace the target only once every byte is on disk, so a failed
// save never destroys the file that was there.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tre {

// The message a failed file operation shows for an errno value
// ("File not found", "File access denied", "Disk full", ...).
std::string ioErrorText(int errnoValue);

// Reads the whole file as bytes; throws EInOutError when it cannot be read.
std::string readWholeFile(const std::string& path);

// Writes through `produce` into a temporary file beside `path` and renames it
// over `path` when `produce` returned and every byte was written. On any
// failure (also an exception from `produce`) the temporary file is removed, the
// old file stays as it was, and the exception propagates (EInOutError for I/O).
void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& produce);

} // namespace tre
