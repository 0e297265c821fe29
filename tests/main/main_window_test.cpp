// The main window: its buttons and their states, loading and saving rules
// files without losing anything on failure, and the settings file.
#include "test_support.h"

#include "main/find_window.h"
#include "main/main_window.h"
#include "main/progress_form.h"
#include "main/settings.h"
#include "main/window_place.h"

#include "editors/units_editor.h"
#include "icon_sheet.h"

#include "rules/rules_reader.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QtTest/QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

using namespace mainwindow;
using namespace testsupport;

namespace {

using Fixture = WindowFixture;

const std::string kBadTerrain = "@TERRAIN\r\nDesert, 1, 1x, 0, 1, 0, yes, 1, 5, 1, yes, 1, 10, 0, Pln,\r\n";

} // namespace

// Compares the title, the size and, for every button, its caption, its 121 x 25 geometry and
// whether it starts enabled. The padded captions must match exactly, trailing spaces included.
TEST(FormMain, LayoutAndStartStates)
{
    Fixture f;
    EXPECT_EQ(f.window->windowTitle(), "Tarvenor II Rules Editor v1.00");
    EXPECT_EQ(f.window->size(), QSize(289, 338));
    struct Button { const char* name; const char* caption; int left; int top; bool enabledAtStart; };
    const Button buttons[] = {
        {"BitBtn2", "Load Rules", 16, 264, true},       {"BitBtn1", "Cosmic Rules", 16, 88, false},
        {"BitBtn3", "Advances     ", 16, 120, false},   {"BitBtn4", "Improvements", 152, 88, false},
        {"BitBtn5", "Wonders        ", 152, 120, false}, {"BitBtn6", "Units              ", 16, 152, false},
        {"BitBtn7", "Save Rules", 152, 264, false},     {"BitBtn8", "Load Units.GIF", 16, 296, true},
        {"BitBtn9", "Save Units.GIF", 152, 296, false}, {"BitBtn10", "Terrain          ", 152, 152, false},
        {"BitBtn11", "Government  ", 16, 184, false},   {"BitBtn12", "Leaders        ", 152, 184, false},
        {"BitBtn13", "Other            ", 16, 216, false},   {"CheckRules", "Check Rules", 152, 216, false},
    };
    // Holds the widget that the previous button hands focus to. Each button must be that widget,
    // so the array order has to be the tab order. The first button has nothing before it and is
    // not checked.
    QWidget* expectedNext = nullptr;
    for (const Button& b : buttons) {
        QPushButton* button = f.button(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption) << b.name;
        EXPECT_EQ(button->geometry(), QRect(b.left, b.top, 121, 25)) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabledAtStart) << b.name;
        if (expectedNext) {
            EXPECT_EQ(expectedNext, button) << "tab order before " << b.name;
        }
        expectedNext = button->nextInFocusChain();
    }
    EXPECT_EQ(f.rulesLabel(), "Rules:");
    EXPECT_EQ(f.window->findChild<QLabel*>("Label4")->text(), "Units:");
}

// Return and keypad Enter on a focused button must click it, even though neither button is a
// default button of a dialog.
TEST(FormMain, EnterPressesTheFocusedButton)
{
    Fixture f;
    f.window->show();
    // The scripted chooser answers the next file dialog with this queued path, so it must be
    // queued before the key press opens that dialog.
    f.dialogs.answers.push_back(QString::fromStdString(samplePath()));
    QTest::keyClick(f.button("BitBtn2"), Qt::Key_Return);
    EXPECT_EQ(f.window->rulesFileName(), samplePath()) << "Return presses Load Rules";
    f.dialogs.answers.push_back(QString::fromStdString(f.path("saved.txt")));
    QTest::keyClick(f.button("BitBtn7"), Qt::Key_Enter);
    EXPECT_EQ(f.window->rulesFileName(), f.path("saved.txt")) << "Enter on the keypad presses Save Rules";
    EXPECT_TRUE(f.errors.messages.isEmpty());
}

TEST(FormMain, SectionGlyphsShareOneLeftEdgePerColumn)
{
    Fixture f;
    f.load(samplePath());
    // Every button gets the same solid square as its glyph: where it starts
    // is where the button puts its glyph, whatever the glyph's own shape.
    QPixmap square(16, 16);
    square.fill(Qt::magenta);
    // Keyed by the button's left edge, which is its column (16 or 152). Each set collects the
    // absolute x where each button's glyph begins.
    std::map<int, std::set<int>> glyphLeftsByColumn;
    for (const char* name : {"BitBtn1", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn10", "BitBtn11",
                             "BitBtn12", "BitBtn13"}) {
        QPushButton* button = f.button(name);
        button->setIcon(QIcon(square));
        const QImage image = button->grab().toImage();
        int left = -1;
        // Scans the middle row from left to right for the first magenta pixel. If the glyph is
        // never drawn, left stays -1 and the check below fails.
        for (int x = 0; x < image.width() && left < 0; ++x) {
            if (image.pixelColor(x, image.height() / 2) == QColor(Qt::magenta))
                left = x;
        }
        EXPECT_GE(left, 0) << name << " shows its glyph";
        // The button's own x plus the offset inside it. Buttons of one column share an x, so equal
        // glyph starts give a set of one.
        glyphLeftsByColumn[button->x()].insert(button->x() + left);
    }
    // Two columns, at x 16 and 152, as laid out in the layout test.
    ASSERT_EQ(glyphLeftsByColumn.size(), 2u);
    for (const auto& [column, lefts] : glyphLeftsByColumn)
        EXPECT_EQ(lefts.size(), 1u) << "the glyphs of the column at " << column << " start at " << lefts.size()
                                    << " different places";
}

TEST(FormMain, GoodLoadEnablesTheSectionButtons)
{
    Fixture f;
    f.load(samplePath());
    EXPECT_TRUE(f.sectionButtonsEnabled());
    // Save Units.GIF stays disabled because only rules were loaded and no picture.
    EXPECT_FALSE(f.button("BitBtn9")->isEnabled());
    EXPECT_EQ(f.rulesLabel(), QString::fromStdString("Rules: " + samplePath()));
    // The sample file defines 54 units, the count the units editor helpers below also wrap at.
    EXPECT_EQ(f.window->document().units.names.size(), 54u);
    EXPECT_EQ(f.dialogs.filters.front(), "Text files (*.txt *.TXT)");
}

