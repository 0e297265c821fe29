// The recovery file without windows: what a workspace has not saved goes into
// a small file and comes back onto the files on disk as the user left it, also
// when a file changed meanwhile; what is not a recovery file is refused.
#include "document/recovery.h"
#include "every_record.h"
#include "sample_rules.h"
#include "picture_sheet.h"

#include "gif/gif_file.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace document;
using rules::RulesDocument;

using documenttest::sample;
using documenttest::withField;

TEST(Recovery, UnsavedChangesComeBackOntoTheFilesAsTheyWereLeft)
{
    RulesDocument fewerAdvances = sample();
    // Sets the advances count two below the sample's number of advance names, so the case drops
    // whole records from a list of variable length.
    rules::setFieldText(fewerAdvances, "/advances", std::to_string(sample().advances.names.size() - 2));
    struct Case {
        const char* what;
        RulesDocument edited;
    };
    const Case cases[] = {
        {"one number", withField(sample(), "/units/2/att", "7")},
        // Every byte value of a name survives JSON's UTF-8.
        {"a Latin-1 name", withField(sample(), "/units/0/name", "Fr\xE9gate\xFF")},
        {"records dropped from a variable list", fewerAdvances},
        {"every record of every section", documenttest::withEveryRecordChanged(sample())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace workspace;
        // The path holds a byte above 127, so the round trip must keep the file name byte for byte
        // (checked below).
        workspace.rules().load(sample(), "/mods/r\xE9gles/rules.txt");
        Bitmap picture = documenttest::indexedSheet();
        workspace.picture().load(std::make_shared<const gif::TGifFile>(), picture, "units.gif");
        ASSERT_TRUE(workspace.rules().change(c.edited));
        documenttest::paint(picture, 7, 200);
        // Two cells change, 7 and 54, so the picture part of the recovery must hold exactly 2
        // icons.
        documenttest::paint(picture, 54, 3);
        ASSERT_TRUE(workspace.picture().change(picture));

        // recoveryOf collects what both documents have not saved. pid and time are then set to
        // fixed values, so the text written by recoveryText and read back by parseRecovery can be
        // compared whole with ==.
        Recovery recovery = recoveryOf(workspace);
        recovery.pid = 4321;
        recovery.time = 1'800'000'000;
        const Recovery read = parseRecovery(recoveryText(recovery));
        EXPECT_EQ(read, recovery);
        ASSERT_TRUE(read.rules && read.picture);
        EXPECT_EQ(read.rules->fileName, "/mods/r\xE9gles/rules.txt");
        EXPECT_EQ(read.picture->icons.size(), 2u);

        // Restored onto the unchanged sample, the kept changes meet no conflict and give the same
        // writer bytes as the edited content.
        const rules::MergeResult restored = restoreRules(sample(), read.rules->changes);
        EXPECT_TRUE(restored.conflicts.empty());
        EXPECT_EQ(rules::rulesText(restored.merged), rules::rulesText(c.edited));
        // A fresh sheet plays the picture file on disk. restoreIcons writes the kept cells into it
        // and returns true when the sheet's layout matches.
        Bitmap onDisk = documenttest::indexedSheet();
        ASSERT_TRUE(restoreIcons(onDisk, *read.picture));
        EXPECT_EQ(onDisk, picture);
    }
}

TEST(Recovery, HoldsTheChangesNotTheDocuments)
{
    Workspace workspace;
    workspace.rules().load(sample(), "rules.txt");
    ASSERT_TRUE(workspace.rules().change(withField(sample(), "/units/2/att", "7")));
    // The second change builds on the document's current content, so the two steps stack: att
    // first, then cosmic 4.
    ASSERT_TRUE(workspace.rules().change(withField(workspace.rules().content(), "/cosmic/4", "17")));
    const Recovery recovery = recoveryOf(workspace);
    ASSERT_TRUE(recovery.rules);
    // The recovery keeps one field change per step, here 2, rather than copies of either document,
    // so its text stays under 1000 bytes.
    EXPECT_EQ(recovery.rules->changes.size(), 2u);
    EXPECT_LT(recoveryText(recovery).size(), 1000u);
}

TEST(Recovery, NothingIsKeptForWhatAFileHolds)
{
    struct Case {
        const char* what;
        void (*make)(Workspace&);
    };
    // Every case leaves each document's content equal to what its file holds, so recoveryOf must
    // give an empty recovery.
    const Case cases[] = {
        {"nothing loaded", [](Workspace&) {}},
        {"loaded and untouched",
         [](Workspace& w) {
             w.rules().load(sample(), "rules.txt");
             w.picture().load(std::make_shared<const gif::TGifFile>(), documenttest::indexedSheet(), "units.gif");
         }},
        {"changed and saved",
         [](Workspace& w) {
             w.rules().load(sample(), "rules.txt");
             w.rules().change(withField(sample(), "/units/2/att", "7"));
             w.rules().markSaved("rules.txt");
         }},
        {"changed and undone",
         [](Workspace& w) {
             w.rules().load(sample(), "rules.txt");
             w.rules().change(withField(sample(), "/units/2/att", "7"));
             // This is the workspace's undo, which takes back the latest step of either document,
             // here the rules change.
             w.undo();
         }},
        {"changed and put back by hand",
         [](Workspace& w) {
             w.rules().load(sample(), "rules.txt");
             w.rules().change(withField(sample(), "/units/2/att", "7"));
             // A second step that puts the field back by hand also counts as nothing unsaved. The
             // test expects content equal to the file to give an empty recovery, however the
             // history got there.
             w.rules().change(sample());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace workspace;
        c.make(workspace);
        EXPECT_TRUE(recoveryOf(workspace).empty());
    }
}

TEST(Recovery, AFileChangedMeanwhileIsMergedAndItsConflictsListed)
{
    const std::string ourAttack = "9";
    Workspace workspace;
    workspace.rules().load(sample(), "rules.txt");
    RulesDocument ours = withField(sample(), "/units/2/att", ourAttack);
    rules::setFieldText(ours, "/units/2/def", "5");
    // Ours changes att to "9" and def to "5" in unit 2, and nothing else.
    ASSERT_TRUE(workspace.rules().change(ours));
    const Recovery recovery = recoveryOf(workspace);
    ASSERT_TRUE(recovery.rules);

    // Another program changed one field we changed, and one we did not.
    RulesDocument onDisk = withField(sample(), "/units/2/att", "4");
    rules::setFieldText(onDisk, "/units/5/hit", "3");
    // The disk changed att to "4" and hit of unit 5. Only att is changed on both sides, so it is
    // the one conflict, listing theirs as "4" while the merge keeps ours. def comes from ours and
    // hit from the disk.
    const rules::MergeResult restored = restoreRules(onDisk, recovery.rules->changes);
    ASSERT_EQ(restored.conflicts.size(), 1u);
    EXPECT_EQ(restored.conflicts[0].path, "/units/2/att");
    EXPECT_EQ(restored.conflicts[0].theirs, "4");
    EXPECT_EQ(rules::fieldText(restored.merged, "/units/2/att"), ourAttack);
    EXPECT_EQ(rules::fieldText(restored.merged, "/units/2/def"), "5");
    EXPECT_EQ(rules::fieldText(restored.merged, "/units/5/hit"), "3");
}

// The cells were kept against the loaded sheet's layout. Each case changes one part of that layout
// on the disk copy, and restoreIcons must refuse it and leave the bitmap as it was.
TEST(Recovery, CellsGoOnlyIntoAPictureOfTheirLayout)
{
    Workspace workspace;
    Bitmap picture = documenttest::indexedSheet();
    workspace.picture().load(std::make_shared<const gif::TGifFile>(), picture, "units.gif");
    documenttest::paint(picture, 3, 9);
    ASSERT_TRUE(workspace.picture().change(picture));
    const Recovery recovery = recoveryOf(workspace);
    ASSERT_TRUE(recovery.picture);

    struct Case {
        const char* what;
        void (*alter)(Bitmap&);
    };
    const Case cases[] = {
        {"narrower", [](Bitmap& b) { b.width -= 1; b.pixels.resize(b.rowBytes() * b.height); }},
        {"another colour table", [](Bitmap& b) { b.palette[5] = 0xFF123456u; }},
        {"true colours", [](Bitmap& b) { b.bytesPerPixel = 4; b.pixels.resize(b.rowBytes() * b.height); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap onDisk = documenttest::indexedSheet();
        c.alter(onDisk);
        const Bitmap before = onDisk;
        EXPECT_FALSE(restoreIcons(onDisk, *recovery.picture));
        EXPECT_EQ(onDisk, before);
    }
}

TEST(Recovery, WhatIsNotARecoveryFileIsRefused)
{
    // In order: empty text, a bare name, an empty object, another program, version 2, a pid given
    // as a string, a name holding a character beyond U+00FF (which no single byte holds), and icon
    // bytes that do not parse.
    const char* const texts[] = {
        "",
        "rules.txt",
        "{}",
        R"({"program": "another", "version": 1, "pid": 1, "time": 0})",
        R"({"program": "tarvenor-rules-editor recovery", "version": 2, "pid": 1, "time": 0})",
        R"({"program": "tarvenor-rules-editor recovery", "version": 1, "pid": "x", "time": 0})",
        R"({"program": "tarvenor-rules-editor recovery", "version": 1, "pid": 1, "time": 0,
            "rules": {"file": "r", "changes": [{"path": "/units/0/name", "before": "a", "after": "\u0100"}]}})",
        R"({"program": "tarvenor-rules-editor recovery", "version": 1, "pid": 1, "time": 0,
            "picture": {"file": "u", "width": 1, "height": 1, "bytesPerPixel": 1, "palette": [],
                        "icons": [{"number": 1, "bytes": "0g"}]}})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Every one of these must throw RecoveryError; none may give a partial recovery.
        EXPECT_THROW(parseRecovery(text), RecoveryError);
    }
}

TEST(Recovery, FileNamesCarryThePidOfTheirProgram)
{
    // The pid written into a name by recoveryFileName comes back out. Each listed name gives
    // nullopt: no digits, temporary suffixes, a leading dot, pid 0, a negative pid, trailing
    // letters, or an unrelated name.
    EXPECT_EQ(pidOfRecoveryFileName(recoveryFileName(31337)), 31337);
    for (const char* name : {"recovery-.json", "recovery-12.json.tmp", ".recovery-12.json.ab12.tmp", "recovery-0.json",
                             "recovery--3.json", "recovery-12x.json", "rules.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pidOfRecoveryFileName(name), std::nullopt);
    }
}

TEST(Recovery, WrittenAndReadThroughTheDisk)
{
    testsupport::TempFolder folder;
    const std::string path = (folder / recoveryFileName(77)).string();
    Recovery recovery;
    recovery.pid = 77;
    recovery.time = 12;
    recovery.rules = RecoveredRules{"rules.txt", {{"/units/2/att", "1", "2"}}};
    writeRecoveryFile(path, recovery);
    EXPECT_EQ(readRecoveryFile(path), recovery);
    recovery.rules->changes.push_back({"/cosmic/4", "10", "17"});
    // A second write to the same path reads back with the added change, so the write replaces the
    // earlier file rather than adding to it.
    writeRecoveryFile(path, recovery);
    EXPECT_EQ(readRecoveryFile(path), recovery);
    // A missing file throws runtime::EInOutError, not RecoveryError, so the two failures can be
    // told apart.
    EXPECT_THROW(readRecoveryFile((folder / "none.json").string()), runtime::EInOutError);
}
