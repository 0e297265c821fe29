// The terrain editor: the five unit and production factors of all 33 terrain
// records, and for the eleven base types (records 1 to 11) what irrigating,
// mining and transforming do. Record names are shown but not edited here.
#pragma once

#include "list_editor.h"

namespace editors {

class TFormTerrain : public ListEditor {
    Q_OBJECT
public:
    TFormTerrain(rules::RulesDocument& doc, QWidget* parent = nullptr);
};

} // namespace editors
