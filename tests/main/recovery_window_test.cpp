// The main window and the recovery file: steps reach it soon after they are
// made and it goes when nothing is left unsaved or the window ends; files a
// dead program left are offered, restored onto the file as it is now, or
// discarded; the settings file follows the recent files at once.
#include "test_support.h"

#include "document/recovery.h"
#include "main/conflict_window.h"
#include "main/recovery_keeper.h"
#include "main/recovery_offer.h"
#include "main/settings.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>

#include <optional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Builds a new document from the sample file on top of an empty one, so every caller gets a copy
// of its own to change or compare with.
rules::RulesDocument sample()
{
    return rules::loadRulesFile(samplePath(), rules::RulesDocument{});
}

// Edits a copy of the window's document and hands the whole copy to the rules' change(); an ASSERT
// inside a void helper only returns from the helper, so the test goes on after a failure here.
void changeField(mainwindow::TFormMain& window, const char* path, const char* text)
{
    rules::RulesDocument edited = window.document();
    rules::setFieldText(edited, path, text);
    ASSERT_TRUE(window.workspace().rules().change(edited));
}

// Waits (without measuring anything) until the file's presence is `wanted`.
bool fileBecomes(const QString& path, bool wanted)
{
    // qWaitFor keeps the event loop turning while it polls, so the window's own timers get to
    // write or remove the file; after 10 seconds it gives up and returns false.
    return QTest::qWaitFor([&] { return QFile::exists(path) == wanted; }, 10'000);
}

// A process number that no running program has: that of a child that has ended.
qint64 deadPid()
{
    // The child exits at once and waitpid reaps it, so its number belongs to no running program
    // when it is returned.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(RecoveryWindow, StepsReachTheFileWhichGoesWhenNothingIsUnsaved)
{
    // Each case is one way for the unsaved state to settle; settle makes it happen on the fixture
    // after the two changes.
    struct Case {
        const char* what;
        void (*settle)(WindowFixture&);
    };
    const Case cases[] = {
        {"saved", [](WindowFixture& f) { f.save(f.path("rules.txt")); }},
        {"undone",
         [](WindowFixture& f) {
             // Two undos take back both changes, so nothing is left unsaved although nothing was
             // saved.
             f.window->undo();
             f.window->undo();
         }},
        {"discarded for another file",
         [](WindowFixture& f) {
             // Loading another file over unsaved changes asks whether to save them; the queued
             // Discard answers that question.
             f.question.answers.push_back(mainwindow::SaveAnswer::Discard);
             f.load(samplePath());
         }},
        {"the window ended", [](WindowFixture& f) { f.window.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        writeFile(f.path("rules.txt"), readFile(samplePath()));
        // The recovery folder is set before the load and the changes, and the keeper's file path
        // is read back rather than built here.
        f.window->keepRecoveryIn(f.dir.path() + "/state");
        const QString recoveryFile = f.window->recoveryKeeper()->filePath();
        f.load(f.path("rules.txt"));
        changeField(*f.window, "/units/2/att", "9");
        changeField(*f.window, "/cosmic/4", "17");
        // The file comes only some time after the changes, which is why the wait is needed before
        // reading it.
        ASSERT_TRUE(fileBecomes(recoveryFile, true));
        const document::Recovery recovery = document::readRecoveryFile(QFile::encodeName(recoveryFile).toStdString());
        EXPECT_EQ(recovery.pid, QCoreApplication::applicationPid());
        ASSERT_TRUE(recovery.rules);
        EXPECT_EQ(recovery.rules->fileName, f.path("rules.txt"));
        // Two changed fields give two changes; the pid shows the file belongs to this running
        // process.
        EXPECT_EQ(recovery.rules->changes.size(), 2u);
        c.settle(f);
        EXPECT_TRUE(fileBecomes(recoveryFile, false));
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join("\n").toStdString();
    }
}

// The file changed since the crash: the field the lost steps changed too is a
// conflict, chosen in the conflict window; their other field and the file's
// own change come in as they are.
TEST(RecoveryWindow, ALeftFileIsOfferedAndRestoredOntoTheFileAsItIsNow)
{
    // What the conflict callback does with the single conflict; cases that never reach it keep the
    // default Restored.
    enum class Choice { Restored, OnDisk, Cancel };
    struct Case {
        const char* what;
        mainwindow::RecoveryAnswer answer;
        // With this process's pid the left file looks like that of a copy still running, and no
        // question is expected.
        bool ownPid; // a copy still running keeps its file
        Choice choice = Choice::Restored;
    };
    const Case cases[] = {
        {"restored, keeping the restored value", mainwindow::RecoveryAnswer::Restore, false, Choice::Restored},
        {"restored, taking the value on disk", mainwindow::RecoveryAnswer::Restore, false, Choice::OnDisk},
        {"restored, the conflict window cancelled", mainwindow::RecoveryAnswer::Restore, false, Choice::Cancel},
        {"discarded", mainwindow::RecoveryAnswer::Discard, false},
        {"of a running copy", mainwindow::RecoveryAnswer::Restore, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        // The file as it is now: the attack the lost steps changed is changed to 4 here too, which
        // makes the conflict, and the hit change is the file's own.
        rules::RulesDocument onDisk = sample();
        rules::setFieldText(onDisk, "/units/2/att", "4");
        rules::setFieldText(onDisk, "/units/5/hit", "3");
        writeFile(f.path("rules.txt"), rules::rulesText(onDisk));

        const QString folder = f.dir.path() + "/state";
        QDir().mkpath(folder);
        document::Recovery left;
        left.pid = c.ownPid ? QCoreApplication::applicationPid() : deadPid();
        left.time = QDateTime::currentSecsSinceEpoch();
        // Each entry holds the path, the value before and the lost value: attack 9 clashes with
        // disk 4, defence 5 touches a field the disk left alone.
        left.rules = document::RecoveredRules{
            f.path("rules.txt"),
            {{"/units/2/att", rules::fieldText(sample(), "/units/2/att"), "9"},
             {"/units/2/def", rules::fieldText(sample(), "/units/2/def"), "5"}}};
        // The file's name comes from the pid, which is how a left file is told apart from a
        // running copy's.
        const QString leftFile = folder + "/" + QString::fromStdString(document::recoveryFileName(left.pid));
        document::writeRecoveryFile(QFile::encodeName(leftFile).toStdString(), left);

        QStringList asked;
        QStringList told;
        QStringList conflictRows; // the conflict window as the user saw it
        // The three callbacks stand in for the question, a message, and the conflict window,
        // recording what the user would have seen.
        mainwindow::offerRecoveries(
            *f.window, folder,
            {[&](QWidget*, const QString& question) {
                 asked << question;
                 return c.answer;
             },
             [&](QWidget*, const QString& message) { told << message; },
             [&](QWidget*, const rules::RulesDocument& merged, const std::vector<rules::MergeConflict>& conflicts,
                 const mainwindow::ConflictSides& sides) -> std::optional<std::vector<bool>> {
                 // The real conflict window is built so its header and rows, five columns each,
                 // are checked as shown.
                 mainwindow::ConflictWindow shown(merged, conflicts, sides);
                 QStringList headers;
                 for (int column = 0; column < 5; ++column)
                     headers << shown.table()->horizontalHeaderItem(column)->text();
                 conflictRows << headers.join(" | ");
                 for (int row = 0; row < shown.table()->rowCount(); ++row) {
                     QStringList cells;
                     for (int column = 0; column < 5; ++column)
                         cells << shown.table()->item(row, column)->text();
                     conflictRows << cells.join(" | ");
                 }
                 if (c.choice == Choice::Cancel)
                     return std::nullopt;
                 // Only the first row is decided; it takes the disk value just in the OnDisk case.
                 shown.chooseTheirs(0, c.choice == Choice::OnDisk);
                 return shown.takeTheirs();
             }});
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join("\n").toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
        if (c.ownPid) {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(conflictRows.isEmpty());
            EXPECT_TRUE(QFile::exists(leftFile));
            continue;
        }
        // The two entries of the left file give the "2 changes" in the question.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith("Unsaved changes to rules.txt from ")) << asked[0].toStdString();
        EXPECT_TRUE(asked[0].endsWith(" (2 changes) were found. Restore them?")) << asked[0].toStdString();
        if (c.answer == mainwindow::RecoveryAnswer::Discard) {
            EXPECT_FALSE(QFile::exists(leftFile));
            EXPECT_TRUE(conflictRows.isEmpty());
            // Discarding removes the file and loads nothing.
            EXPECT_TRUE(f.window->rulesFileName().empty());
            continue;
        }
        const std::string unit = rules::fieldText(sample(), "/units/2/name");
        // A single conflict row, for attack; defence is not listed because only the lost steps
        // changed it.
        EXPECT_EQ(conflictRows, (QStringList{"Section | Record | Field | On disk | Restored",
                                             QString::fromStdString("Units | " + unit + " | Attack | 4 | 9")}));
        // Cancelling loads the file from disk and leaves the recovery file exactly as written, so
        // the next start asks again.
        if (c.choice == Choice::Cancel) {
            // Undecided: the file as it is on disk, and the changes kept for a later start.
            EXPECT_TRUE(QFile::exists(leftFile));
            EXPECT_EQ(document::readRecoveryFile(QFile::encodeName(leftFile).toStdString()), left);
            EXPECT_FALSE(f.window->rulesChanged());
            EXPECT_EQ(f.window->document(), onDisk);
            continue;
        }
        EXPECT_FALSE(QFile::exists(leftFile));
        // Disk document plus the chosen attack plus defence 5; hit 3 stays from disk, and the
        // restored changes count as unsaved.
        rules::RulesDocument expected = onDisk;
        rules::setFieldText(expected, "/units/2/att", c.choice == Choice::OnDisk ? "4" : "9");
        rules::setFieldText(expected, "/units/2/def", "5");
        EXPECT_TRUE(f.window->rulesChanged());
        EXPECT_EQ(f.window->document(), expected);
    }
}

TEST(RecoveryWindow, TheQuestionNamesTheDayOnlyWhenItIsNotToday)
{
    // With now fixed, a time on the same day is shown alone, a time on the day before gets its
    // date; one change is written in the singular.
    const QDateTime now(QDate(2026, 12, 13), QTime(14, 30));
    EXPECT_EQ(mainwindow::recoveryQuestion("/mods/rules.txt", QDateTime(QDate(2026, 12, 13), QTime(12, 3)), 5, now),
              "Unsaved changes to rules.txt from 12:03 (5 changes) were found. Restore them?");
    EXPECT_EQ(mainwindow::recoveryQuestion("units.gif", QDateTime(QDate(2026, 12, 12), QTime(23, 59)), 1, now),
              "Unsaved changes to units.gif from 2026-12-12 23:59 (1 change) were found. Restore them?");
}

TEST(RecoveryWindow, TheSettingsFileKeepsTheRecentFilesAtOnce)
{
    WindowFixture f;
    writeFile(f.path("rules.txt"), readFile(samplePath()));
    // Right after the load, before the window ends, the settings file on disk already lists the
    // file.
    f.load(f.path("rules.txt"));
    // Read while the window still runs: a crash now would keep the list.
    EXPECT_EQ(mainwindow::readSettings(f.settingsPath()).recent.rules, std::vector<std::string>{f.path("rules.txt")});
    // Saving as a copy puts the newest file first: copy, then rules.
    f.save(f.path("copy.txt"));
    EXPECT_EQ(mainwindow::readSettings(f.settingsPath()).recent.rules,
              (std::vector<std::string>{f.path("copy.txt"), f.path("rules.txt")}));
}

TEST(RecoveryWindow, ChangedIconsOfADeadProgramComeBackIntoThePicture)
{
    // This window is the later start that finds what the first one left.
    WindowFixture f;
    writeFile(f.path("units.gif"), readFile(std::string(TRE_SAMPLES_DIR) + "/units.gif"));
    const QString folder = f.dir.path() + "/state";
    document::Bitmap painted;
    {
        // A first window changes two icons and leaves their recovery file, as a killed program would.
        WindowFixture first;
        // The inner scope makes the first window end before the offer, which removes its own
        // recovery file as in the test above.
        first.window->keepRecoveryIn(folder);
        first.window->loadPictureFrom(QString::fromStdString(f.path("units.gif")));
        painted = first.window->workspace().picture().bitmap();
        for (const int number : {4, 30}) {
            std::vector<std::uint8_t> cell = document::cellBytes(painted, number);
            // Cells 4 and 30 are filled with colour 1, giving two changed icons.
            std::fill(cell.begin(), cell.end(), std::uint8_t{1});
            document::putCellBytes(painted, number, cell);
        }
        ASSERT_TRUE(first.window->workspace().picture().change(painted));
        // writeNow writes at once instead of after the keeper's delay.
        first.window->recoveryKeeper()->writeNow();
        const QString own = first.window->recoveryKeeper()->filePath();
        // The copy under a dead pid's name is what a killed program would leave behind; the first
        // window's own file goes with it at the end of the scope.
        QFile::copy(own, folder + "/" + QString::fromStdString(document::recoveryFileName(deadPid())));
    }
    QStringList asked;
    mainwindow::offerRecoveries(*f.window, folder,
                                {[&](QWidget*, const QString& question) {
                                     asked << question;
                                     return mainwindow::RecoveryAnswer::Restore;
                                 },
                                 [](QWidget*, const QString& message) { ADD_FAILURE() << message.toStdString(); },
                                 [](QWidget*, const rules::RulesDocument&, const std::vector<rules::MergeConflict>&,
                                    const mainwindow::ConflictSides&) -> std::optional<std::vector<bool>> {
                                     // Picture changes are restored without merging, so this
                                     // callback is never expected to run.
                                     ADD_FAILURE() << "icons have no conflicts";
                                     return std::nullopt;
                                 }});
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join("\n").toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(" (2 changes) were found. Restore them?")) << asked[0].toStdString();
    EXPECT_TRUE(f.window->pictureChanged());
    EXPECT_EQ(f.window->workspace().picture().bitmap(), painted);
    // Once restored the left file is removed, and with the first window's file already gone the
    // folder is empty.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
