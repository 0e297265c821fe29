// A list section as CSV and back: the reader takes what spreadsheets write
// (RFC 4180 quoting, CR LF or LF, a byte order mark), every section of every
// file we hold comes back to the writer's bytes, and each kind of refused cell
// is named by row and column with the document left alone.
#include "rules/csv.h"
#include "rules/field_ranges.h"
#include "rules/rules_csv.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace rules;

namespace {

// The sample rules file. sample() loads it, and it is also the first file the export-and-import
// round trip goes through.
const std::string kSample = std::string(TRE_SAMPLES_DIR) + "/rules.txt";

// Loaded on the first call and kept for the whole run. It is const, so cases that need a change
// make a copy first.
const RulesDocument& sample()
{
    static const RulesDocument doc = loadRulesFile(kSample, RulesDocument{});
    return doc;
}

// The export with one cell replaced: `row` and `column` count from 1 as the
// messages do.
std::string withCell(std::string csv, std::size_t row, std::size_t column, const std::string& cell)
{
    // Row 1 is the header, so row 2, column 1 is rows[1][0], the first record's name. at() throws
    // if a case names a cell past the export, so a mistyped case fails instead of writing
    // elsewhere.
    std::vector<CsvRow> rows = parseCsv(csv);
    rows.at(row - 1).at(column - 1) = cell;
    // Each row is rewritten with csvLine. A cell such as "Pion,eers" is therefore quoted and stays
    // one cell, and the importer refuses it for its content, not for the table's shape.
    std::string out;
    for (const CsvRow& r : rows)
        out += csvLine(r);
    return out;
}

} // namespace

// Cells come back without quotes, and the byte order mark is dropped. An empty text gives no rows
// at all, while a blank line gives one row of one empty cell.
TEST(CsvText, ReadsWhatSpreadsheetsWrite)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<CsvRow> rows;
    } cases[] = {
        {"CR LF lines", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"LF lines, no final break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"quoted comma and quote", "\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"x,y", "say \"hi\""}}},
        {"line break inside quotes", "\"two\r\nlines\",z\r\n", {{"two\r\nlines", "z"}}},
        {"empty cells", ",,\r\n", {{"", "", ""}}},
        {"an empty row of one column", "name\r\n\"\"\r\nx\r\n", {{"name"}, {""}, {"x"}}},
        {"an empty unquoted row", "name\r\n\r\nx\r\n", {{"name"}, {""}, {"x"}}},
        {"byte order mark", "\xEF\xBB\xBFname\r\n", {{"name"}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCsv(c.text), c.rows) << c.name;
}

// Places count from 1. The cases are a quote never closed, a character after a closing quote, and
// a quote inside an unquoted cell, which the tab-separated reader keeps as text but this reader
// refuses.
TEST(CsvText, RefusesMalformedQuotingWithItsPlace)
{
    const struct {
        std::string text;
        std::size_t row;
        std::size_t column;
    } cases[] = {
        {"a,\"open\r\n", 1, 2},
        {"a,b\r\nc,\"x\"y\r\n", 2, 2},
        {"a,b\r\nc,d\"e\r\n", 2, 2},
    };
    for (const auto& c : cases) {
        try {
            parseCsv(c.text);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run after one is taken.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const CsvSyntaxError& e) {
            EXPECT_EQ(e.row, c.row) << c.text;
            EXPECT_EQ(e.column, c.column) << c.text;
        }
    }
}

TEST(CsvText, WritesCellsThatReadBackTheSame)
{
    // Commas, doubled quotes, a CR LF inside a cell, an empty cell and surrounding blanks must all
    // survive csvLine and parseCsv unchanged.
    const CsvRow row{"plain", "with,comma", "with \"quote\"", "two\r\nlines", "", " blank "};
    EXPECT_EQ(parseCsv(csvLine(row)), std::vector<CsvRow>{row});
    // A lone empty cell is written quoted, so its line is not blank; read back it gives the same
    // single empty cell as the blank line above.
    EXPECT_EQ(csvLine({""}), "\"\"\r\n");
}

