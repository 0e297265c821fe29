// The three-way merge: which side's value each field takes, what conflicts,
// and that settling conflicts for their side gives what merging the other
// way round keeps.
#include "rules/field_changes.h"
#include "rules/field_labels.h"
#include "rules/rules_merge.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rules;

// The shared base for every merge, loaded once and copied into each side.
const RulesDocument& sample()
{
    static const RulesDocument doc =
        loadRulesFile((std::filesystem::path(TRE_SAMPLES_DIR) / "rules.txt").string(), RulesDocument{});
    return doc;
}

using Edit = std::function<void(RulesDocument&)>;

// Leaves a side equal to the base, for cases where only one side changes.
void nothing(RulesDocument&) {}

// Collects conflict paths in their reported order, so the comparison also checks the order.
std::vector<std::string> pathsOf(const std::vector<MergeConflict>& conflicts)
{
    std::vector<std::string> paths;
    for (const MergeConflict& c : conflicts)
        paths.push_back(c.path);
    return paths;
}

// `merged` lists values the merge must hold. `conflicts` lists the conflicting paths in order.
// `theirsTaken` lists values after taking their side in every conflict.
struct MergeCase {
    const char* what;
    Edit ours;
    Edit theirs;
    std::vector<std::pair<std::string, std::string>> merged;   // path, value in the merge
    std::vector<std::string> conflicts;
    std::vector<std::pair<std::string, std::string>> theirsTaken; // values after taking theirs
};

// Pushes the name first so the advance count grows, then fills the record at the new last index.
void addAdvance(RulesDocument& d, const char* name, std::int32_t aiValue)
{
    d.advances.names.push_back(name);
    d.advances.records[d.advances.names.size() - 1] = {aiValue, 0, 0, 0, 1, 2};
}

