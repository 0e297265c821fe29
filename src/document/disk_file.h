// Whether the file a document was loaded from (or last saved to) still holds
// what the document knows of it: another program, or another copy of this
// one, may have written it since. The file is remembered by its size, its
// modification time and a hash of its content; a file rewritten with the
// same bytes (touched, or saved unchanged by someone else) is no change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace document {

// What a file held at one moment.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // the file clock's ticks
    std::uint64_t hash = 0;    // of the content
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A 64-bit FNV-1a hash: enough to tell one content from another, the same in
// every run and on every platform.
std::uint64_t contentHash(std::string_view bytes);

// Stamps the file as it is now (reads it whole); a file that cannot be read
// is stamped as missing.
FileStamp stampFile(const std::string& path);

enum class DiskState {
    Same,    // what was remembered, or no file remembered
    Changed, // another content
    Missing, // removed or unreadable
};

class DiskFile {
public:
    // The file was loaded or saved just now: its present state is what the
    // document knows.
    void remember(std::string path);
    // The same, with the bytes just read from it: a change after that read
    // is still seen.
    void remember(std::string path, std::string_view bytesRead);
    // No file (a document not loaded).
    void forget();
    const std::string& path() const { return m_path; }
    const FileStamp& stamp() const { return m_stamp; }

    // Compares the file on disk with what was remembered. A new modification
    // time alone is noted, so that the next check need not read again.
    DiskState check();
    // The user has seen the change and keeps what is shown: the file as it is
    // now is no longer news, but the content of the document is still the
    // one remembered before (the next save will overwrite the file).
    void acknowledge();

private:
    std::string m_path;
    FileStamp m_stamp;
};

} // namespace document
