// The recovery file: what a running editor has not saved yet, kept on disk
// beside no document, so that a crash, a kill or a power cut loses at most the
// last moment's step. It holds the difference between each document and the
// file it came from (field changes for the rules, changed icon cells for the
// picture), never whole copies, and the process that wrote it, so that a copy
// of the program that is still running keeps its own file.
//
// The file is JSON: {"program": "tarvenor-rules-editor recovery", "version": 1,
// "pid": 1234, "time": <seconds since 1970>, "rules": {"file": ..., "changes":
// [{"path", "before", "after"}...]}, "picture": {"file": ..., "width": ...,
// "height": ..., "bytesPerPixel": ..., "palette": [...], "icons": [{"number", "bytes" (hex)}...]}}.
// Field texts and file names are bytes taken as Latin-1, so that any byte
// survives the round through JSON's UTF-8.
#pragma once

#include "workspace.h"

#include "rules/field_changes.h"
#include "rules/rules_document.h"
#include "rules/rules_merge.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace document {

// A recovery file that cannot be read as one.
class RecoveryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecoveredRules {
    std::string fileName;
    std::vector<rules::FieldChange> changes; // from the file as loaded to the unsaved content
    friend bool operator==(const RecoveredRules&, const RecoveredRules&) = default;
};

struct RecoveredIcon {
    int number = 0; // the unit, from 1
    std::vector<std::uint8_t> bytes; // the cell as cellBytes gives it
    friend bool operator==(const RecoveredIcon&, const RecoveredIcon&) = default;
};

struct RecoveredPicture {
    std::string fileName;
    // The layout the cells were taken from: they go back only into a picture of the same.
    int width = 0;
    int height = 0;
    int bytesPerPixel = 1;
    std::vector<std::uint32_t> palette; // an index means nothing in another colour table
    std::vector<RecoveredIcon> icons;
    friend bool operator==(const RecoveredPicture&, const RecoveredPicture&) = default;
};

struct Recovery {
    std::int64_t pid = 0;
    std::int64_t time = 0; // when written, seconds since 1970 (UTC)
    std::optional<RecoveredRules> rules;
    std::optional<RecoveredPicture> picture;
    // Nothing to recover: the file should not exist.
    bool empty() const { return !rules && !picture; }
    friend bool operator==(const Recovery&, const Recovery&) = default;
};

// The unsaved changes of the workspace's documents. A picture whose pixel
// format changed since it was loaded is left out: its cells no longer fit the
// file on disk, and a whole copy is what the recovery file must not hold.
Recovery recoveryOf(const Workspace& workspace);

std::string recoveryText(const Recovery& recovery);
// Throws RecoveryError for text that is not a recovery file of this version.
Recovery parseRecovery(std::string_view text);

// Writes the file atomically (a crash while writing leaves the last one whole).
void writeRecoveryFile(const std::string& path, const Recovery& recovery);
// Throws runtime::EInOutError when unreadable, RecoveryError when not a recovery file.
Recovery readRecoveryFile(const std::string& path);

// "recovery-1234.json": one file per running copy of the program.
std::string recoveryFileName(std::int64_t pid);
// The pid a recovery file's name carries; nullopt for other names.
std::optional<std::int64_t> pidOfRecoveryFileName(std::string_view name);

// The rules file as it is now on disk with the recovered changes made on it.
// Where the file changed since (a field holds neither the value the change
// started from nor the one it made), the recovered value is kept and the
// field listed as a conflict: a three-way merge with the file as its other
// side, its base the file with the recovered `before` values.
rules::MergeResult restoreRules(const rules::RulesDocument& onDisk, const std::vector<rules::FieldChange>& changes);

// Puts the recovered cells into `bitmap`; false (and nothing changed) when
// its layout is not the one they were taken from.
bool restoreIcons(Bitmap& bitmap, const RecoveredPicture& picture);

} // namespace document
