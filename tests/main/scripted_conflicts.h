// Answers the conflict window without a modal window: the real window is
// built from what the merge hands it, what it lists is noted, the choice the
// test gives is made in it, and its answer (or a cancel) returned.
#pragma once

#include "main/conflict_window.h"

#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

struct ScriptedConflicts {
    QStringList headers; // the captions of the columns before "Keep", as last shown
    QStringList rows;    // "Section | Record | Field | theirs | ours", of every window shown
    std::function<void(mainwindow::ConflictWindow&)> choose = [](mainwindow::ConflictWindow&) {};
    bool cancel = false;

    mainwindow::ConflictChooser hook()
    {
        return [this](QWidget*, const rules::RulesDocument& merged, const std::vector<rules::MergeConflict>& conflicts,
                      const mainwindow::ConflictSides& sides) -> std::optional<std::vector<bool>> {
            mainwindow::ConflictWindow shown(merged, conflicts, sides);
            const QTableWidget* table = shown.table();
            constexpr int kShownColumns = 5;
            headers.clear();
            for (int column = 0; column < kShownColumns; ++column)
                headers << table->horizontalHeaderItem(column)->text();
            for (int row = 0; row < table->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < kShownColumns; ++column)
                    cells << table->item(row, column)->text();
                rows << cells.join(" | ");
            }
            choose(shown);
            if (cancel)
                return std::nullopt;
            return shown.takeTheirs();
        };
    }
};

} // namespace testsupport
