// A text field whose typing limit restricts only what the user types or
// pastes. Text that the program sets is shown whole, so a loaded name longer
// than the limit is neither cut on screen nor on the way back.
#pragma once

#include <QLineEdit>

namespace controls {

class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(QWidget* parent = nullptr);

    // The most characters typing may produce (0: no limit). Hides
    // QLineEdit::setMaxLength on purpose, whose limit also cuts set text.
    int typingLimit() const { return m_limit; }
    void setTypingLimit(int limit) { m_limit = limit; }

public slots:
    void paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // How many characters may still be typed in place of the selection.
    int room() const;
    void insertLimited(const QString& text);

    int m_limit = 0;
};

} // namespace controls
