// The fields of the sections whose records are lines of several fields, in
// the order the file holds them: each field's key (its name in the data
// model, the dump, the tables and messages), the record member it fills and
// how the file writes it. The reader reads a record line by walking its
// section's list, and the document's tree (rules_schema) is built from the
// same list, so that a field is named and placed in one place only. The
// writer keeps its own code per line, because every line has columns and
// spacing of its own, but takes the unit numbers' suffix letters from here.
//
// The one-value-a-line sections (cosmic values, wonder expiries, the name
// lists) and the unit orders' key letters have no record struct and are
// read and described on their own.
#pragma once

#include "rules_document.h"
#include "sections.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace rules::fields {

// How a field's text in the file becomes its value.
enum class Form {
    Name,            // the record's name: an entry of the table's `names`
    Number,          // a number read leniently: what does not fit is noted, not refused
    LetteredNumber,  // a lenient number with a one-letter suffix after it ("1a", "3.")
    StrictNumber,    // a whole 32-bit number, or the whole load fails
    Reference,       // an advance code
    Title,           // a text of at most kTitleWidth characters
    Flags,           // the unit flags, at most kFlagCount characters
    TerrainEffect,   // a terrain keyword, stored as its position; an unknown one leaves the value
    TransformTarget, // a terrain keyword; "yes" and "no" are 0 (none), a terrain k + 1 is k
    MaleFlag,        // "0" for male, anything else for female
    ColourSet,       // a strict number one higher than the stored colour set
};

template <class Record>
struct Field {
    std::string_view key;
    Form form;
    // The member the field fills: `number` for the numbers and references,
    // `title`, `flags` or `flag` for the others; a Name has none.
    std::int32_t Record::*number = nullptr;
    Title Record::*title = nullptr;
    UnitFlags Record::*flags = nullptr;
    bool Record::*flag = nullptr;
    char letter = '\0';     // LetteredNumber: the suffix the writer puts after the digits
    int lastRecord = 0;     // the file holds the field for records 1 to this only (0: all)

    bool holdsFor(std::size_t record) const
    {
        return lastRecord == 0 || record < static_cast<std::size_t>(lastRecord);
    }
};

using enum Form;

inline constexpr Field<Advance> kAdvanceFields[] = {
    {.key = "name", .form = Name},
    {.key = "aiValue", .form = Number, .number = &Advance::aiValue},
    {.key = "modifier", .form = Number, .number = &Advance::modifier},
    {.key = "preq1", .form = Reference, .number = &Advance::preq1},
    {.key = "preq2", .form = Reference, .number = &Advance::preq2},
    {.key = "epoch", .form = Number, .number = &Advance::epoch},
    {.key = "category", .form = Number, .number = &Advance::category},
};

inline constexpr Field<Improvement> kImprovementFields[] = {
    {.key = "name", .form = Name},
    {.key = "cost", .form = Number, .number = &Improvement::cost},
    {.key = "upkeep", .form = Number, .number = &Improvement::upkeep},
    {.key = "preq", .form = Reference, .number = &Improvement::preq},
};

inline constexpr Field<UnitType> kUnitFields[] = {
    {.key = "name", .form = Name},
    {.key = "until", .form = Reference, .number = &UnitType::until},
    {.key = "domain", .form = Number, .number = &UnitType::domain},
    {.key = "move", .form = LetteredNumber, .number = &UnitType::move, .letter = '.'},
    {.key = "rng", .form = Number, .number = &UnitType::rng},
    {.key = "att", .form = LetteredNumber, .number = &UnitType::att, .letter = 'a'},
    {.key = "def", .form = LetteredNumber, .number = &UnitType::def, .letter = 'd'},
    {.key = "hit", .form = LetteredNumber, .number = &UnitType::hit, .letter = 'h'},
    {.key = "firepwr", .form = LetteredNumber, .number = &UnitType::firepwr, .letter = 'f'},
    {.key = "cost", .form = Number, .number = &UnitType::cost},
    {.key = "hold", .form = Number, .number = &UnitType::hold},
    {.key = "role", .form = Number, .number = &UnitType::role},
    {.key = "preq", .form = Reference, .number = &UnitType::preq},
    {.key = "flags", .form = Flags, .flags = &UnitType::flags},
};

