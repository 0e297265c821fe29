// The rules document's history without windows: steps made, undone and redone
// give the bytes the writer gives for the content on either side, the saved
// state is known across undo, save and load, and the descriptions use the
// names the editors show.
#include "document/rules_doc.h"
#include "every_record.h"
#include "sample_rules.h"

#include "rules/rules_merge.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace document;
using rules::RulesDocument;

using documenttest::sample;
using documenttest::withField;

TEST(RulesDoc, StepsUndoneAndRedoneGiveTheWritersBytesOfEitherSide)
{
    struct Case {
        const char* what;
        RulesDocument edited;
    };
    RulesDocument fewerAdvances = sample();
    // Sets the advances count two below the sample's names, so the case drops whole records rather
    // than changing one field.
    rules::setFieldText(fewerAdvances, "/advances", std::to_string(sample().advances.names.size() - 2));
    const Case cases[] = {
        {"one number", withField(sample(), "/units/2/att", "7")},
        {"a name", withField(sample(), "/terrain/0/name", "Sand")},
        {"a reference", withField(sample(), "/units/3/preq", "Feu")},
        {"a cosmic value", withField(sample(), "/cosmic/4", "17")},
        {"records dropped from a variable list", fewerAdvances},
        {"every record of every section", documenttest::withEveryRecordChanged(sample())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepSerials serials;
        RulesDoc doc(serials);
        // The first load records no step: the history starts empty.
        doc.load(sample(), "rules.txt");
        ASSERT_TRUE(doc.change(c.edited));
        const std::string after = rules::rulesText(c.edited);
        // Guards each case: if the edit did not change the written text, the later comparisons
        // would pass without testing anything.
        ASSERT_NE(after, rules::rulesText(sample()));
        // Content is compared through rules::rulesText, the bytes the writer would give, not with
        // ==.
        EXPECT_EQ(rules::rulesText(doc.content()), after);
        doc.undo();
        EXPECT_EQ(rules::rulesText(doc.content()), rules::rulesText(sample()));
        EXPECT_FALSE(doc.modified());
        doc.redo();
        EXPECT_EQ(rules::rulesText(doc.content()), after);
        EXPECT_TRUE(doc.modified());
    }
}

TEST(RulesDoc, AnEditThatChangesNothingIsNoStep)
{
    StepSerials serials;
    RulesDoc doc(serials);
    doc.load(sample(), "rules.txt");
    // Content equal to the loaded content makes change return false, records no step, and leaves
    // modified false.
    EXPECT_FALSE(doc.change(sample()));
    EXPECT_TRUE(doc.history().steps().empty());
    EXPECT_FALSE(doc.modified());
}

TEST(RulesDoc, TheSavedStateIsKnownAcrossUndoSaveAndLoad)
{
    StepSerials serials;
    RulesDoc doc(serials);
    EXPECT_FALSE(doc.modified()); // nothing open
    doc.load(sample(), "a.txt");
    const RulesDocument one = withField(sample(), "/units/2/att", "7");
    const RulesDocument two = withField(one, "/units/2/def", "7");
    doc.change(one);
    doc.change(two);
    EXPECT_TRUE(doc.modified());
    doc.undo();
    doc.undo();
    // Two undos reach the loaded content, which matches a.txt, so modified is false again.
    EXPECT_FALSE(doc.modified()) << "undo back to the state loaded";
    doc.redo();
    // markSaved after one redo makes the one-change state the saved one and renames the document
    // to b.txt.
    doc.markSaved("b.txt");
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.fileName(), "b.txt");
    // Undoing past the saved step gives content other than the file's, so modified turns true. The
    // redo below returns to it and clears modified.
    doc.undo();
    EXPECT_TRUE(doc.modified()) << "undo after a save";
    doc.redo();
    EXPECT_FALSE(doc.modified());

    // A change typed back by hand to the saved value is no change either.
    doc.change(withField(one, "/units/2/def", "7"));
    EXPECT_TRUE(doc.modified());
    doc.change(one);
    EXPECT_FALSE(doc.modified()) << "the content is what was saved";
    doc.undo();
    doc.undo();
    doc.redo();
    // Two undos and two redos return to content `one`, which matches b.txt.
    doc.redo();

    // Loading over a document that matches its file is a step: undoing it
    // brings back that document and its name, unchanged.
    const RulesDocument other = withField(sample(), "/cosmic/0", "5");
    // The content matches b.txt, so this load is recorded as a step instead of starting a new
    // history.
    doc.load(other, "c.txt");
    EXPECT_EQ(doc.history().lastDone().description, "Loaded c.txt");
    doc.undo();
    EXPECT_EQ(doc.fileName(), "b.txt");
    EXPECT_EQ(rules::rulesText(doc.content()), rules::rulesText(one));
    EXPECT_FALSE(doc.modified());
    doc.redo();
    EXPECT_EQ(doc.fileName(), "c.txt");
    EXPECT_FALSE(doc.modified());

    // Loading over unsaved changes (the user chose to drop them) starts anew.
    doc.change(two);
    doc.load(sample(), "d.txt");
    EXPECT_TRUE(doc.history().steps().empty());
    EXPECT_FALSE(doc.history().canUndo());
    EXPECT_FALSE(doc.modified());
}

