// The fixed keyword tables of the rules file: the advance codes that advance
// references are written as, the terrain keywords, and the display names that
// the editors and the writer's comments use.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rules {

// A reference to an advance: 0 "nil", 1..93 the advance with that record
// number, 94 "no" (never available), 95 an empty code.
using AdvanceRef = std::int32_t;

constexpr AdvanceRef kAdvanceNil = 0;
constexpr AdvanceRef kAdvanceNever = 94;
constexpr AdvanceRef kAdvanceEmpty = 95;
constexpr int kAdvanceCodeSlots = 100;
constexpr int kNamedAdvances = 93;

// Slot r is the text form of AdvanceRef r. Slots 95 to 99 are empty.
extern const std::array<std::string_view, kAdvanceCodeSlots> AdvanceCodes;

// "yes", "no", then the eleven base terrain codes "Drt" .. "Oce".
constexpr int kTerrainKeywordCount = 13;
extern const std::array<std::string_view, kTerrainKeywordCount> TerrainKeywords;

// The names the editors' advance choice lists show for AdvanceRef 1..93
// (index 0 is AdvanceRef 1). They are fixed texts, not the loaded names.
extern const std::array<std::string_view, kNamedAdvances> AdvanceNames;

// The display names of the 28 wonders, in the order of the @ENDWONDER lines.
constexpr int kWonderCount = 28;
extern const std::array<std::string_view, kWonderCount> WonderNames;

} // namespace rules
