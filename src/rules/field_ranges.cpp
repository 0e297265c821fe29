/*
 * Holds the limits each editor puts on a rules field, as one constant table of FieldRange entries
 * built by small constexpr helpers. choice gives a fixed list of entries, and advance gives a list
 * of advances led by a none entry. number and terrainNumber give a spin range plus a typing rule,
 * and cosmic gives a bare 0 to 99 range. fieldRange and rangeOf look entries up by section and
 * field name. editorCanEnter tells whether the editor could enter a value, and choiceEntries
 * builds the list a choice field offers.
 */
#include "field_ranges.h"

#include "codes.h"
#include "record_fields.h"
#include "rules_document.h"

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace rules {

namespace {

using K = FieldRange::Kind;

constexpr int kAnyAdvance = kNamedAdvances;     // "No Prerequisite" and the 93 advances
constexpr int kAdvanceOrNo = kAdvanceNever;     // ... and "Not used"
constexpr int kCosmicMax = 99;                  // two digits
constexpr int kUnitNumberMax = 99;              // units and improvements: two digits, spin 0 to 99
constexpr int kTerrainSpinMax = 100;            // every terrain spin button

// A choice's range runs over the positions of its list, so kEpochs allows 0 to 3 and kRoles 0 to
// 7.
constexpr std::string_view kEpochs[] = {"Ancient", "Renaissance", "Industrial Revolution", "Modern"};
constexpr std::string_view kCategories[] = {"Military", "Economic", "Social", "Academic", "Applied"};
constexpr std::string_view kDomains[] = {"Ground", "Air", "Sea"};
constexpr std::string_view kRoles[] = {"Attack",        "Defend", "Naval Superiority", "Air Superiority",
                                       "Sea Transport", "Settle", "Diplomacy",         "Trade"};
// Terrain effects 0 to 12; a transform target k is effect k + 1 (no "Yes").
// "Forrest" is the established spelling of this entry; keep it.
constexpr std::string_view kEffects[] = {"Yes",   "No",    "Desert",  "Plains", "Grassland", "Forrest", "Hills",
                                         "Mountains", "Tundra", "Glacier", "Swamp", "Jungle", "Ocean"};
// Drops "Yes", so kTransforms[k] is kEffects[k + 1] and its twelve entries give a range of 0 to
// 11.
constexpr std::span<const std::string_view> kTransforms = std::span(kEffects).subspan(1);
constexpr std::string_view kGovernments[] = {"Never",          "Despotism", "Monarchy", "Communism",
                                             "Fundamentalism", "Republic",  "Democracy"};
constexpr std::string_view kCityStyles[] = {"Bronze Age", "Classical", "Far East", "Medieval"};
constexpr std::string_view kColours[] = {"White", "Green", "Blue", "Yellow", "Cyan", "Orange", "Purple"};

// These lead an advance list as its first entry in choiceEntries.
constexpr std::string_view kNoPrerequisite = "No Prerequisite";
constexpr std::string_view kDoesNotExpire = "Does Not Expire";

// Every entry takes the records that hold its field from the field lists.
constexpr FieldRange choice(Section section, std::string_view field, std::string_view label,
                            std::span<const std::string_view> entries)
{
    // The maximum is the last position: kDomains, with three entries, gives 0 to 2.
    FieldRange range{section, field, label, K::Choice, 0, static_cast<int>(entries.size()) - 1,
                     fields::lastRecordOf(section, field)};
    range.entries = entries;
    return range;
}

// `max` kAdvanceNever adds "Not used" to the list.
constexpr FieldRange advance(Section section, std::string_view field, std::string_view label,
                             std::string_view noneEntry, int max)
{
    // No entries are stored. choiceEntries builds the list from noneEntry, the advance names and,
    // when max reaches kAdvanceNever, "Not used". Unlike the other helpers, no last record is
    // taken from the field lists.
    FieldRange range{section, field, label, K::Choice, 0, max};
    range.noneEntry = noneEntry;
    return range;
}

// A number field with arrows from `min` to `max`, typed in up to `digits`
// characters (a minus sign counts).
constexpr FieldRange number(Section section, std::string_view field, std::string_view label, int min, int max,
                            int digits)
{
    FieldRange range{section, field, label, K::Number, min, max, fields::lastRecordOf(section, field)};
    // The typed limits equal the arrows' range here; modifier spans -2 to 2 in two characters,
    // room for "-2".
    range.typing = FieldRange::Typing{digits, min, max};
    return range;
}

// The terrain editor's fields: arrows from 0 to 100 beside a field that holds
// `typedMin` to `typedMax` in `digits` characters.
constexpr FieldRange terrainNumber(std::string_view field, std::string_view label, int digits, int typedMin,
                                   int typedMax)
{
    // Like number, the last record comes from the field lists, but the arrows always span 0 to
    // 100.
    FieldRange range{Section::Terrain, field, label, K::Number, 0, kTerrainSpinMax,
                     fields::lastRecordOf(Section::Terrain, field)};
    // Arrows and typing differ: move cost spins from 0 to 100 but is typed as one character
    // holding 1 to 9.
    range.typing = FieldRange::Typing{digits, typedMin, typedMax};
    return range;
}

// The cosmic editor's 22 fields all correct to 0..99; each is named by the
// caption the editor shows beside it.
constexpr FieldRange cosmic(std::string_view name, std::string_view caption)
{
    // With no typing rule, editorCanEnter accepts only 0 to 99 for these.
    return {Section::Cosmic, name, caption, K::Number, 0, kCosmicMax};
}

// Each section and field pair appears once, so fieldRange's first match is the only match; a field
// missing here has no range at all.
constexpr FieldRange kRanges[] = {
    cosmic("roadMultiplier", "Road Movement Multiplier"),
    cosmic("triremeLossChance", "1 in x change of Trireme lost"),
    cosmic("foodPerCitizen", "Food each citizen eats per turn"),
    cosmic("foodBoxRows", "Rows in food box"),
    cosmic("shieldBoxRows", "Rows in shield box"),
    cosmic("settlersFoodLow", "Settlers eat when govt <= Monarchy)"),
    cosmic("settlersFoodHigh", "Settlers eat when govt >= Communism)"),
    cosmic("firstUnhappySize", "City size for first unhappiness at Chieftain level"),
    cosmic("riotFactor", "Riot factor based on # cities (higher lessens effect)"),
    cosmic("aqueductSize", "Aqueduct needed to exceed this size"),
    cosmic("sewerSize", "Sewer System needed to exceed this size"),
    cosmic("techParadigm", "Tech paradigm (higher slows research)"),
    cosmic("transformTime", "Base time for engineers to transform terrain (x2)"),
    cosmic("monarchyFreeUnits", "Monarchy pays support after"),
    cosmic("communismFreeUnits", "Communism pays supports after"),
    cosmic("fundamentalismFreeUnits", "Fundamentalism pays support after"),
    cosmic("communismPalaceDistance", "Communism is equivalent of this palace distance"),
    cosmic("fundamentalismSciencePenalty", "Fundamentalism loses this % of science"),
    cosmic("changePenalty", "Percent shield penalty for production type change"),
    cosmic("paradropRange", "Max paradrop range"),
    cosmic("massThrustParadigm", "Mass/Thrust paradigm (higher slows spaceship)"),
    cosmic("fundamentalismMaxScience", "Max effective science rate in fundamentalism (x10 - 5 = 50%)"),

    // Advances editor
    {Section::Advances, "name", "name", K::Text, 0, 19},
    number(Section::Advances, "aiValue", "AI value", 1, 8, 1),
    number(Section::Advances, "modifier", "modifier", -2, 2, 2),
    advance(Section::Advances, "preq1", "prerequisite 1", kNoPrerequisite, kAdvanceOrNo),
    advance(Section::Advances, "preq2", "prerequisite 2", kNoPrerequisite, kAdvanceOrNo),
    choice(Section::Advances, "epoch", "epoch", kEpochs),
    choice(Section::Advances, "category", "category", kCategories),

    // Improvements editor (names are not edited there). The game's
    // improvements are all obtainable, so their list has no "Not used".
    number(Section::Improvements, "cost", "cost", 0, kUnitNumberMax, 2),
    number(Section::Improvements, "upkeep", "upkeep", 0, kUnitNumberMax, 2),
    advance(Section::Improvements, "preq", "prerequisite", kNoPrerequisite, kAnyAdvance),

    // Wonder expiry editor
    advance(Section::WonderExpiry, "expiry", "expiry", kDoesNotExpire, kAnyAdvance),

    // Unit types editor
    {Section::Units, "name", "name", K::Text, 0, 13},
    advance(Section::Units, "until", "until", kDoesNotExpire, kAnyAdvance),
    choice(Section::Units, "domain", "domain", kDomains),
    number(Section::Units, "move", "move", 0, kUnitNumberMax, 2),
    number(Section::Units, "rng", "range", 0, kUnitNumberMax, 2),
    number(Section::Units, "att", "attack", 0, kUnitNumberMax, 2),
    number(Section::Units, "def", "defense", 0, kUnitNumberMax, 2),
    number(Section::Units, "hit", "hit points", 0, kUnitNumberMax, 2),
    number(Section::Units, "firepwr", "firepower", 0, kUnitNumberMax, 2),
    number(Section::Units, "cost", "cost", 0, kUnitNumberMax, 2),
    number(Section::Units, "hold", "holds", 0, kUnitNumberMax, 2),
    choice(Section::Units, "role", "role", kRoles),
    advance(Section::Units, "preq", "prerequisite", kNoPrerequisite, kAdvanceOrNo),

    // Terrain editor (names are not edited there)
    terrainNumber("movecost", "move cost", 1, 1, 9),
    terrainNumber("defense", "defense", 1, 2, 9),
    terrainNumber("food", "food", 1, 0, 9),
    terrainNumber("shields", "shields", 1, 0, 9),
    terrainNumber("trade", "trade", 1, 0, 9),
    choice(Section::Terrain, "irrigate", "irrigation effect", kEffects),
    terrainNumber("irrigateBonus", "irrigation bonus", 1, 0, 9),
    terrainNumber("irrigateTurns", "irrigation turns", 2, 0, 99),
    choice(Section::Terrain, "aiIrrigate", "irrigation government", kGovernments),
    choice(Section::Terrain, "mine", "mining effect", kEffects),
    terrainNumber("mineBonus", "mining bonus", 1, 0, 9),
    terrainNumber("mineTurns", "mining turns", 2, 0, 99),
    choice(Section::Terrain, "aiMine", "mining government", kGovernments),
    choice(Section::Terrain, "transform", "transform", kTransforms),

    // Governments editor
    {Section::Governments, "name", "name", K::Text, 0, kTitleWidth},
    {Section::Governments, "maleTitle", "male title", K::Text, 0, kTitleWidth},
    {Section::Governments, "femaleTitle", "female title", K::Text, 0, kTitleWidth},

    // Leaders editor
    {Section::Leaders, "leader", "male name", K::Text, 0, kTitleWidth},
    {Section::Leaders, "leaderFemale", "female name", K::Text, 0, kTitleWidth},
    {Section::Leaders, "plural", "plural", K::Text, 0, kTitleWidth},
    {Section::Leaders, "adjective", "adjective", K::Text, 0, kTitleWidth},
    {Section::Leaders, "maleTitle", "male title", K::Text, 0, kTitleWidth},
    {Section::Leaders, "femaleTitle", "female title", K::Text, 0, kTitleWidth},
    {Section::Leaders, "attack", "attack", K::Number, -1, 1},
    {Section::Leaders, "expand", "expand", K::Number, -1, 1},
    {Section::Leaders, "civilize", "civilize", K::Number, -1, 1},
    choice(Section::Leaders, "color", "colour", kColours),
    choice(Section::Leaders, "style", "city style", kCityStyles),

    // Other settings editor
    {Section::Caravan, "name", "name", K::Text, 0, 10},
    {Section::Orders, "name", "name", K::Text, 0, 18},
    {Section::Orders, "key", "key letter", K::Text, 0, 1},
    {Section::Difficulty, "name", "name", K::Text, 0, 10},
    {Section::Attitudes, "name", "name", K::Text, 0, 15},
};

} // namespace

const FieldRange* fieldRange(Section section, std::string_view field)
{
    // Linear scan of the table. The pointer is into static storage and stays valid for the whole
    // run; it is null when the section has no entry for the field.
    for (const FieldRange& range : kRanges) {
        if (range.section == section && range.field == field)
            return &range;
    }
    return nullptr;
}

const FieldRange& rangeOf(Section section, std::string_view field)
{
    if (const FieldRange* range = fieldRange(section, field))
        return *range;
    // A missing entry throws logic_error rather than FieldError, so callers pass only fields the
    // table lists.
    throw std::logic_error("no range for field " + std::string(field));
}

bool editorCanEnter(const FieldRange& range, long long value)
{
    // Any value the arrows reach can be entered, whatever the typing rule says.
    if (value >= range.min && value <= range.max)
        return true;
    // A slider has no digits to type.
    if (!range.typing)
        return false;
    // A limit of zero allows any int32 value.
    if (range.typing->limit == 0)
        return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
    // Beyond the arrows, only the digit count of the value's magnitude is checked. A unit attack
    // of 150 has three digits against a limit of 2 and is refused. Terrain irrigation turns of 100
    // pass on the arrows' 0 to 100, though the value has three digits.
    const std::string digits = std::to_string(value < 0 ? -value : value);
    return static_cast<int>(digits.size()) <= range.typing->limit;
}

std::vector<std::string_view> choiceEntries(const FieldRange& range)
{
    // Plain choices return their own entries in order.
    if (!range.isAdvanceReference())
        return {range.entries.begin(), range.entries.end()};
    // The none entry takes position 0, so the advance names follow from position 1.
    std::vector<std::string_view> entries{range.noneEntry};
    entries.insert(entries.end(), AdvanceNames.begin(), AdvanceNames.end());
    // Only lists whose maximum reaches kAdvanceNever, such as the prerequisites, end with "Not
    // used".
    if (range.max >= kAdvanceNever)
        entries.push_back(kNotUsedEntry);
    return entries;
}

} // namespace rules
