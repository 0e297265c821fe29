// An up/down arrow pair bound to a numeric field: each click (or the Up and
// Down keys, in the field or on the arrows) steps the field's integer by one
// within a range, without wrapping around. Reached with Tab, the pair shows a
// frame in the highlight colour while it has the focus.
#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace controls {
class TVelNumericEdit;

class SpinButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int min READ min WRITE setMin)
    Q_PROPERTY(int max READ max WRITE setMax)

public:
    static constexpr int kDefaultWidth = 17;

    explicit SpinButton(QWidget* parent = nullptr);

    // The field the arrows step; nullptr unbinds. The Up and Down keys in
    // the field step it too.
    TVelNumericEdit* associate() const { return field_; }
    void setAssociate(TVelNumericEdit* field);

    // The range that stepping keeps to (0 to 100 unless set).
    int min() const { return min_; }
    void setMin(int value) { min_ = value; }
    int max() const { return max_; }
    void setMax(int value) { max_ = value; }
    void setRange(int min, int max)
    {
        min_ = min;
        max_ = max;
    }

    // Puts the arrows against the right edge of the bound field, as tall as
    // it, when both have the same parent and no layout places them.
    void placeBesideAssociate();

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    QSize sizeHint() const override;

public slots:
    // One step up or down. The field's integer is read first; a text that is
    // no number counts as 0 brought into the range. A value already at (or
    // beyond) the end in the direction of the step stays as it is; a value
    // beyond the other end comes back to the nearer end of the range.
    void stepUp();
    void stepDown();

signals:
    // The field now shows the value.
    void stepped(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class FocusFrame;
    void step(int direction);

    QPointer<TVelNumericEdit> field_;
    QToolButton* up_;
    QToolButton* down_;
    // Drawn over the arrows while they have the keyboard focus, which the
    // arrows themselves never take.
    FocusFrame* focusFrame_;
    int min_ = 0;
    int max_ = 100;
};

} // namespace controls