TEST(FormMain, FailedLoadChangesNothing)
{
    Fixture f;
    QStringList& messages = f.errors.messages;
    writeFile(f.path("bad.txt"), kBadTerrain);

    // Before any good load, the buttons stay disabled and the label empty.
    f.load(f.path("bad.txt"));
    // The message names the file without its folder, then the line and the offending text.
    EXPECT_EQ(messages, QStringList{"bad.txt, line 2: '1x' is not a valid integer value"});
    EXPECT_FALSE(f.button("BitBtn1")->isEnabled());
    EXPECT_EQ(f.rulesLabel(), "Rules:");
    // A failure before any good load leaves the document equal to a default-constructed one, so no
    // record read before the bad line is kept.
    EXPECT_EQ(f.window->document(), rules::RulesDocument{});

    // After a good load, a failing one keeps the tables, the name and the label;
    // a file in which no section opens is not taken for an empty one.
    f.load(samplePath());
    const rules::RulesDocument good = f.window->document();
    f.load(f.path("bad.txt"));
    // The text contains "@UNITS" inside a sentence, but no line opens a section, so the reader
    // must refuse it rather than load it as an empty rules file.
    writeFile(f.path("README.md"), "# Notes\n\nA text that names @UNITS but opens no section.\n");
    f.load(f.path("README.md"));
    EXPECT_EQ(messages.last(), "README.md: not a rules file: no section found");
    f.load(f.path("missing.txt"));
    // Four messages so far: the first bad load, the second bad load, README.md, and the missing
    // file.
    EXPECT_EQ(messages.size(), 4);
    EXPECT_EQ(messages.last(), "File not found");
    EXPECT_EQ(f.window->document(), good);
    EXPECT_EQ(f.window->rulesFileName(), samplePath());
    EXPECT_EQ(f.rulesLabel(), QString::fromStdString("Rules: " + samplePath()));
    EXPECT_TRUE(f.sectionButtonsEnabled());
}

// A rules file or a picture torn by an interrupted save, with the complete
// copy the save left beside it: the window names the copy and offers it; yes
// puts it back and loads it, no loads nothing and leaves both files alone.
TEST(FormMain, AFileTornByAnInterruptedSaveOffersTheCopyItLeft)
{
    // Each case writes a damaged file and, beside it with "~" appended, the complete bytes. The
    // rules case keeps the sample up to @TERRAIN and then appends kBadTerrain, so it fails to
    // parse. The picture case keeps only the first half of the GIF bytes.
    const std::string picture = std::string(TRE_SAMPLES_DIR) + "/units.gif";
    struct Case {
        const char* what;
        const char* name;
        std::string complete; // the copy's bytes
        std::string torn;     // the file's bytes
        const char* loadButton;
    };
    const std::string rulesText = readFile(samplePath());
    const std::string pictureBytes = readFile(picture);
    const Case cases[] = {
        {"rules file", "rules.txt", rulesText, rulesText.substr(0, rulesText.find("@TERRAIN")) + kBadTerrain,
         "BitBtn2"},
        {"picture", "units.gif", pictureBytes, pictureBytes.substr(0, pictureBytes.size() / 2), "BitBtn8"},
    };
    for (const Case& c : cases) {
        // Each answer gets a fresh fixture, so a restore in one pass cannot leave files or state
        // for the next.
        for (const bool restore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (restore ? ", restored" : ", not restored"));
            Fixture f;
            const std::string file = f.path(c.name);
            writeFile(file, c.torn);
            writeFile(file + "~", c.complete);
            QStringList asked;
            // Replaces the yes/no question with a recorder that keeps every message asked and
            // returns the pass's answer.
            f.window->setRestoreQuestion([&](QWidget*, const QString& message) {
                asked << message;
                return restore;
            });
            f.dialogs.answers.push_back(QString::fromStdString(file));
            f.button(c.loadButton)->click();

            // Exactly one question is asked, and it names both files without their folder.
            EXPECT_EQ(asked, QStringList{QString::fromStdString(
                                 std::string(c.name) + " could not be read; a complete copy from before an "
                                                       "interrupted save is in " + c.name + "~")});
            // Neither answer may also report a load error; a refused restore loads nothing
            // silently.
            EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
            if (restore) {
                EXPECT_TRUE(readFile(file) == c.complete);
                // After a restore, the copy has been moved back, so no "~" file remains.
                EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file + "~")));
            } else {
                EXPECT_TRUE(readFile(file) == c.torn);
                EXPECT_TRUE(readFile(file + "~") == c.complete);
            }
            // Whether the file became current is read through the rules name or the picture name,
            // depending on which load button the case pressed.
            const bool rules = std::string(c.loadButton) == "BitBtn2";
            const bool loaded = rules ? f.window->rulesFileName() == file
                                      : f.window->pictureFileName() == QString::fromStdString(file);
            EXPECT_EQ(loaded, restore);
            if (restore && rules) {
                // The complete copy is the sample's text, so the restored document must equal a
                // fresh load of the sample.
                EXPECT_EQ(f.window->document(), rules::loadRulesFile(samplePath(), rules::RulesDocument{}));
            }
        }
    }
}

TEST(FormMain, EachLoadStartsFromAnEmptyDocument)
{
    Fixture f;
    // B is the sample without one leader's title pair and without its last
    // two sections: nothing of them may come over from the file loaded before.
    std::string b = readFile(samplePath());
    const std::string pair = ",     2, Sky Lord, Sky Lady";
    ASSERT_NE(b.find(pair), std::string::npos);
    b.erase(b.find(pair), pair.size());
    // erase with only a position removes everything from @DIFFICULTY to the end of the text.
    b.erase(b.find("@DIFFICULTY"));
    writeFile(f.path("b.txt"), b);

    // The command-line tool resaves B in its own process. That gives the expected bytes of B with
    // nothing carried over from an earlier load.
    const std::string tool = std::string(TRE_BIN_DIR) + "/tarvenor-tool";
    // std::system must return 0, or the comparison below would have no reference file.
    ASSERT_EQ(std::system((tool + " rules resave " + f.path("b.txt") + " " + f.path("resaved.txt")).c_str()), 0);

    f.load(samplePath());
    f.load(f.path("b.txt"));
    f.save(f.path("saved.txt"));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    // The window's save of B must match the tool's resave byte for byte. Any leader title or
    // section left over from the sample would make the files differ.
    EXPECT_EQ(readFile(f.path("saved.txt")), readFile(f.path("resaved.txt")));
    EXPECT_EQ(f.window->document(), rules::loadRulesFile(f.path("b.txt"), rules::RulesDocument{}));

    // A load that fails keeps B as it was.
    writeFile(f.path("bad.txt"), kBadTerrain);
    f.load(f.path("bad.txt"));
    // The failed load adds one message, yet saving afterwards still writes exactly B.
    f.save(f.path("saved-again.txt"));
    EXPECT_EQ(f.errors.messages.size(), 1);
    EXPECT_EQ(readFile(f.path("saved-again.txt")), readFile(f.path("resaved.txt")));
}

