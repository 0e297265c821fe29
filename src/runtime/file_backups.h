// The backup that a save written into the file itself (a file with several
// hard links, or one in a folder the user may not write) keeps of the old
// content until the new content is complete: where it goes, how a reader
// finds one that an interrupted save left behind, and how it is put back.
//
// A backup lies beside its file as "units.gif~" when the folder can be
// written, else in the user's state folder
// ($XDG_STATE_HOME/tarvenor-rules-editor/backups/, by default under
// ~/.local/state/), named after the file's full path.
#pragma once

#include "exceptions.h"

#include <string>

namespace runtime {

// The two places a backup of the file at `path` can have; links are followed,
// so that every name of a file finds the same backups.
struct BackupPlaces {
    std::string beside;        // "units.gif~"; the path as given, when it is no link
    std::string inStateFolder; // under backupStateFolder()
};
BackupPlaces backupPlacesOf(const std::string& path);

// The folder for backups that cannot lie beside their file.
std::string backupStateFolder();

// The name the backup of the file at `fullPath` (an absolute path) takes in
// the state folder: the path with "%" and "/" written as "%25" and "%2F".
std::string stateBackupName(const std::string& fullPath);

// The backup of `path` that a save interrupted while writing into the file
// left behind: one that exists and holds other bytes than the file. Empty
// when there is none, or when either cannot be read.
std::string leftBehindBackup(const std::string& path);

// "units.gif could not be read; a complete copy from before an interrupted
// save is in units.gif~", with the names as the caller shows them.
std::string interruptedSaveText(const std::string& fileShown, const std::string& backupShown);

// A file that does not read, of which a complete earlier copy was found.
class EInterruptedSave : public EInOutError {
public:
    EInterruptedSave(std::string file, std::string backup, std::string reason);
    const std::string& file() const { return file_; }
    const std::string& backup() const { return backup_; }
    // Why the file did not read.
    const std::string& reason() const { return reason_; }
    bool namesItsFile() const override { return true; }

private:
    std::string file_;
    std::string backup_;
    std::string reason_;
};

// Runs `read`, which reads the file at `path`. When it fails and a backup of
// the file was left behind by an interrupted save, the failure becomes an
// EInterruptedSave that names the backup.
template <class Read>
auto readNoticingBackup(const std::string& path, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const EInterruptedSave&) {
        throw;
    } catch (const Exception& e) {
        const std::string backup = leftBehindBackup(path);
        if (backup.empty())
            throw;
        throw EInterruptedSave(path, backup, e.what());
    }
}

// Writes the backup's content as the file at `path` (as every save does) and
// then removes the backup.
void restoreBackup(const std::string& path, const std::string& backup);

} // namespace runtime
