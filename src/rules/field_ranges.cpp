#include "field_ranges.h"

#include "rules_document.h"

#include <array>

namespace rules {

namespace {

using K = FieldRange::Kind;

constexpr int kAnyAdvance = kNamedAdvances;     // "No Prerequisite" and the 93 advances
constexpr int kAdvanceOrNo = kAdvanceNever;     // ... and "Not used"
constexpr int kCosmicMax = 99;                  // two digits
constexpr int kUnitNumberMax = 99;              // units and improvements: two digits, spin 0 to 99
constexpr int kTerrainSpinMax = 100;            // every terrain spin button

// The cosmic editor's 22 fields all correct to 0..99; each is named by the
// caption the editor shows beside it.
constexpr FieldRange cosmic(std::string_view name, std::string_view caption)
{
    return {Section::Cosmic, name, caption, K::Number, 0, kCosmicMax};
}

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
    {Section::Advances, "aiValue", "AI value", K::Number, 1, 8},
    {Section::Advances, "modifier", "modifier", K::Number, -2, 2},
    {Section::Advances, "preq1", "prerequisite 1", K::Choice, 0, kAdvanceOrNo},
    {Section::Advances, "preq2", "prerequisite 2", K::Choice, 0, kAdvanceOrNo},
    {Section::Advances, "epoch", "epoch", K::Choice, 0, 3},
    {Section::Advances, "category", "category", K::Choice, 0, 4},

    // Improvements editor (names are not edited there)
    {Section::Improvements, "cost", "cost", K::Number, 0, kUnitNumberMax},
    {Section::Improvements, "upkeep", "upkeep", K::Number, 0, kUnitNumberMax},
    {Section::Improvements, "preq", "prerequisite", K::Choice, 0, kAnyAdvance},

    // Wonder expiry editor
    {Section::WonderExpiry, "expiry", "expiry", K::Choice, 0, kAnyAdvance},

    // Unit types editor
    {Section::Units, "name", "name", K::Text, 0, 13},
    {Section::Units, "until", "until", K::Choice, 0, kAnyAdvance},
    {Section::Units, "domain", "domain", K::Choice, 0, 2},
    {Section::Units, "move", "move", K::Number, 0, kUnitNumberMax},
    {Section::Units, "rng", "range", K::Number, 0, kUnitNumberMax},
    {Section::Units, "att", "attack", K::Number, 0, kUnitNumberMax},
    {Section::Units, "def", "defense", K::Number, 0, kUnitNumberMax},
    {Section::Units, "hit", "hit points", K::Number, 0, kUnitNumberMax},
    {Section::Units, "firepwr", "firepower", K::Number, 0, kUnitNumberMax},
    {Section::Units, "cost", "cost", K::Number, 0, kUnitNumberMax},
    {Section::Units, "hold", "holds", K::Number, 0, kUnitNumberMax},
    {Section::Units, "role", "role", K::Choice, 0, 7},
    {Section::Units, "preq", "prerequisite", K::Choice, 0, kAdvanceOrNo},

    // Terrain editor (names are not edited there; the change fields only for the base types)
    {Section::Terrain, "movecost", "move cost", K::Number, 0, kTerrainSpinMax},
    {Section::Terrain, "defense", "defense", K::Number, 0, kTerrainSpinMax},
    {Section::Terrain, "food", "food", K::Number, 0, kTerrainSpinMax},
    {Section::Terrain, "shields", "shields", K::Number, 0, kTerrainSpinMax},
    {Section::Terrain, "trade", "trade", K::Number, 0, kTerrainSpinMax},
    {Section::Terrain, "irrigate", "irrigation effect", K::Choice, 0, 12, kBaseTerrainCount},
    {Section::Terrain, "irrigateBonus", "irrigation bonus", K::Number, 0, kTerrainSpinMax, kBaseTerrainCount},
    {Section::Terrain, "irrigateTurns", "irrigation turns", K::Number, 0, kTerrainSpinMax, kBaseTerrainCount},
    {Section::Terrain, "aiIrrigate", "irrigation government", K::Choice, 0, 6, kBaseTerrainCount},
    {Section::Terrain, "mine", "mining effect", K::Choice, 0, 12, kBaseTerrainCount},
    {Section::Terrain, "mineBonus", "mining bonus", K::Number, 0, kTerrainSpinMax, kBaseTerrainCount},
    {Section::Terrain, "mineTurns", "mining turns", K::Number, 0, kTerrainSpinMax, kBaseTerrainCount},
    {Section::Terrain, "aiMine", "mining government", K::Choice, 0, 6, kBaseTerrainCount},
    {Section::Terrain, "transform", "transform", K::Choice, 0, 11, kBaseTerrainCount},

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
    {Section::Leaders, "color", "colour", K::Choice, 0, 6},
    {Section::Leaders, "style", "city style", K::Choice, 0, 3},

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
    for (const FieldRange& range : kRanges) {
        if (range.section == section && range.field == field)
            return &range;
    }
    return nullptr;
}

} // namespace rules
