// The sample rules file in samples/: complete, in full counts, and exactly
// what the generator writes with the current writer.
#include "rules/rules_writer.h"
#include "runtime/file_io.h"
#include "sample_document.h"
#include "writer_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace rules;
using namespace testsupport;

namespace {

// The folder comes from the TRE_SAMPLES_DIR macro, which must expand to a string literal at
// compile time; every test below reads this same committed file.
const std::string kSamplePath = std::string(TRE_SAMPLES_DIR) + "/rules.txt";

} // namespace

// Compares the whole file byte for byte with what rulesText makes of the sample document. Because
// the == sits inside EXPECT_TRUE, a failure prints only the path, not both complete texts.
TEST(WriterSample, CommittedFileIsWhatTheGeneratorWrites)
{
    // After a change to the writer or the sample content, run
    // make-sample-rules in samples/ and commit the new rules.txt.
    EXPECT_TRUE(runtime::readWholeFile(kSamplePath) == rulesText(samples::makeSampleDocument()))
        << kSamplePath << " is out of date";
}

TEST(WriterSample, HasEverySectionWithItsFullRecordCount)
{
    // splitLines also fails the test when bytes follow the last CR LF, so a missing final line end
    // is caught here as well as in the byte comparison.
    const auto lines = splitLines(runtime::readWholeFile(kSamplePath));
    // compareLayout returns an empty string on agreement, so a failure prints the step and line of
    // the first difference.
    EXPECT_EQ(compareLayout(lines, expectedLayout(kFullCounts)), "");
}

// Checks that the sample content stays inside the value ranges and table sizes the writer's
// columns expect.
TEST(WriterSample, ContentFitsTheTables)
{
    const RulesDocument doc = samples::makeSampleDocument();

    // ASSERT rather than EXPECT, so the loops below never index past a short names or records
    // table.
    ASSERT_EQ(doc.advances.names.size(), 93u);
    for (std::size_t i = 0; i < 93; ++i)
        EXPECT_EQ(doc.advances.names[i], AdvanceNames[i]) << "advance " << i + 1;
    for (std::size_t i = 0; i < 93; ++i) {
        const Advance& a = doc.advances.records[i];
        // Both prerequisites must lie between 0 and kAdvanceNever, and neither may be the
        // advance's own one-based number i + 1; for example, record 3 may not list reference 3.
        for (AdvanceRef p : {a.preq1, a.preq2})
            EXPECT_TRUE(p >= 0 && p <= kAdvanceNever && p != static_cast<AdvanceRef>(i + 1)) << "advance " << i + 1;
        EXPECT_TRUE(a.epoch >= 0 && a.epoch <= 3 && a.category >= 0 && a.category <= 4) << "advance " << i + 1;
    }

    ASSERT_EQ(doc.improvements.names.size(), 67u);
    // The wonders are the kWonderCount improvements stored from index 39 onward, in the order of
    // WonderNames.
    for (std::size_t w = 0; w < kWonderCount; ++w)
        EXPECT_EQ(doc.improvements.names[39 + w], WonderNames[w]);
    // The set collapses repeated names, so a size below 67 means two improvements share a name.
    const std::set<std::string> improvementNames(doc.improvements.names.begin(), doc.improvements.names.end());
    EXPECT_EQ(improvementNames.size(), 67u) << "improvement names repeat";

    ASSERT_EQ(doc.units.names.size(), 54u);
    for (std::size_t i = 0; i < 54; ++i) {
        const UnitType& u = doc.units.records[i];
        // Only the last three units, indices 51 to 53, may have kAdvanceNever as their
        // prerequisite, and each of them must.
        EXPECT_EQ(u.preq == kAdvanceNever, i >= 51) << "unit " << i + 1 << ": only the extra units are never available";
        EXPECT_TRUE(u.domain >= 0 && u.domain <= 2 && u.role >= 0 && u.role <= 7) << "unit " << i + 1;
        EXPECT_EQ(u.flags.size(), 15u) << "unit " << i + 1;
        // Each unit must have exactly 15 flag characters, and every one must be 0 or 1.
        EXPECT_EQ(u.flags.str().find_first_not_of("01"), std::string::npos) << "unit " << i + 1;
    }

    ASSERT_EQ(doc.terrain.names.size(), 33u);
    const char* base[] = {"Desert", "Plains", "Grassland", "Forest", "Hills", "Mountains",
                          "Tundra", "Glacier", "Swamp", "Jungle", "Ocean"};
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(doc.terrain.names[i], base[i]);
        const Terrain& t = doc.terrain.records[i];
        // Irrigate and mine stay within 0 to 12 and transform within 0 to 11, the values that the
        // terrain line tests show written as keywords and not left empty.
        EXPECT_TRUE(t.irrigate >= 0 && t.irrigate <= 12 && t.mine >= 0 && t.mine <= 12) << base[i];
        EXPECT_TRUE(t.transform >= 0 && t.transform <= 11) << base[i];
    }

    ASSERT_EQ(doc.governments.names,
              (std::vector<std::string>{"Anarchy", "Despotism", "Monarchy", "Communism", "Fundamentalism",
                                        "Republic", "Democracy"}));
    ASSERT_EQ(doc.leaders.names.size(), 21u);
    const auto& leaders = doc.leaders.records;
    // At least one female leader and at least one title pair for government index 2 are required,
    // so the sample exercises both the female flag and the title triples.
    EXPECT_TRUE(std::any_of(leaders.begin(), leaders.end(), [](const Leader& l) { return !l.isMale; }));
    EXPECT_TRUE(std::any_of(leaders.begin(), leaders.end(),
                            [](const Leader& l) { return !l.titles[2].male.empty(); }));
    for (const Leader& l : leaders)
        EXPECT_TRUE(l.color >= 0 && l.color <= 6 && l.style >= 0 && l.style <= 3) << l.leader.str();

    EXPECT_EQ(doc.caravan.size(), 16u);
    ASSERT_EQ(doc.orders.names.size(), 11u);
    // Every order key must be an upper-case letter; a blank or NUL key would be written as an
    // empty field.
    for (char key : doc.orders.keys)
        EXPECT_TRUE(key >= 'A' && key <= 'Z');
    EXPECT_EQ(doc.difficulty.size(), 6u);
    EXPECT_EQ(doc.attitudes.size(), 9u);
}