TEST(FormMain, CancelledDialogsChangeNothing)
{
    Fixture f;
    // A load with an empty path, before anything was loaded, leaves the section buttons disabled.
    f.load("");
    EXPECT_FALSE(f.button("BitBtn1")->isEnabled());
    f.load(samplePath());
    // A save with an empty path must keep the current rules name.
    f.save("");
    EXPECT_EQ(f.window->rulesFileName(), samplePath());
}

TEST(FormMain, SaveWritesTheLoadedFileBackAndNeverDestroysTheOldOne)
{
    Fixture f;
    f.load(samplePath());
    f.save(f.path("saved.txt"));
    EXPECT_TRUE(f.errors.messages.isEmpty());
    // Loading and saving the sample without edits must reproduce it byte for byte.
    EXPECT_EQ(readFile(f.path("saved.txt")), readFile(samplePath()));
    EXPECT_EQ(f.rulesLabel(), QString::fromStdString("Rules: " + f.path("saved.txt")));
    // starts records the path each file dialog was opened with; the last one is this save
    // dialog's.
    EXPECT_EQ(f.dialogs.starts.last(), QString::fromStdString(samplePath())) << "the save dialog starts with the current name";

    // A target inside a missing folder fails; the message shows and the name stays.
    f.save(f.path("no-such-folder/saved.txt"));
    // The message names the folder that is missing, not the file.
    EXPECT_EQ(f.errors.messages,
              QStringList{QString::fromStdString("File not found: there is no folder " + f.path("no-such-folder"))});
    // The name is still the one from the last successful save, not the failed target.
    EXPECT_EQ(f.window->rulesFileName(), f.path("saved.txt"));

    // A target that is a folder fails too, and what was there stays.
    writeFile(f.path("keep.txt"), "old contents");
    // The target is the temporary folder itself. The save fails, and keep.txt inside it must keep
    // its contents.
    f.save(f.dir.path().toStdString());
    EXPECT_EQ(f.errors.messages.size(), 2);
    EXPECT_EQ(readFile(f.path("keep.txt")), "old contents");
}

TEST(FormMain, SettingsFileWrittenOnClose)
{
    Fixture f;
    f.window->move(120, 75);
    f.window->close();
    const SettingsValues first = readSettings(f.settingsPath());
    EXPECT_EQ(first.lastDir, "");
    // WindowPlace holds top then left, so move(120, 75) is stored as {75, 120}.
    EXPECT_EQ(first.windows[0], (WindowPlace{75, 120}));
    // Windows never placed keep the default place {50, 50}.
    for (int n = 1; n < kWindowCount; ++n)
        EXPECT_EQ(first.windows[static_cast<size_t>(n)], (WindowPlace{50, 50})) << "window " << n + 1;
    const std::string text = readFile(f.settingsPath());
    // Every window section is written, even for windows left at the default.
    for (int n = 1; n <= kWindowCount; ++n)
        EXPECT_NE(text.find("[Window " + std::to_string(n) + "]"), std::string::npos);

    // The next run starts where the last one ended, and a rules file's folder becomes LastDir.
    f.open();
    // The reopened window reads the settings written on close and stands where the last run ended.
    EXPECT_EQ(f.window->pos(), QPoint(120, 75));
    f.load(samplePath());
    f.window->close();
    EXPECT_EQ(readSettings(f.settingsPath()).lastDir, std::string(TRE_SAMPLES_DIR) + "/");

    // A run that loads nothing writes back the LastDir it read, and the open dialog starts there.
    f.open();
    f.load("");
    // After a run that loaded nothing, the open dialog starts in the LastDir read from the file,
    // with its trailing slash.
    EXPECT_EQ(f.dialogs.starts.last(), QString(TRE_SAMPLES_DIR "/"));
    f.window->close();
    EXPECT_EQ(readSettings(f.settingsPath()).lastDir, std::string(TRE_SAMPLES_DIR) + "/");
}

TEST(FormMain, ClosingTheMainWindowEndsTheProgram)
{
    Fixture f;
    f.window->show();
    // Showing progress puts up a second top-level window. The program must still end when the main
    // window closes.
    f.window->progressForm()->UpdateProgress(0.5f); // another window stays open
    ASSERT_TRUE(f.window->progressForm()->isVisible());
    // A zero-delay timer runs the close once QCoreApplication::exec below has started the event
    // loop.
    QTimer::singleShot(0, f.window.get(), [&] { f.window->close(); });
    // Not a timing: the program must end because the main window closed, and
    // this only keeps a failing run from waiting for ever.
    QTimer::singleShot(20000, f.window.get(), [] { QCoreApplication::exit(1); });
    // exec returns 0 only if the close ended the loop; the 20-second timer exits with 1 instead.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    f.window->progressForm()->hide();
}

// Under a window manager (tests/support/run-under-window-manager.sh) frames
// have borders and a title bar, which the offscreen platform leaves out.
TEST(FormMain, WindowPlacesStayPutRunAfterRun)
{
    Fixture f;
    SettingsValues stored;
    stored.lastDir = std::string(TRE_SAMPLES_DIR) + "/";
    for (int n = 0; n < kWindowCount; ++n)
        stored.windows[static_cast<size_t>(n)] = WindowPlace{40 + 17 * n, 30 + 19 * n}; // all within 800 x 600
    stored.recent.rules = {samplePath()}; // each run loads it again
    writeSettings(f.settingsPath(), stored);
    // The exact bytes writeSettings produced. Every run must write the file back unchanged, which
    // proves no place moved.
    const std::string before = readFile(f.settingsPath());
    // Turns a 1-based window number into its stored place as a point, left first.
    auto storedPlace = [&](int window) {
        const WindowPlace& place = stored.windows[static_cast<size_t>(window - 1)];
        return QPoint(place.left, place.top);
    };
    // The frame arrives from the window manager some time after the window shows.
    const bool framed = QGuiApplication::platformName() != "offscreen";

    // Each section button paired with the 1-based window number whose stored place its editor must
    // open at.
    const std::pair<const char*, int> sectionButtons[] = {
        {"BitBtn1", 3}, {"BitBtn3", 2},  {"BitBtn4", 9},  {"BitBtn5", 8}, {"BitBtn6", 10},
        {"BitBtn10", 7}, {"BitBtn11", 4}, {"BitBtn12", 5}, {"BitBtn13", 6}};
    // Ten runs in a row: a place that shifted slightly on each save and load would fail here, even
    // if one run looked right.
    for (int run = 1; run <= 10; ++run) {
        f.open();
        f.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
        if (framed)
            QTest::qWait(50);
        // Compares the frame's top-left, title bar and borders included, with the stored place.
        EXPECT_EQ(f.window->frameGeometry().topLeft(), storedPlace(1)) << "main window, run " << run;
        f.load(samplePath());
        for (const auto& [button, window] : sectionButtons) {
            QPoint frame;
            // The click below blocks in the editor's modal loop. This timer fires inside that
            // loop, reads the editor's frame and closes it.
            QTimer::singleShot(0, f.window.get(), [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                if (framed)
                    QTest::qWait(50);
                frame = dialog->frameGeometry().topLeft();
                dialog->close();
            });
            f.button(button)->click();
            EXPECT_EQ(frame, storedPlace(window)) << "window " << window << ", run " << run;
        }
        f.window->close();
        // ASSERT stops at the first run that changed the file, since later runs would start from
        // altered places.
        ASSERT_EQ(readFile(f.settingsPath()), before) << "run " << run;
    }
}

