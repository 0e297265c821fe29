#include "accessible_names.h"

#include "controls/numeric_edit.h"
#include "controls/spin_button.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

#include <climits>

namespace editors {

namespace {

// How far a label may lie from its control.
constexpr int kRowSlack = 6;     // its middle above or below the control's row
constexpr int kAboveReach = 24;  // a caption above the control

QString labelText(const QLabel* label)
{
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

const QLabel* labelOf(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return nullptr;
    const QRect box = control->geometry();
    const QLabel* left = nullptr;
    int leftGap = INT_MAX;
    const QLabel* above = nullptr;
    int aboveGap = INT_MAX;
    const auto labels = parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (const QLabel* label : labels) {
        if (label->buddy() == control)
            return label; // said so where the form was built
    }
    for (const QLabel* label : labels) {
        if (labelText(label).isEmpty() || !label->pixmap().isNull())
            continue;
        const QRect l = label->geometry();
        const int middle = l.center().y();
        if (l.left() < box.left() && middle >= box.top() - kRowSlack && middle <= box.bottom() + kRowSlack) {
            // The right edge of an auto-sized label may reach under the control.
            const int gap = box.left() - l.left();
            if (gap < leftGap) {
                left = label;
                leftGap = gap;
            }
        } else if (l.bottom() <= box.top() + 2 && box.top() - l.bottom() <= kAboveReach
                   && l.left() < box.right() && l.right() > box.left()) {
            const int gap = box.top() - l.bottom();
            if (gap < aboveGap) {
                above = label;
                aboveGap = gap;
            }
        }
    }
    return left ? left : above;
}

bool hasCaption(const QWidget* control)
{
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return button && !button->text().trimmed().isEmpty();
}

} // namespace

void nameControlsByTheirLabels(const std::vector<QWidget*>& controls)
{
    std::vector<controls::SpinButton*> arrows;
    for (QWidget* control : controls) {
        if (!control->accessibleName().isEmpty() || hasCaption(control))
            continue;
        if (auto* spin = qobject_cast<controls::SpinButton*>(control)) {
            arrows.push_back(spin); // after their fields have their names
            continue;
        }
        if (QLabel* label = const_cast<QLabel*>(labelOf(control))) {
            control->setAccessibleName(labelText(label));
            // Some platforms' screen readers (Linux's among them) name a
            // choice list by its label relation, which the buddy gives.
            if (!label->buddy())
                label->setBuddy(control);
        }
        else if (qobject_cast<QListWidget*>(control))
            control->setAccessibleName(control->window()->windowTitle());
    }
    for (controls::SpinButton* spin : arrows) {
        if (const QWidget* field = spin->associate(); field && !field->accessibleName().isEmpty())
            spin->setAccessibleName(field->accessibleName() + QStringLiteral(" arrows"));
    }
}

} // namespace editors
