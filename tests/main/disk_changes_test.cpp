// Files changed on disk by another program while the window has them open:
// the watcher and the check before a save notice it, and each answer to the
// question (Reload, Keep, Merge with its conflicts) is tried on real files.
// Also: Save in the unsaved-changes question writes the document's own file.
#include "scripted_conflicts.h"
#include "test_support.h"

#include "main/conflict_window.h"
#include "main/disk_question.h"
#include "main/picture_file.h"
#include "main/save_question.h"

#include "rules/field_changes.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace mainwindow;
using namespace testsupport;
using rules::RulesDocument;

namespace {

// Answers the disk question from a script and notes what it was asked.
struct ScriptedDiskQuestion {
    std::deque<DiskAnswer> answers;
    std::vector<DiskQuestionInfo> asked;

    DiskQuestion hook()
    {
        return [this](QWidget*, const DiskQuestionInfo& info) {
            asked.push_back(info);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question about " << info.fileName.toStdString();
                return DiskAnswer::Cancel;
            }
            const DiskAnswer a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

struct DiskFixture : WindowFixture {
    ScriptedDiskQuestion disk;
    // The conflict window as the user saw it, and the choice made in it.
    ScriptedConflicts conflicts;

    DiskFixture() { hookDisk(); }
    void hookDisk()
    {
        window->diskChanges().setQuestion(disk.hook());
        window->diskChanges().setConflictChooser(conflicts.hook());
    }
    std::string copyOfSample(const char* name = "rules.txt")
    {
        writeFile(path(name), readFile(samplePath()));
        return path(name);
    }
    // An edit of ours, as an editor hands it to the document.
    void edit(const char* field, const char* value)
    {
        RulesDocument edited = window->document();
        rules::setFieldText(edited, field, value);
        window->workspace().rules().change(edited);
    }
};

RulesDocument with(RulesDocument doc, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& [field, value] : fields)
        rules::setFieldText(doc, field, value);
    return doc;
}

// What another program does to the file: writes `doc` in the file's place.
void otherProgramSaves(const std::string& file, const RulesDocument& doc)
{
    rules::saveRulesFile(file, doc);
}

RulesDocument sample()
{
    return rules::loadRulesFile(samplePath(), {});
}

// Lets the event loop run until `done` or `most` milliseconds pass.
bool waitFor(const std::function<bool()>& done, int most = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < most)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

TEST(DiskChanges, WithoutUnsavedChangesReloadOrKeepWhatIsShown)
{
    for (const DiskAnswer answer : {DiskAnswer::Reload, DiskAnswer::Keep}) {
        const bool reload = answer == DiskAnswer::Reload;
        DiskFixture f;
        const std::string file = f.copyOfSample();
        f.load(file);
        const RulesDocument theirs = with(sample(), {{"/units/3/att", "9"}});
        otherProgramSaves(file, theirs);

        f.disk.answers = {answer};
        f.window->diskChanges().checkFiles();
        ASSERT_EQ(f.disk.asked.size(), 1u);
        EXPECT_EQ(f.disk.asked[0].fileName, "rules.txt");
        EXPECT_FALSE(f.disk.asked[0].unsaved);
        EXPECT_FALSE(f.disk.asked[0].canMerge) << "nothing of ours to merge";
        EXPECT_EQ(f.window->document(), reload ? theirs : sample());
        EXPECT_FALSE(f.window->rulesChanged());

        // Settled: neither another look nor Save Rules asks again; Keep's save overwrites.
        f.window->diskChanges().checkFiles();
        f.save(file);
        EXPECT_EQ(f.disk.asked.size(), 1u);
        EXPECT_EQ(rules::loadRulesFile(file, {}), reload ? theirs : sample());
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
}

TEST(DiskChanges, TheWatcherSeesAnEditorThatSavesByRenameAgainAndAgain)
{
    DiskFixture f;
    const std::string file = f.copyOfSample();
    f.load(file);
    for (const char* attack : {"5", "6"}) {
        const std::size_t before = f.disk.asked.size();
        f.disk.answers = {DiskAnswer::Reload};
        // As text editors save: a new file renamed over the old one, which ends
        // the watch of the old file.
        rules::saveRulesFile(file + ".new", with(sample(), {{"/units/3/att", attack}}));
        std::filesystem::rename(file + ".new", file);
        EXPECT_TRUE(waitFor([&] { return f.disk.asked.size() > before; })) << "attack " << attack;
        EXPECT_EQ(rules::fieldText(f.window->document(), "/units/3/att"), attack);
    }
    // Our own save is no news.
    f.edit("/units/3/def", "4");
    f.save(file);
    const std::size_t asked = f.disk.asked.size();
    waitFor([] { return false; }, 1000); // whatever the watcher has to say, it says now
    EXPECT_EQ(f.disk.asked.size(), asked);
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(DiskChanges, MergeTakesTheirCleanChangeAndAsksAboutTheConflict)
{
    struct Case {
        const char* what;
        bool takeTheirs;
        bool all; // chosen with the button for all rather than in the row
    };
    const Case cases[] = {
        {"keep ours", false, false},
        {"take theirs in the row", true, false},
        {"take theirs for all", true, true},
    };
    for (const Case& c : cases) {
        DiskFixture f;
        const std::string file = f.copyOfSample();
        f.load(file);
        f.edit("/units/3/att", "7");  // both change this field: a conflict
        f.edit("/units/5/cost", "9"); // ours alone
        const RulesDocument ours = f.window->document();
        otherProgramSaves(file, with(sample(), {{"/units/3/att", "8"}, {"/units/4/def", "6"}}));

        f.conflicts.choose = [&](ConflictWindow& w) { c.all ? w.chooseAll(c.takeTheirs) : w.chooseTheirs(0, c.takeTheirs); };
        f.disk.answers = {DiskAnswer::Merge};
        f.save(file); // Save Rules to the file loaded
        ASSERT_EQ(f.disk.asked.size(), 1u) << c.what;
        EXPECT_TRUE(f.disk.asked[0].unsaved && f.disk.asked[0].canMerge) << c.what;
        const std::string unit = rules::fieldText(sample(), "/units/3/name");
        EXPECT_EQ(f.conflicts.rows, QStringList{QString::fromStdString("Units | " + unit + " | Attack | 8 | 7")})
            << c.what;

        const RulesDocument expected =
            with(sample(), {{"/units/3/att", c.takeTheirs ? "8" : "7"}, {"/units/4/def", "6"}, {"/units/5/cost", "9"}});
        EXPECT_EQ(rules::loadRulesFile(file, {}), expected) << c.what << ": the save wrote the merge";
        EXPECT_EQ(f.window->document(), expected) << c.what;
        EXPECT_FALSE(f.window->rulesChanged()) << c.what;
        // The merge is one step: undone, ours is back.
        f.window->undo();
        EXPECT_EQ(f.window->document(), ours) << c.what;
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
}

TEST(DiskChanges, WithUnsavedChangesEachAnswerOnSaveRules)
{
    struct Case {
        const char* what;
        std::vector<DiskAnswer> answers;
        bool cancelConflicts;
        bool saved;                // the save went on
        bool documentIsTheirs;     // ours dropped
    };
    const Case cases[] = {
        {"Keep mine: the save overwrites", {DiskAnswer::Keep}, false, true, false},
        {"Reload: ours dropped, nothing saved", {DiskAnswer::Reload}, false, false, true},
        {"Cancel: nothing saved, nothing dropped", {DiskAnswer::Cancel}, false, false, false},
        {"Merge, conflicts cancelled", {DiskAnswer::Merge}, true, false, false},
    };
    for (const Case& c : cases) {
        DiskFixture f;
        const std::string file = f.copyOfSample();
        f.load(file);
        f.edit("/units/3/att", "7");
        const RulesDocument ours = f.window->document();
        const RulesDocument theirs = with(sample(), {{"/units/3/att", "8"}});
        otherProgramSaves(file, theirs);
        const std::string onDisk = readFile(file);

        f.disk.answers.assign(c.answers.begin(), c.answers.end());
        f.conflicts.cancel = c.cancelConflicts;
        f.save(file);
        EXPECT_EQ(f.disk.asked.size(), 1u) << c.what;
        // Not asked: the dialog is not shown when the question stops the save.
        EXPECT_EQ(f.dialogs.answers.size(), c.saved ? 0u : 1u) << c.what;
        f.dialogs.answers.clear();
        if (c.saved)
            EXPECT_EQ(rules::loadRulesFile(file, {}), ours) << c.what;
        else
            EXPECT_EQ(readFile(file), onDisk) << c.what;
        EXPECT_EQ(f.window->document(), c.documentIsTheirs ? theirs : ours) << c.what;
        EXPECT_EQ(f.window->rulesChanged(), !c.saved && !c.documentIsTheirs) << c.what;
    }
}

TEST(DiskChanges, AnotherProcessAndASecondCopyWritingBetweenLoadAndSave)
{
    // Another process: sed, as a modder would use it.
    {
        DiskFixture f;
        const std::string file = f.copyOfSample();
        f.load(file);
        f.edit("/units/3/att", "7");
        QProcess sed;
        sed.start("sed", {"-i", "s/^Sappers,  /Sappers2, /", QString::fromStdString(file)});
        ASSERT_TRUE(sed.waitForFinished()) << "sed";
        ASSERT_EQ(sed.exitCode(), 0);
        f.disk.answers = {DiskAnswer::Merge};
        f.save(file);
        EXPECT_EQ(f.disk.asked.size(), 1u);
        const std::string saved = readFile(file);
        EXPECT_NE(saved.find("\r\nSappers2,"), std::string::npos) << "their rename survives the save";
        EXPECT_EQ(rules::fieldText(rules::loadRulesFile(file, {}), "/units/3/att"), "7") << "and ours";
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
    // A second copy of the program saving the same file is another program too.
    {
        DiskFixture first;
        DiskFixture second;
        const std::string file = first.copyOfSample();
        first.load(file);
        second.load(file);
        second.edit("/units/4/def", "6");
        second.save(file);
        EXPECT_TRUE(second.disk.asked.empty()) << "its own file as it loaded it";

        first.edit("/units/3/att", "7");
        first.disk.answers = {DiskAnswer::Merge};
        first.save(file);
        EXPECT_EQ(first.disk.asked.size(), 1u);
        EXPECT_EQ(rules::loadRulesFile(file, {}), with(sample(), {{"/units/3/att", "7"}, {"/units/4/def", "6"}}));
    }
}

TEST(DiskChanges, APictureChangedOnDiskIsReloadedOrKeptNeverMerged)
{
    const std::string picture = std::string(TRE_SAMPLES_DIR) + "/units.gif";
    for (const DiskAnswer answer : {DiskAnswer::Reload, DiskAnswer::Keep}) {
        DiskFixture f;
        const std::string file = f.path("units.gif");
        writeFile(file, readFile(picture));
        f.dialogs.answers.push_back(QString::fromStdString(file));
        f.button("BitBtn8")->click();
        ASSERT_TRUE(f.window->picture());
        const QImage loaded = f.window->pictureImage();

        // Another program paints the first icon over.
        LoadedPicture theirs = loadPicture(picture);
        QImage painted = theirs.bitmap;
        for (int y = 1; y < 40; ++y)
            painted.setPixel(10, y, 0);
        pictureWithBitmap(*theirs.file, painted)->SaveToFile(file);

        f.disk.answers = {answer};
        f.window->diskChanges().checkFiles();
        ASSERT_EQ(f.disk.asked.size(), 1u);
        EXPECT_EQ(f.disk.asked[0].fileName, "units.gif");
        EXPECT_FALSE(f.disk.asked[0].canMerge);
        EXPECT_EQ(f.window->pictureImage(), answer == DiskAnswer::Reload ? loadPicture(file).bitmap : loaded);
        // Keep: Save Units.GIF overwrites without asking again.
        f.dialogs.answers.push_back(QString::fromStdString(file));
        f.button("BitBtn9")->click();
        EXPECT_EQ(f.disk.asked.size(), 1u);
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
}

TEST(DiskChanges, SaveInTheUnsavedChangesQuestionWritesTheOwnFileDirectly)
{
    struct Case {
        const char* what;
        bool changedOnDisk;
        std::vector<DiskAnswer> disk;
        bool goesOn;
        bool fileIsOurs;
    };
    const Case cases[] = {
        {"no change on disk", false, {}, true, true},
        {"changed on disk, Keep mine", true, {DiskAnswer::Keep}, true, true},
        {"changed on disk, Cancel", true, {DiskAnswer::Cancel}, false, false},
    };
    for (const Case& c : cases) {
        DiskFixture f;
        const std::string file = f.copyOfSample();
        const std::string other = f.copyOfSample("other.txt");
        f.load(file);
        f.dialogs.starts.clear();
        f.edit("/units/3/att", "7");
        const RulesDocument ours = f.window->document();
        if (c.changedOnDisk)
            otherProgramSaves(file, with(sample(), {{"/units/3/att", "8"}}));
        const std::string before = readFile(file);

        f.question.answers = {SaveAnswer::Save};
        f.disk.answers.assign(c.disk.begin(), c.disk.end());
        f.dialogs.answers.push_back(QString::fromStdString(other)); // Load Rules' open dialog
        f.button("BitBtn2")->click();
        EXPECT_EQ(f.disk.asked.size(), c.disk.size()) << c.what;
        EXPECT_EQ(f.dialogs.starts.size(), c.goesOn ? 1 : 0) << c.what << ": no save dialog, only the open one";
        EXPECT_EQ(f.window->rulesFileName(), c.goesOn ? other : file) << c.what;
        if (c.fileIsOurs)
            EXPECT_EQ(rules::loadRulesFile(file, {}), ours) << c.what;
        else
            EXPECT_EQ(readFile(file), before) << c.what;
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
}
