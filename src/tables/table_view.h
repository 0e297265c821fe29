// The table of a table window: Ctrl+C and Ctrl+V copy and paste blocks of
// cells (the window does the work), and Escape, when no cell is being
// edited, is left to the window, which closes.
#pragma once

#include <QTableView>

namespace tables {

class TableView : public QTableView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

signals:
    void copyRequested();
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace tables
