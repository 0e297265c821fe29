// What the section editors let the user choose for each field: the range of a
// number's spin button or slider (for the cosmic values, which have none, the
// range the field corrects to) and what typing may enter, a choice list's
// entries, and the typing limit of a text field. The editors build their
// controls from this table, the rules check warns about values outside it, and
// the spreadsheet import learns from it which records have a field at all.
// The refusals that hold for every text are in field_refusals.h.
#pragma once

#include "sections.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

    // Number: how many characters typing may enter (0: as many as fit) and
    // the range the field itself holds to, where it differs from `min` to `max`
    // (the terrain editor's fields take one digit beside arrows up to 100).
    struct Typing {
        int limit = 0;
        int min = 0;
        int max = 0;
    };
    std::optional<Typing> typing = std::nullopt;

    // Choice: entry k stands for value k. A reference to an advance has no
    // entries here: its list is entry 0 `noneEntry` ("No Prerequisite",
    // "Does Not Expire"), the 93 advances' names, and "Not used" when `max`
    // is kAdvanceNever.
    std::span<const std::string_view> entries = {};
    std::string_view noneEntry = {};

    bool isAdvanceReference() const { return !noneEntry.empty(); }
    // What typing may enter into a number field, `min` to `max` unless the
    // field says otherwise.
    Typing typed() const { return typing.value_or(Typing{0, min, max}); }
};

// The entry for `field` of `section`, or nullptr for a field no editor limits.
const FieldRange* fieldRange(Section section, std::string_view field);

// The entry for a field every list section has; a missing one is a fault of
// the program, so this throws std::logic_error rather than returning null.
const FieldRange& rangeOf(Section section, std::string_view field);

// Whether the editor's control for a number field can be given `value`:
// within the range of its arrows or slider, or, for a field one types into,
// typed in the digits it takes (either sign; values outside the range are
// stored as typed).
bool editorCanEnter(const FieldRange& range, long long value);

// A choice field's entries, for a reference to an advance the whole list.
std::vector<std::string_view> choiceEntries(const FieldRange& range);

// The entry that stands for "Not used" (AdvanceRef 94) in an advance list.
inline constexpr std::string_view kNotUsedEntry = "Not used";

} // namespace rules
