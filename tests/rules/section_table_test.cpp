// A list section as a table: each cell shows what the section's editor shows
// (a reference by the advance's name, a choice by its entry, a leader's
// title by the government's where it has none), and setting cells keeps to the
// editor's rules, refusing what the editor's controls would not take with a
// message that names the cell. Also the tab-separated text that blocks of
// cells travel in to and from spreadsheets.
#include "rules/codes.h"
#include "rules/csv.h"
#include "rules/field_changes.h"
#include "rules/rules_reader.h"
#include "rules/section_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace rules;

namespace {

const RulesDocument& sample()
{
    static const RulesDocument doc = loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", RulesDocument{});
    return doc;
}

// The advance a code of the game stands for.
std::ptrdiff_t codeIndex(std::string_view code)
{
    return std::find(AdvanceCodes.begin(), AdvanceCodes.end(), code) - AdvanceCodes.begin();
}

std::size_t columnOf(const SectionTable& table, std::string_view field)
{
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
        if (table.columns()[c].field == field)
            return c;
    }
    ADD_FAILURE() << "no column " << field;
    return 0;
}

// `doc` with one cell of `section` set.
RulesDocument withCell(const RulesDocument& doc, Section section, std::size_t row, std::string_view field,
                       const std::string& text)
{
    const SectionTable table(section);
    return table.withCells(doc, {{row, columnOf(table, field), text}});
}

std::string shown(const RulesDocument& doc, Section section, std::size_t row, std::string_view field)
{
    const SectionTable table(section);
    return table.cell(doc, row, columnOf(table, field)).text;
}

} // namespace

TEST(SectionTable, ShowsWhatTheEditorsShow)
{
    const RulesDocument& doc = sample();
    RulesDocument unknown = doc;
    unknown.units.records[2].preq = AdvIndex("Zzq", unknown);
    const struct {
        const char* what;
        const RulesDocument& doc;
        Section section;
        std::size_t row;
        const char* field;
        std::string text;
    } cases[] = {
        {"a name", doc, Section::Units, 2, "name", "Clubmen"},
        {"a number", doc, Section::Units, 3, "def", "2"},
        {"a reference by the advance's name", doc, Section::Units, 2, "until",
         std::string(AdvanceNames[static_cast<std::size_t>(codeIndex("Feu")) - 1])},
        {"no prerequisite", doc, Section::Units, 0, "preq", "No Prerequisite"},
        {"a code the game does not know shows no entry", unknown, Section::Units, 2, "preq", ""},
        {"a choice by its entry", doc, Section::Terrain, 1, "mine", "Forrest"},
        {"a special terrain type has no change fields", doc, Section::Terrain, 12, "irrigate", ""},
        {"the unit flags", doc, Section::Units, 0, "flags", "000000000000000"},
        {"a leader's sex", doc, Section::Leaders, 3, "isMale", "Female"},
        {"a leader without titles shows the government's", doc, Section::Leaders, 0, "titles/2/1", "Queen"},
        {"an order's key", doc, Section::Orders, 1, "key", "S"},
        {"a name of a list of names", doc, Section::Orders, 2, "name", "Build Road"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.doc, c.section, c.row, c.field), c.text) << c.what;
}

TEST(SectionTable, RowsAndColumnsAreThoseOfTheEditors)
{
    const RulesDocument& doc = sample();
    const SectionTable units(Section::Units);
    EXPECT_EQ(units.rowCount(doc), doc.units.names.size());
    EXPECT_EQ(units.columns().size(), 14u);
    EXPECT_EQ(units.header(doc, columnOf(units, "att")), "Attack");
    EXPECT_EQ(units.header(doc, columnOf(units, "hit")), "H.P.");
    // The leaders are listed by their plural, which comes first; their title
    // columns are named by the governments as the editor's rows are.
    const SectionTable leaders(Section::Leaders);
    EXPECT_EQ(leaders.columns()[SectionTable::kNameColumn].field, "plural");
    EXPECT_EQ(leaders.header(doc, columnOf(leaders, "titles/2/0")), "Monarchy Male");
    EXPECT_EQ(leaders.rowLabel(doc, 0), "Varanians");
    // A list of names is one column.
    EXPECT_EQ(SectionTable(Section::Caravan).columns().size(), 1u);
    EXPECT_EQ(SectionTable(Section::Caravan).rowCount(doc), doc.caravan.size());
    EXPECT_EQ(tableSections().size(), 10u);
    // Names the improvements and terrain editors do not edit, and the change
    // fields of the special terrain types, are not edited here either.
    const SectionTable improvements(Section::Improvements);
    EXPECT_FALSE(improvements.editable(0, columnOf(improvements, "name")));
    EXPECT_TRUE(improvements.editable(0, columnOf(improvements, "cost")));
    const SectionTable terrain(Section::Terrain);
    EXPECT_TRUE(terrain.editable(10, columnOf(terrain, "mine")));
    EXPECT_FALSE(terrain.editable(11, columnOf(terrain, "mine")));
    EXPECT_TRUE(terrain.editable(11, columnOf(terrain, "food")));
}

