// The rules writer: record lines column by column, the block layout of the
// whole file, and saving that never destroys the previous file.
#include "rules/rules_writer.h"
#include "writer_layout.h"
#include "support/temp_folder.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using namespace rules;
using namespace testsupport;

namespace {

// The AdvanceRef of a code, looked up in the code table.
AdvanceRef ref(std::string_view code)
{
    // The position in AdvanceCodes is the AdvanceRef. An unknown code throws, so a mistyped code
    // fails the test instead of building a wrong reference.
    auto it = std::find(AdvanceCodes.begin(), AdvanceCodes.end(), code);
    if (it == AdvanceCodes.end())
        throw std::invalid_argument("no such advance code");
    return static_cast<AdvanceRef>(it - AdvanceCodes.begin());
}

// The parameters follow the column order of a unit line, so each call reads like the line it
// should produce.
UnitType unit(AdvanceRef until, int domain, int move, int rng, int att, int def, int hit, int firepwr,
              int cost, int hold, int role, AdvanceRef preq, const char* flags)
{
    UnitType u;
    u.until = until;
    u.domain = domain;
    u.move = move;
    u.rng = rng;
    u.att = att;
    u.def = def;
    u.hit = hit;
    u.firepwr = firepwr;
    u.cost = cost;
    u.hold = hold;
    u.role = role;
    u.preq = preq;
    u.flags = UnitFlags(flags);
    return u;
}

// Aggregate-initialises all 14 Terrain fields in declaration order; the parameter order must match
// that order.
Terrain baseTerrain(int movecost, int defense, int food, int shields, int trade, int irrigate, int irrigateBonus,
                    int irrigateTurns, int aiIrrigate, int mine, int mineBonus, int mineTurns, int aiMine,
                    int transform)
{
    return Terrain{movecost, defense, food, shields, trade, irrigate, irrigateBonus, irrigateTurns,
                   aiIrrigate, mine, mineBonus, mineTurns, aiMine, transform};
}

// Sets every leader column except the titles, which keep Leader's default; withTitles adds them.
Leader leader(const char* male, const char* female, bool isMale, int color, int style, const char* adjective,
              int attack, int expand, int civilize)
{
    Leader l;
    l.leader = Title(male);
    l.leaderFemale = Title(female);
    l.isMale = isMale;
    l.color = color;
    l.style = style;
    l.adjective = Title(adjective);
    l.attack = attack;
    l.expand = expand;
    l.civilize = civilize;
    return l;
}

// g is used directly as the index into titles. A later entry for the same government overwrites an
// earlier one, and the order of entries does not matter for the written line.
Leader withTitles(Leader l, std::vector<std::tuple<int, const char*, const char*>> titles)
{
    for (auto [g, male, female] : titles)
        l.titles[static_cast<std::size_t>(g)] = TitlePair{male, female};
    return l;
}

// build is run only inside checkLines, so an exception thrown while building one case surfaces
// there under that test.
struct LineCase {
    const char* what;
    std::function<std::string()> build;
    std::string expected;
};

// Each case gets its own EXPECT, labelled with what, so a single run reports every mismatching
// line.
void checkLines(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases)
        EXPECT_EQ(c.build(), c.expected) << c.what;
}

} // namespace

// One line of each section, with the exact spacing of the sample file.
TEST(WriterRecordLines, ReproducesTheSampleLines)
{
    checkLines({
        {"cosmic", [] { return cosmicLine(1, 3); }, "3       ; Road movement multiplier"},
        {"advance",
         [] { return advanceLine(1, "Advanced Flight", Advance{4, -2, ref("Rad"), ref("MT"), 3, 0}); },
         "Advanced Flight,    4,-2,  Rad, MT,  3, 0    ; AFl"},
        {"improvement", [] { return improvementLine("Granary", Improvement{4, 1, ref("Pot")}); },
         "Granary,                  4,  1,    Pot,"},
        {"wonder", [] { return wonderLine(1, ref("Eng")); }, "Eng,        ; Pyramids"},
        {"settlers",
         [] { return unitLine("Settlers", unit(0, 0, 1, 0, 0, 1, 2, 1, 3, 0, 5, 0, "000000000000000")); },
         "Settlers,     nil, 0, 1.,0,  0a,1d,   2h,1f,  3,0,  5, nil, 000000000000000"},
        {"battleship",
         [] { return unitLine("Battleship", unit(0, 2, 4, 0, 12, 12, 4, 2, 16, 0, 2, 0, "000000000000000")); },
         "Battleship,   nil, 2, 4.,0, 12a,12d,  4h,2f, 16,0,  2, nil, 000000000000000"},
        {"terrain",
         [] { return terrainLine(1, "Desert", baseTerrain(1, 1, 0, 1, 0, 0, 1, 5, 1, 0, 1, 10, 0, 2)); },
         "Desert,     1,1,  0,1,0,   yes, 1, 5, 1,   yes, 1,10, 0,  Pln,   ; Drt"},
        {"government", [] { return governmentLine("Anarchy", Government{"Anarchy", "Anarchy"}); },
         "Anarchy,        Anarchy,     Anarchy"},
        {"order", [] { return orderLine("Fortify", 'F'); }, "Fortify,            F"},
    });
}

