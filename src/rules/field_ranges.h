// What the section editors let the user choose for each field: the range of a
// number's spin button or slider (for the cosmic values, which have none, the
// range the field corrects to), the size of a choice list, and the typing limit
// of a text field. The rules check warns about values outside them.
//
// The editors in src/editors set up their controls with the same figures
// (FormBuilder::number/slider/text calls and the choice lists' entries); this
// table is the one place the rest of the program learns them from.
#pragma once

#include "sections.h"

#include <string_view>

namespace rules {

struct FieldRange {
    enum class Kind {
        Number,   // `min` to `max`: the spin button's or slider's range
        Choice,   // entries 0 to `max`; a reference's list holds AdvanceRef 0 to `max`
        Text,     // at most `max` characters can be typed
    };
    Section section;
    std::string_view field;    // the field's name in the data model and the dump
    std::string_view label;    // how messages name it
    Kind kind;
    int min;
    int max;
    int lastRecord = 0;        // the editor shows the field for records 1 to this only (0: all)
};

// The entry for `field` of `section`, or nullptr for a field no editor limits.
const FieldRange* fieldRange(Section section, std::string_view field);

} // namespace rules
