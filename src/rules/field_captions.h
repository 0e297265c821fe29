// The names a user sees for the sections and fields of a rules document: the
// captions the section editors put beside their controls. Messages that speak
// of a change ("Units: Warriors Attack 1 → 2") take them from here, and so do
// the editors, so that a field is called the same everywhere.
#pragma once

#include "sections.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rules {

// "Cosmic", "Advances", "Units", ...
std::string_view sectionCaption(Section section);

// The caption the cosmic editor shows beside cosmic value `index` (from 0):
// "Road Movement Multiplier" for roadMultiplier. Empty beyond the 22 values.
std::string_view cosmicCaption(std::size_t index);

// The caption of a record's field as placeOf names it ("att" -> "Attack",
// "titles/3/0" -> "Government3 Male"); for a list of plain values (the cosmic
// values, the caravan names) `field` is empty and the caption is that of the
// list's element. A field without a caption is named by its key.
std::string fieldCaption(Section section, std::string_view field);

} // namespace rules