// The value is left-justified in eight columns, followed by the comment chosen by record number:
// 1234567 keeps one blank before ';', while 12345678 and -2147483648 run straight into it.
TEST(WriterRecordLines, CosmicValueIsNeverCut)
{
    checkLines({
        {"7 digits keep one blank", [] { return cosmicLine(2, 1234567); },
         "1234567 ; Trireme is lost with a chance of 1 in this number"},
        {"8 digits run into the comment", [] { return cosmicLine(5, 12345678); }, "12345678; Rows in the shield box"},
        {"negative", [] { return cosmicLine(3, -3); }, "-3      ; Food eaten by each citizen per turn"},
        {"lowest integer", [] { return cosmicLine(20, INT32_MIN); }, "-2147483648; Longest paradrop range"},
    });
}

// The name and comma fill at least 20 columns ("Advanced Flight," is 16 characters plus 4 blanks).
// A modifier of 0 or more gets a leading blank, a negative one none. The blank after a code's
// comma depends on the code: one after "Rad,", two after "MT,", one after an empty code. The
// comment is the code table entry for the record's own number, and empty from 95 on.
TEST(WriterRecordLines, AdvanceModifierAndCodeSpacing)
{
    checkLines({
        {"modifier 3 gets a blank, two-letter code MT and empty code",
         [] { return advanceLine(2, "Alphabet", Advance{1, 3, ref("MT"), kAdvanceEmpty, 0, 2}); },
         "Alphabet,           1, 3,  MT,  , 0, 2    ; Alp"},
        {"modifier 0 gets a blank, nil and no",
         [] { return advanceLine(14, "Combined Arms", Advance{10, 0, kAdvanceNil, kAdvanceNever, 1, 4}); },
         "Combined Arms,      10, 0,  nil, no,  1, 4    ; CA"},
        {"modifier -2 has none", [] { return advanceLine(3, "X", Advance{0, -2, 1, 2, 0, 0}); },
         "X,                  0,-2,  AFl, Alp, 0, 0    ; Amp"},
        {"a name of 20 characters or more is not cut",
         [] { return advanceLine(5, "A Name Of Twenty Char", Advance{2, 1, 3, 4, 0, 1}); },
         "A Name Of Twenty Char,2, 1,  Amp, Ast, 0, 1    ; Ato"},
        {"record 90 carries the full stops",
         [] { return advanceLine(90, "Future Technology", Advance{1, 0, kAdvanceEmpty, ref("Sup"), 3, 3}); },
         "Future Technology,  1, 0,  , Sup, 3, 3    ; ..."},
        {"record 93", [] { return advanceLine(93, "User Def Tech C", Advance{1, 0, kAdvanceNever, 0, 0, 0}); },
         "User Def Tech C,    1, 0,  no,  nil, 0, 0    ; U3"},
        {"record 94 takes slot 94", [] { return advanceLine(94, "Extra", Advance{}); },
         "Extra,              0, 0,  nil, nil, 0, 0    ; no"},
        {"record 95 has no code", [] { return advanceLine(95, "Extra", Advance{}); },
         "Extra,              0, 0,  nil, nil, 0, 0    ; "},
        {"record 100 has no code", [] { return advanceLine(100, "Extra", Advance{}); },
         "Extra,              0, 0,  nil, nil, 0, 0    ; "},
        {"a reference outside the code table is written as an empty code",
         [] { return advanceLine(1, "Odd", Advance{0, 0, -1, 100, 0, 0}); },
         "Odd,                0, 0,  , , 0, 0    ; AFl"},
    });
}