TEST(SectionTable, TakesWhatTheEditorsControlsTake)
{
    const RulesDocument& doc = sample();
    const auto code = [](int advance) { return std::string(AdvanceCodes[static_cast<std::size_t>(advance)]); };
    const struct {
        const char* what;
        Section section;
        std::size_t row;
        const char* field;
        std::string text;
        std::string path;
        std::string stored;
    } cases[] = {
        {"a number", Section::Units, 2, "att", "5", "/units/2/att", "5"},
        {"a number with blanks", Section::Units, 2, "att", " 7 ", "/units/2/att", "7"},
        {"a minus sign, which the field takes", Section::Units, 2, "att", "-5", "/units/2/att", "-5"},
        {"a digit beyond the arrows' range", Section::Advances, 0, "aiValue", "9", "/advances/0/aiValue", "9"},
        {"as far as the arrows go", Section::Terrain, 0, "movecost", "100", "/terrain/0/movecost", "100"},
        {"a slider's end", Section::Leaders, 0, "attack", "-1", "/leaders/0/attack", "-1"},
        {"an advance by its name", Section::Units, 2, "preq", std::string(AdvanceNames[8]), "/units/2/preq", code(9)},
        {"no prerequisite", Section::Units, 2, "until", "Does Not Expire", "/units/2/until", "nil"},
        {"never available", Section::Advances, 0, "preq1", "Not used", "/advances/0/preq1", "no"},
        {"a choice in another case", Section::Units, 2, "domain", "sea", "/units/2/domain", "2"},
        {"a terrain effect", Section::Terrain, 0, "irrigate", "Plains", "/terrain/0/irrigate", "3"},
        {"a leader's sex", Section::Leaders, 0, "isMale", "Female", "/leaders/0/isMale", "false"},
        {"the flags", Section::Units, 2, "flags", "000000000000001", "/units/2/flags", "000000000000001"},
        {"a Latin-1 letter", Section::Units, 2, "name", "Café", "/units/2/name", "Caf\xE9"},
        {"an emptied key keeps the order's key", Section::Orders, 1, "key", "", "/orders/1/key", "S"},
        {"a key letter", Section::Orders, 1, "key", "z", "/orders/1/key", "z"},
        {"a name of a list of names", Section::Caravan, 3, "", "Silk", "/caravan/3", "Silk"},
    };
    for (const auto& c : cases) {
        const RulesDocument edited = withCell(doc, c.section, c.row, c.field, c.text);
        EXPECT_EQ(fieldText(edited, c.path), c.stored) << c.what;
        // That field alone changed; an emptied key letter changes nothing.
        const std::vector<FieldChange> changes = fieldChanges(doc, edited);
        EXPECT_EQ(changes.size(), c.text.empty() ? 0u : 1u) << c.what;
        for (const FieldChange& change : changes)
            EXPECT_EQ(change.path, c.path) << c.what;
    }
}

TEST(SectionTable, RefusesWhatTheEditorsRefuseNamingTheCell)
{
    const RulesDocument& doc = sample();
    const struct {
        Section section;
        std::size_t row;
        const char* field;
        std::string text;
        std::string message;
    } cases[] = {
        {Section::Units, 2, "att", "1x", "Clubmen, Attack: '1x' is not a valid integer value"},
        {Section::Units, 2, "att", "150", "Clubmen, Attack: 150 is outside 0 to 99"},
        {Section::Units, 2, "att", "99999999999", "Clubmen, Attack: '99999999999' is not a valid integer value"},
        {Section::Leaders, 0, "attack", "2", "Varanians, Attack: 2 is outside -1 to 1"},
        {Section::Units, 2, "name", "Club,men", "Clubmen, Unit: the text holds a comma, which would split its record line"},
        {Section::Units, 2, "name", "Ωmega",
         "Clubmen, Unit: the text holds a character above U+00FF, which the file cannot hold"},
        {Section::Units, 2, "name", ";Clubmen",
         "Clubmen, Unit: the text starts with ';', which would end its section when the file is read again"},
        {Section::Units, 2, "name", "Clubmen of old", "Clubmen, Unit: the text is 14 characters long; the field holds 13"},
        {Section::Units, 2, "domain", "Space", "Clubmen, Domain: 'Space' is not in the list (Ground, Air, Sea)"},
        {Section::Units, 2, "preq", "Warp Drive", "Clubmen, Prereq: 'Warp Drive' is not in the list"},
        {Section::Units, 2, "flags", "0101", "Clubmen, Flags: '0101' is not 15 flags of 0 and 1"},
        {Section::Improvements, 0, "name", "Hut", "Chieftain's Hall, Name: this field is not changed here"},
        {Section::Terrain, 12, "irrigate", "Yes", doc.terrain.names[12] + ", Irrigate: this field is not changed here"},
        {Section::Orders, 1, "key", "ab", "Sentry, Key: the text is 2 characters long; the field holds 1"},
        {Section::Leaders, 0, "isMale", "Both", "Varanians, Default: 'Both' is not in the list (Female, Male)"},
    };
    for (const auto& c : cases) {
        try {
            withCell(doc, c.section, c.row, c.field, c.text);
            ADD_FAILURE() << c.message << ": taken";
        } catch (const CellRefused& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.row, c.row) << c.message;
        }
    }
}