// Places saved on a larger screen, or on a second screen that is gone: every
// window opens within the screen it opens on, and that place is kept.
TEST(FormMain, WindowsSavedOffTheScreenOpenOnIt)
{
    Fixture f;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SettingsValues stored;
    // Stored as {top, left}. The four places are past the bottom right, far above and left, near
    // the top with the left edge close to the right border, and near the bottom.
    const WindowPlace offPlaces[] = {{screen.bottom() + 400, screen.right() + 900}, {-3000, -2000},
                                     {screen.top() + 10, screen.right() - 20}, {screen.bottom() - 5, 10}};
    for (int n = 0; n < kWindowCount; ++n)
        stored.windows[static_cast<size_t>(n)] = offPlaces[n % 4];
    // A tech tree frame larger than the screen, placed past its bottom right; it must open shrunk
    // and on screen.
    stored.techTree = WindowFrame{{screen.bottom() + 50, screen.right() + 50}, 3000, 2000};
    stored.checkReport = WindowFrame{{-500, screen.right() + 300}, 720, 360};
    stored.findWindow = WindowFrame{{screen.bottom() + 20, -900}, 560, 340};
    writeSettings(f.settingsPath(), stored);
    f.open();
    f.window->show();
    // Returns an empty string when the whole frame lies within the available area. Otherwise it
    // returns the frame's place and size, so a failure shows where the window went.
    const auto onScreen = [&](const QWidget* w) {
        return screen.contains(w->frameGeometry()) ? ""
                                                   : "outside the screen: " + std::to_string(w->frameGeometry().x())
                                                         + "," + std::to_string(w->frameGeometry().y()) + " "
                                                         + std::to_string(w->frameGeometry().width()) + "x"
                                                         + std::to_string(w->frameGeometry().height());
    };
    EXPECT_EQ(onScreen(f.window.get()), "") << "main window";
    f.load(samplePath());

    for (const char* name : {"BitBtn1", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn10", "BitBtn11",
                             "BitBtn12", "BitBtn13", "CheckRules"}) {
        bool seen = false;
        QTimer::singleShot(0, f.window.get(), [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(onScreen(dialog), "") << name;
#ifdef TRE_TECHTREE
            // Only the editor that has a tree button opens the tech tree window; for the others
            // this part is skipped.
            if (auto* tree = dialog->findChild<QPushButton*>("TreeButton")) {
                tree->click();
                QWidget* window = dialog->findChild<QWidget*>("TechTreeWindow");
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(onScreen(window), "") << "tech tree";
                EXPECT_LE(window->width(), screen.width());
                QTest::keyClick(window, Qt::Key_Escape);
                EXPECT_FALSE(window->isVisible()) << "Escape closes the tech tree";
            }
#endif
            seen = true;
            dialog->close();
        });
        f.button(name)->click();
        // seen proves the timer found a modal dialog for every button, CheckRules included.
        EXPECT_TRUE(seen) << name;
    }
    QWidget* find = f.window->showFind();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(onScreen(find), "") << "find";
    f.window->close();
    // What is written back is the place on this screen.
    const SettingsValues written = readSettings(f.settingsPath());
    // Places written back must be points on this screen, not the off-screen values read at start.
    for (int n = 0; n < kWindowCount; ++n) {
        const WindowPlace& p = written.windows[static_cast<size_t>(n)];
        EXPECT_TRUE(screen.contains(QPoint(p.left, p.top))) << "window " << n + 1;
    }
    // The check report and the find window were both opened, so both frames must be written, each
    // lying wholly on the screen.
    for (const auto& frame : {written.checkReport, written.findWindow}) {
        ASSERT_TRUE(frame);
        EXPECT_TRUE(screen.contains(QRect(frame->place.left, frame->place.top, frame->width, frame->height)));
    }
#ifdef TRE_TECHTREE
    ASSERT_TRUE(written.techTree);
    EXPECT_LE(written.techTree->width, screen.width());
#endif
}

TEST(FormMain, TheCheckReportOpensBesideTheMainWindowAndKeepsItsPlace)
{
    Fixture f;
    f.window->move(20, 30);
    f.window->show();
    f.load(samplePath());
    QRect first;
    QTimer::singleShot(0, f.window.get(), [&] {
        QWidget* report = QApplication::activeModalWidget();
        ASSERT_NE(report, nullptr);
        first = report->frameGeometry();
        // Moves the report by (-7, 9) before closing it; the second opening must come back at that
        // point.
        report->move(first.topLeft() + QPoint(-7, 9));
        report->close();
    });
    f.button("CheckRules")->click();
    // Right of the main window, tops aligned, as far as the screen allows.
    const QRect main = f.window->frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(first));
    EXPECT_EQ(first.top(), main.top());
    // When the report fits to the right of the main window, it must start right of it. Otherwise
    // it must reach within 20 pixels of the screen's right edge.
    if (main.right() + 9 + first.width() <= screen.right())
        EXPECT_GT(first.left(), main.right()) << "right of the main window";
    else
        EXPECT_GT(first.right(), screen.right() - 20) << "as far right as the screen allows";
    QPoint second;
    QTimer::singleShot(0, f.window.get(), [&] {
        QWidget* report = QApplication::activeModalWidget();
        ASSERT_NE(report, nullptr);
        second = report->frameGeometry().topLeft();
        report->close();
    });
    f.button("CheckRules")->click();
    EXPECT_EQ(second, first.topLeft() + QPoint(-7, 9)) << "where it was left";
    f.window->close();
    ASSERT_TRUE(readSettings(f.settingsPath()).checkReport);
    // The place kept on close is the one the second opening showed, stored as top then left.
    EXPECT_EQ(readSettings(f.settingsPath()).checkReport->place, (WindowPlace{second.y(), second.x()}));
}

