// The open rules file: its content, the file it came from, whether it differs
// from that file, and the history of its changes. Every change goes through
// here; the windows edit a copy and hand it back (change), and undo and redo
// apply the steps' field changes to the content.
#pragma once

#include "history.h"

#include "rules/field_changes.h"
#include "rules/rules_document.h"
#include "rules/source_lines.h"

#include <memory>
#include <string>
#include <vector>

namespace document {

// A whole rules document with its file name, as a load keeps both sides.
struct RulesState {
    rules::RulesDocument content;
    std::string fileName;
    // The numbers the reader read leniently from the file ("1O" as 1), for
    // the check's warnings; none once the content has been written, since
    // the file then holds what the tables hold.
    std::vector<rules::LenientNumber> readLeniently;
};

// One step: the fields that changed, or, for a load, the documents on either side.
struct RulesStep : StepInfo {
    std::vector<rules::FieldChange> changes;
    std::shared_ptr<const RulesState> before;
    std::shared_ptr<const RulesState> after;
    bool replacesAll() const { return after != nullptr; }
};

struct RulesEvent {
    ChangeKind kind;
    const RulesStep* step = nullptr; // for Recorded, Undone and Redone
};

class RulesDoc {
public:
    explicit RulesDoc(StepSerials& serials, std::size_t historyLimit = History<RulesStep>::kDefaultLimit);

    const rules::RulesDocument& content() const { return m_state.content; }
    const std::string& fileName() const { return m_state.fileName; }
    // Whether a file was loaded (before that there is nothing to edit).
    bool isOpen() const { return !m_state.fileName.empty(); }
    // Whether the content differs from the file named: not at a state the
    // history knows a file holds, and not put back by hand as it was saved.
    bool modified() const;
    // The content as last loaded or saved.
    const rules::RulesDocument& savedContent() const { return m_saved; }
    // The numbers read leniently from the file the content was loaded from.
    const std::vector<rules::LenientNumber>& readLeniently() const { return m_state.readLeniently; }

    // A file was read. When the content it replaces matches its own file, the
    // load is a step that can be undone; when it had unsaved changes (the user
    // chose to drop them) or there was none, a new history starts.
    void load(rules::RulesDocument content, std::string fileName,
              std::vector<rules::LenientNumber> readLeniently = {});
    // The content was written to `fileName`.
    void markSaved(std::string fileName);

    // The file was changed by another program to `onDisk`, and `merged`
    // (our changes made on it) replaces the content: one step, after which
    // the document differs from its file by our changes alone.
    void mergeWithFile(rules::RulesDocument onDisk, const rules::RulesDocument& merged);

    // The content as a window edited it: the differences become one step,
    // described as `description` or, when that is empty, by describeChanges.
    // Returns false (and records nothing) when nothing differs.
    bool change(const rules::RulesDocument& edited, std::string description = {});

    const History<RulesStep>& history() const { return m_history; }
    void undo();
    void redo();
    // Forgets the steps undone; the content stays.
    void dropRedo();

    Listeners<RulesEvent>& listeners() { return m_listeners; }

private:
    void apply(const RulesStep& step, rules::Direction direction);

    StepSerials& m_serials;
    RulesState m_state;
    rules::RulesDocument m_saved;
    History<RulesStep> m_history;
    Listeners<RulesEvent> m_listeners;
};

// The description of a step of `changes`, which turned some document into
// `after`: "Units: Warriors Attack 1 → 2" for one field, "Units: 8 changes in
// Warriors, Horsemen, ..." for more. UTF-8.
std::string describeChanges(const rules::RulesDocument& after, const std::vector<rules::FieldChange>& changes);

// How messages name a record: its name, the cosmic value's name, or "#n"
// (from 1). UTF-8.
std::string recordLabel(const rules::RulesDocument& doc, rules::Section section, std::size_t record);

// "Loaded rules.txt": the description of a load, named by the file's own name.
std::string describeLoad(const std::string& fileName);

// "Merged mod stronger.txt": the description of a mod's changes merged in,
// named by the mod file's own name.
std::string describeModMerge(const std::string& modFileName);

// Latin-1 bytes, as the rules file and the picture's names hold them, as UTF-8.
std::string latin1ToUtf8(std::string_view text);

} // namespace document