// Records 12 to 33 (the special resources) hold only the first five numbers.
inline constexpr Field<Terrain> kTerrainFields[] = {
    {.key = "name", .form = Name},
    {.key = "movecost", .form = StrictNumber, .number = &Terrain::movecost},
    {.key = "defense", .form = StrictNumber, .number = &Terrain::defense},
    {.key = "food", .form = StrictNumber, .number = &Terrain::food},
    {.key = "shields", .form = StrictNumber, .number = &Terrain::shields},
    {.key = "trade", .form = StrictNumber, .number = &Terrain::trade},
    {.key = "irrigate", .form = TerrainEffect, .number = &Terrain::irrigate, .lastRecord = kBaseTerrainCount},
    {.key = "irrigateBonus", .form = StrictNumber, .number = &Terrain::irrigateBonus, .lastRecord = kBaseTerrainCount},
    {.key = "irrigateTurns", .form = StrictNumber, .number = &Terrain::irrigateTurns, .lastRecord = kBaseTerrainCount},
    {.key = "aiIrrigate", .form = StrictNumber, .number = &Terrain::aiIrrigate, .lastRecord = kBaseTerrainCount},
    {.key = "mine", .form = TerrainEffect, .number = &Terrain::mine, .lastRecord = kBaseTerrainCount},
    {.key = "mineBonus", .form = StrictNumber, .number = &Terrain::mineBonus, .lastRecord = kBaseTerrainCount},
    {.key = "mineTurns", .form = StrictNumber, .number = &Terrain::mineTurns, .lastRecord = kBaseTerrainCount},
    {.key = "aiMine", .form = StrictNumber, .number = &Terrain::aiMine, .lastRecord = kBaseTerrainCount},
    {.key = "transform", .form = TransformTarget, .number = &Terrain::transform, .lastRecord = kBaseTerrainCount},
};

inline constexpr Field<Government> kGovernmentFields[] = {
    {.key = "name", .form = Name},
    {.key = "maleTitle", .form = Title, .title = &Government::maleTitle},
    {.key = "femaleTitle", .form = Title, .title = &Government::femaleTitle},
};

// A leader's line goes on after these with its titles: triples of a
// government number, a male and a female title.
inline constexpr Field<Leader> kLeaderFields[] = {
    {.key = "leader", .form = Title, .title = &Leader::leader},
    {.key = "leaderFemale", .form = Title, .title = &Leader::leaderFemale},
    {.key = "isMale", .form = MaleFlag, .flag = &Leader::isMale},
    {.key = "color", .form = ColourSet, .number = &Leader::color},
    {.key = "style", .form = StrictNumber, .number = &Leader::style},
    {.key = "plural", .form = Name},
    {.key = "adjective", .form = Title, .title = &Leader::adjective},
    {.key = "attack", .form = StrictNumber, .number = &Leader::attack},
    {.key = "expand", .form = StrictNumber, .number = &Leader::expand},
    {.key = "civilize", .form = StrictNumber, .number = &Leader::civilize},
};

// The field that fills the number `member`: for code that has the member at
// hand (the writer, the editors' bindings), so that it need not name the
// field or repeat what the list says of it. A member without a field is a
// fault of the program.
template <class Record, std::size_t N>
constexpr const Field<Record>& fieldOf(const Field<Record> (&list)[N], std::int32_t Record::*member)
{
    for (const Field<Record>& field : list) {
        if (field.number == member)
            return field;
    }
    throw std::logic_error("no field for this member");
}

// Calls `visit(fields)` with the field list of the section, if it has one.
template <class Visit>
constexpr void withFieldsOf(Section section, Visit&& visit)
{
    switch (section) {
    case Section::Advances: visit(std::span(kAdvanceFields)); break;
    case Section::Improvements: visit(std::span(kImprovementFields)); break;
    case Section::Units: visit(std::span(kUnitFields)); break;
    case Section::Terrain: visit(std::span(kTerrainFields)); break;
    case Section::Governments: visit(std::span(kGovernmentFields)); break;
    case Section::Leaders: visit(std::span(kLeaderFields)); break;
    default: break;
    }
}

// The last record that holds `key` of `section` in the file (0: all).
constexpr int lastRecordOf(Section section, std::string_view key)
{
    int last = 0;
    withFieldsOf(section, [&](auto list) {
        for (const auto& field : list) {
            if (field.key == key)
                last = field.lastRecord;
        }
    });
    return last;
}

} // namespace rules::fields
