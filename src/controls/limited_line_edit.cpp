/*
 * Holds user input to the typing limit: typed printable keys, keyboard and context-menu pastes and
 * committed input-method text all pass through insertLimited, which strips line breaks, cuts the
 * piece to room() and inserts it over any selection. Text the program sets with setText does not
 * pass through here and is never cut. Keyboard focus selects the whole text so that typing
 * replaces it.
 */
#include "limited_line_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace controls {

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent) {}

int LimitedLineEdit::room() const
{
    // Without a limit the room is so large that no piece is ever cut.
    if (m_limit <= 0)
        return 1 << 30;
    // The selection is about to be replaced, so it counts as free: limit 10, text of 8 with 3
    // selected gives 5. Program-set text longer than the limit makes this negative.
    return m_limit - static_cast<int>(text().size() - selectedText().size());
}

void LimitedLineEdit::insertLimited(const QString& text)
{
    QString piece = text;
    piece.remove(QLatin1Char('\n'));
    piece.remove(QLatin1Char('\r'));
    // A negative room is treated as none, so nothing can be added.
    const int fits = std::max(0, room());
    if (piece.size() > fits)
        piece.truncate(fits);
    // An empty piece is still inserted over a selection so that it deletes it: with no room left,
    // typing over a selection removes it without adding anything.
    if (!piece.isEmpty() || hasSelectedText())
        insert(piece);
}

void LimitedLineEdit::paste()
{
    if (isReadOnly())
        return;
    insertLimited(QApplication::clipboard()->text());
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Paste is tested before the printable check so that the base class never pastes uncut text.
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys with Control, Alt or Meta are left to the base class as shortcuts.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !isReadOnly()) {
        insertLimited(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !isReadOnly()) {
        insertLimited(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's Paste goes through the limit too.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // Drops the standard connection so that only the limited paste runs when the item is
            // chosen.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &LimitedLineEdit::paste);
        }
    }
    menu->exec(event->globalPos());
    // The menu from createStandardContextMenu belongs to the caller and is deleted once exec
    // returns.
    delete menu;
}

void LimitedLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Entered from the keyboard, the whole text is selected so typing replaces it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason)
        selectAll();
}

} // namespace controls