TEST(FormMain, FittingAFrameOntoTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    struct Case {
        const char* what;
        QRect frame;
        QRect fitted;
    };
    // Worked cases on an 800 x 600 screen. A 300-wide frame at x 700 ends past 799 and moves to
    // 800 - 300 = 500. A frame at (2500, 1500) becomes (500, 400). A 1000 x 640 frame is cut to
    // the screen and placed at 0, 0.
    const Case cases[] = {
        {"inside stays", {10, 20, 300, 200}, {10, 20, 300, 200}},
        {"right of the screen moves left", {700, 20, 300, 200}, {500, 20, 300, 200}},
        {"on a second screen that is gone", {2500, 1500, 300, 200}, {500, 400, 300, 200}},
        {"above and left", {-50, -80, 300, 200}, {0, 0, 300, 200}},
        {"larger than the screen shrinks", {100, 100, 1000, 640}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedInto(c.frame, screen), c.fitted) << c.what;
}

TEST(FormMain, FilesNamedAtStartAreLoaded)
{
    Fixture f;
    const QString picture = QStringLiteral(TRE_SAMPLES_DIR "/units.gif");
    // As the desktop passes them: any order, relative to the working folder.
    const QString oldDir = QDir::currentPath();
    // Relative names resolve against the working folder. It is changed only around openFiles and
    // set back at once, so later tests are unaffected.
    QDir::setCurrent(QStringLiteral(TRE_SAMPLES_DIR));
    // The picture is named before the rules file; both must load regardless of order.
    f.window->openFiles({QStringLiteral("units.gif"), QStringLiteral("rules.txt")});
    QDir::setCurrent(oldDir);
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    // QFileInfo compares the files, so a relative and an absolute form of the same path count as
    // equal.
    EXPECT_EQ(QFileInfo(QString::fromStdString(f.window->rulesFileName())), QFileInfo(QString::fromStdString(samplePath())));
    EXPECT_EQ(QFileInfo(f.window->pictureFileName()), QFileInfo(picture));
    EXPECT_NE(f.window->picture(), nullptr);
    EXPECT_TRUE(f.sectionButtonsEnabled());
    EXPECT_TRUE(f.button("BitBtn9")->isEnabled());

    // A file that is neither is refused as a drop of it is; the others still load.
    Fixture g;
    writeFile(g.path("notes.md"), "# not rules\n");
    g.window->openFiles({QString::fromStdString(g.path("notes.md")), QString::fromStdString(samplePath())});
    // One message, for notes.md only; the sample named after it still loads.
    EXPECT_EQ(g.errors.messages.size(), 1);
    EXPECT_TRUE(g.errors.messages.value(0).startsWith("Neither a rules file nor a GIF picture:"));
    EXPECT_EQ(g.window->rulesFileName(), samplePath());
}

TEST(FormMain, KeysForOpeningSavingAndQuitting)
{
    Fixture f;
    f.window->show();
    // The shortcuts below reach the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.dialogs.answers.push_back(QString::fromStdString(samplePath()));
    QTest::keyClick(f.window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.window->rulesFileName(), samplePath()) << "Ctrl+O is Load Rules";
    f.dialogs.answers.push_back(QString::fromStdString(f.path("saved.txt")));
    QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.window->rulesFileName(), f.path("saved.txt")) << "Ctrl+S is Save Rules";
    // Both queued answers were taken, so each shortcut opened exactly one dialog.
    EXPECT_TRUE(f.dialogs.answers.empty());

    // Ctrl+Q closes the window, asking about unsaved changes first.
    rules::RulesDocument edited = f.window->document();
    edited.units.records[0].att = 9;
    // Changing a unit's attack through the workspace makes the document differ from the saved
    // file, so closing must ask.
    ASSERT_TRUE(f.window->workspace().rules().change(edited));
    f.question.answers.push_back(SaveAnswer::Cancel);
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    // Cancel answers the one question and aborts the close.
    EXPECT_EQ(f.question.asked.size(), 1);
    EXPECT_TRUE(f.window->isVisible()) << "Cancel keeps it open";
    f.question.answers.push_back(SaveAnswer::Discard);
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(f.window->isVisible());
}

TEST(FormMain, RecentMenusOpenFromTheKeyboardAndShortenLongPaths)
{
    Fixture f;
    // Three nested folders of 12, 60 and 60 characters make the full path long enough that the
    // menu entry must be shortened.
    const std::string deep = f.path("") + std::string(12, 'd') + "/" + std::string(60, 'e') + "/" + std::string(60, 'f');
    std::filesystem::create_directories(deep);
    const std::string file = deep + "/rules.txt";
    std::filesystem::copy_file(samplePath(), file);
    f.load(file);
    std::unique_ptr<QMenu> menu = f.window->recentFilesMenu(TFormMain::Document::Rules);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* action = menu->actions().front();
    // U+2026 is the ellipsis that replaces the dropped middle of the path, while the end keeps the
    // file name.
    EXPECT_TRUE(action->text().contains(QChar(0x2026))) << action->text().toStdString();
    EXPECT_TRUE(action->text().endsWith("rules.txt"));
    // The tooltip keeps the full path that the text shortens.
    EXPECT_EQ(action->toolTip(), QString::fromStdString(file));

    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QPushButton* load = f.button("BitBtn2");
    load->setFocus();
    bool opened = false;
    // The timer checks for a popup menu once the key press below has opened one, and closes it so
    // the test continues.
    QTimer::singleShot(0, [&opened] {
        if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            shown->close();
        }
    });
    // Shift+F10 is the keyboard's context-menu key. On the focused Load Rules button it must open
    // the recent files menu.
    QTest::keyClick(load, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(opened) << "Shift+F10 on Load Rules";
}

