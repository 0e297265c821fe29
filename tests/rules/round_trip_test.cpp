// Files that must come back from a save as they were read: each case is the
// sample file with one change. It is read, written, read again and compared
// with the first reading; written again it must give the same bytes. What the
// first reading must hold is checked too, so a reader that misreads the file
// consistently in both readings does not pass.
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using namespace rules;

namespace {

const std::string& sampleText()
{
    static const std::string text = runtime::readWholeFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt");
    return text;
}

const RulesDocument& sampleDocument()
{
    static const RulesDocument doc = [] {
        RulesDocument d;
        readRules(sampleText(), d);
        return d;
    }();
    return doc;
}

// The sample with its first occurrence of `from` replaced by `to`.
std::string sampleWith(const std::string& from, const std::string& to)
{
    std::string text = sampleText();
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::invalid_argument("not in the sample: " + from);
    return text.replace(at, from.size(), to);
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

const std::string kFirstLeader = "Aldric,       Brenna,              0, 1, 1, Varanians,";
std::string firstLeaderWithColor(const std::string& color)
{
    return sampleWith(kFirstLeader, "Aldric,       Brenna,              0, " + color + ", 1, Varanians,");
}

struct Case {
    const char* what;
    std::string text;
    std::function<void(const RulesDocument&)> checkFirstReading;
};

// Read, write, read and compare; write again and compare the bytes.
void checkRoundTrip(const Case& c)
{
    RulesDocument first;
    ASSERT_NO_THROW(readRules(c.text, first));
    c.checkFirstReading(first);

    const std::string saved = rulesText(first);
    RulesDocument second;
    ASSERT_NO_THROW(readRules(saved, second));
    EXPECT_TRUE(second == first) << "the saved file reads back to other tables";
    EXPECT_EQ(second.improvements.names, first.improvements.names);
    EXPECT_EQ(second.leaders, first.leaders);
    EXPECT_EQ(second.units.names, first.units.names);
    EXPECT_EQ(rulesText(second), saved) << "saved again it differs";
}

} // namespace

TEST(RoundTrip, ReadWriteReadGivesTheSameTablesAndBytes)
{
    const RulesDocument& sample = sampleDocument();
    const auto improvementsIntact = [&](const char* name) {
        return [&sample, name](const RulesDocument& doc) {
            ASSERT_EQ(doc.improvements.names.size(), sample.improvements.names.size());
            EXPECT_EQ(doc.improvements.names[1], name);
            EXPECT_EQ(doc.improvements.names.back(), sample.improvements.names.back());
        };
    };
    const auto firstLeaderColor = [](std::int32_t color) {
        return [color](const RulesDocument& doc) { EXPECT_EQ(doc.leaders.records[0].color, color); };
    };
    const auto sameTablesAsTheSample = [&sample](const RulesDocument& doc) {
        EXPECT_EQ(doc.cosmic, sample.cosmic);
        EXPECT_EQ(doc.units, sample.units);
        EXPECT_EQ(doc.terrain, sample.terrain);
    };

    const Case cases[] = {
        // An improvement name that starts with "@" or ";" comes from a line that
        // starts with a control character; written at the start of a line it
        // would end the improvement list there.
        {"improvement name starting with @",
         sampleWith("\r\nDrill Yard,", "\r\n\t@Drill Yard,"), improvementsIntact("@Drill Yard")},
        {"improvement name starting with ;",
         sampleWith("\r\nDrill Yard,", "\r\n\x01;Drill Yard,"), improvementsIntact(";Drill Yard")},

        // The leader colour is stored one lower than the file has it.
        {"colour -2147483648", firstLeaderWithColor("-2147483648"), firstLeaderColor(kMin)},
        {"colour $80000000", firstLeaderWithColor("$80000000"), firstLeaderColor(kMin)},
        {"colour -2147483647", firstLeaderWithColor("-2147483647"), firstLeaderColor(kMin)},
        {"colour 2147483647", firstLeaderWithColor("2147483647"), firstLeaderColor(kMax - 1)},
        {"colour $7FFFFFFF", firstLeaderWithColor("$7FFFFFFF"), firstLeaderColor(kMax - 1)},
        {"colour $FFFFFFFF", firstLeaderWithColor("$FFFFFFFF"), firstLeaderColor(-2)},

        // An LF that is not after a CR is part of the line in a CR LF file.
        {"stray LF before CR LF among the cosmic values",
         sampleWith("\r\n3       ;", "\n\r\n3       ;"), sameTablesAsTheSample},
        {"stray LF after CR LF among the cosmic values",
         sampleWith("\r\n3       ;", "\r\n\n3       ;"), sameTablesAsTheSample},
        {"stray LF after CR LF among the units",
         sampleWith("\r\nSappers,", "\r\n\nSappers,"), sameTablesAsTheSample},
        {"stray LF before CR LF among the terrain records",
         sampleWith("; Drt\r\n", "; Drt\n\r\n"), sameTablesAsTheSample},
        {"LF inside a name",
         sampleWith("\r\nSappers,", "\r\nSap\npers,"),
         [](const RulesDocument& doc) { EXPECT_EQ(doc.units.names[1], "Sap\npers"); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        checkRoundTrip(c);
    }
}

// The writer holds the colour within 32 bits for values the reader cannot give
// (an editor may store any number): it writes nothing the reader refuses.
TEST(RoundTrip, ExtremeLeaderColoursAreWrittenAsNumbersTheReaderTakes)
{
    const struct { std::int32_t stored; std::string written; std::int32_t readBack; } cases[] = {
        {kMax, "2147483647", kMax - 1},
        {kMax - 1, "2147483647", kMax - 1},
        {kMin, "-2147483647", kMin},
        {-1, "0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        RulesDocument doc = sampleDocument();
        doc.leaders.records[0].color = c.stored;
        const std::string line = leaderLine(doc.leaders.names[0], doc.leaders.records[0]);
        EXPECT_NE(line.find(", " + c.written + ", 1, Varanians,"), std::string::npos) << line;
        RulesDocument back;
        ASSERT_NO_THROW(readRules(rulesText(doc), back));
        EXPECT_EQ(back.leaders.records[0].color, c.readBack);
    }
}
