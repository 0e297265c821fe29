// The reader's edge cases: what it takes from each kind of line, what it
// skips, and the malformed fields that stop a load.
#include "rules/rules_reader.h"

#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include <string>
#include <vector>

using namespace rules;

namespace {

// Joins lines with CR LF, as the game writes them.
std::string crlf(const std::vector<std::string>& lines)
{
    // The terminator follows every line, the last included, so the text always ends in CR LF and a
    // final "" entry adds one empty line.
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// Fills a section to its fixed length with copies of one line, for example 22 cosmic values or 54
// units.
std::vector<std::string> repeat(const std::string& line, int count)
{
    return std::vector<std::string>(static_cast<size_t>(count), line);
}

// The left operand is taken by value, so the caller's vector is left as it was and expressions
// such as header + body build a new list.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each call starts from a default RulesDocument, so nothing read earlier leaks into the result;
// tests that read one file over another call readRules on a shared document instead.
RulesDocument read(const std::string& text)
{
    RulesDocument doc;
    readRules(text, doc);
    return doc;
}

// Returns the message of any runtime::Exception, or "no error" when the text loads; an exception
// of another type escapes and fails the calling test.
std::string errorOf(const std::string& text)
{
    try {
        read(text);
    } catch (const runtime::Exception& e) {
        return e.what();
    }
    return "no error";
}

// A complete unit line with 14 comma fields, used as filler so a units section reaches its full
// count.
const std::string kUnitLine = "Settlers,     nil, 0, 1.,0,  0a,1d,   2h,1f,  3,0,  5, nil, 000000000000000";
// A complete terrain line, used as filler for the terrain section.
const std::string kTerrainLine = "Desert,     1,1,  0,1,0,   yes, 1, 5, 1,   yes, 1,10, 0,  Pln,   ; Drt";

} // namespace

// An optional sign, then decimal digits or "$" and hex digits, are read up to the first other
// character, so "-$10" gives -16 and "12abc" gives 12. Text with no digits gives 0, and so does "
// - 4", where a blank follows the sign. Decimal overflow clamps to the int32 limits, while
// "$FFFFFFFF" wraps to -1.
TEST(LenientNumber, TakesWhatFitsAndNeverFails)
{
    struct Case { std::string text; std::int32_t value; };
    const std::vector<Case> cases = {
        {"12", 12}, {"   12", 12}, {"+5", 5}, {"-3      ; comment", -3}, {"12abc ; x", 12},
        {"$1F", 31}, {"-$10", -16}, {"$", 0}, {"abc", 0}, {"", 0}, {"-", 0}, {" - 4", 0},
        {"0 ; AFl", 0}, {"2147483647", 2147483647}, {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1}, {"$FFFFFFFF", -1}, {"1.", 1}, {"10", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lenientNumber(c.text), c.value) << "'" << c.text << "'";
}

// The whole text must be the integer: a leading blank, trailing text or a value past the int32
// range such as 2147483648 is refused.
TEST(StrictNumber, AcceptsWholeIntegersOnly)
{
    struct Case { std::string text; bool valid; std::int32_t value; };
    const std::vector<Case> cases = {
        {"7", true, 7}, {"-1", true, -1}, {"+2", true, 2}, {"$A", true, 10}, {"0", true, 0},
        {"", false, 0}, {"1x", false, 0}, {"x1", false, 0}, {"1 2", false, 0}, {"-", false, 0},
        {"$", false, 0}, {"2147483648", false, 0}, {" 3", false, 0},
    };
    for (const auto& c : cases) {
        if (c.valid) {
            EXPECT_EQ(strictNumber(c.text), c.value) << c.text;
        } else {
            // A refused text must throw EConvertError carrying this exact message; returning
            // normally records a failure, and any other exception type escapes the catch.
            try {
                strictNumber(c.text);
                ADD_FAILURE() << "accepted '" << c.text << "'";
            } catch (const runtime::EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
            }
        }
    }
}

// Blanks and tabs around each field are trimmed. Only an empty field after the last comma is
// dropped, so "a,," keeps the middle empty field and "," yields one empty field.
TEST(ParseString, SplitsAtCommasAndTrims)
{
    struct Case { std::string line; std::vector<std::string> fields; };
    const std::vector<Case> cases = {
        {"a,b,c", {"a", "b", "c"}},
        {"  a , b ,c  ", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},                // a comma at the very end gives no empty field
        {"a,,b", {"a", "", "b"}},            // two commas in a row give one
        {"", {}},
        {"   \t ", {}},
        {"Eng,        ; Pyramids", {"Eng", "; Pyramids"}},
        {"0    ; AFl", {"0    ; AFl"}},     // a semicolon is an ordinary character
        {",", {""}},
        {"a,,", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseString(c.line), c.fields) << "'" << c.line << "'";
}

// The lookup compares the first three characters of the text, so "Bronze" resolves like "Bro".
// Two-character codes such as "MT" and "no" need an exact match, and the empty text has its own
// index, 95.
TEST(AdvIndex, MatchesTheFirstThreeCharactersExactly)
{
    RulesDocument doc;
    struct Case { std::string text; AdvanceRef ref; };
    const std::vector<Case> cases = {
        {"nil", 0}, {"AFl", 1}, {"Bro", 9}, {"Bronze", 9}, {"MT", 56}, {"Rad", 67},
        {"...", 90}, {"U3", 93}, {"no", 94}, {"", 95},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdvIndex(c.text, doc), c.ref) << c.text;
    // Known codes, the empty text among them, never add to the list of unknown codes.
    EXPECT_TRUE(doc.unknownAdvanceCodes.empty());
}

// Unknown codes are numbered from kFirstUnknownAdvance in the order first seen, and a repeated
// code returns its earlier number. advanceCode maps a number back to its text and gives "" for -1
// or for a number past the stored unknowns.
TEST(AdvIndex, KeepsUnknownCodesSoTheyAreWrittenBack)
{
    RulesDocument doc;
    // "no " is not "no"; case matters; an unknown code keeps its whole text.
    EXPECT_EQ(AdvIndex("no x", doc), kFirstUnknownAdvance);
    EXPECT_EQ(AdvIndex("bro", doc), kFirstUnknownAdvance + 1);
    EXPECT_EQ(AdvIndex("no x", doc), kFirstUnknownAdvance);
    EXPECT_EQ(advanceCode(doc, kFirstUnknownAdvance), "no x");
    EXPECT_EQ(advanceCode(doc, kFirstUnknownAdvance + 1), "bro");
    EXPECT_EQ(advanceCode(doc, 94), "no");
    EXPECT_EQ(advanceCode(doc, 95), "");
    EXPECT_EQ(advanceCode(doc, -1), "");
    EXPECT_EQ(advanceCode(doc, kFirstUnknownAdvance + 7), "");
}

// A file may repeat its advance section; every unknown code of every repeat is
// kept, each text once, in the order it first appeared, and a code seen before
// keeps its first reference, also when a second file is read over the first.
TEST(AdvIndex, ManyUnknownCodesKeepTheirTextsAndReferences)
{
    // 40 sections of 100 advances give 4000 distinct unknown codes; each later section's second
    // prerequisite repeats one already stored, so the count stays at 4000.
    constexpr int kSections = 40;
    constexpr int kAdvances = 100;
    auto code = [](int n) { return "Zz" + std::to_string(n); };
    std::vector<std::string> lines;
    for (int s = 0; s < kSections; ++s) {
        lines.push_back("@CIVILIZE");
        for (int a = 0; a < kAdvances; ++a) {
            const int n = s * kAdvances + a;
            // preq2 repeats a code of the previous section (or of this one)
            const int again = s > 0 ? n - kAdvances : n;
            lines.push_back("Adv, 1, 0, " + code(n) + ", " + code(again) + ", 0, 0");
        }
        // A lone ";" ends each advance section before the next "@CIVILIZE" opens.
        lines.push_back(";");
    }
    RulesDocument doc = read(crlf(lines));

    ASSERT_EQ(doc.unknownAdvanceCodes.size(), size_t{kSections * kAdvances});
    // The loop samples every 397th code rather than all 4000, checking that their order matches
    // first appearance.
    for (int n = 0; n < kSections * kAdvances; n += 397)
        EXPECT_EQ(doc.unknownAdvanceCodes[static_cast<size_t>(n)], code(n));
    // Each section refills records from slot 0, so the last section's values remain. For a = 9,
    // preq1 is kFirstUnknownAdvance + 3909 and preq2 is kFirstUnknownAdvance + 3809.
    const int last = (kSections - 1) * kAdvances;
    for (int a = 0; a < kAdvances; a += 9) {
        const Advance& adv = doc.advances.records[static_cast<size_t>(a)];
        EXPECT_EQ(adv.preq1, kFirstUnknownAdvance + last + a);
        EXPECT_EQ(adv.preq2, kFirstUnknownAdvance + last - kAdvances + a);
        EXPECT_EQ(advanceCode(doc, adv.preq1), code(last + a));
        EXPECT_EQ(advanceCode(doc, adv.preq2), code(last - kAdvances + a));
    }

    // A second file over the first: known codes keep their references, a new
    // one is added after them.
    readRules(crlf({"@IMPROVE", "Hut, 1, 0, " + code(5), "Pen, 1, 0, Yy1", "Den, 1, 0, Bro", ""}), doc);
    // "Zz5" was stored by the first file and keeps number 5, "Yy1" is new and takes number 4000,
    // and "Bro" is a known code, giving 9.
    EXPECT_EQ(doc.improvements.records[0].preq, kFirstUnknownAdvance + 5);
    EXPECT_EQ(doc.improvements.records[1].preq, kFirstUnknownAdvance + kSections * kAdvances);
    EXPECT_EQ(doc.improvements.records[2].preq, 9);
    EXPECT_EQ(doc.unknownAdvanceCodes.back(), "Yy1");
    EXPECT_EQ(AdvIndex(code(last), doc), kFirstUnknownAdvance + last);
    EXPECT_EQ(doc.unknownAdvanceCodes.size(), size_t{kSections * kAdvances + 1});
}

TEST(Reader, KeywordLinesOpenSections)
{
    // Each "5   ; x" reads leniently as 5.
    const auto cosmic = repeat("5   ; x", 22);
    // A file without any "@" line loads nothing and raises nothing.
    EXPECT_EQ(read(crlf({"; just a comment", "hello", ""})), RulesDocument{});
    // Anything may follow the keyword; case matters.
    EXPECT_EQ(read(crlf(std::vector<std::string>{"@COSMICS and more"} + cosmic)).cosmic[21], 5);
    // Keywords are case-sensitive, so "@cosmic" opens nothing and the values stay at 0.
    EXPECT_EQ(read(crlf(std::vector<std::string>{"@cosmic"} + cosmic)).cosmic[0], 0);
    // "@UNITSXYZ" still opens the units section, and all 54 filler lines become units.
    const RulesDocument units = read(crlf(std::vector<std::string>{"@UNITSXYZ"} + repeat(kUnitLine, 54)));
    ASSERT_EQ(units.units.names.size(), 54u);
    EXPECT_EQ(units.units.names[53], "Settlers");
}

TEST(Reader, CosmicValuesAreTheNext22Lines)
{
    std::vector<std::string> lines = {"@COSMIC", "; a comment line", "-3      ; roads", "12abc ; trireme", "7"};
    // Four lines plus 19 make 23, but only 22 are read as values, so the last "1" falls outside
    // the section.
    lines = lines + repeat("1   ; x", 19);
    const RulesDocument doc = read(crlf(lines));
    // The comment is read as a value and shifts the rest by one line.
    EXPECT_EQ(doc.cosmic[0], 0);
    EXPECT_EQ(doc.cosmic[1], -3);
    EXPECT_EQ(doc.cosmic[2], 12);
    EXPECT_EQ(doc.cosmic[3], 7);
    EXPECT_EQ(doc.cosmic[21], 1);
}

TEST(Reader, AdvanceLine)
{
    // The fields are the name, AI value, modifier, two prerequisite codes, epoch and category; the
    // category field "0    ; AFl" reads leniently as 0, and the lone ";" ends the section.
    const RulesDocument doc = read(crlf({"@CIVILIZE", "Advanced Flight,    4,-2,  Rad, MT,  3, 0    ; AFl",
                                         "Alphabet, 5, 1, nil, nil, 0, 3 ; Alp", ";"}));
    ASSERT_EQ(doc.advances.names, (std::vector<std::string>{"Advanced Flight", "Alphabet"}));
    const Advance& a = doc.advances.records[0];
    EXPECT_EQ(a.aiValue, 4);
    EXPECT_EQ(a.modifier, -2);
    EXPECT_EQ(a.preq1, 67);
    EXPECT_EQ(a.preq2, 56);
    EXPECT_EQ(a.epoch, 3);
    EXPECT_EQ(a.category, 0);
    EXPECT_EQ(doc.advances.records[1].category, 3);
}

TEST(Reader, KeywordEndingTheAdvancesIsSeenOnlyWhenLaterInTheOrder)
{
    const std::string advance = "Alphabet, 5, 1, nil, nil, 0, 3 ; Alp";
    // "@IMPROVE" ends the advances and opens improvements; prerequisite "Pot" resolves to 66, and
    // the blank line ends the section.
    const RulesDocument improve = read(crlf({"@CIVILIZE", advance, "@IMPROVE", "Granary, 4, 1, Pot,", " "}));
    EXPECT_EQ(improve.improvements.names, std::vector<std::string>{"Granary"});
    EXPECT_EQ(improve.improvements.records[0].preq, 66);

    std::vector<std::string> lines = {"@CIVILIZE", advance, "@COSMIC"};
    // "@COSMIC" still ends the advances, but its 22 values are not taken, so cosmic[0] stays 0.
    const RulesDocument cosmic = read(crlf(lines + repeat("9 ; x", 22)));
    EXPECT_EQ(cosmic.advances.names.size(), 1u);
    EXPECT_EQ(cosmic.cosmic[0], 0) << "the cosmic section right after the advances is skipped";
}

TEST(Reader, ImprovementsEndAtABlankOrEmptyLine)
{
    // Each ending is tried in turn: a blank, an empty line, ";", another keyword, and a line that
    // starts with a blank even when it holds data. In every case "Late" is not read.
    for (const std::string end : {" ", "", ";", "@X", " Temple, 4, 1, nil,"}) {
        const RulesDocument doc = read(crlf({"@IMPROVE", "Granary,   4,  1,    Pot,", "Temple, 3, 1, Cer,", end, "Late, 1, 1, nil,"}));
        EXPECT_EQ(doc.improvements.names.size(), 2u) << "'" << end << "'";
    }
}

TEST(Reader, UnitLine)
{
    // The units section needs 54 lines, so the two test lines are followed by 52 fillers.
    std::vector<std::string> lines = {"@UNITS", kUnitLine, "Ten,nil,0,10,0,0a,1d,1h,1f,3,0,5,Bro,110000000000001"};
    const RulesDocument doc = read(crlf(lines + repeat(kUnitLine, 52)));
    const UnitType& u = doc.units.records[0];
    EXPECT_EQ(doc.units.names[0], "Settlers");
    // "nil" gives 0; "1." reads as 1 and "0a", "1d", "2h", "1f" as 0, 1, 2, 1 once their last
    // character is dropped.
    EXPECT_EQ(u.until, 0);
    EXPECT_EQ(u.domain, 0);
    EXPECT_EQ(u.move, 1);
    EXPECT_EQ(u.rng, 0);
    EXPECT_EQ(u.att, 0);
    EXPECT_EQ(u.def, 1);
    EXPECT_EQ(u.hit, 2);
    EXPECT_EQ(u.firepwr, 1);
    EXPECT_EQ(u.cost, 3);
    EXPECT_EQ(u.hold, 0);
    EXPECT_EQ(u.role, 5);
    EXPECT_EQ(u.preq, 0);
    EXPECT_EQ(u.flags, "000000000000000");
    // The suffix is cut whatever it is, so a move of 10 without it reads as 1.
    EXPECT_EQ(doc.units.records[1].move, 1);
    EXPECT_EQ(doc.units.records[1].preq, 9);
    EXPECT_EQ(doc.units.records[1].flags, "110000000000001");
}

TEST(Reader, UnitFlagsAreCutTo15Characters)
{
    // The 19-character flag string keeps only its first 15 characters, so the trailing zeros are
    // lost.
    std::vector<std::string> lines = {"@UNITS", "A,nil,0,1.,0,0a,1d,1h,1f,3,0,5,nil,1111111111111110000"};
    const RulesDocument doc = read(crlf(lines + repeat(kUnitLine, 53)));
    EXPECT_EQ(doc.units.records[0].flags, "111111111111111");
}

TEST(Reader, TerrainKeywords)
{
    std::vector<std::string> lines = {"@TERRAIN"};
    // Four fillers, Hills, Mountains and five more fillers make 11 full terrain lines; the 22
    // short "Special" lines bring the section to 33.
    lines = lines + repeat(kTerrainLine, 4);
    lines.push_back("Hills, 2,4, 1,0,0,  Grs, 1, 5, 1,   Xyz, 3,10, 0,  Grs,   ; Hil");
    lines.push_back("Mountains, 3,6, 0,1,0,  no, 0, 0, 0,   Drt, 2,10, 0,  yes,   ; Mou");
    lines = lines + repeat(kTerrainLine, 5);
    lines = lines + repeat("Special, 1,1,2,0,0, Oce, 1, 5, 1, Oce, 1, 10, 0, Oce,", 22);
    RulesDocument doc;
    // Presetting values shows which keywords overwrite a field and which leave it as it was.
    doc.terrain.records[4].mine = 9;
    doc.terrain.records[5].transform = 7;
    readRules(crlf(lines), doc);
    const Terrain& hills = doc.terrain.records[4];
    EXPECT_EQ(hills.irrigate, 4);
    EXPECT_EQ(hills.mine, 9) << "an unknown keyword leaves the effect unchanged";
    EXPECT_EQ(hills.transform, 3);
    EXPECT_EQ(doc.terrain.records[5].irrigate, 1);
    EXPECT_EQ(doc.terrain.records[5].mine, 2);
    EXPECT_EQ(doc.terrain.records[5].transform, 0) << "yes stores 0";
    EXPECT_EQ(doc.terrain.records[0].transform, 2);
    // Records 12 and up take only their first six fields.
    const Terrain& special = doc.terrain.records[11];
    // Food, the third number, is taken, but the "Oce" keywords after the sixth field are not, so
    // those fields stay at 0.
    EXPECT_EQ(special.food, 2);
    EXPECT_EQ(special.irrigate, 0);
    EXPECT_EQ(special.mineTurns, 0);
    EXPECT_EQ(special.transform, 0);
}

TEST(Reader, LeaderLines)
{
    // After name, female name, a 0/1 flag for male, colour, style, plural, adjective and three
    // numbers come optional triples: government, male title, female title.
    std::vector<std::string> lines = {
        "@LEADERS",
        "Caesar,       Livia,               0, 1, 1, Romans,               Roman,      1, 1, -1, 2, A, B, 5, E, F, 2, C, D",
        "Hannah,       Hanna,               1, 7, 3, Dunes,               Dune,       -1, 0, 1,",
        "X, Y, 0, 2, 0, Zs, Z, 0, 0, 0, 9, P, Q",
    };
    // Three test lines plus 18 fillers give 21 leaders.
    const RulesDocument doc = read(crlf(lines + repeat("X, Y, 0, 2, 0, Zs, Z, 0, 0, 0", 18)));
    const Leader& first = doc.leaders.records[0];
    EXPECT_EQ(first.leader, "Caesar");
    EXPECT_EQ(first.leaderFemale, "Livia");
    // A flag of 0 gives a male leader; colour 1 is stored as 0 and, in the second record, 7 as 6.
    EXPECT_TRUE(first.isMale);
    EXPECT_EQ(first.color, 0);
    EXPECT_EQ(first.style, 1);
    EXPECT_EQ(doc.leaders.names[0], "Romans");
    EXPECT_EQ(first.adjective, "Roman");
    EXPECT_EQ(first.attack, 1);
    EXPECT_EQ(first.civilize, -1);
    // Government 2 appears twice; "A, B" comes first and is the pair kept, not "C, D".
    EXPECT_EQ(first.titles[2], (TitlePair{"A", "B"})) << "the leftmost triple for a government wins";
    EXPECT_EQ(first.titles[5], (TitlePair{"E", "F"}));
    EXPECT_EQ(first.titles[0], TitlePair{});
    const Leader& second = doc.leaders.records[1];
    EXPECT_FALSE(second.isMale);
    EXPECT_EQ(second.color, 6);
    EXPECT_EQ(second.attack, -1);
    EXPECT_EQ(doc.leaders.records[2].titles, Leader{}.titles) << "government 9 is ignored";
}

TEST(Reader, LongTitlesAreCutTo23Characters)
{
    std::vector<std::string> lines = {"@GOVERNMENTS", "Anarchy, An extremely long male title here, Short"};
    // The section takes seven governments: Anarchy plus six fillers.
    const RulesDocument doc = read(crlf(lines + repeat("Despotism, Lord, Lady", 6)));
    // "An extremely long male " is exactly 23 characters, trailing blank included, since trimming
    // happens before the cut.
    EXPECT_EQ(doc.governments.records[0].maleTitle, "An extremely long male ");
    EXPECT_EQ(doc.governments.names[0], "Anarchy");
}

TEST(Reader, OrdersAndNameLists)
{
    // The key is the first character of the second field: "So" gives 'S' and an empty field gives
    // '\0'. Three lines plus eight fillers make 11 orders.
    std::vector<std::string> lines = {"@ORDERS", "Fortify,            F", "Sentry, So", "Wait,,X"};
    lines = lines + repeat("Go, G", 8);
    // "Hides," loses its empty trailing field, so every caravan entry is just "Hides".
    lines = lines + std::vector<std::string>{"@CARAVAN"} + repeat("Hides,", 16);
    lines = lines + std::vector<std::string>{"@DIFFICULTY"} + repeat("Chief", 6);
    lines = lines + std::vector<std::string>{"@ATTITUDES"} + repeat("Calm", 9);
    const RulesDocument doc = read(crlf(lines));
    EXPECT_EQ(doc.orders.keys[0], 'F');
    EXPECT_EQ(doc.orders.keys[1], 'S');
    EXPECT_EQ(doc.orders.keys[2], '\0');
    EXPECT_EQ(doc.orders.names[1], "Sentry");
    EXPECT_EQ(doc.caravan, repeat("Hides", 16));
    EXPECT_EQ(doc.difficulty, repeat("Chief", 6));
    EXPECT_EQ(doc.attitudes, repeat("Calm", 9));
}

TEST(Reader, LineEnds)
{
    const auto cosmic = repeat("4 ; x", 22);
    auto join = [](const std::vector<std::string>& lines, const std::string& end) {
        std::string t;
        for (const auto& l : lines)
            t += l + end;
        return t;
    };
    const std::vector<std::string> lines = std::vector<std::string>{"@COSMIC"} + cosmic;
    EXPECT_EQ(read(join(lines, "\n")).cosmic[21], 4) << "bare line feeds end lines too";
    EXPECT_EQ(read(join(lines, "\r")).cosmic[21], 4);
    // Ctrl-Z ends the file: the values after it read as empty lines.
    std::string text = join(lines, "\r\n");
    // Each value line "4 ; x\r\n" is 7 characters, so the Ctrl-Z lands just before the 21st value.
    // Values 0 to 19 read 4, while cosmic[20] and cosmic[21] read as empty, giving 0.
    text.insert(text.find("4 ; x") + 20 * 7, "\x1a");
    EXPECT_EQ(read(text).cosmic[21], 0);
    EXPECT_EQ(read(text).cosmic[0], 4);
}

TEST(Reader, MalformedFieldsStopTheLoad)
{
    struct Case { std::string name; std::string text; std::string message; };
    // Only 13 fields, indices 0 to 12, so reading field 13 fails.
    std::vector<std::string> shortUnit = {"@UNITS", "Settlers, nil, 0, 1., 0, 0a, 1d, 1h, 1f, 3, 0, 5, nil"};
    std::vector<std::string> terrain = {"@TERRAIN", "Desert, 1, 1x, 0, 1, 0, yes, 1, 5, 1, yes, 1, 10, 0, Pln,"};
    // A section that hits the end of the file reports the missing field of the first absent line:
    // 1 for units, whose empty line has a field 0, and 0 for terrain or unterminated advances.
    const std::vector<Case> cases = {
        {"malformed terrain number", crlf(terrain + repeat(kTerrainLine, 32)), "'1x' is not a valid integer value"},
        {"short unit line", crlf(shortUnit + repeat(kUnitLine, 53)), "List index out of bounds (13)"},
        // Unit lines are cut at every comma, so even an empty line has a field 0.
        {"empty line among units", crlf(std::vector<std::string>{"@UNITS", kUnitLine, ""} + repeat(kUnitLine, 52)),
         "List index out of bounds (1)"},
        {"units section cut short by the end of the file", crlf({"@UNITS", kUnitLine}), "List index out of bounds (1)"},
        {"terrain section cut short", crlf({"@TERRAIN", kTerrainLine}), "List index out of bounds (0)"},
        {"advances running into the end of the file", crlf({"@CIVILIZE", "Alphabet, 5, 1, nil, nil, 0, 3"}),
         "List index out of bounds (0)"},
        {"leader colour", crlf({"@LEADERS", "A, B, 0, one, 1, As, A, 0, 0, 0"}), "'one' is not a valid integer value"},
        {"government number of a title triple", crlf({"@LEADERS", "A, B, 0, 1, 1, As, A, 0, 0, 0, x, T, U"}),
         "'x' is not a valid integer value"},
        {"order without key", crlf({"@ORDERS", "Fortify"}), "List index out of bounds (1)"},
        {"too many advances", crlf(std::vector<std::string>{"@CIVILIZE"} + repeat("A, 1, 0, nil, nil, 0, 0", 101) + std::vector<std::string>{";"}),
         "The section @CIVILIZE holds more than 100 advances"},
        {"too many improvements", crlf(std::vector<std::string>{"@IMPROVE"} + repeat("A, 1, 0, nil,", 76)),
         "The section @IMPROVE holds more than 75 improvements"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.name;
    // Exactly at capacity is fine.
    EXPECT_EQ(read(crlf(std::vector<std::string>{"@CIVILIZE"} + repeat("A, 1, 0, nil, nil, 0, 0", 100) + std::vector<std::string>{";"}))
                  .advances.names.size(), 100u);
}

TEST(Reader, ASecondFileKeepsWhatItDoesNotSet)
{
    RulesDocument doc;
    // The first file sets three advances and seven governments; the second sets only one advance.
    readRules(crlf({"@CIVILIZE", "A, 1, 0, nil, nil, 0, 0", "B, 2, 0, nil, nil, 0, 0", "C, 3, 0, nil, nil, 0, 0", ";",
                    "@GOVERNMENTS", "Anarchy, A, B", "D, L, M", "M, K, Q", "C, P, P", "F, I, I", "R, C, C", "D, P, P"}),
              doc);
    readRules(crlf({"@CIVILIZE", "X, 9, 0, nil, nil, 0, 0", ";"}), doc);
    EXPECT_EQ(doc.advances.names, std::vector<std::string>{"X"});
    EXPECT_EQ(doc.advances.records[0].aiValue, 9);
    // The advance count falls to 1, but record slots 1 and 2 still hold B's and C's values.
    EXPECT_EQ(doc.advances.records[2].aiValue, 3) << "slots beyond the new count keep their values";
    EXPECT_EQ(doc.governments.names.size(), 7u) << "a section the file lacks stays";
}

// A failure of the reader names the file and the line; a file in which no
// section opens is refused; one section is enough to load.
TEST(LoadRulesFile, FailuresSayWhere)
{
    struct Case {
        const char* what;
        std::string text;
        int line;            // of the failure; -1 when the file loads
        std::string message; // the failing step's own message
    };
    const Case cases[] = {
        {"malformed terrain number", crlf({";", "@TERRAIN", "Desert, 1, 1x, 0, 1, 0, yes, 1, 5, 1, yes, 1, 10, 0, Pln,"}),
         3, "'1x' is not a valid integer value"},
        {"order without key", crlf({"@ORDERS", "Fortify"}), 2, "List index out of bounds (1)"},
        {"no line opens a section", crlf({"# Notes", "@units in lower case", " @UNITS after a blank"}), 0,
         "not a rules file: no section found"},
        {"an empty file", "", 0, "not a rules file: no section found"},
        {"one section", crlf({"@CIVILIZE", "A, 1, 0, nil, nil, 0, 0", ";"}), -1, ""},
    };
    const std::string path = (std::filesystem::temp_directory_path() / "tre-load-rules-test.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Binary mode writes the CR LF endings unchanged, so the reader sees the exact bytes of
        // each case.
        std::ofstream(path, std::ios::binary) << c.text;
        try {
            // Reaching the next check means the load succeeded, which only the "one section" case,
            // with line -1, expects.
            loadRulesFile(path, RulesDocument{});
            EXPECT_EQ(c.line, -1) << "loaded";
        } catch (const runtime::EFileError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(std::string(e.what()),
                      path + (c.line > 0 ? ", line " + std::to_string(c.line) : std::string()) + ": " + c.message);
        }
    }
    // The temporary file is shared by all cases and removed once the loop ends.
    std::filesystem::remove(path);
}

TEST(LoadRulesFile, MissingFileIsReported)
{
    try {
        // A path that does not exist must throw EInOutError with this message; returning normally
        // records a failure.
        loadRulesFile("/nonexistent/folder/rules.txt", RulesDocument{});
        ADD_FAILURE() << "no error";
    } catch (const runtime::EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}