TEST(WriterSample, EveryRecordLineHasTheFieldsTheReaderTakes)
{
    const RulesDocument doc = samples::makeSampleDocument();
    const auto lines = splitLines(runtime::readWholeFile(kSamplePath));
    // Finds the keyword line and cuts the next count lines into fields the way the reader does. It
    // stops early at the end of the file, and the size check then reports the shortfall.
    auto recordsOf = [&](const std::string& keyword, std::size_t count) {
        auto it = std::find(lines.begin(), lines.end(), keyword);
        EXPECT_NE(it, lines.end()) << keyword;
        std::vector<std::vector<std::string>> records;
        // The test lines.end() - it > k keeps it + k inside the vector. When the keyword is
        // missing, it equals end and the loop takes nothing.
        for (std::size_t k = 1; k <= count && static_cast<std::size_t>(lines.end() - it) > k; ++k)
            records.push_back(readerFields(*(it + static_cast<std::ptrdiff_t>(k))));
        EXPECT_EQ(records.size(), count) << keyword;
        return records;
    };

    const auto advances = recordsOf("@CIVILIZE", 93);
    for (std::size_t i = 0; i < advances.size(); ++i) {
        // The trailing comment stays in the seventh field, because readerFields cuts only at
        // commas; fields 3 and 4 are the prerequisite codes.
        ASSERT_EQ(advances[i].size(), 7u) << "advance " << i + 1;
        EXPECT_EQ(advances[i][0], doc.advances.names[i]);
        EXPECT_EQ(advances[i][3], AdvanceCodes[static_cast<std::size_t>(doc.advances.records[i].preq1)]);
        EXPECT_EQ(advances[i][4], AdvanceCodes[static_cast<std::size_t>(doc.advances.records[i].preq2)]);
    }
    // An improvement line ends with a comma, which gives no empty field, so four fields remain:
    // name, two numbers and the code.
    for (const auto& fields : recordsOf("@IMPROVE", 67))
        EXPECT_EQ(fields.size(), 4u) << (fields.empty() ? std::string("an empty line") : fields[0]);
    for (const auto& fields : recordsOf("@ENDWONDER", 28))
        EXPECT_EQ(fields.size(), 2u) << (fields.empty() ? std::string("an empty line") : fields[0]);
    // Unit lines are cut at every comma without trimming the line first.
    auto it = std::find(lines.begin(), lines.end(), "@UNITS");
    ASSERT_LT(it + 54, lines.end());
    for (std::size_t i = 0; i < 54; ++i) {
        const std::string& line = *(it + 1 + static_cast<std::ptrdiff_t>(i));
        // 13 commas make 14 fields; the name is the text before the first comma and the flags are
        // the text after the last.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 13) << line;
        EXPECT_EQ(trim(line.substr(0, line.find(','))), doc.units.names[i]);
        EXPECT_EQ(trim(line.substr(line.rfind(',') + 1)), doc.units.records[i].flags.str());
    }
    const auto terrain = recordsOf("@TERRAIN", 33);
    for (std::size_t i = 0; i < terrain.size(); ++i)
        EXPECT_EQ(terrain[i].size(), i < 11 ? 16u : 6u) << "terrain " << i + 1;
    for (const auto& fields : recordsOf("@GOVERNMENTS", 7))
        EXPECT_EQ(fields.size(), 3u) << (fields.empty() ? std::string("an empty line") : fields[0]);
    const auto leaders = recordsOf("@LEADERS", 21);
    for (std::size_t i = 0; i < leaders.size(); ++i) {
        // Only pairs with a male title are written, each as a triple, so the field count is 10
        // plus 3 per such pair.
        std::size_t pairs = 0;
        for (const TitlePair& pair : doc.leaders.records[i].titles)
            pairs += pair.male.empty() ? 0 : 1;
        EXPECT_EQ(leaders[i].size(), 10 + 3 * pairs) << "leader " << i + 1;
        // Field 5 of a leader line is the nation name kept in leaders.names.
        EXPECT_EQ(leaders[i][5], doc.leaders.names[i]);
    }
    for (const auto& fields : recordsOf("@CARAVAN", 16))
        EXPECT_EQ(fields.size(), 1u);
    const auto orders = recordsOf("@ORDERS", 11);
    for (std::size_t i = 0; i < orders.size(); ++i) {
        ASSERT_EQ(orders[i].size(), 2u);
        EXPECT_EQ(orders[i][1], std::string(1, doc.orders.keys[i]));
    }
    for (const auto& fields : recordsOf("@DIFFICULTY", 6))
        EXPECT_EQ(fields.size(), 1u);
    for (const auto& fields : recordsOf("@ATTITUDES", 9))
        EXPECT_EQ(fields.size(), 1u);
}
