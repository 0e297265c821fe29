// Taking the user to a control of an editor: a field named by a check finding
// or a search result, or one whose value was refused.
#pragma once

class QWidget;

namespace editors {

// Shows the page that holds `control` in every tabbed pane around it, then
// gives it the focus.
void focusControl(QWidget& control);

} // namespace editors
