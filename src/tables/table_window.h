// A list section of the rules document as a table in a window of its own:
// one row per record, one column per field, a filter on the records' names
// above. Cells are edited in place as in the section's editor, blocks of cells
// copied and pasted as tab-separated text (what spreadsheets put on the
// clipboard), headers clicked to sort. The window follows the document while
// it is open; Escape closes it.
#pragma once

#include "rules/sections.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QSortFilterProxyModel;

namespace document { class RulesDoc; }

namespace tables {

class SectionTableModel;
class TableView;

class TableWindow : public QWidget {
    Q_OBJECT
public:
    TableWindow(document::RulesDoc& doc, rules::Section section, QWidget* parent = nullptr);

    rules::Section section() const { return m_section; }
    TableView* view() const { return m_view; }
    QLineEdit* filter() const { return m_filter; }
    SectionTableModel* model() const { return m_model; }
    QSortFilterProxyModel* rows() const { return m_rows; }

    // The selected cells as tab-separated text: the rows and columns that
    // hold a selected cell, in the order shown; a cell not selected among
    // them is empty. The current cell alone when nothing is selected.
    QString selectedText() const;
    // Sets the block of tab-separated `text` from the current cell on, right
    // and down in the order shown, as one step; a cell that cannot take its
    // text, or a block that does not fit, refuses the whole block with a
    // message. Returns whether the block was set.
    bool pasteText(const QString& text);

    // Ctrl+C and Ctrl+V: the same through the clipboard.
    void copy();
    void paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    rules::Section m_section;
    SectionTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_rows = nullptr;
    TableView* m_view = nullptr;
    QLineEdit* m_filter = nullptr;
};

// "Units Table": the window's caption for the section.
QString tableCaption(rules::Section section);

} // namespace tables