// The column names are the field paths used in the dump.
TEST(SectionCsv, HeaderIsTheDumpsFieldNames)
{
    EXPECT_EQ(csvColumns(Section::Improvements), (std::vector<std::string>{"name", "cost", "upkeep", "preq"}));
    EXPECT_EQ(csvColumns(Section::Caravan), std::vector<std::string>{"name"});
    EXPECT_EQ(csvColumns(Section::Orders), (std::vector<std::string>{"name", "key"}));
    const std::vector<std::string> leaders = csvColumns(Section::Leaders);
    // Ten plain leader fields, then a male and a female title for each of seven governments: 10 +
    // 7 × 2 = 24, from titles/0/0 at index 10 to titles/6/1 at index 23.
    ASSERT_EQ(leaders.size(), 10u + 14u);
    EXPECT_EQ(leaders[10], "titles/0/0");
    EXPECT_EQ(leaders[23], "titles/6/1");
    // The cosmic values and the wonder expiries have no CSV section, so their keys give no
    // section.
    EXPECT_FALSE(csvSectionOfKey("cosmic"));
    EXPECT_FALSE(csvSectionOfKey("wonderExpiry"));
    EXPECT_EQ(csvSectionOfKey("units"), Section::Units);
}

TEST(SectionCsv, CellsAreWhatTheFileWrites)
{
    RulesDocument doc = sample();
    // The colour is stored one lower than the file writes it, so 6 must be exported as 7.
    doc.leaders.records[0].color = 6;                // written as 7
    doc.terrain.records[0].irrigate = 0;             // "yes"
    doc.terrain.records[0].mine = 1;                 // "no"
    doc.terrain.records[0].transform = 0;            // "no"
    doc.units.names[0] = "Pi\xE9" "ton";             // Latin-1 é
    // Index 1 is the first record, because index 0 is the header row.
    const std::vector<CsvRow> terrain = parseCsv(exportSectionCsv(doc, Section::Terrain));
    EXPECT_EQ(terrain[1][6], "yes");
    EXPECT_EQ(terrain[1][10], "no");
    EXPECT_EQ(terrain[1][14], "no");
    // The special resources have no change fields in the file.
    EXPECT_EQ(terrain[12][6], "");
    const std::vector<CsvRow> leaders = parseCsv(exportSectionCsv(doc, Section::Leaders));
    EXPECT_EQ(leaders[1][3], "7");
    const std::vector<CsvRow> units = parseCsv(exportSectionCsv(doc, Section::Units));
    // The Latin-1 é stored as byte E9 is exported as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(units[1][0], "Pi\xC3\xA9ton");
    // The flags are exported as 15 characters.
    EXPECT_EQ(units[1][13].size(), 15u);
}

TEST(SectionCsv, ExportThenImportGivesTheBytesOfResave)
{
    // Besides the sample, every file in the fuzz corpus directory is tried.
    std::vector<fs::path> files{kSample};
    for (const auto& entry : fs::directory_iterator(TRE_FUZZ_CORPUS_DIR))
        files.push_back(entry.path());
    for (const fs::path& file : files) {
        RulesDocument doc;
        try {
            doc = loadRulesFile(file.string(), RulesDocument{});
        } catch (const std::exception&) {
            continue; // a file the reader refuses has nothing to export
        }
        // Each import is compared with this resave of the document, not with the file on disk, so
        // only what export and import change is counted.
        const std::string resaved = rulesText(doc);
        for (std::string_view key : csvSectionKeys()) {
            // The test relies on every listed key mapping to a section.
            const Section section = *csvSectionOfKey(key);
            try {
                const RulesDocument back = importSectionCsv(doc, section, exportSectionCsv(doc, section));
                EXPECT_TRUE(rulesText(back) == resaved) << file << " " << key;
            } catch (const CsvImportError& e) {
                ADD_FAILURE() << file << " " << key << ": " << e.what();
            }
        }
    }
}

