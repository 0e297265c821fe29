/*
 * Creates each control of an editor window directly on the form the builder was given, at a fixed
 * pixel position and under the object name the caller passes, and hands it back for the caller to
 * bind and order. Single-line fields, choices and sliders are 21 pixels high, and check boxes and
 * radio buttons are 17. Lists are FramedList, which redraw their own frame while they have the
 * focus. The static helpers act on the window itself. fixedWindow names and sizes it, and
 * useWindowFont sets its font. keyboardOrder takes the finished controls in the order Tab should
 * visit them, chains them and names them for screen readers.
 */
#include "form_builder.h"

#include "accessible_names.h"

#include "record_name_validator.h"

#include "controls/limited_line_edit.h"
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace editors {

// The label is sized to its text first. A positive width then replaces only the width and keeps
// the height the text needs; zero or less, such as the default -1, leaves it exactly as wide as
// its text.
QLabel* FormBuilder::label(const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, m_form);
    l->adjustSize();
    l->move(left, top);
    if (width > 0)
        l->resize(width, l->height());
    return l;
}

namespace {

// Many styles draw a list the same with and without the keyboard focus. A
// focused list gets a frame in the highlight colour, of the width its own
// frame has, so that nothing inside it moves. The list's own focus handlers
// do it: a list destroyed while it has the focus loses it in ~QWidget, where
// only QWidget's handlers are left to run, whereas an event filter would
// still reach its frame then, which is gone.
class FramedList : public QListWidget {
public:
    // The style's own frame, line width and palette are taken once, before any focus change, so
    // focusOutEvent can put back exactly what the style chose.
    explicit FramedList(QWidget* parent)
        : QListWidget(parent), m_style(frameStyle()), m_lineWidth(lineWidth()), m_palette(palette())
    {
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // frameWidth can be 0 under a frameless style; at least 1 keeps the focus frame visible,
        // while reusing the current width keeps the items where they were.
        const int width = std::max(1, frameWidth());
        QPalette focused = m_palette;
        // A plain box frame is drawn in the WindowText colour. Giving that role the active
        // Highlight colour in a copy of the saved palette colours only the frame and leaves every
        // other role as it was.
        focused.setColor(QPalette::WindowText, focused.color(QPalette::Active, QPalette::Highlight));
        setPalette(focused);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(width);
        QListWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // Everything comes from the values saved at construction rather than from the focused
        // state, so repeated focus changes cannot drift.
        setPalette(m_palette);
        setFrameStyle(m_style);
        setLineWidth(m_lineWidth);
        QListWidget::focusOutEvent(event);
    }

private:
    int m_style;
    int m_lineWidth;
    QPalette m_palette;
};

} // namespace

// Callers get a plain QListWidget; the focus frame lives entirely in FramedList's overrides.
QListWidget* FormBuilder::list(const char* name, int left, int top, int width, int height)
{
    auto* l = new FramedList(m_form);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, top, width, height);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// A FieldRange is split in two. typed() gives what typing may enter (a length limit and the edit's
// own minimum and maximum), while the range's own min and max bound the spin arrows.
NumberSettings numberSettings(const rules::FieldRange& range, bool spinTabStop)
{
    const rules::FieldRange::Typing typed = range.typed();
    return NumberSettings{.typingLimit = typed.limit, .minValue = typed.min, .maxValue = typed.max,
                          .spin = SpinSettings{.min = range.min, .max = range.max, .tabStop = spinTabStop}};
}

// 21 pixels matches the other single-line fields; typingLimit caps how many characters typing can
// enter.
controls::LimitedLineEdit* FormBuilder::text(const char* name, int left, int top, int width, int typingLimit)
{
    auto* e = new controls::LimitedLineEdit(m_form);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(left, top, width, 21);
    e->setTypingLimit(typingLimit);
    // Every text field ends up inside a comma-separated record line.
    keepRecordLineWhole(e);
    return e;
}

// The spin button, when settings.spin is set, goes at left + width, so the caller's width covers
// the edit alone. For example, left 252 with width 36 puts the arrows at x 288.
NumberField FormBuilder::number(const char* name, int left, int top, int width, const NumberSettings& settings)
{
    auto* e = new controls::TVelNumericEdit(m_form);
    e->setObjectName(QString::fromLatin1(name));
    e->setDecimals(0);
    e->setMaxLength(settings.typingLimit);
    e->setMinValue(settings.minValue);
    e->setMaxValue(settings.maxValue);
    e->setGeometry(left, top, width, 21);
    e->setAsInteger(0);
    controls::SpinButton* spin = nullptr;
    if (settings.spin) {
        spin = new controls::SpinButton(m_form);
        // The arrows are named after their field, e.g. "Edit1" gets "Edit1Spin".
        spin->setObjectName(QString::fromLatin1(name) + QStringLiteral("Spin"));
        spin->setRange(settings.spin->min, settings.spin->max);
        spin->setAssociate(e);
        spin->setGeometry(left + width, top, controls::SpinButton::kDefaultWidth, 21);
        if (!settings.spin->tabStop)
            spin->setFocusPolicy(Qt::NoFocus);
    }
    // spin stays null when no arrows were asked for, so callers must check it before use.
    return {e, spin};
}

QComboBox* FormBuilder::choice(const char* name, int left, int top, int width)
{
    auto* c = new QComboBox(m_form);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(left, top, width, 21);
    // Not editable: only the entries put in the list can be chosen.
    c->setEditable(false);
    return c;
}

QCheckBox* FormBuilder::check(const QString& caption, int left, int top, int width)
{
    auto* c = new QCheckBox(caption, m_form);
    c->setGeometry(left, top, width, 17);
    return c;
}

QRadioButton* FormBuilder::radio(const char* name, const QString& caption, int left, int top, int width)
{
    auto* r = new QRadioButton(caption, m_form);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(left, top, width, 17);
    return r;
}

QSlider* FormBuilder::slider(const char* name, int left, int top, int width, int minValue, int maxValue)
{
    auto* s = new QSlider(Qt::Horizontal, m_form);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minValue, maxValue);
    s->setSingleStep(1);
    // A page step of 1 makes Page Up and Page Down move the slider as little as the arrow keys.
    s->setPageStep(1);
    s->setTickPosition(QSlider::NoTicks);
    s->setGeometry(left, top, width, 21);
    return s;
}

QPushButton* FormBuilder::button(const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* b = new QPushButton(caption, m_form);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, width, height);
    return b;
}

QGroupBox* FormBuilder::group(const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* g = new QGroupBox(caption, m_form);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(left, top, width, height);
    return g;
}

void FormBuilder::fixedWindow(QWidget* window, const char* objectName, const QString& caption, int width, int height)
{
    window->setObjectName(QString::fromLatin1(objectName));
    window->setWindowTitle(caption);
    // A fixed size sets the minimum and maximum alike, so the window cannot be resized.
    window->setFixedSize(width, height);
}

void FormBuilder::useWindowFont(QWidget* window)
{
    // Starting from the window's current font changes only its family and size; children that set
    // no font of their own follow it.
    QFont font = window->font();
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    window->setFont(font);
}

void FormBuilder::keyboardOrder(const std::vector<QWidget*>& order)
{
    // Each neighbouring pair is linked, so focus goes order[0], order[1] and so on; an order of
    // fewer than two widgets links nothing.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The order holds every control a person reaches: each gets a name here.
    nameControlsByTheirLabels(order);
}

} // namespace editors
