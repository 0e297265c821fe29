// The main window and the recovery file: steps reach it soon after they are
// made and it goes when nothing is left unsaved or the window ends; files a
// dead program left are offered, restored onto the file as it is now, or
// discarded; the settings file follows the recent files at once.
#include "test_support.h"

#include "document/recovery.h"
#include "main/recovery_keeper.h"
#include "main/recovery_offer.h"
#include "main/settings.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

rules::RulesDocument sample()
{
    return rules::loadRulesFile(samplePath(), rules::RulesDocument{});
}

void changeField(mainwindow::TFormMain& window, const char* path, const char* text)
{
    rules::RulesDocument edited = window.document();
    rules::setFieldText(edited, path, text);
    ASSERT_TRUE(window.workspace().rules().change(edited));
}

// Waits (without measuring anything) until the file's presence is `wanted`.
bool fileBecomes(const QString& path, bool wanted)
{
    return QTest::qWaitFor([&] { return QFile::exists(path) == wanted; }, 10'000);
}

// A process number that no running program has: that of a child that has ended.
qint64 deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(RecoveryWindow, StepsReachTheFileWhichGoesWhenNothingIsUnsaved)
{
    struct Case {
        const char* what;
        void (*settle)(WindowFixture&);
    };
    const Case cases[] = {
        {"saved", [](WindowFixture& f) { f.save(f.path("rules.txt")); }},
        {"undone",
         [](WindowFixture& f) {
             f.window->undo();
             f.window->undo();
         }},
        {"discarded for another file",
         [](WindowFixture& f) {
             f.question.answers.push_back(mainwindow::SaveAnswer::Discard);
             f.load(samplePath());
         }},
        {"the window ended", [](WindowFixture& f) { f.window.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        writeFile(f.path("rules.txt"), readFile(samplePath()));
        f.window->keepRecoveryIn(f.dir.path() + "/state");
        const QString recoveryFile = f.window->recoveryKeeper()->filePath();
        f.load(f.path("rules.txt"));
        changeField(*f.window, "/units/2/att", "9");
        changeField(*f.window, "/cosmic/4", "17");
        ASSERT_TRUE(fileBecomes(recoveryFile, true));
        const document::Recovery recovery = document::readRecoveryFile(QFile::encodeName(recoveryFile).toStdString());
        EXPECT_EQ(recovery.pid, QCoreApplication::applicationPid());
        ASSERT_TRUE(recovery.rules);
        EXPECT_EQ(recovery.rules->fileName, f.path("rules.txt"));
        EXPECT_EQ(recovery.rules->changes.size(), 2u);
        c.settle(f);
        EXPECT_TRUE(fileBecomes(recoveryFile, false));
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join("\n").toStdString();
    }
}

TEST(RecoveryWindow, ALeftFileIsOfferedAndRestoredOntoTheFileAsItIsNow)
{
    struct Case {
        const char* what;
        mainwindow::RecoveryAnswer answer;
        bool ownPid; // a copy still running keeps its file
    };
    const Case cases[] = {
        {"restored", mainwindow::RecoveryAnswer::Restore, false},
        {"discarded", mainwindow::RecoveryAnswer::Discard, false},
        {"of a running copy", mainwindow::RecoveryAnswer::Restore, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        // The file changed since the crash: one field the lost steps changed too, one they did not.
        rules::RulesDocument onDisk = sample();
        rules::setFieldText(onDisk, "/units/2/att", "4");
        rules::setFieldText(onDisk, "/units/5/hit", "3");
        writeFile(f.path("rules.txt"), rules::rulesText(onDisk));

        const QString folder = f.dir.path() + "/state";
        QDir().mkpath(folder);
        document::Recovery left;
        left.pid = c.ownPid ? QCoreApplication::applicationPid() : deadPid();
        left.time = QDateTime::currentSecsSinceEpoch();
        left.rules = document::RecoveredRules{
            f.path("rules.txt"),
            {{"/units/2/att", rules::fieldText(sample(), "/units/2/att"), "9"},
             {"/units/2/def", rules::fieldText(sample(), "/units/2/def"), "5"}}};
        const QString leftFile = folder + "/" + QString::fromStdString(document::recoveryFileName(left.pid));
        document::writeRecoveryFile(QFile::encodeName(leftFile).toStdString(), left);

        QStringList asked;
        QStringList told;
        mainwindow::offerRecoveries(*f.window, folder,
                                    {[&](QWidget*, const QString& question) {
                                         asked << question;
                                         return c.answer;
                                     },
                                     [&](QWidget*, const QString& message) { told << message; }});
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join("\n").toStdString();
        if (c.ownPid) {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(QFile::exists(leftFile));
            continue;
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith("Unsaved changes to rules.txt from ")) << asked[0].toStdString();
        EXPECT_TRUE(asked[0].endsWith(" (2 changes) were found. Restore them?")) << asked[0].toStdString();
        EXPECT_FALSE(QFile::exists(leftFile));
        if (c.answer == mainwindow::RecoveryAnswer::Discard) {
            EXPECT_TRUE(f.window->rulesFileName().empty());
            continue;
        }
        EXPECT_TRUE(f.window->rulesChanged());
        EXPECT_EQ(rules::fieldText(f.window->document(), "/units/2/att"), "9");
        EXPECT_EQ(rules::fieldText(f.window->document(), "/units/2/def"), "5");
        EXPECT_EQ(rules::fieldText(f.window->document(), "/units/5/hit"), "3");
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("/units/2/att: on disk 4, restored 9")) << told[0].toStdString();
    }
}

TEST(RecoveryWindow, TheQuestionNamesTheDayOnlyWhenItIsNotToday)
{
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
    f.load(f.path("rules.txt"));
    // Read while the window still runs: a crash now would keep the list.
    EXPECT_EQ(mainwindow::readSettings(f.settingsPath()).recent.rules, std::vector<std::string>{f.path("rules.txt")});
    f.save(f.path("copy.txt"));
    EXPECT_EQ(mainwindow::readSettings(f.settingsPath()).recent.rules,
              (std::vector<std::string>{f.path("copy.txt"), f.path("rules.txt")}));
}

TEST(RecoveryWindow, ChangedIconsOfADeadProgramComeBackIntoThePicture)
{
    WindowFixture f;
    writeFile(f.path("units.gif"), readFile(std::string(TRE_SAMPLES_DIR) + "/units.gif"));
    const QString folder = f.dir.path() + "/state";
    document::Bitmap painted;
    {
        // A first window changes two icons and leaves their recovery file, as a killed program would.
        WindowFixture first;
        first.window->keepRecoveryIn(folder);
        first.window->loadPictureFrom(QString::fromStdString(f.path("units.gif")));
        painted = first.window->workspace().picture().bitmap();
        for (const int number : {4, 30}) {
            std::vector<std::uint8_t> cell = document::cellBytes(painted, number);
            std::fill(cell.begin(), cell.end(), std::uint8_t{1});
            document::putCellBytes(painted, number, cell);
        }
        ASSERT_TRUE(first.window->workspace().picture().change(painted));
        first.window->recoveryKeeper()->writeNow();
        const QString own = first.window->recoveryKeeper()->filePath();
        QFile::copy(own, folder + "/" + QString::fromStdString(document::recoveryFileName(deadPid())));
    }
    QStringList asked;
    mainwindow::offerRecoveries(*f.window, folder,
                                {[&](QWidget*, const QString& question) {
                                     asked << question;
                                     return mainwindow::RecoveryAnswer::Restore;
                                 },
                                 [](QWidget*, const QString& message) { ADD_FAILURE() << message.toStdString(); }});
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join("\n").toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(" (2 changes) were found. Restore them?")) << asked[0].toStdString();
    EXPECT_TRUE(f.window->pictureChanged());
    EXPECT_EQ(f.window->workspace().picture().bitmap(), painted);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
