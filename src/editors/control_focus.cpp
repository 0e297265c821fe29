#include "control_focus.h"

#include <QTabWidget>
#include <QWidget>

namespace editors {

void focusControl(QWidget& control)
{
    // A tab widget's pages sit in a stack of its own: the page is the
    // ancestor whose grandparent is the tab widget.
    for (QWidget* page = &control; page != nullptr; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    control.setFocus(Qt::OtherFocusReason);
}

} // namespace editors