TEST(FormMain, UnwritableSettingsFileIsReported)
{
    // Collects the messages reported while it lives, here the one from closing the window.
    CollectedErrors errors;
    QTemporaryDir dir;
    const std::string blocker = (dir.path() + "/file").toStdString();
    writeFile(blocker, "x");
    // The settings file's folder is a plain file, so writing the settings on close must fail.
    const std::string settings = blocker + "/tarvenor-rules-editor.INI"; // its folder is a file
    ScriptedChooser::Shared dialogs;
    TFormMain window(settings, std::make_unique<ScriptedChooser>(dialogs));
    window.close();
    EXPECT_EQ(errors.messages, QStringList{QString::fromStdString("Unable to write to " + settings)});
}

// The settings file's place for a program at FOLDER/NAME, worked out by the
// unprivileged user (uid 65534) in a child process, so that a folder that root
// could write is still one the user cannot.
static std::string settingsLocationAsUnprivileged(const std::string& program, const std::string& config)
{
    // The child writes its answer into the pipe, and the parent reads it back.
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // Only a root process drops to uid and gid 65534. The group is set first, since after
        // setuid the process may no longer change it. Exit code 3 marks a failed drop.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        // Computed in the child, so any write test it makes runs with the dropped rights.
        const std::string path = settingsFileLocation(program, config);
        // A short or failed write exits with 4, which the parent reports as a failed child.
        const bool written = ::write(fds[1], path.data(), path.size()) == static_cast<ssize_t>(path.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[256];
    // Reads until end of file or an error, appending each chunk in turn.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The path counts only when the child exited normally with 0; otherwise "child failed" is
    // returned, which matches no expected path.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

TEST(Settings, FileLiesBesideAProgramInItsOwnFolderAndWithTheUserOtherwise)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string config = root + "/home/.config";
    QDir(dir.path()).mkpath("build/bin");
    QDir(dir.path()).mkpath("usr/bin");
    QDir(dir.path()).mkpath("usr/share/tarvenor-rules-editor");
    QDir(dir.path()).mkpath("opt/bin"); // a bin folder without our data folder is not an installation
    QDir(dir.path()).mkpath("locked/bin");
    // Opens the temporary root to others, so the unprivileged child can reach the folders below
    // it.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    // Read and enter only, so user 65534 cannot create a file beside the program there.
    ASSERT_EQ(::chmod((root + "/locked/bin").c_str(), 0555), 0);

    struct Case { std::string program; std::string expected; bool unprivileged; };
    // Each case gives the program's path, where its settings file must lie, and whether the place
    // is worked out as the unprivileged user.
    const Case cases[] = {
        {root + "/build/bin/tarvenor-rules-editor", root + "/build/bin/tarvenor-rules-editor.INI", false},
        {root + "/opt/bin/tarvenor-rules-editor", root + "/opt/bin/tarvenor-rules-editor.INI", false},
        // installed: never beside the program, even where root could write
        {root + "/usr/bin/tarvenor-rules-editor", config + "/tarvenor-rules-editor.INI", false},
        {root + "/usr/bin/tarvenor-rules-editor", config + "/tarvenor-rules-editor.INI", true},
        // a folder the user cannot write
        {root + "/locked/bin/tarvenor-rules-editor", config + "/tarvenor-rules-editor.INI", true},
        // the program's own name, with ".INI" for its extension
        {root + "/build/bin/editor.bin", root + "/build/bin/editor.INI", false},
    };
    for (const Case& c : cases) {
        const std::string place = c.unprivileged ? settingsLocationAsUnprivileged(c.program, config)
                                                 : settingsFileLocation(c.program, config);
        EXPECT_EQ(place, c.expected) << c.program << (c.unprivileged ? " (unprivileged)" : "");
    }
}

TEST(Settings, PositionsAndDefaults)
{
    struct Case { std::string text; int value; };
    // Decimal, hex with 0x or 0X, surrounding spaces and a minus before hex are accepted. Empty
    // text, letters, units, fractions, a bare "0x", "$" hex and values beyond int all give the
    // default 50.
    const Case cases[] = {
        {"120", 120}, {"-8", -8}, {"0x1F", 31}, {"0X1f", 31}, {" 64 ", 64}, {"", 50}, {"abc", 50},
        {"12px", 50}, {"1.5", 50}, {"0x", 50}, {"$10", 50}, {"99999999999", 50}, {"-0x10", -16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePosition(c.text), c.value) << "'" << c.text << "'";

    QTemporaryDir dir;
    const std::string path = (dir.path() + "/s.INI").toStdString();
    EXPECT_EQ(readSettings(path), SettingsValues{}) << "a missing file gives the defaults";
    // Window 3 has a hex top and an unreadable left, so only its left falls back to 50. Window 4
    // is absent and gets defaults. [Other] is a section the program does not use.
    writeFile(path, "[Program]\r\nLastDir=/home/m/rules/\r\n[Window 3]\r\nTop=0x20\r\nLeft=oops\r\n[Other]\r\nKeep=1\r\n");
    const SettingsValues read = readSettings(path);
    EXPECT_EQ(read.lastDir, "/home/m/rules/");
    // Window 3 is index 2: Top=0x20 gives 32, and "oops" gives 50.
    EXPECT_EQ(read.windows[2], (WindowPlace{32, 50}));
    EXPECT_EQ(read.windows[3], (WindowPlace{50, 50}));
    writeSettings(path, read);
    EXPECT_EQ(readSettings(path), read);
    EXPECT_NE(readFile(path).find("Keep=1"), std::string::npos) << "other keys survive";
    // The hex top is written back in decimal.
    EXPECT_NE(readFile(path).find("Top=32"), std::string::npos);
}

TEST(Settings, TechTreeWindowFrameIsKeptOnlyOnceKnown)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/s.INI").toStdString();
    const std::string windows = "[Window 1]\r\nTop=5\r\nLeft=6\r\n";
    struct Case {
        const char* name;
        std::string section;
        std::optional<WindowFrame> frame;
    };
    // A frame is read only when all four keys are there, each readable, and the size is not zero.
    // Height=0x200 reads as 512, and a negative left is accepted.
    const Case cases[] = {
        {"all four keys", "[Tech Tree]\r\nTop=40\r\nLeft=-20\r\nWidth=900\r\nHeight=0x200\r\n",
         WindowFrame{{40, -20}, 900, 512}},
        {"no section", "", std::nullopt},
        {"a key missing", "[Tech Tree]\r\nTop=40\r\nLeft=20\r\nWidth=900\r\n", std::nullopt},
        {"no size", "[Tech Tree]\r\nTop=40\r\nLeft=20\r\nWidth=0\r\nHeight=300\r\n", std::nullopt},
        {"a damaged place", "[Tech Tree]\r\nTop=x\r\nLeft=20\r\nWidth=900\r\nHeight=300\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, windows + c.section);
        const SettingsValues read = readSettings(path);
        EXPECT_EQ(read.techTree, c.frame);
        // Writing back what was read and reading it again must give the same values.
        writeSettings(path, read);
        EXPECT_EQ(readSettings(path), read);
        if (!c.frame) {
            // When the frame was not read, Width=900 is in the written file exactly when it was in
            // the text written before.
            EXPECT_EQ(readFile(path).find("Width=900") != std::string::npos,
                      c.section.find("Width=900") != std::string::npos)
                << "a section that cannot be read is left as it was";
        }
    }
    // Written once known.
    writeFile(path, windows);
    SettingsValues values = readSettings(path);
    values.techTree = WindowFrame{{70, 80}, 640, 480};
    writeSettings(path, values);
    EXPECT_NE(readFile(path).find("[Tech Tree]"), std::string::npos);
    // Once a frame is set, writing adds the section and reading gives the same frame back.
    EXPECT_EQ(readSettings(path).techTree, values.techTree);
}

TEST(Settings, DamagedFileKeepsWhatCanBeReadWhenWrittenBack)
{
    using namespace std::string_literals;
    // Each text is damaged before the window sections and the user's own.
    const std::string rest = "[Window 2]\r\nTop=7\r\nLeft=9\r\n[Mine]\r\nKeep=1\r\n";
    // The s suffix makes each literal a std::string, so the NUL bytes inside stay part of the
    // text.
    const std::pair<const char*, std::string> cases[] = {
        {"a NUL byte in a value", "[Program]\r\nLastDir=/m/\0zz\r\n"s + rest},
        {"a NUL byte on a line of its own", "[Program]\r\n\0\r\nLastDir=/m/\r\n"s + rest},
        {"binary junk", "\x01\xff\xfe\x80junk\x7f\r\n[Program]\r\n=\x02\r\n\xff=\r\nLastDir=/m/\r\n\x1a\r\n"s + rest},
    };
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/s.INI").toStdString();
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        writeFile(path, text);
        // Damage earlier in the file must not stop the Window 2 section after it from being read.
        EXPECT_EQ(readSettings(path).windows[1], (WindowPlace{7, 9}));
        SettingsValues values = readSettings(path);
        // Changes window 1 before writing, so the write must both add new values and keep Window 2
        // and [Mine].
        values.windows[0] = WindowPlace{11, 12};
        writeSettings(path, values);

        const std::string written = readFile(path);
        const auto mine = written.find("[Mine]");
        EXPECT_TRUE(mine != std::string::npos && written.find("Keep=1", mine) != std::string::npos) << written;
        const SettingsValues back = readSettings(path);
        EXPECT_EQ(back.windows[0], (WindowPlace{11, 12}));
        EXPECT_EQ(back.windows[1], (WindowPlace{7, 9}));
        // Only "/m/" is compared, since the test does not fix how a value with a NUL in it reads
        // back.
        EXPECT_EQ(back.lastDir.substr(0, 3), "/m/");
    }
}

namespace {

QImage stripedSheet()
{
    // An indexed 586 x 295 image whose palette index i maps to (i, i/2, 255 - i), so neighbouring
    // indexes differ in colour.
    QImage sheet(586, 295, QImage::Format_Indexed8);
    QVector<QRgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, i / 2, 255 - i);
    sheet.setColorTable(palette);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, static_cast<uint>((x / 65 + 9 * (y / 49)) % 256));
    return sheet;
}

