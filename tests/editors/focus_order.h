// The keyboard order of a dialog as the Tab key walks it.
#pragma once

#include <QWidget>

#include <vector>

namespace testsupport {

// The widgets that Tab reaches, in order, starting at `first` and ending
// before the walk comes back to it.
inline std::vector<QWidget*> tabOrder(QWidget* first)
{
    std::vector<QWidget*> order{first};
    for (QWidget* w = first->nextInFocusChain(); w != nullptr && w != first; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden())
            order.push_back(w);
    }
    return order;
}

} // namespace testsupport