// The name and comma are padded to 26 columns ("Wall," plus 21 blanks) and trimmed first. A
// wonder's code and comma fill 12 columns before the comment, which names the wonder by its
// number.
TEST(WriterRecordLines, ImprovementsAndWonders)
{
    checkLines({
        {"long name, big numbers: nothing is cut",
         [] { return improvementLine("The Very Long Improvement N", Improvement{1000, 12345, kAdvanceNever}); },
         "The Very Long Improvement N, 1000,12345,no,"},
        {"a leading blank would end the list for the reader",
         [] { return improvementLine(" Granary ", Improvement{4, 1, ref("Pot")}); },
         "Granary,                  4,  1,    Pot,"},
        {"negative upkeep and an empty code", [] { return improvementLine("Wall", Improvement{-1, -2, 95}); },
         "Wall,                     -1, -2,   ,"},
        {"wonder 28, never expires", [] { return wonderLine(28, kAdvanceNil); }, "nil,        ; Cure for Cancer"},
        {"wonder 7 with a two-letter code", [] { return wonderLine(7, ref("MT")); }, "MT,         ; Great Wall"},
    });
}

// Name and comma take 14 columns. Move, attack and cost get a leading blank below 10, including
// negatives, and none from 10 up. Columns are never cut, so long values push the rest of the line
// along.
TEST(WriterRecordLines, UnitColumns)
{
    checkLines({
        {"move 10, att 10 and cost 10 get no blank",
         [] { return unitLine("Engine", unit(ref("Aut"), 0, 10, 0, 10, 5, 3, 2, 10, 0, 0, ref("Ind"), "000000001000000")); },
         "Engine,       Aut, 0,10.,0, 10a,5d,   3h,2f, 10,0,  0, Ind, 000000001000000"},
        {"move -1 gets a blank, and so do att -5 and cost -3",
         [] { return unitLine("Odd", unit(0, 0, -1, 0, -5, 0, 0, 0, -3, 0, 0, kAdvanceNever, "1")); },
         "Odd,          nil, 0, -1.,0,  -5a,0d, 0h,0f,  -3,0,  0, no, 1"},
        {"a long name and a two-letter code are not cut",
         [] { return unitLine("Armoured Fighting Vehicle", unit(ref("CA"), 1, 20, 2, 8, 2, 20, 2, 12, 3, 3, ref("MT"), "000000000010001")); },
         "Armoured Fighting Vehicle,CA,1,20.,2,  8a,2d,20h,2f, 12,3,  3, MT,000000000010001"},
    });
}

// The name and comma fill 12 columns. Irrigate and mine effects and transform are written as codes
// or yes and no: Ocean's irrigate 1 gives "no", mine 12 gives "Oce" and transform 0 gives "no".
// Values outside the list, such as 13, -1 or a transform of 12, give an empty field. From record
// 12 on, the line ends after trade.
TEST(WriterRecordLines, TerrainColumns)
{
    checkLines({
        {"record 11: effects no and Oce, transform 0 as no",
         [] { return terrainLine(11, "Ocean", baseTerrain(1, 2, 1, 0, 2, 1, 0, 0, 0, 12, 0, 0, 0, 0)); },
         "Ocean,      1,2,  1,0,2,   no,  0, 0, 0,   Oce, 0, 0, 0,  no,    ; Oce"},
        {"two-digit turns and transform 11",
         [] { return terrainLine(5, "Hills", baseTerrain(2, 4, 1, 0, 0, 0, 1, 10, 3, 0, 3, 10, 0, 11)); },
         "Hills,      2,4,  1,0,0,   yes, 1,10, 3,   yes, 3,10, 0,  Oce,   ; Hil"},
        {"record 12 stops after trade, whatever the other fields hold",
         [] { return terrainLine(12, "Oasis", baseTerrain(1, 1, 3, 1, 4, 5, 2, 3, 4, 5, 6, 7, 8, 9)); },
         "Oasis,      1,1,  3,1,4,"},
        {"record 33", [] { return terrainLine(33, "Whale Shoal", baseTerrain(1, 2, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0)); },
         "Whale Shoal,1,2,  2,2,3,"},
        {"effects outside the keyword list are written empty",
         [] { return terrainLine(2, "Plains", baseTerrain(1, 2, 1, 1, 0, 13, 1, 5, 1, -1, 0, 0, 0, 12)); },
         "Plains,     1,2,  1,1,0,   ,    1, 5, 1,   ,    0, 0, 0,  ,      ; Pln"},
    });
}

