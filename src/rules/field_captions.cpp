/*
 * Gives the user-visible names of sections and fields. Section captions come from a table indexed
 * by sectionIndex, and cosmic value captions are taken from the labels of the field ranges. Other
 * fields are looked up by section and key in a fixed list, with leader titles built from their key
 * and any unknown key returned as it stands.
 */
#include "field_captions.h"

#include "field_ranges.h"
#include "rules_schema.h"

#include <array>
#include <string>

namespace rules {

namespace {

// One row of the caption list. An empty field names the element of a list of plain values.
struct Caption {
    Section section;
    std::string_view field;
    std::string_view caption;
};

// The captions are in sectionIndex order, which is what sectionCaption indexes by.
constexpr std::array<std::string_view, kSectionCount> kSectionCaptions = {
    "Cosmic", "Advances", "Improvements", "Wonders", "Units", "Terrain",
    "Government", "Leaders", "Caravan", "Orders", "Difficulty", "Attitudes",
};

using S = Section;
// The list is searched front to back, and the first row whose section and field both match wins.
constexpr Caption kCaptions[] = {
    {S::Advances, "name", "Description"},
    {S::Advances, "aiValue", "AI Value"},
    {S::Advances, "modifier", "Tarvenor Modifier"},
    {S::Advances, "preq1", "Prerequisite 1"},
    {S::Advances, "preq2", "Prerequisite 2"},
    {S::Advances, "epoch", "Epoch"},
    {S::Advances, "category", "Category"},
    {S::Improvements, "name", "Name"},
    {S::Improvements, "cost", "Cost"},
    {S::Improvements, "upkeep", "Up Keep"},
    {S::Improvements, "preq", "Prerequisite"},
    {S::WonderExpiry, "", "Expires"},
    {S::Units, "name", "Unit"},
    {S::Units, "until", "Until"},
    {S::Units, "domain", "Domain"},
    {S::Units, "move", "Move"},
    {S::Units, "rng", "Range"},
    {S::Units, "att", "Attack"},
    {S::Units, "def", "Defense"},
    {S::Units, "hit", "H.P."},
    {S::Units, "firepwr", "F.P."},
    {S::Units, "cost", "Cost"},
    {S::Units, "hold", "Holds"},
    {S::Units, "role", "Role"},
    {S::Units, "preq", "Prereq"},
    {S::Units, "flags", "Flags"},
    {S::Terrain, "name", "Name"},
    {S::Terrain, "movecost", "Move Cost"},
    {S::Terrain, "defense", "Defense"},
    {S::Terrain, "food", "Food"},
    {S::Terrain, "shields", "Shields"},
    {S::Terrain, "trade", "Trade"},
    {S::Terrain, "irrigate", "Irrigate"},
    {S::Terrain, "irrigateBonus", "Irrigate Bonus"},
    {S::Terrain, "irrigateTurns", "Irrigate Turns"},
    {S::Terrain, "aiIrrigate", "Irrigate Min Govt"},
    {S::Terrain, "mine", "Mine"},
    {S::Terrain, "mineBonus", "Mine Bonus"},
    {S::Terrain, "mineTurns", "Mine Turns"},
    {S::Terrain, "aiMine", "Mine Min Govt"},
    {S::Terrain, "transform", "Transform Change"},
    {S::Governments, "name", "Government"},
    {S::Governments, "maleTitle", "Male"},
    {S::Governments, "femaleTitle", "Female"},
    {S::Leaders, "leader", "Male"},
    {S::Leaders, "leaderFemale", "Female"},
    {S::Leaders, "isMale", "Default"},
    {S::Leaders, "color", "Color"},
    {S::Leaders, "style", "Style"},
    {S::Leaders, "plural", "Plural"},
    {S::Leaders, "adjective", "Adjective"},
    {S::Leaders, "attack", "Attack"},
    {S::Leaders, "expand", "Expand"},
    {S::Leaders, "civilize", "Civilize"},
    {S::Caravan, "", "Name"},
    {S::Orders, "name", "Name"},
    {S::Orders, "key", "Key"},
    {S::Difficulty, "", "Name"},
    {S::Attitudes, "", "Name"},
};

} // namespace

std::string_view sectionCaption(Section section)
{
    return kSectionCaptions[sectionIndex(section)];
}

std::string_view cosmicCaption(std::size_t index)
{
    // An index past the cosmic names, or a name with no field range, gives an empty caption.
    if (index >= schema::CosmicNames.size())
        return {};
    // The editor's captions stand with the ranges it builds its fields from.
    const FieldRange* range = fieldRange(Section::Cosmic, schema::CosmicNames[index]);
    return range ? range->label : std::string_view();
}

std::string fieldCaption(Section section, std::string_view field)
{
    if (section == Section::Cosmic) {
        // A cosmic value is a record of its own: its caption is the record's (cosmicCaption).
        return {};
    }
    // A leader's titles: "titles/<government>/<0 male, 1 female>".
    if (section == Section::Leaders && field.starts_with("titles/")) {
        // Skips the seven characters of "titles/".
        const std::string_view rest = field.substr(7);
        const std::size_t slash = rest.find('/');
        // Without a second slash, the key falls through to the list and, found nowhere there, is
        // returned whole. A government part that is not a number makes std::stoi throw.
        if (slash != std::string_view::npos) {
            // The editor numbers the governments from 1.
            const int government = std::stoi(std::string(rest.substr(0, slash))) + 1;
            const bool female = rest.substr(slash + 1) == "1";
            // For "titles/2/1", the government part "2" becomes 3 and the last part "1" means
            // female, giving "Government3 Female". Any other last part gives " Male".
            return "Government" + std::to_string(government) + (female ? " Female" : " Male");
        }
    }
    // Cosmic never reaches here, and an empty field matches only the plain-value rows such as
    // Caravan.
    for (const Caption& c : kCaptions) {
        if (c.section == section && c.field == field)
            return std::string(c.caption);
    }
    return std::string(field);
}

} // namespace rules