// Runs `inside` once the modal editor is open, then presses the Units button.
void withUnitsEditor(Fixture& f, const std::function<void(editors::TFormLstUnits*)>& inside)
{
    // The click blocks in the editor's modal loop, and this timer runs inside that loop. That
    // keeps the references it captures alive for as long as it needs them.
    QTimer::singleShot(0, f.window.get(), [&] { inside(f.window->unitsEditor()); });
    f.button("BitBtn6")->click();
}

void copyIconFromTo(editors::TFormLstUnits* editor, int from, int to)
{
    // Unit numbers are 1-based and rows 0-based. The first button press takes from the source row,
    // and the second is pressed with the target row selected.
    auto* list = editor->findChild<QListWidget*>("ListBox1");
    list->setCurrentRow(from - 1);
    editor->SpeedButton1Click();
    list->setCurrentRow(to - 1);
    editor->SpeedButton2Click();
    // Then moves the selection to the row after the target, wrapping past the last of 54 rows to
    // the first.
    list->setCurrentRow(to % 54);
}

} // namespace

TEST(FormMain, UnitsEditorDropsIconChangesAfterCancelAndCloseBox)
{
    Fixture f;
    f.load(samplePath());
    samples::saveSheetAsGif(stripedSheet(), f.path("striped.gif"));
    f.dialogs.answers.push_back(QString::fromStdString(f.path("striped.gif")));
    f.button("BitBtn8")->click();
    const QImage sheet = f.window->pictureImage();
    // The loaded picture keeps the sheet's size, so whole images can be compared below.
    ASSERT_EQ(sheet.size(), QSize(586, 295));

    withUnitsEditor(f, [](editors::TFormLstUnits* e) {
        copyIconFromTo(e, 1, 2);
        e->CancelClick();
    });
    EXPECT_EQ(f.window->pictureImage(), sheet);

    withUnitsEditor(f, [](editors::TFormLstUnits* e) {
        copyIconFromTo(e, 1, 2);
        e->close();
    });
    EXPECT_EQ(f.window->pictureImage(), sheet) << "the close box drops icon changes too";

    withUnitsEditor(f, [](editors::TFormLstUnits* e) {
        copyIconFromTo(e, 1, 2);
        e->SaveAllClick();
    });
    EXPECT_NE(f.window->pictureImage(), sheet) << "Save All keeps them";
    // The area at x 66 now holds what the area at x 1 held, so the second icon shows the first
    // one's pixels.
    EXPECT_EQ(f.window->pictureImage().copy(66, 1, 64, 48), sheet.copy(1, 1, 64, 48));
}