TEST(RulesDoc, NumbersReadLenientlyBelongToTheFileTheyWereReadFrom)
{
    // What the check warns of: "1O" read as 1 in a.txt. It goes with a.txt's
    // content through the history, and is gone once the content is written,
    // since the file then holds what the tables hold.
    const std::vector<rules::LenientNumber> fromA = {
        {rules::Section::Improvements, 3, "cost", "1O", 1, false}};
    // Collects the text of each number that readLeniently() lists, so the lists can be compared as
    // strings.
    auto texts = [](const RulesDoc& doc) {
        std::vector<std::string> t;
        for (const rules::LenientNumber& n : doc.readLeniently())
            t.push_back(n.text);
        return t;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> a = {"1O"};
    StepSerials serials;
    RulesDoc doc(serials);
    // The third argument attaches the leniently read numbers to a.txt's content.
    doc.load(sample(), "a.txt", fromA);
    EXPECT_EQ(texts(doc), a);
    doc.change(withField(sample(), "/units/2/att", "7"));
    EXPECT_EQ(texts(doc), a) << "an edit keeps them; the check looks at whether each field still holds its value";
    doc.undo();
    // The edit is undone first. b.txt comes with no list of its own, so none is kept.
    doc.load(withField(sample(), "/cosmic/0", "5"), "b.txt");
    EXPECT_EQ(texts(doc), none) << "b.txt was read cleanly";
    // Undoing the load brings back a.txt's content together with its list.
    doc.undo();
    EXPECT_EQ(texts(doc), a) << "the load undone: a.txt's content and what was read from it";
    doc.redo();
    EXPECT_EQ(texts(doc), none);
    doc.undo();
    // Saving the content writes the tables out, and the list is emptied, as the expectation below
    // shows.
    doc.markSaved("a.txt");
    EXPECT_EQ(texts(doc), none) << "written: the file holds the numbers as read";
}

TEST(RulesDoc, ANewStepDropsTheStepsUndoneAndAnOverlongHistoryItsOldest)
{
    StepSerials serials;
    // The second argument caps the history at 3 steps, as the counts below show.
    RulesDoc doc(serials, 3);
    doc.load(sample(), "rules.txt");
    RulesDocument edited = sample();
    for (int value = 3; value <= 4; ++value) {
        rules::setFieldText(edited, "/units/2/att", std::to_string(value));
        // Two steps are made: att 1 → 3, then 3 → 4.
        doc.change(edited);
    }
    doc.undo();
    rules::setFieldText(edited, "/units/2/att", "9");
    // The 3 → 4 step was undone and is dropped, leaving 1 → 3 and 3 → 9, with nothing to redo.
    doc.change(edited);
    ASSERT_EQ(doc.history().steps().size(), 2u);
    EXPECT_FALSE(doc.history().canRedo());
    EXPECT_EQ(doc.history().lastDone().description, "Units: Clubmen Attack 3 → 9");

    for (int value = 10; value <= 12; ++value) {
        rules::setFieldText(edited, "/units/2/att", std::to_string(value));
        // Three more steps make five. The cap of 3 keeps the newest three, 9 → 10, 10 → 11 and 11
        // → 12, so the oldest one kept starts from 9.
        doc.change(edited);
    }
    ASSERT_EQ(doc.history().steps().size(), 3u);
    EXPECT_EQ(doc.history().steps().front().description, "Units: Clubmen Attack 9 → 10");
    // The loaded state went out with the oldest steps: no undo reaches it.
    while (doc.history().canUndo()) {
        // Every state still reachable has att of 9 or more. The saved content has att 1, so each
        // undo leaves the document modified.
        doc.undo();
        EXPECT_TRUE(doc.modified());
    }
    EXPECT_EQ(rules::fieldText(doc.content(), "/units/2/att"), "9");
}

TEST(RulesDoc, DescriptionsNameSectionsRecordsAndFieldsAsTheEditorsDo)
{
    struct Case {
        const char* what;
        RulesDocument edited;
        std::string description;
    };
    // Eight changes (att and cost) spread over units 0 to 3. The description names the first three
    // records, then "...".
    RulesDocument eight = sample();
    for (int unit = 0; unit < 4; ++unit) {
        rules::setFieldText(eight, "/units/" + std::to_string(unit) + "/att", "9");
        rules::setFieldText(eight, "/units/" + std::to_string(unit) + "/cost", "9");
    }
    // Changes in two sections list both section names, then the count and the records changed.
    RulesDocument twoSections = withField(sample(), "/units/2/att", "9");
    rules::setFieldText(twoSections, "/terrain/0/food", "9");
    const Case cases[] = {
        {"a number", withField(sample(), "/units/2/att", "2"), "Units: Clubmen Attack 1 → 2"},
        {"a reference", withField(sample(), "/units/2/preq", "Bro"), "Units: Clubmen Prereq nil → Bro"},
        {"a name, by the new one", withField(sample(), "/units/2/name", "Maces"), "Units: Maces Unit Clubmen → Maces"},
        {"a cosmic value, by the caption its editor shows", withField(sample(), "/cosmic/0", "5"),
         "Cosmic: Road Movement Multiplier " + rules::fieldText(sample(), "/cosmic/0") + " → 5"},
        {"two cosmic values", withField(withField(sample(), "/cosmic/0", "5"), "/cosmic/19", "7"),
         "Cosmic: 2 changes in Road Movement Multiplier, Max paradrop range"},
        {"a leader's title", withField(sample(), "/leaders/0/titles/2/1", "Queen"),
         "Leaders: " + rules::fieldText(sample(), "/leaders/0/plural") + " Government3 Female "
             + rules::fieldText(sample(), "/leaders/0/titles/2/1") + " → Queen"},
        {"Latin-1 text as UTF-8", withField(sample(), "/terrain/0/name", "D\xFCne"),
         "Terrain: Düne Name " + rules::fieldText(sample(), "/terrain/0/name") + " → Düne"},
        {"eight changes in four records", eight, "Units: 8 changes in Pioneers, Sappers, Clubmen, ..."},
        {"two sections", twoSections,
         "Units, Terrain: 2 changes in Clubmen, " + rules::fieldText(sample(), "/terrain/0/name")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fieldChanges lists what differs from the sample, and describeChanges turns that list
        // into the description.
        const auto changes = rules::fieldChanges(sample(), c.edited);
        EXPECT_EQ(describeChanges(c.edited, changes), c.description);
    }
}

TEST(RulesDoc, StepsNameTheirFilesByTheNamesTheFileSystemGives)
{
    struct Case {
        std::string description;
        std::string expected;
    };
    // The paths as the window hands them on: in the file system's encoding, UTF-8.
    const Case cases[] = {
        {describeLoad("/home/modder/Düne.txt"), "Loaded Düne.txt"},
        {describeLoad("rules.txt"), "Loaded rules.txt"},
        {describeModMerge("/home/modder/mods/Stärker.txt"), "Merged mod Stärker.txt"},
        {describeModMerge("C:\\mods\\stronger.txt"), "Merged mod stronger.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.description, c.expected);

    // A step given its description keeps it; without one, the fields name it.
    StepSerials serials;
    RulesDoc doc(serials);
    doc.load(sample(), "a.txt");
    // A description passed to change is kept as given. The next change has none, so one is built
    // from its fields.
    ASSERT_TRUE(doc.change(withField(sample(), "/units/2/att", "2"), describeModMerge("/mods/m.txt")));
    EXPECT_EQ(doc.history().lastDone().description, "Merged mod m.txt");
    ASSERT_TRUE(doc.change(withField(sample(), "/units/2/att", "3")));
    EXPECT_EQ(doc.history().lastDone().description, "Units: Clubmen Attack 2 → 3");
}

TEST(RulesDoc, ListenersHearEveryChangeWithItsStep)
{
    StepSerials serials;
    RulesDoc doc(serials);
    std::vector<ChangeKind> heard;
    // Each event kind is noted. Recorded, Undone and Redone events must carry their step.
    const int id = doc.listeners().add([&](const RulesEvent& e) {
        heard.push_back(e.kind);
        if (e.kind == ChangeKind::Recorded || e.kind == ChangeKind::Undone || e.kind == ChangeKind::Redone) {
            EXPECT_NE(e.step, nullptr);
        }
    });
    // In order: load gives Replaced, change gives Recorded, undo gives Undone, redo gives Redone,
    // and markSaved gives Saved.
    doc.load(sample(), "rules.txt");
    doc.change(withField(sample(), "/units/2/att", "2"));
    doc.undo();
    doc.redo();
    doc.markSaved("rules.txt");
    doc.listeners().remove(id);
    // This undo comes after remove(id), so it adds nothing to `heard`.
    doc.undo();
    const std::vector<ChangeKind> expected = {ChangeKind::Replaced, ChangeKind::Recorded, ChangeKind::Undone,
                                              ChangeKind::Redone, ChangeKind::Saved};
    EXPECT_EQ(heard, expected);
}

TEST(RulesDoc, AMergeWithTheFileOnDiskIsOneStepAndTheFileItsNewBase)
{
    StepSerials serials;
    RulesDoc doc(serials);
    doc.load(sample(), "/mods/rules.txt");
    const RulesDocument ours = withField(sample(), "/units/3/att", "7");
    doc.change(ours);
    const RulesDocument onDisk = withField(sample(), "/units/4/def", "5");
    // mergeRules is given the base, ours and the disk's content. Ours changed unit 3 and the disk
    // unit 4, so nothing conflicts.
    const rules::MergeResult merge = rules::mergeRules(sample(), ours, onDisk);
    ASSERT_TRUE(merge.conflicts.empty());

    // One call takes the merged content as a step and makes the disk's content the saved one. The
    // history goes from 1 step to 2, and the document stays modified because att 7 is not on disk.
    doc.mergeWithFile(onDisk, merge.merged);
    EXPECT_EQ(doc.content(), withField(onDisk, "/units/3/att", "7"));
    EXPECT_EQ(doc.savedContent(), onDisk);
    EXPECT_TRUE(doc.modified()) << "our change is not in the file yet";
    EXPECT_EQ(doc.history().lastDone().description, "Merged with rules.txt as changed on disk");
    EXPECT_EQ(doc.history().steps().size(), 2u);

    // Undone, the merge gives back ours; no state of the history is the file's now.
    doc.undo();
    EXPECT_EQ(doc.content(), ours);
    EXPECT_TRUE(doc.modified());
    // Undo reaches the loaded content, but the saved content is now onDisk, so the document is
    // still modified.
    doc.undo();
    EXPECT_EQ(doc.content(), sample());
    EXPECT_TRUE(doc.modified()) << "the file no longer holds what was loaded";
    doc.redo();
    doc.redo();

    // A file that already holds all of ours: no step, and nothing unsaved.
    doc.mergeWithFile(doc.content(), doc.content());
    EXPECT_EQ(doc.history().steps().size(), 2u);
    EXPECT_FALSE(doc.modified());
}
