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

// Whether the document's tree shows the field as a number.
constexpr bool isNumber(Form form)
{
    return form == Form::Number || form == Form::LetteredNumber || form == Form::StrictNumber
        || form == Form::TerrainEffect || form == Form::TransformTarget || form == Form::ColourSet;
}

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

namespace detail {

template <class Record>
constexpr Field<Record> name(std::string_view key)
{
    return {key, Form::Name};
}

template <class Record>
constexpr Field<Record> number(std::string_view key, Form form, std::int32_t Record::*member, int lastRecord = 0)
{
    Field<Record> field{key, form};
    field.number = member;
    field.lastRecord = lastRecord;
    return field;
}

template <class Record>
constexpr Field<Record> lettered(std::string_view key, std::int32_t Record::*member, char letter)
{
    Field<Record> field = number(key, Form::LetteredNumber, member);
    field.letter = letter;
    return field;
}

template <class Record>
constexpr Field<Record> title(std::string_view key, Title Record::*member)
{
    Field<Record> field{key, Form::Title};
    field.title = member;
    return field;
}

constexpr Field<UnitType> flags(std::string_view key, UnitFlags UnitType::*member)
{
    Field<UnitType> field{key, Form::Flags};
    field.flags = member;
    return field;
}

template <class Record>
constexpr Field<Record> maleFlag(std::string_view key, bool Record::*member)
{
    Field<Record> field{key, Form::MaleFlag};
    field.flag = member;
    return field;
}

} // namespace detail

using enum Form;

inline constexpr Field<Advance> kAdvanceFields[] = {
    detail::name<Advance>("name"),
    detail::number("aiValue", Number, &Advance::aiValue),
    detail::number("modifier", Number, &Advance::modifier),
    detail::number("preq1", Reference, &Advance::preq1),
    detail::number("preq2", Reference, &Advance::preq2),
    detail::number("epoch", Number, &Advance::epoch),
    detail::number("category", Number, &Advance::category),
};

inline constexpr Field<Improvement> kImprovementFields[] = {
    detail::name<Improvement>("name"),
    detail::number("cost", Number, &Improvement::cost),
    detail::number("upkeep", Number, &Improvement::upkeep),
    detail::number("preq", Reference, &Improvement::preq),
};

inline constexpr Field<UnitType> kUnitFields[] = {
    detail::name<UnitType>("name"),
    detail::number("until", Reference, &UnitType::until),
    detail::number("domain", Number, &UnitType::domain),
    detail::lettered("move", &UnitType::move, '.'),
    detail::number("rng", Number, &UnitType::rng),
    detail::lettered("att", &UnitType::att, 'a'),
    detail::lettered("def", &UnitType::def, 'd'),
    detail::lettered("hit", &UnitType::hit, 'h'),
    detail::lettered("firepwr", &UnitType::firepwr, 'f'),
    detail::number("cost", Number, &UnitType::cost),
    detail::number("hold", Number, &UnitType::hold),
    detail::number("role", Number, &UnitType::role),
    detail::number("preq", Reference, &UnitType::preq),
    detail::flags("flags", &UnitType::flags),
};

// Records 12 to 33 (the special resources) hold only the first five numbers.
inline constexpr Field<Terrain> kTerrainFields[] = {
    detail::name<Terrain>("name"),
    detail::number("movecost", StrictNumber, &Terrain::movecost),
    detail::number("defense", StrictNumber, &Terrain::defense),
    detail::number("food", StrictNumber, &Terrain::food),
    detail::number("shields", StrictNumber, &Terrain::shields),
    detail::number("trade", StrictNumber, &Terrain::trade),
    detail::number("irrigate", TerrainEffect, &Terrain::irrigate, kBaseTerrainCount),
    detail::number("irrigateBonus", StrictNumber, &Terrain::irrigateBonus, kBaseTerrainCount),
    detail::number("irrigateTurns", StrictNumber, &Terrain::irrigateTurns, kBaseTerrainCount),
    detail::number("aiIrrigate", StrictNumber, &Terrain::aiIrrigate, kBaseTerrainCount),
    detail::number("mine", TerrainEffect, &Terrain::mine, kBaseTerrainCount),
    detail::number("mineBonus", StrictNumber, &Terrain::mineBonus, kBaseTerrainCount),
    detail::number("mineTurns", StrictNumber, &Terrain::mineTurns, kBaseTerrainCount),
    detail::number("aiMine", StrictNumber, &Terrain::aiMine, kBaseTerrainCount),
    detail::number("transform", TransformTarget, &Terrain::transform, kBaseTerrainCount),
};

inline constexpr Field<Government> kGovernmentFields[] = {
    detail::name<Government>("name"),
    detail::title("maleTitle", &Government::maleTitle),
    detail::title("femaleTitle", &Government::femaleTitle),
};

// A leader's line goes on after these with its titles: triples of a
// government number, a male and a female title.
inline constexpr Field<Leader> kLeaderFields[] = {
    detail::title("leader", &Leader::leader),
    detail::title("leaderFemale", &Leader::leaderFemale),
    detail::maleFlag("isMale", &Leader::isMale),
    detail::number("color", ColourSet, &Leader::color),
    detail::number("style", StrictNumber, &Leader::style),
    detail::name<Leader>("plural"),
    detail::title("adjective", &Leader::adjective),
    detail::number("attack", StrictNumber, &Leader::attack),
    detail::number("expand", StrictNumber, &Leader::expand),
    detail::number("civilize", StrictNumber, &Leader::civilize),
};

// The key of the field that fills `member`: for code that has the member at
// hand (the editors' bindings), so that it need not name the field again.
template <class Record, std::size_t N>
constexpr std::string_view keyOf(const Field<Record> (&list)[N], std::int32_t Record::*member)
{
    for (const Field<Record>& field : list) {
        if (field.number == member)
            return field.key;
    }
    return {};
}

// The suffix letter of a lettered unit number.
constexpr char unitLetter(std::int32_t UnitType::*member)
{
    for (const Field<UnitType>& field : kUnitFields) {
        if (field.number == member)
            return field.letter;
    }
    return '\0';
}

// Calls `visit(fields)` with the field list of a section that has one, and
// returns whether it has.
template <class Visit>
constexpr bool withFieldsOf(Section section, Visit&& visit)
{
    switch (section) {
    case Section::Advances: visit(std::span(kAdvanceFields)); return true;
    case Section::Improvements: visit(std::span(kImprovementFields)); return true;
    case Section::Units: visit(std::span(kUnitFields)); return true;
    case Section::Terrain: visit(std::span(kTerrainFields)); return true;
    case Section::Governments: visit(std::span(kGovernmentFields)); return true;
    case Section::Leaders: visit(std::span(kLeaderFields)); return true;
    default: return false;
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
