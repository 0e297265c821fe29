// The improvements editor: cost, upkeep and prerequisite of each city
// improvement and wonder. The names are shown here but edited nowhere.
#pragma once

#include "list_editor.h"

namespace editors {

class TFormImprove : public ListEditor {
    Q_OBJECT
public:
    TFormImprove(rules::RulesDocument& doc, QWidget* parent = nullptr);
};

} // namespace editors
