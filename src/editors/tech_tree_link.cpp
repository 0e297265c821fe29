#include "tech_tree_link.h"

#include "list_editor.h"

#include "techtree/window/tech_tree_window.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace editors {

TechTreeLink::TechTreeLink(ListEditor& editor, QListWidget* list, QPushButton* button,
                           const std::vector<QWidget*>& fields)
    : QObject(&editor), m_editor(editor), m_list(list), m_fields(fields)
{
    connect(button, &QPushButton::clicked, this, &TechTreeLink::open);
    // Whatever way the editor ends (Save All, Cancel, Escape, the close box), it hides.
    editor.installEventFilter(this);
}

void TechTreeLink::open()
{
    if (!m_window) {
        // A child of the editor: usable while the editor runs modally, and gone with it.
        m_window = new techtree::TechTreeWindow([this] { return m_editor.documentWithShownRecords(); }, &m_editor);
        connect(m_window, &techtree::TechTreeWindow::advanceSelected, m_list,
                [this](int record) { m_list->setCurrentRow(record - 1); });
        // After the editor showed the selected record (or stayed on the old one
        // when its fields could not be written back).
        connect(m_list, &QListWidget::currentRowChanged, m_window,
                [this] { m_window->selectAdvance(m_list->currentRow() + 1); });
        for (QWidget* field : m_fields) {
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                connect(edit, &QLineEdit::textChanged, this, &TechTreeLink::fieldEdited);
            else if (auto* choice = qobject_cast<QComboBox*>(field))
                connect(choice, &QComboBox::currentIndexChanged, this, &TechTreeLink::fieldEdited);
        }
        emit windowMade(m_window);
    }
    m_window->show();
    m_window->selectAdvance(m_list->currentRow() + 1);
    m_window->raise();
    m_window->activateWindow();
}

void TechTreeLink::fieldEdited()
{
    if (m_window)
        m_window->tableChanged();
}

bool TechTreeLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_editor && event->type() == QEvent::Hide && !event->spontaneous() && m_window)
        m_window->close();
    return QObject::eventFilter(watched, event);
}

} // namespace editors
