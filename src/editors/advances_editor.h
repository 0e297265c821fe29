// The advances editor: each advance's name, its value for computer players
// and the modifier of that value, its two prerequisites, its epoch and its
// category.
#pragma once

#include "list_editor.h"

namespace editors {

class TFormCivilize : public ListEditor {
    Q_OBJECT
public:
    TFormCivilize(rules::RulesDocument& doc, QWidget* parent = nullptr);
};

} // namespace editors