TEST(FormMain, EachSectionButtonOpensItsEditorModally)
{
    Fixture f;
    f.load(samplePath());
    const std::pair<const char*, const char*> buttons[] = {
        {"BitBtn1", "Cosmic"},           {"BitBtn3", "Tarvenor Advances"}, {"BitBtn4", "Improvements"},
        {"BitBtn5", "Wonder Expiration"}, {"BitBtn6", "Units"},             {"BitBtn10", "Terrain"},
        {"BitBtn11", "Goverment Titles"}, {"BitBtn12", "Leaders"},          {"BitBtn13", "Other Settings"},
    };
    // The timer closes each editor once it is modal, and records its title and modality; the click
    // returns only after that close.
    for (const auto& [button, caption] : buttons) {
        QString seen;
        bool modal = false;
        QTimer::singleShot(0, f.window.get(), [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                seen = dialog->windowTitle();
                modal = dialog->isModal();
                dialog->close();
            }
        });
        f.button(button)->click();
        // Titles are compared as they are, spelling included.
        EXPECT_EQ(seen, caption) << button;
        EXPECT_TRUE(modal) << button;
    }
    EXPECT_TRUE(f.errors.messages.isEmpty());
}

TEST(FormMain, CosmicRulesChangesOnlyAfterOK)
{
    Fixture f;
    f.load(samplePath());
    const rules::CosmicTable before = f.window->document().cosmic;
    auto editRowsInFoodBox = [&](bool ok) {
        QTimer::singleShot(0, f.window.get(), [ok, &f] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* field = dialog->findChild<QLineEdit*>("Edit4");
            ASSERT_NE(field, nullptr);
            // Edit4 must show entry 3 of the cosmic table before it is changed.
            EXPECT_EQ(field->text(), QString::number(f.window->document().cosmic[3])) << "the field shows the table's value";
            field->setText("12");
            // The dialog's BitBtn1 accepts and its BitBtn2 cancels, as this test uses them.
            dialog->findChild<QPushButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
        });
        f.button("BitBtn1")->click();
    };
    editRowsInFoodBox(false);
    // Cancel leaves every entry as it was, not only entry 3.
    EXPECT_EQ(f.window->document().cosmic, before) << "Cancel leaves the table untouched";
    editRowsInFoodBox(true);
    EXPECT_EQ(f.window->document().cosmic[3], 12);
}

#ifdef TRE_TECHTREE
TEST(FormMain, TechTreeWindowTakesThePlaceAndSizeItHadLastTime)
{
    Fixture f;
    // Places and sizes within the smallest screen the tests run on, 800 x 600.
    writeFile(f.settingsPath(), "[Tech Tree]\nTop=60\nLeft=40\nWidth=700\nHeight=450\n");
    f.open();
    f.load(samplePath());

    // The frame arrives from the window manager some time after the window shows.
    const bool framed = QGuiApplication::platformName() != "offscreen";

    // Opens the advances editor and its tree; `inside` runs with the tree window.
    auto withTree = [&](const std::function<void(QWidget*)>& inside) {
        QTimer::singleShot(0, f.window.get(), [&] {
            QWidget* editor = QApplication::activeModalWidget();
            ASSERT_NE(editor, nullptr);
            editor->findChild<QPushButton*>("TreeButton")->click();
            QWidget* tree = editor->findChild<QWidget*>("TechTreeWindow");
            ASSERT_NE(tree, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(tree));
            if (framed)
                QTest::qWait(50);
            inside(tree);
            editor->close();
        });
        f.button("BitBtn3")->click();
    };
    withTree([&](QWidget* tree) {
        // The stored Left and Top, 40 and 60, give the frame's top-left; the size is the window's
        // own size.
        EXPECT_EQ(tree->frameGeometry().topLeft(), QPoint(40, 60));
        EXPECT_EQ(tree->size(), QSize(700, 450));
        tree->resize(720, 500);
        tree->move(33, 44);
        if (framed)
            QTest::qWait(50);
    });
    withTree([](QWidget* tree) {
        EXPECT_EQ(tree->frameGeometry().topLeft(), QPoint(33, 44)) << "the window stays as it was left";
        EXPECT_EQ(tree->size(), QSize(720, 500));
    });
    f.window->close();
    // Stored as top then left, so a move to (33, 44) is written as {44, 33}.
    EXPECT_EQ(readSettings(f.settingsPath()).techTree, (WindowFrame{{44, 33}, 720, 500}));

    // The next run puts it there again.
    f.open();
    f.load(samplePath());
    withTree([](QWidget* tree) {
        EXPECT_EQ(tree->frameGeometry().topLeft(), QPoint(33, 44)) << "next run";
        EXPECT_EQ(tree->size(), QSize(720, 500));
    });
    f.window->close();
    EXPECT_EQ(readSettings(f.settingsPath()).techTree, (WindowFrame{{44, 33}, 720, 500}));
}
#endif

TEST(FormMain, EditorWindowPositionsAreKept)
{
    Fixture f;
    // Window 2 has a hex top, 0x40, which is 64. Window 10 is placed at left 90, top 70.
    writeFile(f.settingsPath(),
              "[Window 2]\nTop=0x40\nLeft=300\n[Window 3]\nTop=7\nLeft=8\n[Window 10]\nTop=70\nLeft=90\n");
    f.open();
    f.load(samplePath());
    // Editors are built only when their button is pressed, so no dialog exists yet.
    EXPECT_TRUE(f.window->findChildren<QDialog*>().isEmpty()) << "no editor is built before its button is pressed";

    // Opens an editor with its button and gives its place; `inside` runs while it is open.
    auto placeOnOpening = [&](const char* button, const std::function<void(QWidget*)>& inside = {}) {
        QPoint place;
        QTimer::singleShot(0, f.window.get(), [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            place = dialog->pos();
            if (inside)
                inside(dialog);
            dialog->close();
        });
        f.button(button)->click();
        return place;
    };
    // The advances editor opens at Window 2's place, left 300, top 64.
    EXPECT_EQ(placeOnOpening("BitBtn3"), QPoint(300, 64));
    EXPECT_EQ(placeOnOpening("BitBtn6", [](QWidget* units) { units->move(111, 222); }), QPoint(90, 70));
    // The units editor was moved to (111, 222) while open, and the next opening in the same run
    // finds it there.
    EXPECT_EQ(placeOnOpening("BitBtn6"), QPoint(111, 222)) << "the editor stays where it was moved";
    f.window->close();
    const SettingsValues saved = readSettings(f.settingsPath());
    // Index 9 is Window 10. It keeps where the units editor was last moved, stored as top 222,
    // left 111.
    EXPECT_EQ(saved.windows[9], (WindowPlace{222, 111}));
    EXPECT_EQ(saved.windows[1], (WindowPlace{64, 300}));
    EXPECT_EQ(saved.windows[2], (WindowPlace{7, 8})) << "an editor never opened keeps its place";
    // Window 4 had no section and keeps the default {50, 50}.
    EXPECT_EQ(saved.windows[3], (WindowPlace{50, 50}));
}
