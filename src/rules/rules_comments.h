// The explanatory comment lines that the writer puts in front of (and after)
// the sections of a rules file. Their number and place in the file are fixed,
// because modders and the game's own file look for them there; the wording is
// ours. Each block is an array of exactly as many lines as the file carries,
// and the checks at the end refuse a block with a line left out.
#pragma once

#include <array>
#include <string_view>

namespace rules::comments {

using std::string_view;

// Holds, as compile-time string views, the comment text placed around each section of a rules
// file. The text is grouped by section in file order. One-line titles and column headings are
// plain string_views; multi-line blocks are std::arrays whose size fixes how many lines the block
// has. Block lines already start with ';' and their indentation, while kCosmicLabels and
// kFlagLabels hold bare labels picked by position. There is no state or call order: the only logic
// is detail::noneEmpty, which the static_asserts at the end apply to the arrays at compile time.
inline constexpr string_view kGameTitle = ";   TARVENOR GAME DATA";

// A one-line block kept as a one-element array rather than a plain string_view, like
// kWonderHeading, kUnitPreq and the other one-line arrays, so the static_asserts below cover it;
// the plain string_view titles are not checked there.
inline constexpr std::array<string_view, 1> kPublisherNotice = {
    ";   Rules data for Tarvenor II, a game published by Tarvenor Interactive.",
};

// Five lines; adding or dropping a line means changing the 5 in the type too, otherwise the
// compiler either rejects the surplus initializer or noneEmpty rejects the empty slot left over.
inline constexpr std::array<string_view, 5> kChangeWarning = {
    ";   A word of caution: the game takes every value in this file as it stands.",
    ";   Changing the file can make the game behave strangely or stop working,",
    ";   above all when a value is set outside the range that its notes give.",
    ";   Keep a copy of the original before you start, and change one thing at",
    ";   a time so that you can tell which change caused a problem.",
};

inline constexpr string_view kCosmicTitle = ";   Cosmic Principles";

// Four lines.
inline constexpr std::array<string_view, 4> kCosmicIntro = {
    ";   These numbers set the basic laws of the game world: movement, food,",
    ";   growth, unhappiness, research speed and the cost of supporting units.",
    ";   A small change here has a large effect on every game, so change them",
    ";   with great care and try the result before you rely on it.",
};

// One label per cosmic value, in file order.
inline constexpr std::array<string_view, 22> kCosmicLabels = {
    "Road movement multiplier",
    "Trireme is lost with a chance of 1 in this number",
    "Food eaten by each citizen per turn",
    "Rows in the food box (rows x city size + 1)",
    "Rows in the shield box",
    "Food eaten by settlers up to Monarchy",
    "Food eaten by settlers from Communism on",
    "City size at which unhappiness starts (easiest level)",
    "Riot factor from the number of cities (higher is milder)",
    "City size beyond which an Aqueduct is needed",
    "City size beyond which a Sewer System is needed",
    "Tech paradigm (higher means slower research)",
    "Engineers' base time to transform terrain (x2)",
    "Monarchy pays support for units beyond this number",
    "Communism pays support for units beyond this number",
    "Fundamentalism pays support for units beyond this number",
    "Palace distance that Communism counts as",
    "Percent of science lost under Fundamentalism",
    "Percent of shields lost on a change of production type",
    "Longest paradrop range",
    "Mass/thrust paradigm (higher means slower spaceships)",
    "Top science rate under Fundamentalism, in tenths",
};

// A plain string_view, so unlike the arrays it is not covered by the noneEmpty checks at the end.
inline constexpr string_view kAdvancesTitle = ";   Tarvenor Advances";

// Five lines, followed by the five-line modifier block; their sizes are part of the types and
// decide how many comment lines precede the advances.
inline constexpr std::array<string_view, 5> kAiValue = {
    ";     ai value: how much the computer players want this advance. The",
    ";         higher the number, the sooner they set out to research it.",
    ";         It is a weight, not a price: it changes nothing about how",
    ";         long the research takes, for computer players or for you.",
    ";         Values of about 1 to 10 are the usual ones.",
};

inline constexpr std::array<string_view, 5> kModifier = {
    ";     modifier: shifts the ai value by the leader's personality. A",
    ";         positive number raises the value for civilized leaders and",
    ";         lowers it for militaristic ones; a negative number works the",
    ";         other way round. Zero leaves the value the same for every",
    ";         leader.",
};

// A single line that is not in an array, so no static_assert covers it.
inline constexpr string_view kPrerequisites = ";     preq1, preq2 = Prerequisites";

// One heading line plus one line per epoch code 0 to 3, hence size 5; a fifth epoch would need
// size 6.
inline constexpr std::array<string_view, 5> kEpochLegend = {
    ";     epoch: the era that the advance belongs to",
    ";         0 = Ancient",
    ";         1 = Renaissance",
    ";         2 = Industrial Revolution",
    ";         3 = Modern",
};

// One heading line plus one line per category code 0 to 4, hence size 6.
inline constexpr std::array<string_view, 6> kCategoryLegend = {
    ";     category: the kind of knowledge",
    ";         0 = Military",
    ";         1 = Economic",
    ";         2 = Social",
    ";         3 = Academic",
    ";         4 = Applied",
};

// Three lines about the spare advance slots, followed by the three-line block naming their codes.
inline constexpr std::array<string_view, 3> kUserAdvances = {
    ";   The last three advances of the list are spare slots for advances of",
    ";   your own. Give one a name, values and prerequisites and it becomes",
    ";   part of the game like any other advance.",
};

inline constexpr std::array<string_view, 3> kUserAdvanceCodes = {
    ";   Other records name these spare advances by the codes U1, U2 and U3:",
    ";   put one of them in a prerequisite column to make your own advance",
    ";   the key to another advance, a unit or a building.",
};

inline constexpr string_view kImprovementsTitle = ";  City Improvements";
// A single heading line for the improvement columns; it is not checked by the assertions below.
inline constexpr string_view kImprovementColumns = ";   cost(x10), upkeep, preq";

inline constexpr std::array<string_view, 1> kWonderHeading = {
    ";   Wonders: the advance that makes each wonder expire (nil = never)",
};

inline constexpr string_view kUnitsTitle = ";    Unit Types";
// The column heading is one long string_view, so an empty value here would pass the compile-time
// checks.
inline constexpr string_view kUnitColumns =
    "; until, domain,  move,rng,  att,def  hit,firepwr  cost,hold,  role, preq,  flags";

// Three lines, one each for until, move and rng.
inline constexpr std::array<string_view, 3> kUntilMoveRange = {
    ";   until: the advance that makes the unit obsolete (nil = never)",
    ";   move:  squares the unit can move in one turn",
    ";   rng:   turns an air unit can stay aloft (0 for all other units)",
};

// One heading line plus the three domain codes 0 to 2, hence size 4.
inline constexpr std::array<string_view, 4> kDomain = {
    ";   domain: where the unit moves",
    ";       0 = Ground",
    ";       1 = Air",
    ";       2 = Sea",
};

// Four lines, one for each combat column: att, def, hit and firepwr.
inline constexpr std::array<string_view, 4> kCombat = {
    ";   att:     attack strength",
    ";   def:     defence strength",
    ";   hit:     hit points; each is ten points of damage the unit can take",
    ";   firepwr: damage dealt with each hit that the unit scores",
};

inline constexpr std::array<string_view, 2> kCostHold = {
    ";   cost: shield rows needed to build the unit (usually 10 shields a row)",
    ";   hold: units that a ship can carry",
};

// Four lines of prose followed by eight role codes 0 to 7, so 4 + 8 = 12; a further role line
// needs the size raised to 13.
inline constexpr std::array<string_view, 12> kRole = {
    ";   role: tells the computer players what the unit is for.",
    ";       Roles 5 and above also give the unit abilities of its own,",
    ";       such as founding cities or trading, so a unit with such a",
    ";       role can do things that a fighting unit cannot.",
    ";       0 = Attack",
    ";       1 = Defend",
    ";       2 = Naval Superiority",
    ";       3 = Air Superiority",
    ";       4 = Sea Transport",
    ";       5 = Settle",
    ";       6 = Diplomacy",
    ";       7 = Trade",
};

// A one-line block, so it is an array and the static_asserts cover it.
inline constexpr std::array<string_view, 1> kUnitPreq = {
    ";   preq: the advance that allows the unit to be built (no = never)",
};

// Four lines; kFlagLabels, whose labels hold no ';', is a separate array indexed by bit number,
// for example index 8 is "Can make paradrops".
inline constexpr std::array<string_view, 4> kFlagWarning = {
    ";   flags: each digit switches one ability on (1) or off (0).",
    ";   Not every ability suits every unit: a sea ability given to a land",
    ";   unit, for example, does nothing or makes the unit behave oddly.",
    ";   Try a change in a test game before you keep it.",
};

// The label of flag bit b, bit 0 first.
inline constexpr std::array<string_view, 15> kFlagLabels = {
    "Sees two squares far",
    "Ignores zones of control",
    "Can make amphibious assaults",
    "Submarine advantages and disadvantages",
    "Can attack air units",
    "Ship must stay near land",
    "Negates city walls",
    "Can carry air units",
    "Can make paradrops",
    "Alpine: treats every square as road",
    "Defence doubled against horse units",
    "Free support under Fundamentalism",
    "Destroyed after attacking",
    "Defence doubled against air units",
    "Can spot submarines",
};

// Seven lines about the last three unit slots; kExtraUnitUse (6 lines) and kExtraUnitSounds (3
// lines) are separate blocks.
inline constexpr std::array<string_view, 7> kExtraUnits = {
    ";   The last three unit types are extra units kept free for units of",
    ";   your own: an extra land unit, an extra sea unit and an extra air",
    ";   unit. They stay out of the game while their preq is no; give one",
    ";   a real advance as its preq and it can be built once that advance",
    ";   is known. Fill in every column as for the other units: a name,",
    ";   values that suit its domain and a role that the computer players",
    ";   can make use of.",
};

inline constexpr std::array<string_view, 6> kExtraUnitUse = {
    ";   Once in the game, the extra units behave like all the others: they",
    ";   can be built, can become obsolete and can carry any flags. Their",
    ";   icons are the last three cells of the game's unit picture file, in",
    ";   the same grid as the other icons. Draw your own icon in the cell,",
    ";   keeping the cell size and the picture's colours, or copy the icon",
    ";   of a similar unit into it with this editor.",
};

inline constexpr std::array<string_view, 3> kExtraUnitSounds = {
    ";   Sounds are optional: an extra unit plays a sound file of its own",
    ";   only if you supply one in the game's sound folder. Without one the",
    ";   unit simply stays silent, which does no harm.",
};

// A plain string_view holding only the heading, with no lines under it here.
inline constexpr string_view kIdeas = "; Ideas:";

inline constexpr string_view kTerrainTitle = ";  Terrain";

// Four lines: the first names the per-terrain columns and the three continuation lines name the
// irrigate, mine and transform groups.
inline constexpr std::array<string_view, 4> kTerrainColumns = {
    ";  Movecost, defense,   food, shields, trade,",
    ";        . . .  Irrigate, bonus, #turns, ai-irrigate,",
    ";        . . .  Mine,     bonus, #turns, ai-mine",
    ";        . . .  Transform",
};

// Two lines: a heading line and a line giving the halves scale, where 2 is normal strength and 4
// is 200%.
inline constexpr std::array<string_view, 2> kTerrainDefense = {
    ";   defense: strength of units defending on the terrain, in halves:",
    ";       2 = normal strength, 3 = 150%, 4 = 200%",
};

inline constexpr std::array<string_view, 2> kTerrainEffects = {
    ";   Irrigate, Mine: yes = can be done, no = cannot, or the code of the",
    ";   terrain the square turns into. Transform: what engineers make of it.",
};

inline constexpr std::array<string_view, 1> kTerrainBonus = {
    ";   bonus: extra production that irrigating or mining gives",
};

inline constexpr std::array<string_view, 1> kTerrainTurns = {
    ";   #turns: turns that a settler works to irrigate or mine",
};

// Two lines of prose plus seven government codes 0 to 6, so 2 + 7 = 9.
inline constexpr std::array<string_view, 9> kTerrainAi = {
    ";   ai-irrigate, ai-mine: the lowest government under which a computer",
    ";   player wants to irrigate or mine this terrain:",
    ";       0 = Never",
    ";       1 = Despotism",
    ";       2 = Monarchy",
    ";       3 = Communism",
    ";       4 = Fundamentalism",
    ";       5 = Republic",
    ";       6 = Democracy",
};

inline constexpr string_view kLeadersTitle = ";   Leaders";

// Three lines that together describe one leader record, with the last marking the govt/title group
// as repeating.
inline constexpr std::array<string_view, 3> kLeaderColumns = {
    ";   leader, female, color, style, plural, adjective, ...",
    ";           ...attack, expand, civilize, ...",
    ";           ...govt, male, female...<repeat>",
};

inline constexpr std::array<string_view, 1> kLeaderFemale = {
    ";   female: 0 = the leader is a man, 1 = the leader is a woman",
};

// A colour line and a style heading, then four style codes 0 to 3, so 2 + 4 = 6.
inline constexpr std::array<string_view, 6> kLeaderLooks = {
    ";   color: the nation's colour set, 1 to 7",
    ";   style: the look of the nation's cities, 0 to 3:",
    ";       0 = Bronze Age",
    ";       1 = Classical",
    ";       2 = Far East",
    ";       3 = Medieval",
};

// Three lines, one for each temper column; each gives the meaning of 1 and of -1.
inline constexpr std::array<string_view, 3> kLeaderTemper = {
    ";   attack:    1 = aggressive,     -1 = rational",
    ";   expand:    1 = expansionist,   -1 = perfectionist",
    ";   civilize:  1 = civilized,      -1 = militaristic",
};

inline constexpr std::array<string_view, 1> kLeaderGovt = {
    ";   govt: a government number, 0 = Anarchy up to 6 = Democracy",
};

inline constexpr std::array<string_view, 1> kLeaderTitles = {
    ";   male, female: this nation's titles for its ruler under that government",
};

// A plain string_view, and the last text in the file, so no block follows it.
inline constexpr string_view kCaravanTitle = ";   Trading Commodities";

namespace detail {
// Returns whether no line in the array is empty. It is constexpr so the static_asserts below can
// run it while compiling. When an array is given fewer initializers than its size, the remaining
// slots are value-initialized empty string_views. For example, if kDomain listed only three lines,
// its fourth slot would be empty, this function would return false and the build would stop.
template <std::size_t N>
constexpr bool noneEmpty(const std::array<string_view, N>& lines)
{
    // Stops at the first empty line it finds. It does not compare content, so a line that holds
    // only whitespace or a lone ';' still counts as present.
    for (string_view line : lines)
        if (line.empty())
            return false;
    // Also reached for N = 0, so an empty array would pass.
    return true;
}
} // namespace detail

// Each array block above appears in one of these assertions. A block missing from them could lose
// a line unnoticed, so any new block needs an entry here. Surplus initializers are already a
// compile error, so together with this check each array holds exactly its declared number of
// lines.
static_assert(detail::noneEmpty(kPublisherNotice) && detail::noneEmpty(kChangeWarning));
static_assert(detail::noneEmpty(kCosmicIntro) && detail::noneEmpty(kCosmicLabels));
static_assert(detail::noneEmpty(kAiValue) && detail::noneEmpty(kModifier));
static_assert(detail::noneEmpty(kEpochLegend) && detail::noneEmpty(kCategoryLegend));
static_assert(detail::noneEmpty(kUserAdvances) && detail::noneEmpty(kUserAdvanceCodes));
static_assert(detail::noneEmpty(kWonderHeading) && detail::noneEmpty(kUntilMoveRange));
static_assert(detail::noneEmpty(kDomain) && detail::noneEmpty(kCombat) && detail::noneEmpty(kCostHold));
static_assert(detail::noneEmpty(kRole) && detail::noneEmpty(kUnitPreq) && detail::noneEmpty(kFlagWarning));
static_assert(detail::noneEmpty(kFlagLabels) && detail::noneEmpty(kExtraUnits));
static_assert(detail::noneEmpty(kExtraUnitUse) && detail::noneEmpty(kExtraUnitSounds));
static_assert(detail::noneEmpty(kTerrainColumns) && detail::noneEmpty(kTerrainDefense));
static_assert(detail::noneEmpty(kTerrainEffects) && detail::noneEmpty(kTerrainBonus));
static_assert(detail::noneEmpty(kTerrainTurns) && detail::noneEmpty(kTerrainAi));
static_assert(detail::noneEmpty(kLeaderColumns) && detail::noneEmpty(kLeaderFemale));
static_assert(detail::noneEmpty(kLeaderLooks) && detail::noneEmpty(kLeaderTemper));
static_assert(detail::noneEmpty(kLeaderGovt) && detail::noneEmpty(kLeaderTitles));

} // namespace rules::comments
