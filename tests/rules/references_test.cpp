// Where an advance is used and where a text stands, against references counted
// by hand in the sample rules file.
#include "rules/references.h"
#include "rules/rules_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rules;

namespace {

const RulesDocument& sample()
{
    static const RulesDocument doc = loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", RulesDocument{});
    return doc;
}

std::vector<std::string> pathsOf(const std::vector<FieldPlaceFound>& found)
{
    std::vector<std::string> paths;
    for (const FieldPlaceFound& place : found)
        paths.push_back(place.path);
    return paths;
}

} // namespace

TEST(References, HandCountedInTheSample)
{
    const struct {
        const char* code;
        std::vector<std::string> paths;
    } cases[] = {
        // Bronze Working: two advances, two wonders' improvements, one unit.
        // (records from 0: line minus the section's first record line)
        {"Bro",
         {"/advances/20/preq1", "/advances/39/preq1", "/improvements/39/preq", "/improvements/41/preq",
          "/units/3/preq"}},
        // Flight: two advances, the Colossus's expiry, one unit.
        {"Fli", {"/advances/0/preq1", "/advances/66/preq1", "/wonderExpiry/2", "/units/25/preq"}},
        // Gunpowder: as a second prerequisite and as three units' "Until".
        {"Gun",
         {"/advances/28/preq1", "/advances/42/preq2", "/advances/51/preq1", "/improvements/38/preq",
          "/units/3/until", "/units/7/until", "/units/11/until", "/units/12/preq"}},
    };
    for (const auto& c : cases) {
        const std::optional<AdvanceRef> advance = advanceNamed(sample(), c.code);
        ASSERT_TRUE(advance) << c.code;
        EXPECT_EQ(pathsOf(findReferences(sample(), *advance)), c.paths) << c.code;
    }
}

TEST(References, PlaceNamesSectionRecordAndField)
{
    const std::vector<FieldPlaceFound> found = findReferences(sample(), *advanceNamed(sample(), "Gun"));
    ASSERT_FALSE(found.empty());
    const FieldPlaceFound& until = found[4];
    EXPECT_EQ(until.section, Section::Units);
    EXPECT_EQ(until.record, 3u);
    EXPECT_EQ(until.field, "until");
    EXPECT_EQ(recordNameOf(sample(), until.section, until.record), "Shieldbearers");
    const FieldPlaceFound expiry = findReferences(sample(), *advanceNamed(sample(), "Fli"))[2];
    EXPECT_EQ(expiry.section, Section::WonderExpiry);
    EXPECT_EQ(expiry.field, "");
    EXPECT_EQ(recordNameOf(sample(), expiry.section, expiry.record), "Colossus");
}

TEST(References, AdvanceByCodeOrName)
{
    const struct {
        const char* text;
        std::optional<AdvanceRef> advance;
    } cases[] = {
        {"Bro", 9},
        {"Bronze Working", 9},
        {"bronze working", 9},
        {"bro", std::nullopt},           // codes keep their letter case
        {"Bronze", std::nullopt},        // a name is matched whole
        {"nil", std::nullopt},           // "no advance" is no advance
        {"no", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(advanceNamed(sample(), c.text), c.advance) << c.text;
}

TEST(References, TextIsFoundInNamesAndTitles)
{
    RulesDocument doc = sample();
    doc.leaders.records[3].titles[2].male = "Bronze Lord";
    doc.caravan[4] = "BRONZE";
    doc.units.names[53] = "\xC9lan Bronze";   // Latin-1 capital E acute
    const std::vector<std::string> paths = pathsOf(findText(doc, "bronze"));
    EXPECT_EQ(paths, (std::vector<std::string>{"/advances/8/name", "/units/53/name", "/leaders/3/titles/2/0",
                                               "/caravan/4"}));
    EXPECT_EQ(pathsOf(findText(doc, "\xE9lan")), std::vector<std::string>{"/units/53/name"});
    // The flags are bits, not text.
    EXPECT_TRUE(findText(doc, "000").empty());
    EXPECT_TRUE(findText(doc, "").empty());
}

// A search lists the texts that hold what was typed and, when that names an
// advance by its name or its code, the places that refer to the advance.
TEST(References, ASearchFindsTextsAndWhereTheAdvanceNamedIsUsed)
{
    const std::vector<std::string> flightUsed = {"/advances/0/preq1", "/advances/66/preq1", "/wonderExpiry/2",
                                                 "/units/25/preq"};
    const std::vector<std::string> bronzeUsed = {"/advances/20/preq1", "/advances/39/preq1", "/improvements/39/preq",
                                                 "/improvements/41/preq", "/units/3/preq"};
    const struct {
        const char* text;
        std::vector<std::string> texts;
        std::optional<AdvanceRef> advance;
        std::vector<std::string> references;
    } cases[] = {
        // A name in any letter case; it is also part of two other names.
        {"flight", {"/advances/0/name", "/advances/30/name", "/advances/76/name"}, 31, flightUsed},
        // A code with blanks around it is no text anywhere, but names the advance.
        {" Bro ", {}, 9, bronzeUsed},
        // Part of a name only: a text, no advance.
        {"Bronze", {"/advances/8/name"}, std::nullopt, {}},
        {"", {}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const SearchResults found = searchRules(sample(), c.text);
        EXPECT_EQ(pathsOf(found.texts), c.texts);
        EXPECT_EQ(found.advance, c.advance);
        EXPECT_EQ(pathsOf(found.references), c.references);
    }
}
