// The wonder expiry editor: for each of the 28 wonders, the advance that
// makes it expire. The wonders' names are fixed and do not come from the file.
#pragma once

#include "list_editor.h"

namespace editors {

class TFormEndWonder : public ListEditor {
    Q_OBJECT
public:
    TFormEndWonder(rules::RulesDocument& doc, QWidget* parent = nullptr);
};

} // namespace editors