// isMale true is written as 0 and false as 1. Titles appear in government order whatever order
// they were given in, and a pair without a male title is dropped. A last pair with an empty female
// title ends with ",," because the reader drops only one trailing empty field. An order key of
// NUL, a blank or a CR leaves an empty field followed by a comma.
TEST(WriterRecordLines, GovernmentsLeadersAndLists)
{
    const Leader plain = leader("Ardan", "Ysa", true, 0, 2, "Tolren", 1, -1, 0);
    checkLines({
        {"government titles lose their outer blanks",
         [] { return governmentLine("Fundamentalism", Government{"  Grand Imam ", " Grand Imama"}); },
         "Fundamentalism, Grand Imam,  Grand Imama"},
        {"a long government name is not cut",
         [] { return governmentLine("A Government Name", Government{"Lord Protector Extra", "X"}); },
         "A Government Name,Lord Protector Extra,X"},
        {"leader without titles ends with the comma after civilize",
         [&] { return leaderLine("Tolrens", plain); },
         "Ardan,        Ysa,                 0, 1, 2, Tolrens,     Tolren,      1, -1,  0,"},
        {"female leader, colour 6 written as 7",
         [] { return leaderLine("Vess", leader(" Hal ", "Mira", false, 6, 0, "Vessic", -1, 1, -1)); },
         "Hal,          Mira,                1, 7, 0, Vess,        Vessic,     -1,  1, -1,"},
        {"titles for governments 2 and 5",
         [&] { return leaderLine("Tolrens", withTitles(plain, {{5, "Consul", "Consuless"}, {2, "King", "Queen"}})); },
         "Ardan,        Ysa,                 0, 1, 2, Tolrens,     Tolren,      1, -1,  0,     "
         "2, King, Queen, 5, Consul, Consuless"},
        {"a pair without a male title is not written",
         [&] { return leaderLine("Tolrens", withTitles(plain, {{4, "", "Abbess"}})); },
         "Ardan,        Ysa,                 0, 1, 2, Tolrens,     Tolren,      1, -1,  0,"},
        {"a last pair without a female title keeps its empty field",
         [&] { return leaderLine("Tolrens", withTitles(plain, {{3, "Chief", ""}})); },
         "Ardan,        Ysa,                 0, 1, 2, Tolrens,     Tolren,      1, -1,  0,     3, Chief,,"},
        {"an inner pair without a female title needs nothing more",
         [&] { return leaderLine("Tolrens", withTitles(plain, {{0, "Chief", ""}, {6, "Speaker", "Speaker"}})); },
         "Ardan,        Ysa,                 0, 1, 2, Tolrens,     Tolren,      1, -1,  0,     "
         "0, Chief, , 6, Speaker, Speaker"},
        {"caravan names end with a comma", [] { return caravanLine("  Salt "); }, "Salt,"},
        {"difficulty levels have none", [] { return nameLine(" Chieftain "); }, "Chieftain"},
        // An empty last field keeps the line readable for the reader.
        {"order without a key letter", [] { return orderLine("Sentry", '\0'); }, "Sentry,             ,"},
        {"order with a blank key letter", [] { return orderLine("Sentry", ' '); }, "Sentry,             ,"},
        {"order with a long name", [] { return orderLine("Build Fortress Here", 'B'); }, "Build Fortress Here,B"},
    });
}

namespace {

// The title pairs the reader takes from a leader line: triples from the end
// of the line backwards, as long as more than ten fields remain.
std::array<TitlePair, kGovernmentCount> titlesReadBack(const std::string& line)
{
    // Example: with 16 fields, the loop reads fields 13 to 15 as government, male and female, then
    // fields 10 to 12, and stops at n = 10. Government numbers outside 0 to kGovernmentCount - 1
    // are skipped.
    const auto fields = readerFields(line);
    std::array<TitlePair, kGovernmentCount> titles{};
    for (std::size_t n = fields.size(); n > 10; n -= 3) {
        const int g = std::stoi(fields[n - 3]);
        if (g >= 0 && g < kGovernmentCount)
            titles[static_cast<std::size_t>(g)] = TitlePair{Title(fields[n - 2]), Title(fields[n - 1])};
    }
    return titles;
}

} // namespace

