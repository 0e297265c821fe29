#include "file_backups.h"

#include "file_io.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace runtime {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramFolder = "tarvenor-rules-editor";
constexpr std::size_t kLongestName = 255; // as most file systems take

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// FNV-1a: the same on every system and in every run, so that a later run
// finds the backup an earlier one made.
std::uint64_t stableHash(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The file a path names, with every link followed, as an absolute path.
fs::path fullPathOf(const std::string& path)
{
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(fs::path(path), error), error);
    return error ? fs::absolute(fs::path(path), error) : full;
}

} // namespace

std::string backupStateFolder()
{
#ifdef _WIN32
    std::string base = environment("LOCALAPPDATA");
#else
    // The XDG base directory rules: a relative value is to be ignored.
    std::string base = environment("XDG_STATE_HOME");
    if (base.empty() || base.front() != '/')
        base = environment("HOME") + "/.local/state";
#endif
    return (fs::path(base) / kProgramFolder / "backups").string();
}

std::string stateBackupName(const std::string& fullPath)
{
    std::string name;
    for (const char c : fullPath) {
        if (c == '%')
            name += "%25";
        else if (c == '/' || c == '\\' || c == ':')
            name += c == '/' ? "%2F" : c == '\\' ? "%5C" : "%3A";
        else
            name += c;
    }
    name += '~';
    if (name.size() <= kLongestName)
        return name;
    // Too long for one name: the end of it, after a hash of the whole path.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stableHash(fullPath)));
    return std::string(hash) + "-" + name.substr(name.size() - (kLongestName - 17));
}

BackupPlaces backupPlacesOf(const std::string& path)
{
    const fs::path full = fullPathOf(path);
    std::error_code error;
    const bool link = fs::is_symlink(fs::symlink_status(path, error));
    return {(link ? full.string() : path) + "~", (fs::path(backupStateFolder()) / stateBackupName(full.string())).string()};
}

std::string leftBehindBackup(const std::string& path)
{
    const BackupPlaces places = backupPlacesOf(path);
    for (const std::string& backup : {places.beside, places.inStateFolder}) {
        std::error_code error;
        if (!fs::is_regular_file(backup, error))
            continue;
        const std::uintmax_t fileSize = fs::file_size(path, error);
        if (error)
            return {}; // the file itself is not there to be torn
        // Sizes that differ settle it without reading either (a file too
        // large to read is one of those).
        try {
            if (fs::file_size(backup, error) != fileSize || readWholeFile(backup) != readWholeFile(path))
                return error ? std::string() : backup;
        } catch (const Exception&) {
            // Either cannot be read: nothing to offer.
        }
    }
    return {};
}

std::string interruptedSaveText(const std::string& fileShown, const std::string& backupShown)
{
    return fileShown + " could not be read; a complete copy from before an interrupted save is in " + backupShown;
}

EInterruptedSave::EInterruptedSave(std::string file, std::string backup, std::string reason)
    : EInOutError(interruptedSaveText(file, backup)), file_(std::move(file)), backup_(std::move(backup)),
      reason_(std::move(reason))
{
}

void restoreBackup(const std::string& path, const std::string& backup)
{
    const std::string content = readWholeFile(backup);
    writeFileAtomically(path, [&](std::ostream& out) { out.write(content.data(), static_cast<std::streamsize>(content.size())); });
    // A save written into the file has removed the backup already.
    std::error_code ignored;
    fs::remove(backup, ignored);
}

} // namespace runtime