TEST(RulesMerge, TakesEachSidesChangesAndKeepsOursInConflicts)
{
    // The sample holds 93 advances and 67 improvements. Adding one advance gives "/advances" 94
    // with the new name at index 93. Where the two sides disagree, the merge keeps ours.
    const std::vector<MergeCase> cases = {
        {"ours only", [](RulesDocument& d) { d.units.records[0].att = 3; }, nothing,
         {{"/units/0/att", "3"}}, {}, {}},
        {"theirs only", nothing, [](RulesDocument& d) { d.units.records[0].att = 2; },
         {{"/units/0/att", "2"}}, {}, {}},
        {"different fields of the same unit", [](RulesDocument& d) { d.units.records[0].att = 3; },
         [](RulesDocument& d) { d.units.records[0].cost = 9; },
         {{"/units/0/att", "3"}, {"/units/0/cost", "9"}}, {}, {}},
        {"both the same", [](RulesDocument& d) { d.units.records[0].att = 5; },
         [](RulesDocument& d) { d.units.records[0].att = 5; }, {{"/units/0/att", "5"}}, {}, {}},
        {"both different", [](RulesDocument& d) { d.units.records[0].att = 3; },
         [](RulesDocument& d) { d.units.records[0].att = 2; },
         {{"/units/0/att", "3"}}, {"/units/0/att"}, {{"/units/0/att", "2"}}},
        {"a unit's flags", [](RulesDocument& d) { d.units.records[4].flags = UnitFlags("000000000000001"); },
         [](RulesDocument& d) { d.units.records[4].flags = UnitFlags("100000000000000"); },
         {{"/units/4/flags", "000000000000001"}}, {"/units/4/flags"}, {{"/units/4/flags", "100000000000000"}}},
        {"a rename against a change", [](RulesDocument& d) { d.units.names[2] = "Spearmen"; },
         [](RulesDocument& d) { d.units.records[2].def = 4; },
         {{"/units/2/name", "Spearmen"}, {"/units/2/def", "4"}}, {}, {}},
        {"cosmic values", [](RulesDocument& d) { d.cosmic[0] = 5; d.cosmic[3] = 40; },
         [](RulesDocument& d) { d.cosmic[1] = 7; d.cosmic[3] = 30; },
         {{"/cosmic/0", "5"}, {"/cosmic/1", "7"}, {"/cosmic/3", "40"}}, {"/cosmic/3"}, {{"/cosmic/3", "30"}}},
        {"terrain and governments", [](RulesDocument& d) { d.terrain.records[12].food = 4; },
         [](RulesDocument& d) { d.terrain.records[1].transform = 3; d.governments.records[2].maleTitle = Title("Rex"); },
         {{"/terrain/12/food", "4"}, {"/terrain/1/transform", "3"}, {"/governments/2/maleTitle", "Rex"}}, {}, {}},
        {"wonder expiry by code", [](RulesDocument& d) { d.wonderExpiry[3] = AdvIndex("Bro", d); },
         [](RulesDocument& d) { d.wonderExpiry[3] = AdvIndex("no", d); },
         {{"/wonderExpiry/3", "Bro"}}, {"/wonderExpiry/3"}, {{"/wonderExpiry/3", "no"}}},
        {"leaders' titles", [](RulesDocument& d) { d.leaders.records[1].titles[2] = {Title("Doge"), Title("Dogaressa")}; },
         [](RulesDocument& d) { d.leaders.records[1].titles[2].male = Title("Duke"); d.leaders.records[1].titles[4].male = Title("Khan"); },
         {{"/leaders/1/titles/2/0", "Doge"}, {"/leaders/1/titles/2/1", "Dogaressa"}, {"/leaders/1/titles/4/0", "Khan"}},
         {"/leaders/1/titles/2/0"}, {{"/leaders/1/titles/2/0", "Duke"}, {"/leaders/1/titles/2/1", "Dogaressa"}}},
        {"text lists and key letters", [](RulesDocument& d) { d.caravan[3] = "Spice"; d.orders.keys[2] = 'q'; },
         [](RulesDocument& d) { d.difficulty[0] = "Easy"; d.attitudes[8] = "Calm"; d.caravan[3] = "Silk"; },
         {{"/caravan/3", "Spice"}, {"/difficulty/0", "Easy"}, {"/attitudes/8", "Calm"}, {"/orders/2/key", "q"}},
         {"/caravan/3"}, {{"/caravan/3", "Silk"}}},
        // Each file numbers its unknown codes itself; the merge goes by text.
        {"unknown codes on different fields", [](RulesDocument& d) { d.units.records[5].preq = AdvIndex("Xyz", d); },
         [](RulesDocument& d) { d.units.records[9].preq = AdvIndex("Abc", d); },
         {{"/units/5/preq", "Xyz"}, {"/units/9/preq", "Abc"}}, {}, {}},
        {"the same unknown code numbered otherwise",
         [](RulesDocument& d) { d.units.records[1].until = AdvIndex("Qqq", d); d.units.records[5].preq = AdvIndex("Xyz", d); },
         [](RulesDocument& d) { d.units.records[5].preq = AdvIndex("Xyz", d); },
         {{"/units/5/preq", "Xyz"}, {"/units/1/until", "Qqq"}}, {}, {}},
        {"different unknown codes", [](RulesDocument& d) { d.improvements.records[3].preq = AdvIndex("Xyz", d); },
         [](RulesDocument& d) { d.improvements.records[3].preq = AdvIndex("Abc", d); },
         {{"/improvements/3/preq", "Xyz"}}, {"/improvements/3/preq"}, {{"/improvements/3/preq", "Abc"}}},
        {"an advance added on one side", nothing, [](RulesDocument& d) { addAdvance(d, "Alchemy", 6); },
         {{"/advances", "94"}, {"/advances/93/name", "Alchemy"}, {"/advances/93/aiValue", "6"}}, {}, {}},
        {"the same advance added on both", [](RulesDocument& d) { addAdvance(d, "Alchemy", 6); },
         [](RulesDocument& d) { addAdvance(d, "Alchemy", 6); d.advances.records[0].aiValue = 9; },
         {{"/advances", "94"}, {"/advances/93/name", "Alchemy"}, {"/advances/0/aiValue", "9"}}, {}, {}},
        {"different advances added in the same place", [](RulesDocument& d) { addAdvance(d, "Alchemy", 6); },
         [](RulesDocument& d) { addAdvance(d, "Optics", 6); },
         {{"/advances", "94"}, {"/advances/93/name", "Alchemy"}}, {"/advances/93/name"},
         {{"/advances/93/name", "Optics"}}},
        {"one advance added against two", [](RulesDocument& d) { addAdvance(d, "Alchemy", 6); },
         [](RulesDocument& d) { addAdvance(d, "Alchemy", 6); addAdvance(d, "Optics", 3); },
         {{"/advances", "94"}, {"/advances/93/name", "Alchemy"}}, {"/advances"},
         {{"/advances", "95"}, {"/advances/94/name", "Optics"}, {"/advances/94/aiValue", "3"}}},
        {"improvements removed on one side", [](RulesDocument& d) { d.improvements.names.resize(60); },
         [](RulesDocument& d) { d.improvements.records[2].cost = 11; },
         {{"/improvements", "60"}, {"/improvements/2/cost", "11"}}, {}, {}},
        // Dropping the record would lose their change unseen.
        {"an improvement removed against one changed", [](RulesDocument& d) { d.improvements.names.resize(60); },
         [](RulesDocument& d) { d.improvements.records[64].upkeep = 7; },
         {{"/improvements", "60"}}, {"/improvements"},
         {{"/improvements", "67"}, {"/improvements/64/upkeep", "7"}, {"/improvements/66/name", fieldText(sample(), "/improvements/66/name")}}},
        {"an improvement changed against one removed", [](RulesDocument& d) { d.improvements.records[64].upkeep = 7; },
         [](RulesDocument& d) { d.improvements.names.resize(60); },
         {{"/improvements", "67"}, {"/improvements/64/upkeep", "7"}, {"/improvements/66/name", fieldText(sample(), "/improvements/66/name")}},
         {"/improvements"}, {{"/improvements", "60"}}},
        {"removed on both", [](RulesDocument& d) { d.advances.names.resize(90); },
         [](RulesDocument& d) { d.advances.names.resize(90); d.advances.records[1].epoch = 3; },
         {{"/advances", "90"}, {"/advances/1/epoch", "3"}}, {}, {}},
    };
    // Each side starts as its own copy of the sample, so the two edits never see each other.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        RulesDocument ours = sample();
        c.ours(ours);
        RulesDocument theirs = sample();
        c.theirs(theirs);
        MergeResult result = mergeRules(sample(), ours, theirs);
        for (const auto& [path, value] : c.merged)
            EXPECT_EQ(fieldText(result.merged, path), value) << path;
        // Conflicts are compared as an ordered list of paths, so an extra conflict or a different
        // order fails.
        EXPECT_EQ(pathsOf(result.conflicts), c.conflicts);
        // Written and read back, the merge is still what it was.
        RulesDocument reread;
        // Written and read back, the merged document must give the same text, so the merge builds
        // nothing the writer cannot express.
        readRules(rulesText(result.merged), reread);
        EXPECT_EQ(rulesText(reread), rulesText(result.merged));

        // Saved before any conflict is settled, so taking theirs can be undone and compared with
        // it.
        const std::string keptOurs = rulesText(result.merged);
        for (const MergeConflict& conflict : result.conflicts)
            takeTheirs(result.merged, conflict);
        for (const auto& [path, value] : c.theirsTaken)
            EXPECT_EQ(fieldText(result.merged, path), value) << path;
        // Taking theirs everywhere is what the merge the other way round keeps.
        EXPECT_EQ(rulesText(result.merged), rulesText(mergeRules(sample(), theirs, ours).merged));
        // The changes are undone in reverse order of taking, since a later conflict may apply on
        // top of an earlier one, such as a field of a record that a count change brought back.
        for (auto it = result.conflicts.rbegin(); it != result.conflicts.rend(); ++it)
            applyChanges(result.merged, it->toTheirs, Direction::Backward);
        EXPECT_EQ(rulesText(result.merged), keptOurs);
    }
}

