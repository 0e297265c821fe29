#include "history_window.h"

#include "editors/form_builder.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mainwindow {

HistoryWindow::HistoryWindow(document::Workspace& workspace, std::function<void(std::size_t)> goTo, QWidget* parent)
    : QWidget(parent, Qt::Window), m_workspace(workspace), m_goTo(std::move(goTo))
{
    setObjectName(QStringLiteral("FormHistory"));
    setWindowTitle(QStringLiteral("History"));
    editors::FormBuilder::useWindowFont(this);
    resize(420, 300);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("HistoryList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_list);
    // Row 0 is the state before the first step kept; row i the state after step i.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_goTo(static_cast<std::size_t>(m_list->row(item)));
        refresh(); // also when the move had to wait: the mark shows where the documents are
    });
    m_rulesListener = m_workspace.rules().listeners().add([this](const document::RulesEvent&) { refresh(); });
    m_pictureListener = m_workspace.picture().listeners().add([this](const document::PictureEvent&) { refresh(); });
    refresh();
}

HistoryWindow::~HistoryWindow()
{
    m_workspace.rules().listeners().remove(m_rulesListener);
    m_workspace.picture().listeners().remove(m_pictureListener);
}

void HistoryWindow::refresh()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItem(QStringLiteral("Start"));
    for (const document::Workspace::Entry& entry : m_workspace.steps())
        m_list->addItem(QString::fromStdString(entry.description));
    const auto current = static_cast<int>(m_workspace.done());
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        QFont font = item->font();
        font.setBold(row == current);
        item->setFont(font);
        // The steps undone are still there to redo, greyed as an image editor shows them.
        if (row > current)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    m_list->setCurrentRow(current);
    m_list->scrollToItem(m_list->item(current));
}

void HistoryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mainwindow