// For each set of titles, the written line must read back to the same male titles and to the
// trimmed female titles, with 10 plus 3 fields per pair.
TEST(WriterRecordLines, LeaderTitlesReadBackInTheirGroupsOfThree)
{
    using Titles = std::vector<std::tuple<int, const char*, const char*>>;
    // This covers no titles, empty female titles in last and inner position, a female title of
    // only blanks, and all seven governments, the last one with an empty female title.
    const Titles cases[] = {
        {},
        {{2, "King", "Queen"}},
        {{2, "King", "Queen"}, {5, "Consul", "Consuless"}},
        {{3, "Chief", ""}},
        {{0, "Chief", ""}, {6, "Speaker", ""}},
        {{0, "Chief", ""}, {6, "Speaker", "Speaker"}},
        {{1, "Tyrant", "  "}},
        {{0, "A", "B"}, {1, "C", "D"}, {2, "E", "F"}, {3, "G", "H"}, {4, "I", "J"}, {5, "K", "L"}, {6, "M", ""}},
    };
    const Leader base = leader("Ardan", "Ysa", true, 0, 2, "Tolren", 1, -1, 0);
    for (const Titles& titles : cases) {
        const Leader written = withTitles(base, titles);
        const std::string line = leaderLine("Tolrens", written);
        EXPECT_EQ(readerFields(line).size(), 10 + 3 * titles.size()) << line;
        const auto read = titlesReadBack(line);
        for (std::size_t g = 0; g < kGovernmentCount; ++g) {
            EXPECT_EQ(read[g].male, written.titles[g].male) << line << " government " << g;
            // Blanks around a title are lost on reading, as for every field.
            EXPECT_EQ(read[g].female.str(), trim(written.titles[g].female.str())) << line << " government " << g;
        }
    }
}

// A CR would split the record line and Ctrl-Z would end the file; a lone LF is
// an ordinary character in a file of CR LF lines and stays.
TEST(WriterRecordLines, CarriageReturnsAndCtrlZInsideTextsBecomeBlanks)
{
    // In "Ab\r\ncd\x1A" the CR and the Ctrl-Z each become one blank while the LF stays; the padded
    // name column then counts the replacement blanks.
    checkLines({
        {"advance name", [] { return advanceLine(1, "Ab\r\ncd\x1A", Advance{}); },
         "Ab \ncd ,            0, 0,  nil, nil, 0, 0    ; AFl"},
        {"caravan", [] { return caravanLine("Wi\rne"); }, "Wi ne,"},
        {"caravan with a line feed", [] { return caravanLine("Wi\nne"); }, "Wi\nne,"},
        {"order key", [] { return orderLine("Go", '\r'); }, "Go,                 ,"},
        {"unit flags", [] { return unitLine("U", unit(0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, "0\r1")); },
         "U,            nil, 0, 1.,0,  1a,1d,   1h,1f,  1,0,  0, nil, 0 1"},
    });
}

// ---------------------------------------------------------------------------
// The whole file