// Three conflicts made in the order unit 7, cosmic, unit 1 must come out in the dump's order
// instead: cosmic first, then units by index.
TEST(RulesMerge, ConflictsCarryAllThreeValuesInTheDumpsOrder)
{
    RulesDocument ours = sample();
    ours.units.records[7].att = 3;
    ours.cosmic[2] = 4;
    ours.units.records[1].preq = AdvIndex("Bro", ours);
    RulesDocument theirs = sample();
    theirs.units.records[7].att = 2;
    theirs.cosmic[2] = 5;
    theirs.units.records[1].preq = AdvIndex("Zzz", theirs);
    const MergeResult result = mergeRules(sample(), ours, theirs);
    ASSERT_EQ(result.conflicts.size(), 3u);
    EXPECT_EQ(result.conflicts[0].path, "/cosmic/2");
    EXPECT_EQ(result.conflicts[1].path, "/units/1/preq");
    // A reference's sides are shown by their codes, including "Zzz", which the game does not know.
    EXPECT_EQ(result.conflicts[1].ours, "Bro");
    EXPECT_EQ(result.conflicts[1].theirs, "Zzz");
    const MergeConflict& attack = result.conflicts[2];
    EXPECT_EQ(attack.path, "/units/7/att");
    EXPECT_EQ(attack.base, fieldText(sample(), "/units/7/att"));
    EXPECT_EQ(attack.ours, "3");
    EXPECT_EQ(attack.theirs, "2");
    // The label names the unit by its name from the sample, not by its index.
    EXPECT_EQ(fieldLabel(result.merged, attack.path), "@UNITS " + sample().units.names[7] + ".att");
}

