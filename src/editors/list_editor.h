// The pattern every section editor with a record list follows: the list on
// the left, the fields of the selected record beside it, a snapshot taken when
// the dialog opens, "Save All" and Cancel.
//
// Opening takes the snapshot, selects the first record if none is selected and
// shows the selected one. Selecting another record first writes the shown one
// back. "Save All" writes the shown record back and closes with OK; Cancel puts
// the snapshot back and closes with Cancel; the close box closes with Cancel
// and restores nothing, so records already written back stay changed and the
// shown record's pending edits are dropped.
//
// A write-back checks every field before it stores any: when a field holds no
// valid value, the message is shown, nothing is stored and the dialog stays on
// the record.
#pragma once

#include "record_list.h"

#include "rules/rules_document.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;

namespace editors {

class ListEditor : public QDialog {
    Q_OBJECT
public:
    ListEditor(rules::RulesDocument& doc, QWidget* parent);
    ~ListEditor() override;

    rules::RulesDocument& document() const { return m_doc; }

    // A new rules file was loaded: the lists are filled anew and lose their selection.
    void documentReloaded();
    // Some records changed (an undo or redo): the lists show the names anew
    // and keep their selection while the record is still there.
    void documentChanged();

    // Selects record `number` (from 1) of list `listIndex` while the dialog is
    // closed, so that the next opening shows it. Nothing is written back.
    // With `field` (as RecordList::setControl names it) that opening focuses
    // the field's control instead of the list, where the editor has one that
    // can take the focus.
    void selectForOpening(int number, int listIndex = 0, std::optional<std::string> field = std::nullopt);

    // The record shown by the first (or only) list, from 1; 0 while none is.
    int currentRecord() const;
    RecordList& list(int i = 0) { return *m_lists[static_cast<size_t>(i)]; }

    // Writes the shown records back (all lists). Returns false, after showing
    // the message, when a field held no valid value; nothing is stored then.
    bool UpdateItem();

    // The document as it would be with the shown records written back, for
    // views that follow the edits as they are typed; the tables themselves
    // stay as they are. When a field holds no valid value the shown records
    // are left out, silently. Meant for editors whose fields all store into
    // the document (the units editor's icon goes into its picture instead).
    rules::RulesDocument documentWithShownRecords();

    // Shows the selected entry of `list` after writing everything back.
    // With no list given (on opening) every list's fields are filled.
    // Returns false when the write-back failed; nothing is shown then.
    bool DisplayLine(RecordList* list = nullptr);

    void SaveAllClick();
    void CancelClick();

protected:
    // Declaring an editor: its lists with their bindings, the tables its snapshot
    // covers, and its two buttons.
    // A list whose names do not come from the rules file (`followsLoads` false)
    // keeps its items and selection when a file is loaded.
    RecordList& addList(QListWidget* widget, RecordList::Count count, RecordList::Name name, bool followsLoads = true);
    // A list whose items are the texts of `names`.
    RecordList& addList(QListWidget* widget, std::vector<std::string>& names);
    template <class Table>
    void addSnapshotOf(Table& table)
    {
        auto copy = std::make_shared<Table>();
        m_snapshot.push_back({[&table, copy] { *copy = table; }, [&table, copy] { table = *copy; }});
    }
    // With `enterSavesAll` false the dialog has no default button, not even
    // for a moment, and Enter is left to the fields (a focused button is still
    // pressed by Enter).
    void setButtons(QPushButton* saveAll, QPushButton* cancel, bool enterSavesAll = true);

    // Hooks for editors that need more than the fields show.
    virtual void beforeShow() {}
    virtual void afterCancel() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void FormShow();

private:
    void onSelectionChanged(RecordList* list, int previousRow);

    struct SnapshotPart {
        std::function<void()> take;
        std::function<void()> restore;
    };

    rules::RulesDocument& m_doc;
    std::vector<std::unique_ptr<RecordList>> m_lists;
    std::vector<bool> m_followsLoads;
    std::vector<SnapshotPart> m_snapshot;
    int m_rowAtPress = -2;
    bool m_reverting = false;
    bool m_enterSavesAll = true;
    // The control the next opening focuses (once), as selectForOpening asked.
    QWidget* m_focusOnOpening = nullptr;
};

} // namespace editors
