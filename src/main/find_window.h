// The "Find" window: where a text stands in the rules document (names,
// titles, the other lists) and, when the text names an advance by its name or
// its code, every field that refers to that advance. It searches as the text
// is typed and again whenever the document changes; Enter or a double-click
// on a result opens the section's editor on the record with the field focused.
#pragma once

#include "document/rules_doc.h"
#include "rules/references.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace mainwindow {

class FindWindow : public QWidget {
    Q_OBJECT
public:
    using OpenPlace = std::function<void(const rules::FieldPlaceFound&)>;

    // `open` opens the editor on a place; the main window passes its own,
    // which runs the editor as a section button does.
    FindWindow(document::RulesDoc& rules, OpenPlace open, QWidget* parent);
    ~FindWindow() override;

    QLineEdit* searchField() const { return m_text; }
    QTreeWidget* resultList() const { return m_list; }
    // The places listed, in the list's order: the texts that hold the search
    // text, then the fields that refer to the advance it names.
    const std::vector<rules::FieldPlaceFound>& places() const { return m_places; }

    // Searches the document anew for the text of the search field.
    void refresh();
    // Opens the record of result `row` (from 0), as a double-click does.
    void openRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the search stands for the summary line.
    QString summary(const rules::SearchResults& results) const;

    document::RulesDoc& m_rules;
    OpenPlace m_open;
    rules::SearchResults m_results;
    std::vector<rules::FieldPlaceFound> m_places;
    QLineEdit* m_text = nullptr;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
    int m_listener = 0;
};

} // namespace mainwindow