TEST(RulesMerge, OneUnchangedSideGivesTheOtherSidesFile)
{
    // Files of every shape: lists at capacity, short and missing sections,
    // unknown codes. Whatever the base, a side that equals it adds nothing.
    for (const auto& entry : std::filesystem::directory_iterator(TRE_FUZZ_CORPUS_DIR)) {
        // Skips entries whose names start with '.', since they are not rules files.
        if (entry.path().filename().string().starts_with("."))
            continue; // the corpus's .gitattributes
        SCOPED_TRACE(entry.path().filename().string());
        const RulesDocument file = loadRulesFile(entry.path().string(), RulesDocument{});
        const std::vector<std::pair<const RulesDocument*, const RulesDocument*>> pairs = {
            {&sample(), &file}, {&file, &sample()}};
        for (const auto& [base, other] : pairs) {
            // Their side alone differs from the base, so the merge must give their file exactly
            // and raise no conflict.
            const MergeResult theirs = mergeRules(*base, *base, *other);
            EXPECT_TRUE(theirs.conflicts.empty());
            EXPECT_EQ(rulesText(theirs.merged), rulesText(*other));
            const MergeResult ours = mergeRules(*base, *other, *base);
            EXPECT_TRUE(ours.conflicts.empty());
            EXPECT_EQ(rulesText(ours.merged), rulesText(*other));
            // When both sides made the same changes, the merge gives that shared file.
            EXPECT_EQ(rulesText(mergeRules(*base, *other, *other).merged), rulesText(*other));
        }
    }
}

TEST(RulesMerge, TakingTheirsEverywhereIsTheMergeTheOtherWayRound)
{
    // Pairs of very different files over the sample: conflicts in every
    // section, counts that grow on one side and shrink on the other.
    std::vector<RulesDocument> files;
    for (const auto& entry : std::filesystem::directory_iterator(TRE_FUZZ_CORPUS_DIR))
        if (!entry.path().filename().string().starts_with(".")) // not the corpus's .gitattributes
            files.push_back(loadRulesFile(entry.path().string(), RulesDocument{}));
    // An empty document is added, so one pair merges against a document with no records.
    files.push_back(RulesDocument{});
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const RulesDocument& ours = files[i];
        // Each file is paired with the next one, wrapping with the modulo, so the empty document
        // at the end is paired with the first corpus file.
        const RulesDocument& theirs = files[(i + 1) % files.size()];
        MergeResult result = mergeRules(sample(), ours, theirs);
        // The same two checks as in the case table: taking theirs everywhere must equal the
        // swapped merge, and undoing in reverse must restore ours.
        const std::string keptOurs = rulesText(result.merged);
        for (const MergeConflict& conflict : result.conflicts)
            takeTheirs(result.merged, conflict);
        EXPECT_EQ(rulesText(result.merged), rulesText(mergeRules(sample(), theirs, ours).merged));
        for (auto it = result.conflicts.rbegin(); it != result.conflicts.rend(); ++it)
            applyChanges(result.merged, it->toTheirs, Direction::Backward);
        EXPECT_EQ(rulesText(result.merged), keptOurs);
    }
}

