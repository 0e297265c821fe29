// The governments editor: the seven governments' names and the titles of
// their male and female rulers. The leaders editor shows these names and
// titles as the defaults of its per-government title rows.
#pragma once

#include "list_editor.h"

namespace editors {

class TFormGovernment : public ListEditor {
    Q_OBJECT
public:
    TFormGovernment(rules::RulesDocument& doc, QWidget* parent = nullptr);
};

} // namespace editors
