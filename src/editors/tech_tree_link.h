// The "Tree" button of the advances editor and the Tech Tree window it opens.
// The window shows the editor's table with the shown record written back
// (the tables stay as they are until the editor writes it back itself) and
// follows every edit of the record's fields; selecting an advance in the
// window selects it in the editor's list and the other way round. Closing
// the editor closes the window.
#pragma once

#include <QObject>

#include <vector>

class QListWidget;
class QPushButton;
class QWidget;

namespace techtree {
class TechTreeWindow;
}

namespace editors {

class ListEditor;

class TechTreeLink : public QObject {
    Q_OBJECT
public:
    // `fields` are the controls of the shown record: an edit of any may change
    // the tree, or make the record one that can be written back again.
    TechTreeLink(ListEditor& editor, QListWidget* list, QPushButton* button, const std::vector<QWidget*>& fields);

    // Shows the window (made on first use) with the selected advance highlighted.
    void open();
    // Null until the window was first opened.
    techtree::TechTreeWindow* window() const { return m_window; }

signals:
    // The window was made, and is about to be shown for the first time: the
    // moment to give it the place and size it had in an earlier run.
    void windowMade(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldEdited();

    ListEditor& m_editor;
    QListWidget* m_list;
    std::vector<QWidget*> m_fields;
    techtree::TechTreeWindow* m_window = nullptr;
};

} // namespace editors