TEST(RulesMerge, MergesDocumentsThatHaveNoRecords)
{
    // git hands an added file's missing base over as an empty one.
    RulesDocument theirs = sample();
    theirs.units.records[0].def = 5;
    // Against an empty base, both sides add all of the sample. They differ only in unit 0's
    // defence, so that is the one conflict.
    const MergeResult added = mergeRules(RulesDocument{}, sample(), theirs);
    EXPECT_EQ(pathsOf(added.conflicts).size(), 1u);
    // Two identical sides over an empty base give the sample itself.
    EXPECT_EQ(rulesText(mergeRules(RulesDocument{}, sample(), sample()).merged), rulesText(sample()));
    // Ours emptied everything while theirs kept the base, so the merge takes our empty document.
    EXPECT_EQ(rulesText(mergeRules(sample(), RulesDocument{}, sample()).merged), rulesText(RulesDocument{}));
}

TEST(FieldLabels, NameFieldsAsAModderReadsThem)
{
    const RulesDocument& doc = sample();
    const std::string unit = doc.units.names[3];
    const std::string leader = doc.leaders.names[2];
    // A label is the section keyword, then the record's name, then the field. Cosmic values use
    // their field names, wonders use their names, caravan entries a number from 1, a bare section
    // "records", and a record past the count its number from 1, so index 99 becomes 100.
    const std::vector<std::pair<std::string, std::string>> labels = {
        {"/units/3/att", "@UNITS " + unit + ".att"},
        {"/cosmic/0", "@COSMIC roadMultiplier"},
        {"/wonderExpiry/2", "@ENDWONDER Colossus"},
        {"/leaders/2/titles/3/0", "@LEADERS " + leader + ".titles[3].male"},
        {"/leaders/2/titles/3/1", "@LEADERS " + leader + ".titles[3].female"},
        {"/caravan/3", "@CARAVAN 4"},
        {"/orders/1/key", "@ORDERS " + doc.orders.names[1] + ".key"},
        {"/advances", "@CIVILIZE records"},
        {"/advances/99/aiValue", "@CIVILIZE 100.aiValue"},   // beyond the count: no name
    };
    for (const auto& [path, label] : labels)
        EXPECT_EQ(fieldLabel(doc, path), label) << path;
    // Each of these paths names no field and must throw a FieldError.
    for (const char* wrong : {"/units/54/att", "/units/3/attack", "/nowhere/1", "/leaders/2/titles/9/0"})
        EXPECT_THROW(fieldLabel(doc, wrong), FieldError) << wrong;
}

TEST(FieldLabels, LinesNameReferencesByTheAdvance)
{
    RulesDocument doc = sample();
    doc.units.records[0].preq = AdvIndex("Bro", doc);
    doc.units.records[1].preq = AdvIndex("Xyz", doc);
    doc.units.records[2].preq = kAdvanceNever;
    // The rename shows that a reference line takes the advance's current name and not the code.
    // Xyz has no advance, so its line keeps the code, and kAdvanceNever shows as "no".
    doc.advances.names[8] = "Bronze Casting"; // "Bro" is advance 9
    const std::vector<std::string> lines = fieldLines(doc);
    // fieldLines gives one line for each value that fieldValues lists.
    EXPECT_EQ(lines.size(), fieldValues(doc).size());
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("@UNITS " + doc.units.names[0] + ".preq = Bronze Casting"));
    EXPECT_TRUE(has("@UNITS " + doc.units.names[1] + ".preq = Xyz"));
    EXPECT_TRUE(has("@UNITS " + doc.units.names[2] + ".preq = no"));
    EXPECT_TRUE(has("@UNITS " + doc.units.names[0] + ".att = " + std::to_string(doc.units.records[0].att)));
    // An empty title still gets a line, ending with "=" and no value.
    EXPECT_TRUE(has("@LEADERS " + doc.leaders.names[0] + ".titles[0].male ="));

    // One changed field is one changed line.
    RulesDocument changed = doc;
    changed.units.records[4].hit = 77;
    const std::vector<std::string> after = fieldLines(changed);
    ASSERT_EQ(after.size(), lines.size());
    std::vector<std::string> differing;
    // Lines are compared by position, so a single field change must change only the one line at
    // the same index.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != after[i])
            differing.push_back(after[i]);
    }
    EXPECT_EQ(differing, std::vector<std::string>{"@UNITS " + doc.units.names[4] + ".hit = 77"});
}

} // namespace
