// A line edit for numbers with a fixed number of decimals. Its key filter keeps
// the text a well-formed number at every keystroke (see NumericKeyFilter); the
// section editors use it for every numeric field.
#pragma once

#include "controls/numeric_key_filter.h"

#include <QLineEdit>

class QMenu;

namespace controls {

class TVelNumericEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool autoSelect READ autoSelect WRITE setAutoSelect)
    // Replaces QLineEdit's property, so setProperty() sets the typing limit.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString version READ version)

public:
    static constexpr int kDefaultWidth = 73;

    explicit TVelNumericEdit(QWidget* parent = nullptr);

    // Digits after the decimal separator, clamped to 0..9. Changing it shows
    // the current number again in the new form (3.25 becomes 3 with 0).
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);

    // The valid range, reported by invalidEntry() when the field is left.
    // When both are equal the range is not tested.
    double minValue() const { return minValue_; }
    void setMinValue(double value);
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value);

    // The number shown. Reading a text that is not a number throws
    // runtime::EConvertError "'%s' is not a valid floating point value".
    double value() const;
    void setValue(double value);
    // value() truncated towards zero; writing shows the integer.
    int asInteger() const;
    void setAsInteger(int value);

    // The typing limit: the most characters typing may produce (0: none).
    // Unlike QLineEdit's own limit it never cuts text that the program sets,
    // so a spin button can step a one-character field to 10. Hides
    // QLineEdit::setMaxLength on purpose; QLineEdit's own limit stays unset.
    int maxLength() const { return typingLimit_; }
    void setMaxLength(int limit);

    // Select the whole text when the field is entered from the keyboard.
    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }

    QString version() const { return QStringLiteral("1.00.01"); }

    // The locale's decimal separator as used in the text.
    char decimalSeparator() const { return separator_; }

    QSize sizeHint() const override;

public slots:
    // Clipboard commands through the key filter (they hide QLineEdit's).
    void cut();
    void paste();
    // Deletes the selection as the Delete key does.
    void deleteSelected();

signals:
    // The field was left with a value outside minValue()..maxValue().
    // A handler may correct the value; the field never does.
    void invalidEntry(TVelNumericEdit* sender);
    // Keyboard focus came into the field / left it (not raised when the
    // whole window is deactivated or a popup menu opens).
    void entered();
    void exited();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    controls::NumericKeyFilter filter() const;
    controls::NumericEditState state() const;
    void apply(const controls::NumericEditState& s, bool byUser);
    void typeText(const QString& text);
    void pasteText(const QString& text);
    double parsedValue() const;

    int decimals_ = 2;
    double minValue_ = 0;
    double maxValue_ = 0;
    int typingLimit_ = 0;
    bool autoSelect_ = true;
    char separator_ = '.';
};

} // namespace controls