namespace {

// Returns stem followed by 1 up to count, so the names are one-based and easy to find in the
// output.
std::vector<std::string> names(const char* stem, std::size_t count)
{
    std::vector<std::string> list;
    for (std::size_t i = 1; i <= count; ++i)
        list.push_back(stem + std::to_string(i));
    return list;
}

// Fills every record table to its full capacity, so the name counts alone decide how many records
// are written. The modulo patterns vary each column from record to record: cosmic values run from
// -4 upward, irrigate and mine cover 0 to 12, transform covers 0 to 11, and every third leader
// gets a Lord and Lady pair at government i % 7.
RulesDocument documentWith(const Counts& n)
{
    RulesDocument doc;
    for (int i = 0; i < kCosmicCount; ++i)
        doc.cosmic[static_cast<std::size_t>(i)] = i * 3 - 4;
    doc.advances.names = names("Advance ", n.advances);
    for (std::size_t i = 0; i < kAdvanceCapacity; ++i)
        doc.advances.records[i] = Advance{static_cast<int>(i % 9), static_cast<int>(i % 5) - 2,
                                          static_cast<AdvanceRef>(i % 96), static_cast<AdvanceRef>((i * 7) % 96),
                                          static_cast<int>(i % 4), static_cast<int>(i % 5)};
    doc.improvements.names = names("Improvement ", n.improvements);
    for (std::size_t i = 0; i < kImprovementCapacity; ++i)
        doc.improvements.records[i] = Improvement{static_cast<int>(i * 2), static_cast<int>(i % 4),
                                                  static_cast<AdvanceRef>(i % 95)};
    for (std::size_t w = 0; w < kWonderCount; ++w)
        doc.wonderExpiry[w] = static_cast<AdvanceRef>(w * 3);
    doc.units.names = names("Unit ", n.units);
    for (std::size_t i = 0; i < kUnitCount; ++i)
        doc.units.records[i] = unit(0, static_cast<int>(i % 3), static_cast<int>(i % 12), 0, static_cast<int>(i),
                                    2, 1, 1, static_cast<int>(i % 15), 0, static_cast<int>(i % 8),
                                    static_cast<AdvanceRef>(i + 1), "000000000000000");
    doc.terrain.names = names("Terrain ", n.terrain);
    for (std::size_t i = 0; i < kTerrainCount; ++i)
        doc.terrain.records[i] = baseTerrain(1, 2, 1, 0, 0, static_cast<int>(i % 13), 1, 5, 1, 1, 0, 10, 0,
                                             static_cast<int>(i % 12));
    doc.governments.names = names("Government ", n.governments);
    doc.leaders.names = names("Nation ", n.leaders);
    for (std::size_t i = 0; i < kLeaderCount; ++i) {
        doc.leaders.records[i] = leader("He", "She", i % 2 == 0, static_cast<int>(i % 7), 1, "Adj", 1, 1, 1);
        if (i % 3 == 0)
            doc.leaders.records[i].titles[i % 7] = TitlePair{"Lord", "Lady"};
    }
    doc.caravan = names("Goods ", n.caravan);
    doc.orders.names = names("Order ", n.orders);
    doc.orders.keys.fill('K');
    doc.difficulty = names("Level ", n.difficulty);
    doc.attitudes = names("Mood ", n.attitudes);
    return doc;
}

} // namespace

// The cases are the full counts, a few advances and improvements, none of either, and the largest
// counts the writer still takes (100 and 75).
TEST(WriterFile, BlocksHaveTheirLinesInPlace)
{
    const Counts cases[] = {
        kFullCounts,
        {3, 2, 54, 33, 7, 21, 16, 11, 6, 9},
        {0, 0, 54, 33, 7, 21, 16, 11, 6, 9},
        {100, 75, 54, 33, 7, 21, 16, 11, 6, 9},
    };
    for (const Counts& n : cases) {
        const auto lines = splitLines(rulesText(documentWith(n)));
        EXPECT_EQ(compareLayout(lines, expectedLayout(n)), "")
            << n.advances << " advances, " << n.improvements << " improvements";
    }
}

TEST(WriterFile, RecordCountsComeFromTheNamesButStayWithinTheTables)
{
    // Every count is above its table size. The layout expects 100 advances, 75 improvements and
    // the full size of each other table.
    Counts asked{101, 80, 60, 40, 9, 25, 20, 12, 8, 10};
    const auto lines = splitLines(rulesText(documentWith(asked)));
    EXPECT_EQ(compareLayout(lines, expectedLayout({100, 75, 54, 33, 7, 21, 16, 11, 6, 9})), "");

    // The fixed-size sections are always written whole: the reader takes exactly
    // that many lines, so a section written short (a file that lacked it) would
    // take the lines after it as its records.
    Counts few{5, 4, 3, 12, 2, 1, 3, 2, 1, 0};
    // Advances and improvements follow their shorter name lists, while every other section keeps
    // its full record count even with fewer names.
    EXPECT_EQ(compareLayout(splitLines(rulesText(documentWith(few))), expectedLayout({5, 4, 54, 33, 7, 21, 16, 11, 6, 9})),
              "");
}