TEST(SectionCsv, ColumnsInAnyOrder)
{
    // Columns are matched by their header names, not by position.
    const std::string csv = "preq,upkeep,cost,name\r\nBro,1,2,Hut\r\n";
    const RulesDocument doc = importSectionCsv(sample(), Section::Improvements, csv);
    // The import replaces the whole list, so one data row leaves one improvement.
    ASSERT_EQ(doc.improvements.names.size(), 1u);
    EXPECT_EQ(doc.improvements.names[0], "Hut");
    EXPECT_EQ(doc.improvements.records[0].cost, 2);
    EXPECT_EQ(doc.improvements.records[0].upkeep, 1);
    // The code "Bro" is stored as advance index 9.
    EXPECT_EQ(doc.improvements.records[0].preq, 9);
}

TEST(SectionCsv, RefusedCellsAreNamedByRowAndColumn)
{
    // Each case below changes one cell of the sample's own export. Its row and column count from
    // 1, with the header as row 1.
    const std::string units = exportSectionCsv(sample(), Section::Units);
    const std::string terrain = exportSectionCsv(sample(), Section::Terrain);
    const std::string leaders = exportSectionCsv(sample(), Section::Leaders);
    const std::string orders = exportSectionCsv(sample(), Section::Orders);
    const struct {
        const char* name;
        Section section;
        std::string csv;
        std::size_t row;
        std::size_t column;
        std::string message;
    } cases[] = {
        {"comma in a name", Section::Units, withCell(units, 2, 1, "Pion,eers"), 2, 1, "comma"},
        {"character above U+00FF", Section::Units, withCell(units, 5, 1, "Pione\xE2\x82\xAC"), 5, 1, "U+00FF"},
        {"bytes that are not UTF-8", Section::Units, withCell(units, 5, 1, "Pi\xE9"), 5, 1, "not UTF-8"},
        {"not a number", Section::Units, withCell(units, 3, 6, "4a"), 3, 6, "not a whole number"},
        {"number beyond 32 bits", Section::Units, withCell(units, 3, 6, "2147483648"), 3, 6, "not a whole number"},
        {"unknown advance code", Section::Units, withCell(units, 4, 13, "Xyz"), 4, 13, "no advance code"},
        {"an advance's name for its code", Section::Units, withCell(units, 4, 2, "Gunpowder"), 4, 2, "no advance code"},
        {"flags longer than the field", Section::Units, withCell(units, 2, 14, "0000000000000001"), 2, 14,
         "field holds 15"},
        {"terrain keyword", Section::Terrain, withCell(terrain, 2, 7, "Sea"), 2, 7, "no terrain keyword"},
        {"change field of a special resource", Section::Terrain, withCell(terrain, 14, 15, "Drt"), 14, 15,
         "must be empty"},
        {"boolean", Section::Leaders, withCell(leaders, 3, 3, "1"), 3, 3, "neither true nor false"},
        {"title longer than 23", Section::Leaders, withCell(leaders, 2, 7, std::string(24, 'x')), 2, 7,
         "field holds 23"},
        {"female title without a male one", Section::Leaders, withCell(leaders, 2, 12, "Queen"), 2, 12,
         "a female title needs a male title"},
        {"two key letters", Section::Orders, withCell(orders, 2, 2, "ab"), 2, 2, "more than one letter"},
        {"unclosed quote", Section::Orders, orders + "\"x,y\r\n", 13, 1, "no closing quote"},
    };
    for (const auto& c : cases) {
        try {
            importSectionCsv(sample(), c.section, c.csv);
            ADD_FAILURE() << c.name << ": taken";
        } catch (const CsvImportError& e) {
            // Exactly one refusal is expected per case; its message is checked by substring.
            ASSERT_EQ(e.refusals.size(), 1u) << c.name << ": " << e.what();
            EXPECT_EQ(e.refusals[0].row, c.row) << c.name;
            EXPECT_EQ(e.refusals[0].column, c.column) << c.name;
            EXPECT_NE(e.refusals[0].message.find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(SectionCsv, EveryRefusedCellIsListed)
{
    // Two bad cells in different rows: the import lists both instead of stopping at the first, and
    // the second refusal is the later row, 9.
    std::string units = exportSectionCsv(sample(), Section::Units);
    units = withCell(units, 2, 1, "a,b");
    units = withCell(units, 9, 5, "x");
    try {
        importSectionCsv(sample(), Section::Units, units);
        FAIL() << "taken";
    } catch (const CsvImportError& e) {
        ASSERT_EQ(e.refusals.size(), 2u);
        EXPECT_EQ(e.refusals[1].row, 9u);
        EXPECT_EQ(e.refusals[1].column, 5u);
    }
}

TEST(SectionCsv, RefusesTablesOfTheWrongShape)
{
    const std::string units = exportSectionCsv(sample(), Section::Units);
    // The header line is everything up to and including the first CR LF.
    const std::string header = units.substr(0, units.find("\r\n") + 2);
    const std::string body = units.substr(header.size());
    const struct {
        const char* name;
        Section section;
        std::string csv;
        std::string message;
    } cases[] = {
        {"missing column", Section::Improvements, "name,cost,upkeep\r\nHut,1,1\r\n", "column 'preq' is missing"},
        {"unknown column", Section::Improvements, "name,cost,upkeep,preq,colour\r\nHut,1,1,nil,2\r\n",
         "unknown column 'colour'"},
        {"repeated column", Section::Improvements, "name,cost,upkeep,preq,cost\r\nHut,1,1,nil,2\r\n",
         "'cost' comes twice"},
        {"a row short", Section::Units, header + body.substr(0, body.rfind("\r\n", body.size() - 3) + 2),
         "53 records; the section has 54"},
        {"a row too many", Section::Units, units + body.substr(0, body.find("\r\n") + 2),
         "55 records; the section has 54"},
        {"more advances than the table holds", Section::Advances,
         [] {
             std::string csv = "name,aiValue,modifier,preq1,preq2,epoch,category\r\n";
             // 101 advances, one more than the table holds.
             for (int i = 0; i < 101; ++i)
                 csv += "A,1,0,nil,nil,0,0\r\n";
             return csv;
         }(),
         "at most 100"},
        {"a row with a cell too few", Section::Improvements, "name,cost,upkeep,preq\r\nHut,1,1\r\n", "has 3 cells"},
        {"no header", Section::Caravan, "", "no header"},
    };
    for (const auto& c : cases) {
        try {
            importSectionCsv(sample(), c.section, c.csv);
            ADD_FAILURE() << c.name << ": taken";
        } catch (const CsvImportError& e) {
            // These refusals concern the table as a whole, not a cell, so no per-cell refusal is
            // listed and the message is read from what().
            EXPECT_TRUE(e.refusals.empty()) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// The editors, the check and the tables take their lists from the field
// description: a list must have an entry for every value its range allows.
TEST(FieldDescription, ChoiceListsCoverTheirRange)
{
    // Every section column whose range is a choice must list one entry per value from 0 to max,
    // that is max + 1 entries.
    for (std::string_view key : csvSectionKeys()) {
        const Section section = *csvSectionOfKey(key);
        for (const std::string& column : csvColumns(section)) {
            const FieldRange* range = fieldRange(section, column);
            if (range == nullptr || range->kind != FieldRange::Kind::Choice)
                continue;
            EXPECT_EQ(choiceEntries(*range).size(), static_cast<std::size_t>(range->max) + 1) << key << " " << column;
        }
    }
    // The advances' prerequisite list has one more entry than the other advance lists; its last
    // entry is "Not used".
    const struct {
        Section section;
        const char* field;
        std::size_t entries;
        const char* first;
        const char* last;
    } lists[] = {
        {Section::Advances, "preq1", 95, "No Prerequisite", "Not used"},
        {Section::Improvements, "preq", 94, "No Prerequisite", "User Def Tech C"},
        {Section::WonderExpiry, "expiry", 94, "Does Not Expire", "User Def Tech C"},
        {Section::Units, "until", 94, "Does Not Expire", "User Def Tech C"},
        {Section::Terrain, "transform", 12, "No", "Ocean"},
        {Section::Leaders, "color", 7, "White", "Purple"},
    };
    for (const auto& l : lists) {
        const std::vector<std::string_view> entries = choiceEntries(rangeOf(l.section, l.field));
        ASSERT_EQ(entries.size(), l.entries) << l.field;
        EXPECT_EQ(entries.front(), l.first) << l.field;
        EXPECT_EQ(entries.back(), l.last) << l.field;
    }
}
