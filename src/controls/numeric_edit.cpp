#include "controls/numeric_edit.h"

#include "controls/numeric_format.h"
#include "runtime/exceptions.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace controls {

namespace {

// The filter works on single-byte text; a character it cannot hold becomes
// one that it refuses.
char toByte(QChar c)
{
    return c.unicode() < 256 ? static_cast<char>(c.unicode()) : '\x01';
}

bool isEnterOrEscape(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
}

} // namespace

TVelNumericEdit::TVelNumericEdit(QWidget* parent) : QLineEdit(parent)
{
    const QString point = locale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 128)
        separator_ = static_cast<char>(point[0].unicode());
    setAlignment(Qt::AlignRight);
    // Dropped text would bypass the key filter.
    setAcceptDrops(false);
    setValue(0);
    resize(sizeHint());
}

QSize TVelNumericEdit::sizeHint() const
{
    return QSize(kDefaultWidth, QLineEdit::sizeHint().height());
}

void TVelNumericEdit::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 9);
    // A text that is not a number is left as it is rather than lost.
    if (const auto v = controls::parseNumber(text().toLatin1().toStdString(), separator_))
        setValue(*v);
}

void TVelNumericEdit::setMinValue(double value)
{
    minValue_ = value;
}

void TVelNumericEdit::setMaxValue(double value)
{
    maxValue_ = value;
}

void TVelNumericEdit::setMaxLength(int limit)
{
    typingLimit_ = std::max(limit, 0);
}

double TVelNumericEdit::parsedValue() const
{
    const std::string t = text().toLatin1().toStdString();
    if (const auto v = controls::parseNumber(t, separator_))
        return *v;
    throw runtime::invalidFloat(t);
}

double TVelNumericEdit::value() const
{
    return parsedValue();
}

void TVelNumericEdit::setValue(double value)
{
    setText(QString::fromLatin1(controls::formatNumber(value, decimals_, separator_)));
}

int TVelNumericEdit::asInteger() const
{
    return controls::truncateToInt(parsedValue());
}

void TVelNumericEdit::setAsInteger(int value)
{
    setValue(static_cast<double>(value));
}

controls::NumericKeyFilter TVelNumericEdit::filter() const
{
    return controls::NumericKeyFilter(decimals_, separator_, typingLimit_);
}

controls::NumericEditState TVelNumericEdit::state() const
{
    controls::NumericEditState s;
    s.text = text().toLatin1().toStdString();
    if (hasSelectedText()) {
        s.selStart = selectionStart();
        s.selLength = selectionLength();
    } else {
        s.selStart = cursorPosition();
    }
    return s;
}

void TVelNumericEdit::apply(const controls::NumericEditState& s, bool byUser)
{
    const QString newText = QString::fromLatin1(s.text.data(), static_cast<qsizetype>(s.text.size()));
    const bool changed = newText != text();
    if (changed)
        setText(newText);
    if (s.selLength > 0)
        setSelection(s.selStart, s.selLength);
    else
        setCursorPosition(s.selStart);
    if (changed && byUser)
        emit textEdited(newText);
}

void TVelNumericEdit::typeText(const QString& text)
{
    if (isReadOnly())
        return;
    auto s = state();
    const auto f = filter();
    for (QChar c : text)
        f.typeChar(s, toByte(c));
    apply(s, true);
}

void TVelNumericEdit::cut()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    QGuiApplication::clipboard()->setText(selectedText());
    auto s = state();
    filter().deleteSelection(s);
    apply(s, true);
}

void TVelNumericEdit::paste()
{
    pasteText(QGuiApplication::clipboard()->text());
}

void TVelNumericEdit::pasteText(const QString& clip)
{
    if (isReadOnly())
        return;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(clip.size()));
    for (QChar c : clip)
        bytes.push_back(toByte(c));
    auto s = state();
    filter().paste(s, bytes);
    apply(s, true);
}

void TVelNumericEdit::deleteSelected()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    auto s = state();
    filter().deleteSelection(s);
    apply(s, true);
}

bool TVelNumericEdit::event(QEvent* e)
{
    // Keep Enter and Escape away from shortcuts as well as from the dialog.
    if (e->type() == QEvent::ShortcutOverride && isEnterOrEscape(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void TVelNumericEdit::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    if (e->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    // Enter and Escape belong to the field: they must not press the
    // dialog's default or cancel button while the field has the focus.
    if (isEnterOrEscape(e))
        return;

    if (e->key() == Qt::Key_Backspace) {
        typeText(QString(QChar(controls::NumericKeyFilter::kBackspace)));
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        if (!isReadOnly()) {
            auto s = state();
            filter().deleteKey(s);
            apply(s, true);
        }
        return;
    }
    // The line edit's word and line deletions would leave no number behind.
    if (e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord)
        || e->matches(QKeySequence::DeleteEndOfLine)
        || e->matches(QKeySequence::DeleteCompleteLine))
        return;

    const QString typed = e->text();
    const bool printable = !typed.isEmpty()
        && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7f; });
    if (printable && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        typeText(typed);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TVelNumericEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed text is typed like keys; the preedit string is not shown.
    if (!e->commitString().isEmpty())
        typeText(e->commitString());
    e->accept();
}

void TVelNumericEdit::focusInEvent(QFocusEvent* e)
{
    const int caret = cursorPosition();
    QLineEdit::focusInEvent(e);
    // The line edit selects everything on Tab by itself; without AutoSelect
    // the caret stays where it was.
    if (!autoSelect_ && e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason)
        setCursorPosition(caret);
    // Coming back from another window or a popup menu is not entering.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (autoSelect_ && e->reason() != Qt::MouseFocusReason)
        selectAll();
    emit entered();
}

void TVelNumericEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (minValue_ != maxValue_) {
        // A text that is no number (set by the program) has no place in the
        // range; it is not reported, since a handler reading value() would throw.
        const auto v = controls::parseNumber(text().toLatin1().toStdString(), separator_);
        if (v && (*v < minValue_ || *v > maxValue_))
            emit invalidEntry(this);
    }
    emit exited();
}

void TVelNumericEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The line edit's own menu would cut, paste and delete around the filter.
    QMenu menu(this);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();

    QAction* undoAction = menu.addAction(tr("&Undo"), this, &QLineEdit::undo);
    undoAction->setEnabled(editable && isUndoAvailable());
    QAction* redoAction = menu.addAction(tr("&Redo"), this, &QLineEdit::redo);
    redoAction->setEnabled(editable && isRedoAvailable());
    menu.addSeparator();
    menu.addAction(tr("Cu&t"), this, &TVelNumericEdit::cut)->setEnabled(editable && selected);
    menu.addAction(tr("&Copy"), this, &QLineEdit::copy)->setEnabled(selected);
    menu.addAction(tr("&Paste"), this, &TVelNumericEdit::paste)
        ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction(tr("Delete"), this, &TVelNumericEdit::deleteSelected)
        ->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &QLineEdit::selectAll)->setEnabled(!text().isEmpty());
    menu.exec(e->globalPos());
}

void TVelNumericEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the mouse selection on X11; it goes through
    // the filter like any other paste.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

} // namespace controls