TEST(WriterFile, RecordsFollowTheirKeywordInTableOrder)
{
    RulesDocument doc = documentWith(kFullCounts);
    doc.units.names[53] = "Last Unit";
    doc.terrain.names[11] = "First Special";
    doc.attitudes[8] = "Last Mood";
    const auto lines = splitLines(rulesText(doc));
    // The kth line after the keyword should be record k. The keyword must occur exactly once, and
    // a position past the end yields "(missing)" instead of dereferencing end.
    auto after = [&](const std::string& keyword, std::size_t k) {
        auto it = std::find(lines.begin(), lines.end(), keyword);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), keyword), 1) << keyword;
        if (static_cast<std::size_t>(lines.end() - it) <= k)
            return std::string("(missing)");
        return *(it + static_cast<std::ptrdiff_t>(k));
    };
    // The first and last records of the cosmic block check that nothing is shifted or dropped at
    // either end.
    EXPECT_EQ(after("@COSMIC", 1), cosmicLine(1, doc.cosmic[0]));
    EXPECT_EQ(after("@COSMIC", 22), cosmicLine(22, doc.cosmic[21]));
    EXPECT_EQ(after("@CIVILIZE", 93), advanceLine(93, "Advance 93", doc.advances.records[92]));
    EXPECT_EQ(after("@IMPROVE", 67), improvementLine("Improvement 67", doc.improvements.records[66]));
    EXPECT_EQ(after("@ENDWONDER", 28), wonderLine(28, doc.wonderExpiry[27]));
    EXPECT_EQ(after("@UNITS", 54), unitLine("Last Unit", doc.units.records[53]));
    // Terrain 12 is the first record written in the short form that stops after trade.
    EXPECT_EQ(after("@TERRAIN", 12), terrainLine(12, "First Special", doc.terrain.records[11]));
    EXPECT_EQ(after("@GOVERNMENTS", 7), governmentLine("Government 7", doc.governments.records[6]));
    EXPECT_EQ(after("@LEADERS", 21), leaderLine("Nation 21", doc.leaders.records[20]));
    // Literal texts check the trailing comma on caravan lines and its absence on difficulty and
    // attitude lines.
    EXPECT_EQ(after("@CARAVAN", 16), "Goods 16,");
    EXPECT_EQ(after("@ORDERS", 11), orderLine("Order 11", 'K'));
    EXPECT_EQ(after("@DIFFICULTY", 6), "Level 6");
    EXPECT_EQ(after("@ATTITUDES", 9), "Last Mood");
}

TEST(WriterFile, EveryLineEndsWithCrLf)
{
    const std::string text = rulesText(documentWith(kFullCounts));
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Every LF must follow a CR, and every CR must be followed by an LF, so no line end is half
    // written.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare carriage return at byte " << i;
        }
    }
    // The file closes with the last attitude and fourteen empty lines.
    std::string expectedTail = "Mood 9\r\n";
    for (int i = 0; i < 14; ++i)
        expectedTail += "\r\n";
    ASSERT_GE(text.size(), expectedTail.size() + 1);
    // The extra leading "\n" checks that "Mood 9" starts its own line and is not the end of a
    // longer one.
    EXPECT_EQ(text.substr(text.size() - expectedTail.size() - 1), "\n" + expectedTail);
}

TEST(WriterFile, FlagLegendListsBitZeroFirst)
{
    const auto lines = splitLines(rulesText(documentWith(kFullCounts)));
    // The first legend line shows bit 0 as a 1 in the rightmost place.
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind(";   000000000000001 = ", 0) == 0; });
    ASSERT_NE(first, lines.end());
    // For bit b, the 1 sits at position kFlagCount - 1 - b: bit 0 gives "000000000000001" and bit
    // 14 gives "100000000000000". The 22 columns checked are ";   " (4), the 15 flag characters
    // and " = " (3).
    for (int bit = 0; bit < kFlagCount; ++bit, ++first) {
        ASSERT_NE(first, lines.end());
        std::string pattern(kFlagCount, '0');
        pattern[static_cast<std::size_t>(kFlagCount - 1 - bit)] = '1';
        EXPECT_EQ(first->substr(0, 22), ";   " + pattern + " = ") << "bit " << bit;
        EXPECT_GT(first->size(), 22u) << "bit " << bit << " has no label";
    }
    // The line after the last flag must be a lone ";", so the legend has exactly kFlagCount lines.
    EXPECT_EQ(*first, ";");
}

