/*
 * Builds the arrow pair as two auto-repeating tool buttons stacked in a vertical layout, with a
 * FocusFrame child laid over them that paints the highlight border only while the SpinButton has
 * focus. Clicks on either arrow, and Up or Down pressed on the pair or caught from the bound field
 * by the event filter, all end in step(). step() parses the field's text with the field's decimal
 * separator, moves the integer by one within the range, writes it back with setAsInteger and emits
 * stepped. The filter is installed and removed only in setAssociate, so binding must go through
 * it.
 */
#include "controls/spin_button.h"

#include "controls/numeric_format.h"
#include "controls/numeric_edit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace controls {

class SpinButton::FocusFrame : public QWidget {
public:
    explicit FocusFrame(SpinButton* spin) : QWidget(spin), spin_(spin)
    {
        // Mouse events pass through to the arrows beneath and no background is painted, so the
        // frame adds nothing but its border.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The focus handlers call update(), so the frame repaints and appears or disappears as the
        // focus changes.
        if (!spin_->hasFocus())
            return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::Highlight), kLineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen straddles the path: half a line in from the edge keeps all of it inside.
        const qreal inset = kLineWidth / 2.0;
        p.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    static constexpr int kLineWidth = 2;
    SpinButton* spin_;
};

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)), focusFrame_(new FocusFrame(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Ignored size policies let the layout split the height evenly between the two arrows,
        // whatever their own hints.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &SpinButton::stepUp);
    connect(down_, &QToolButton::clicked, this, &SpinButton::stepDown);
    // Reached with Tab, not taken by a click, so clicking keeps the focus
    // in the field.
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
    // Keeps the frame stacked above the arrows it is drawn over.
    focusFrame_->raise();
}

void SpinButton::focusInEvent(QFocusEvent* e)
{
    focusFrame_->update();
    QWidget::focusInEvent(e);
}

void SpinButton::focusOutEvent(QFocusEvent* e)
{
    focusFrame_->update();
    QWidget::focusOutEvent(e);
}

void SpinButton::resizeEvent(QResizeEvent* e)
{
    // The frame always covers the whole widget, so its border follows every resize.
    focusFrame_->setGeometry(rect());
    QWidget::resizeEvent(e);
}

QSize SpinButton::sizeHint() const
{
    return QSize(kDefaultWidth, 21);
}

void SpinButton::setAssociate(TVelNumericEdit* field)
{
    // Rebinding the same field returns early, so the filter is never installed twice.
    if (field_ == field)
        return;
    // field_ is a QPointer, so it reads null once the old field is destroyed, and the removal is
    // skipped.
    if (field_)
        field_->removeEventFilter(this);
    field_ = field;
    if (field_)
        field_->installEventFilter(this);
}

void SpinButton::placeBesideAssociate()
{
    // The field's geometry is in its parent's coordinates, so it is only usable when the pair
    // shares that parent.
    if (!field_ || field_->parentWidget() != parentWidget())
        return;
    const QRect r = field_->geometry();
    // r.right() is the field's last pixel column, so the pair starts just past it: a field at x 10
    // with width 80 has right 89, and the pair goes to x 90.
    setGeometry(r.right() + 1, r.top(), sizeHint().width(), r.height());
}

void SpinButton::stepUp()
{
    step(+1);
}

void SpinButton::stepDown()
{
    step(-1);
}

void SpinButton::step(int direction)
{
    if (!field_ || field_->isReadOnly() || !field_->isEnabled())
        return;
    // The bounds may be set in either order: with min 10 and max 5, stepping keeps to 5..10.
    const int low = std::min(min_, max_);
    const int high = std::max(min_, max_);

    const auto read = controls::parseNumber(field_->text().toLatin1().toStdString(),
                                       field_->decimalSeparator());
    // Unreadable text starts from 0 brought into the range: with range 5..10 that is 5.
    const int current = read ? controls::truncateToInt(*read) : std::clamp(0, low, high);

    int next = current;
    // Up from below the range jumps to its low end: with range 5..10 and current 2, next is max(3,
    // 5) = 5. At or above high nothing moves. Down mirrors this.
    if (direction > 0 && current < high)
        next = std::max(current + 1, low);
    else if (direction < 0 && current > low)
        next = std::min(current - 1, high);
    // A text such as 7.5 or an unreadable one is rewritten even when the
    // integer stays, so the field always shows what stepping produced.
    if (next == current && read && *read == static_cast<double>(current))
        return;
    field_->setAsInteger(next);
    emit stepped(next);
}

bool SpinButton::eventFilter(QObject* watched, QEvent* e)
{
    // The type first: while the field is being destroyed it is no longer a
    // TVelNumericEdit, and reading field_ then would be a bad downcast.
    if (e->type() == QEvent::KeyPress && watched == field_) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? +1 : -1);
            // Consumed, so the field never sees Up or Down while bound.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void SpinButton::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        step(e->key() == Qt::Key_Up ? +1 : -1);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace controls
