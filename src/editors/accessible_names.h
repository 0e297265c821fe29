// Names for screen readers. A field's caption is a label beside it or above
// it, which a screen reader cannot tell belongs to the field: each control
// reached by the keyboard gets its label's words as its accessible name.
#pragma once

#include <vector>

class QWidget;

namespace editors {

// Gives each of `controls` that has neither an accessible name nor a caption
// of its own (a button's, a check box's) the text of its label: the nearest
// label left of it on its row, else the nearest just above it. A record list
// without a label is named after its window; arrows beside a number field
// after the field.
void nameControlsByTheirLabels(const std::vector<QWidget*>& controls);

} // namespace editors