TEST(WriterFile, ExampleLeaderLinesAreLeaderShaped)
{
    // Two example lines after the 21 leaders: the first with one title triple
    // (13 fields), the second ending with the comma after civilize.
    const auto lines = splitLines(rulesText(documentWith(kFullCounts)));
    auto it = std::find(lines.begin(), lines.end(), "@LEADERS");
    ASSERT_NE(it, lines.end());
    // The 21 records take it + 1 to it + 21, and one empty line follows; the two example lines are
    // at it + 23 and it + 24, matching R(2) in the layout.
    ASSERT_LT(it + 24, lines.end());
    const std::string& first = *(it + 23);
    const std::string& second = *(it + 24);
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 12) << first;
    EXPECT_NE(first.back(), ',') << first;
    EXPECT_EQ(std::count(second.begin(), second.end(), ','), 10) << second;
    EXPECT_EQ(second.back(), ',') << second;
}

TEST(WriterFile, StreamFailureIsReported)
{
    std::ostringstream out;
    // With badbit already set, any write fails, and writeRules must report that as
    // runtime::EInOutError.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(writeRules(out, documentWith(kFullCounts)), runtime::EInOutError);
}

// ---------------------------------------------------------------------------
// Saving

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    // Binary mode keeps CR LF as given. The stream is a temporary, so it is flushed and closed at
    // the end of this statement.
    std::ofstream(path, std::ios::binary) << text;
}

std::size_t entriesIn(const fs::path& folder)
{
    // Counts only the folder's direct entries; a count above the expected one means a temporary
    // file was left behind.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(WriterSave, WritesTheFileAndReplacesAnOldOne)
{
    TempFolder folder;
    const fs::path target = folder.path() / "rules.txt";
    const RulesDocument doc = documentWith(kFullCounts);

    // The first save creates the file and the second replaces existing content, and each result
    // must equal rulesText of the same document.
    saveRulesFile(target.string(), doc);
    EXPECT_EQ(runtime::readWholeFile(target.string()), rulesText(doc));

    writeText(target, "old rules");
    saveRulesFile(target.string(), doc);
    EXPECT_EQ(runtime::readWholeFile(target.string()), rulesText(doc));
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";
}

TEST(WriterSave, UnwritableTargetThrowsAndKeepsWhatWasThere)
{
    // Each of these fails for root too.
    TempFolder folder;
    const fs::path plainFile = folder.path() / "plain.txt";
    writeText(plainFile, "old rules\r\n");
    const fs::path folderTarget = folder.path() / "a folder";
    fs::create_directory(folderTarget);
    writeText(folderTarget / "inside.txt", "kept");

    // Each target fails differently: it names a folder, its parent is a file, or its parent folder
    // does not exist.
    const std::vector<std::pair<const char*, fs::path>> targets = {
        {"the target is a folder", folderTarget},
        {"the parent is a regular file", plainFile / "rules.txt"},
        {"the folder does not exist", folder.path() / "missing" / "rules.txt"},
    };
    for (const auto& [what, target] : targets) {
        EXPECT_THROW(saveRulesFile(target.string(), documentWith(kFullCounts)), runtime::EInOutError) << what;
        EXPECT_EQ(runtime::readWholeFile(plainFile.string()), "old rules\r\n") << what;
        EXPECT_TRUE(fs::is_directory(folderTarget)) << what;
        EXPECT_EQ(runtime::readWholeFile((folderTarget / "inside.txt").string()), "kept") << what;
        // The folder must still hold only plain.txt and "a folder": no temporary file stays behind
        // and the missing folder is not created.
        EXPECT_EQ(entriesIn(folder.path()), 2u) << what;
    }
}

TEST(WriterSave, FailedWriteLeavesTheOldFileIntact)
{
    // A file size limit makes the write itself fail, as a full disk would.
    TempFolder folder;
    const fs::path target = folder.path() / "rules.txt";
    const std::string old = "@COSMIC\r\n4       ; old\r\n";
    writeText(target, old);

    struct rlimit saved {};
    // The current limits are saved first so they can be restored after the save attempt.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default, exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process. Ignoring it makes
    // the write fail with an error that the writer can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; 4096 bytes is far below the full document, which has 93
    // advance lines alone.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    bool threw = false;
    try {
        saveRulesFile(target.string(), documentWith(kFullCounts));
    } catch (const runtime::EInOutError&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(runtime::readWholeFile(target.string()), old);
    // The old text must be unchanged and the folder must hold only the target, so the partly
    // written temporary file must be gone.
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "the temporary file was left behind";
}
