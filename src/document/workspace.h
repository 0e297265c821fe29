// The documents a window of the program edits together, the rules and the
// picture, and the one order their steps were made in: undo takes back the
// latest step of either, redo makes the earliest step undone again, and a new
// step in one drops what was undone in both, so that the steps of both read
// as one history.
#pragma once

#include "picture_doc.h"
#include "rules_doc.h"

#include <optional>
#include <string>
#include <vector>

namespace document {

class Workspace {
public:
    explicit Workspace(std::size_t historyLimit = History<RulesStep>::kDefaultLimit);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    RulesDoc& rules() { return m_rules; }
    PictureDoc& picture() { return m_picture; }
    const RulesDoc& rules() const { return m_rules; }
    const PictureDoc& picture() const { return m_picture; }

    enum class Owner { Rules, Picture };
    struct Entry {
        std::string description;
        Owner owner;
        bool done;
    };
    // Every step of both documents in the order made.
    std::vector<Entry> steps() const;
    // How many of them are done: the current step is the one before.
    std::size_t done() const;

    bool canUndo() const;
    bool canRedo() const;
    // The descriptions of what undo and redo would do; empty when nothing.
    std::string undoDescription() const;
    std::string redoDescription() const;
    void undo();
    void redo();
    // Undoes or redoes until `count` steps are done.
    void goTo(std::size_t count);

private:
    // Which document's step undo (or redo) takes; nullopt when none.
    std::optional<Owner> undoOwner() const;
    std::optional<Owner> redoOwner() const;

    StepSerials m_serials;
    RulesDoc m_rules;
    PictureDoc m_picture;
    int m_rulesListener = 0;
    int m_pictureListener = 0;
};

} // namespace document
