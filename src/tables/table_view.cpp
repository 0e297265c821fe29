/*
 * Turns the copy and paste shortcuts, and the items of a context menu, into signals for the
 * window. Escape goes on to the parent unless a cell is being edited.
 */
#include "table_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace tables {

TableView::TableView(QWidget* parent) : QTableView(parent) {}

void TableView::keyPressEvent(QKeyEvent* event)
{
    // Accepted here, so the base class does not run its own copy.
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        event->accept();
        return;
    }
    // Ignored, Escape goes up to the parent window, which closes. While a cell is being edited it
    // goes to the base class as usual.
    if (event->key() == Qt::Key_Escape && state() != EditingState) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    // Built anew on every right click and shown modally at the pointer.
    QMenu menu;
    menu.setObjectName(QStringLiteral("TableMenu"));
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, &TableView::copyRequested);
    copy->setShortcut(QKeySequence::Copy);
    QAction* paste = menu.addAction(QStringLiteral("Paste"), this, &TableView::pasteRequested);
    paste->setShortcut(QKeySequence::Paste);
    menu.exec(event->globalPos());
}

} // namespace tables
