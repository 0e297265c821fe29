// The conflicts of a three-way merge of rules, one a row: section, record,
// field, their value and ours. The user chooses for each which to keep, or
// for all at once. The file on disk against unsaved changes is one such
// merge; a mod merged into the rules is another, so the captions of the two
// sides are given.
#pragma once

#include "rules/rules_merge.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QTableWidget;

namespace mainwindow {

struct ConflictSides {
    QString theirs; // "On disk"
    QString ours;   // "Ours"
};

class ConflictWindow : public QDialog {
    Q_OBJECT
public:
    // `merged` is the merge's document (ours in every conflict): it names the records.
    ConflictWindow(const rules::RulesDocument& merged, const std::vector<rules::MergeConflict>& conflicts,
                   ConflictSides sides, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    // Which conflicts take their value, in the order given.
    std::vector<bool> takeTheirs() const;
    void chooseTheirs(int row, bool theirs);
    void chooseAll(bool theirs);

private:
    QTableWidget* m_table = nullptr;
};

// How the main window lets the user settle conflicts: the choices (true:
// theirs) or nullopt when cancelled. Tests answer without a modal window.
using ConflictChooser = std::function<std::optional<std::vector<bool>>(
    QWidget* parent, const rules::RulesDocument& merged, const std::vector<rules::MergeConflict>& conflicts,
    const ConflictSides& sides)>;

// The conflict window, modal.
std::optional<std::vector<bool>> chooseInConflictWindow(QWidget* parent, const rules::RulesDocument& merged,
                                                        const std::vector<rules::MergeConflict>& conflicts,
                                                        const ConflictSides& sides);

// Settles the merge's conflicts as chosen.
void settleConflicts(rules::MergeResult& merge, const std::vector<bool>& takeTheirs);

} // namespace mainwindow
