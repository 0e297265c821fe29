// The "History" window: every step of the open documents in the order made,
// the current one marked and those undone greyed; clicking a step goes back
// or forward to it. It follows the documents while it is open.
#pragma once

#include "document/workspace.h"

#include <QWidget>

#include <cstddef>
#include <functional>

class QListWidget;

namespace mainwindow {

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // `goTo` brings the documents to the state after that many steps; the
    // main window passes its own, which waits while a modal editor is open.
    HistoryWindow(document::Workspace& workspace, std::function<void(std::size_t)> goTo, QWidget* parent);
    ~HistoryWindow() override;

    QListWidget* list() const { return m_list; }
    // The list anew from the documents.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    document::Workspace& m_workspace;
    std::function<void(std::size_t)> m_goTo;
    QListWidget* m_list = nullptr;
    int m_rulesListener = 0;
    int m_pictureListener = 0;
};

} // namespace mainwindow
