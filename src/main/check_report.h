// The "Check Rules" window: what the rules check finds in the tables as they
// are in memory now, errors first. Double-clicking a finding opens the
// section's editor on its record; the list is checked anew when it closes.
#pragma once

#include "rules/rules_check.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;

namespace mainwindow {

// The findings as the window lists them: errors first, each group in the order
// the check gives.
std::vector<rules::Finding> errorsFirst(std::vector<rules::Finding> findings);

// The field within its record that `finding` is about ("att", "titles/2/0";
// empty for a list whose records are single values); none when the finding is
// about a section as a whole.
std::optional<std::string> findingField(const rules::Finding& finding);

class CheckReport : public QDialog {
    Q_OBJECT
public:
    using OpenFinding = std::function<void(const rules::Finding&)>;

    // `readLeniently`: the numbers the reader read leniently when `doc` was
    // loaded, which the tables alone cannot tell.
    CheckReport(const rules::RulesDocument& doc, OpenFinding open, QWidget* parent = nullptr,
                std::vector<rules::LenientNumber> readLeniently = {});

    // Checks the tables again and lists what is found.
    void refresh();

    const std::vector<rules::Finding>& findings() const { return m_findings; }
    // Opens the editor of finding `row` (from 0), as a double-click does.
    void openRow(int row);

private:
    const rules::RulesDocument& m_doc;
    const std::vector<rules::LenientNumber> m_readLeniently;
    OpenFinding m_open;
    std::vector<rules::Finding> m_findings;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
};

} // namespace mainwindow