TEST(SectionTable, WhatACellShowsPastesBackAsNoChange)
{
    // Also what the editors could not have typed: a name longer than the
    // field takes, a number beyond its range, a code the game does not know.
    RulesDocument doc = sample();
    doc.units.names[0] = "A name longer than thirteen";
    doc.units.records[0].att = 150;
    doc.units.records[1].preq = AdvIndex("Zzq", doc);
    for (Section section : tableSections()) {
        const SectionTable table(section);
        const std::vector<std::vector<TableCell>> cells = table.cells(doc);
        std::vector<CellText> block;
        for (std::size_t row = 0; row < cells.size(); ++row) {
            for (std::size_t column = 0; column < cells[row].size(); ++column)
                block.push_back({row, column, cells[row][column].text});
        }
        EXPECT_TRUE(table.withCells(doc, block) == doc) << sectionKeyword(section);
    }
}

TEST(SectionTable, LeaderTitlesAreKeptAsTheEditorKeepsThem)
{
    const RulesDocument& doc = sample();
    const std::string monarchy = "/leaders/0/titles/2";
    // Typed back equal to the government's, the pair stays none.
    RulesDocument same = withCell(doc, Section::Leaders, 0, "titles/2/0", "King");
    EXPECT_TRUE(same == doc);
    // One title changed: the leader keeps both, the other as it was shown.
    RulesDocument duke = withCell(doc, Section::Leaders, 0, "titles/2/0", "Duke");
    EXPECT_EQ(fieldText(duke, monarchy + "/0"), "Duke");
    EXPECT_EQ(fieldText(duke, monarchy + "/1"), "Queen");
    // A female title beside an emptied male one would be lost at the next save.
    try {
        withCell(doc, Section::Leaders, 0, "titles/2/0", "");
        ADD_FAILURE() << "an empty male title beside a female one was taken";
    } catch (const CellRefused& e) {
        EXPECT_EQ(std::string(e.what()), "Varanians, Monarchy: a female title needs a male title");
    }
    // A block is judged by the pair it leaves: both emptied is fine, and
    // shows the government's titles again.
    const SectionTable table(Section::Leaders);
    const RulesDocument emptied = table.withCells(
        duke, {{0, columnOf(table, "titles/2/0"), ""}, {0, columnOf(table, "titles/2/1"), ""}});
    EXPECT_EQ(fieldText(emptied, monarchy + "/0"), "");
    EXPECT_EQ(shown(emptied, Section::Leaders, 0, "titles/2/0"), "King");
}

TEST(SectionTable, ABlockWithOneRefusedCellIsRefusedWhole)
{
    const RulesDocument& doc = sample();
    const SectionTable table(Section::Units);
    const std::size_t att = columnOf(table, "att");
    const std::size_t def = columnOf(table, "def");
    const std::vector<CellText> block = {
        {2, att, "4"}, {2, def, "4"}, {3, att, "4"}, {3, def, "x"}, {4, att, "4"},
    };
    try {
        table.withCells(doc, block);
        ADD_FAILURE() << "the block was taken";
    } catch (const CellRefused& e) {
        EXPECT_EQ(e.row, 3u);
        EXPECT_EQ(e.column, def);
        EXPECT_EQ(std::string(e.what()), "Shieldbearers, Defense: 'x' is not a valid integer value");
    }
    // Without the bad cell every cell is set.
    std::vector<CellText> good = block;
    good[3].text = "5";
    const RulesDocument edited = table.withCells(doc, good);
    EXPECT_EQ(edited.units.records[3].def, 5);
    EXPECT_EQ(fieldChanges(doc, edited).size(), 5u);
}

TEST(TsvText, ReadsWhatSpreadsheetsPutOnTheClipboard)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<CsvRow> rows;
    } cases[] = {
        {"a block with the last line break", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF, no last break", "a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"one cell", "42\n", {{"42"}}},
        {"one empty cell", "\n", {{""}}},
        {"empty cells", "\t\t\n", {{"", "", ""}}},
        {"a comma is no separator", "a,b\tc\n", {{"a,b", "c"}}},
        {"a quoted line break and tab", "\"two\nlines\"\t\"a\tb\"\n", {{"two\nlines", "a\tb"}}},
        {"a quote inside an unquoted cell", "5\" gun\tx\n", {{"5\" gun", "x"}}},
        {"doubled quotes in a quoted cell", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"a quote never closed", "\"open\tx\n", {{"open\tx\n"}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTsv(c.text), c.rows) << c.name;
}

TEST(TsvText, WrittenTextReadsBack)
{
    const std::vector<CsvRow> rows = {
        {"plain", "", "with\ttab"}, {"\"quoted\"", "two\nlines", "end"}, {""},
    };
    EXPECT_EQ(tsvText({{"a", "b"}, {"c", "d"}}), "a\tb\nc\td\n");
    EXPECT_EQ(parseTsv(tsvText(rows)), rows);
}
