// The main window's tools beyond the buttons of the design: the "Check Rules"
// report over the tables in memory, files dropped on the window, and the
// recent files offered in the open dialogs and kept in the settings file.
#include "test_support.h"

#include "controls/numeric_edit.h"
#include "editors/cosmic_editor.h"
#include "editors/list_editor.h"
#include "editors/units_editor.h"
#include "main/check_report.h"
#include "main/dropped_files.h"
#include "main/settings.h"

#include "rules/rules_check.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace mainwindow;
using namespace testsupport;
using Severity = rules::Finding::Severity;

namespace {

// Copies the file at `from` byte for byte into the fixture's folder under `name` and returns the
// new path, so a test can edit, delete or replace the copy while the shared sample stays as it is.
std::string copyOf(WindowFixture& f, const std::string& from, const char* name)
{
    writeFile(f.path(name), readFile(from));
    return f.path(name);
}

// The units picture in the samples folder; tests that save or drop a picture copy it first and
// work on the copy.
std::string samplePicture()
{
    return std::string(TRE_SAMPLES_DIR) + "/units.gif";
}

// Index of the first finding about `section` record `record` whose message holds `text`; -1 when none.
int findingRow(const std::vector<rules::Finding>& findings, rules::Section section, int record, const char* text)
{
    // Scans in report order, so the index returned is also the row the report's list shows; an
    // empty `text` matches any message, because find("") returns 0. `record` is compared as given,
    // counted from 1 as the tests pass it.
    for (size_t i = 0; i < findings.size(); ++i) {
        const rules::Finding& f = findings[i];
        if (f.section == section && f.record == record && f.message.find(text) != std::string::npos)
            return static_cast<int>(i);
    }
    return -1;
}

// Plays a drag onto the window: a drag-enter and, only if the window accepted it, a drop at the
// same point with the same data. Returns whether the drop was accepted, and false when the enter
// was refused, since a real drag would never drop there.
bool drop(TFormMain& window, const QList<QUrl>& urls)
{
    // Both events only point to this MIME data; sendEvent delivers them at once, so the local
    // outlives both.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
}

// A file URL, as a file manager puts into the MIME data of a drag.
QUrl fileUrl(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

} // namespace

TEST(CheckReport, ListsTheTablesInMemoryErrorsFirstAndOpensTheRecord)
{
    WindowFixture f;
    const std::string file = copyOf(f, samplePath(), "rules.txt");
    f.load(file);
    EXPECT_TRUE(f.button("CheckRules")->isEnabled());
    // Faults in memory only: an advance that needs itself, a unit attack out
    // of range, two orders with one key letter.
    rules::RulesDocument doc = f.window->document();
    // Records are counted from 0 here and from 1 in findings: records[4] is advance 5, records[2]
    // is unit 3 and keys[3] is order 4, the numbers looked up below.
    doc.advances.records[4].preq1 = 5;
    doc.units.records[2].att = 120;
    doc.orders.keys[3] = doc.orders.keys[2];
    // The change goes into the workspace only, which is what puts the " *" on the rules label
    // checked at the end.
    f.window->workspace().rules().change(doc);
    // The file on disk has no error, so any error the report shows can only come from the tables
    // in memory.
    ASSERT_FALSE(rules::hasErrors(rules::checkRulesText(readFile(file)))) << "the file on disk has no error";

    bool checked = false;
    // Armed before the CheckRules click below, because that click opens the report as a modal
    // dialog and does not return until it closes.
    whenModalOpens(f.window.get(), [&](QDialog* dialog) {
        auto* report = qobject_cast<CheckReport*>(dialog);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->windowTitle(), "Check Rules");
        const auto& findings = report->findings();
        ASSERT_FALSE(findings.empty());
        // Partitioned by the error predicate means no error comes after a non-error; the front
        // check adds that at least one error is there.
        EXPECT_TRUE(std::is_partitioned(findings.begin(), findings.end(),
                                        [](const rules::Finding& x) { return x.severity == Severity::Error; }));
        EXPECT_EQ(findings.front().severity, Severity::Error);
        // With an empty text any finding on advance 5 counts.
        EXPECT_GE(findingRow(findings, rules::Section::Advances, 5, ""), 0) << "the advance that needs itself";
        const int attack = findingRow(findings, rules::Section::Units, 3, "attack");
        ASSERT_GE(attack, 0);
        // An attack out of range is only a warning, so it sits after all the errors.
        EXPECT_EQ(findings[static_cast<size_t>(attack)].severity, Severity::Warning);
        // The list shows what the findings hold.
        auto* list = report->findChild<QTreeWidget*>("Findings");
        // One row per finding in the same order, so a finding's index is also its row.
        ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(findings.size()));
        QTreeWidgetItem* row = list->topLevelItem(attack);
        EXPECT_EQ(row->text(0), "Warning");
        EXPECT_EQ(row->text(1), "@UNITS");
        // The record column joins the record number from 1 with the name from names[2], the same
        // unit.
        EXPECT_EQ(row->text(2), "3 " + QString::fromStdString(doc.units.names[2]));

        // Double-clicking opens the units editor on unit 3; a fix there leaves the report.
        bool opened = false;
        // Armed on the report, since the editor opens as a modal dialog over it.
        whenModalOpens(report, [&](QDialog* editor) {
            auto* units = qobject_cast<editors::TFormLstUnits*>(editor);
            ASSERT_NE(units, nullptr);
            EXPECT_EQ(units->currentRecord(), 3);
            // Edit4 is the attack field, as the focus cases below also show; "1" brings the attack
            // back into range.
            units->findChild<QLineEdit*>("Edit4")->setText("1");
            units->SaveAllClick();
            opened = true;
        });
        emit list->itemActivated(row, 0);
        EXPECT_TRUE(opened);
        // The findings are read again after the editor closes: the report has checked again, and
        // the attack warning is gone.
        EXPECT_LT(findingRow(report->findings(), rules::Section::Units, 3, "attack"), 0) << "checked again";
        EXPECT_EQ(f.window->document().units.records[2].att, 1);

        // A finding of the other settings editor opens its orders list on the record.
        const int orders = findingRow(report->findings(), rules::Section::Orders, 4, "");
        ASSERT_GE(orders, 0);
        opened = false;
        whenModalOpens(report, [&](QDialog* editor) {
            auto* other = qobject_cast<editors::ListEditor*>(editor);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->windowTitle(), "Other Settings");
            // In the Other Settings editor list 1 is the orders list; list 0 stays on record 1.
            EXPECT_EQ(other->list(1).current(), 4);
            EXPECT_EQ(other->list(0).current(), 1) << "the other lists open as they do";
            opened = true;
        });
        report->openRow(orders);
        EXPECT_TRUE(opened);

        // Enter on a finding opens it too, and leaves the report open.
        report->activateWindow();
        list->setFocus();
        // Errors come first, so row 0 is an error; here it is the advance that needs itself, which
        // is why the advances editor opens.
        list->setCurrentItem(list->topLevelItem(0));
        opened = false;
        whenModalOpens(report, [&](QDialog* editor) {
            EXPECT_EQ(editor->windowTitle(), "Tarvenor Advances");
            opened = true;
        });
        // Return on the focused list opens the finding in the same way as a double click.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(report->isVisible());
        checked = true;
    });
    f.button("CheckRules")->click();
    EXPECT_TRUE(checked);
    // Fixes made through the report stay unsaved, so the rules keep their mark.
    EXPECT_TRUE(f.rulesLabel().endsWith(" *"));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(CheckReport, FindsWhatTheToolFindsAndSaysWhenThereIsNothing)
{
    // The report is built straight on a document without a window; its open callback fails the
    // test if anything is opened.
    rules::RulesDocument doc = rules::loadRulesFile(samplePath(), {});
    // A unit name longer than its field: a warning, as `tarvenor-tool rules
    // check` has it for the file.
    doc.units.names[3] = "Shield Bearers";
    CheckReport report(doc, [](const rules::Finding&) { ADD_FAILURE() << "nothing to open"; });
    std::vector<std::string> inMemory, inFile;
    for (const rules::Finding& finding : report.findings())
        inMemory.push_back(finding.message);
    // The same document written to text and checked as a file gives the same messages in the same
    // order as the check in memory.
    for (const rules::Finding& finding : rules::checkRulesText(rules::rulesText(doc)))
        inFile.push_back(finding.message);
    EXPECT_EQ(inMemory.size(), 1u);
    EXPECT_EQ(inMemory, inFile);

    // min keeps shorter names as they are and cuts only the longer ones to 13 characters.
    for (std::string& name : doc.units.names)
        name.resize(std::min<size_t>(name.size(), 13));
    // After a fresh check with every name cut there is nothing to list, and the summary label says
    // so.
    report.refresh();
    EXPECT_TRUE(report.findings().empty());
    EXPECT_EQ(report.findChild<QLabel*>("Summary")->text(), "The rules check finds nothing to report.");
    // With no findings, row 0 opens nothing; the callback would fail the test if it did.
    report.openRow(0);
}

// A number the reader read leniently is in no table: the window learns it
// from the load, and warns of it as the tool does, until the field changes.
TEST(CheckReport, WarnsOfNumbersReadLenientlyUntilTheyChange)
{
    WindowFixture f;
    std::string text = readFile(samplePath());
    // The padding must match the sample exactly, or find() misses and the ASSERT below stops the
    // test.
    const std::string market = "Market Square,            7,";
    const std::size_t at = text.find(market);
    ASSERT_NE(at, std::string::npos);
    // The cost 7 becomes a digit followed by a letter, which the reader accepts on load; the
    // warning below says it is read as 1.
    text.replace(at, market.size(), "Market Square,            1O,");
    writeFile(f.path("rules.txt"), text);
    f.load(f.path("rules.txt"));

    const std::string warning = "@IMPROVE, Market Square: cost '1O' is not a number; read as 1";
    auto messages = [](const std::vector<rules::Finding>& findings) {
        std::vector<std::string> all;
        for (const rules::Finding& finding : findings)
            all.push_back(finding.message);
        return all;
    };
    std::vector<std::string> inFile = messages(rules::checkRulesText(text));
    ASSERT_NE(std::find(inFile.begin(), inFile.end(), warning), inFile.end());

    bool checked = false;
    whenModalOpens(f.window.get(), [&](QDialog* dialog) {
        auto* report = qobject_cast<CheckReport*>(dialog);
        ASSERT_NE(report, nullptr);
        std::vector<std::string> inWindow = messages(report->findings());
        // Both lists are sorted because the report puts errors first and may order the findings
        // differently from the file check.
        std::sort(inWindow.begin(), inWindow.end());
        std::sort(inFile.begin(), inFile.end());
        EXPECT_EQ(inWindow, inFile);
        // Typed anew, the value is no longer the file's misreading.
        rules::RulesDocument retyped = f.window->document();
        // records[5] is the Market Square of the warning; a typed 10 is a real value and no longer
        // the misreading.
        retyped.improvements.records[5].cost = 10;
        // change() returns true here because the document differs from the one loaded.
        ASSERT_TRUE(f.window->workspace().rules().change(retyped));
        report->refresh();
        const std::vector<std::string> after = messages(report->findings());
        EXPECT_EQ(std::find(after.begin(), after.end(), warning), after.end());
        checked = true;
        // Closing the report lets the CheckRules click return.
        report->reject();
    });
    f.button("CheckRules")->click();
    EXPECT_TRUE(checked);
}

TEST(CheckReport, TheShippedSampleIsClean)
{
    const rules::RulesDocument doc = rules::loadRulesFile(samplePath(), {});
    CheckReport report(doc, [](const rules::Finding&) {});
    // The streamed message is built only when the expectation fails, that is only when there is a
    // front finding to print.
    EXPECT_TRUE(report.findings().empty()) << report.findings().front().message;
}

// A cosmic finding opens the editor on the page that holds its field, with the field
// focused, and names the field as the editor's caption does.
TEST(CheckReport, ACosmicFindingOpensThePageOfItsField)
{
    struct Case {
        // `value` counts from 1; the index into cosmic below is value - 1.
        int value;          // the cosmic value, from 1
        const char* page;
        const char* caption;
    };
    const Case cases[] = {
        {20, "Miscellaneous", "Max paradrop range"},
        {12, "Production/Development", "Tech paradigm (higher slows research)"},
        {3, "Cities", "Food each citizen eats per turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        WindowFixture f;
        f.load(samplePath());
        rules::RulesDocument planted = f.window->document();
        // 150 lies outside the range 0 to 99 that the message below names.
        planted.cosmic[static_cast<size_t>(c.value - 1)] = 150;
        ASSERT_TRUE(f.window->workspace().rules().change(planted));
        bool opened = false;
        whenModalOpens(f.window.get(), [&](QDialog* dialog) {
            auto* report = qobject_cast<CheckReport*>(dialog);
            ASSERT_NE(report, nullptr);
            ASSERT_EQ(report->findings().size(), 1u);
            auto* list = report->findChild<QTreeWidget*>("Findings");
            // Column 3 holds the message, which begins with the field's caption from the cosmic
            // editor.
            EXPECT_EQ(list->topLevelItem(0)->text(3), QString(c.caption) + " 150 is outside 0 to 99");
            whenModalOpens(report, [&](QDialog* editor) {
                auto* cosmic = qobject_cast<editors::TFormCosmic*>(editor);
                ASSERT_NE(cosmic, nullptr);
                const QTabWidget* pages = cosmic->pages();
                EXPECT_EQ(pages->tabText(pages->currentIndex()), c.page);
                // field() takes the same number from 1 as the finding.
                EXPECT_EQ(cosmic->focusWidget(), static_cast<QWidget*>(cosmic->field(c.value))) << "the field has the focus";
                opened = true;
            });
            report->openRow(0);
        });
        f.button("CheckRules")->click();
        EXPECT_TRUE(opened);
        // The next opening from its button starts on the first page again.
        whenModalOpens(f.window.get(), [](QDialog* dialog) {
            auto* cosmic = qobject_cast<editors::TFormCosmic*>(dialog);
            ASSERT_NE(cosmic, nullptr);
            EXPECT_EQ(cosmic->pages()->currentIndex(), 0);
        });
        f.button("BitBtn1")->click();
    }
}

// A finding in a list editor opens it on the record with the control of the
// finding's field focused, as the cosmic editor opens on its field.
TEST(CheckReport, AFindingInAListEditorFocusesItsField)
{
    using S = rules::Section;
    struct Case {
        const char* what;
        std::function<void(rules::RulesDocument&)> plant;
        S section;
        int record;          // from 1
        // 0 for most editors; in Other Settings the orders are list 1 and the difficulty levels
        // list 2.
        int list;            // which list of the editor
        const char* focused; // the control's object name
    };
    const Case cases[] = {
        {"a unit's attack out of range", [](rules::RulesDocument& d) { d.units.records[2].att = 120; }, S::Units, 3, 0,
         "Edit4"},
        {"an advance's epoch out of its list", [](rules::RulesDocument& d) { d.advances.records[4].epoch = 9; },
         S::Advances, 5, 0, "ComboBox3"},
        // A cycle is about the whole record: its list has the focus.
        {"an advance that needs itself", [](rules::RulesDocument& d) { d.advances.records[4].preq1 = 5; },
         S::Advances, 5, 0, "ListBox1"},
        {"a terrain's move cost out of range", [](rules::RulesDocument& d) { d.terrain.records[0].movecost = 150; },
         S::Terrain, 1, 0, "Edit1"},
        {"a government's title with a comma",
         [](rules::RulesDocument& d) { d.governments.records[1].maleTitle = "Tyrant, Great"; }, S::Governments, 2, 0,
         "Edit1"},
        {"a leader's own title with a comma",
         [](rules::RulesDocument& d) { d.leaders.records[3].titles[2].male = "Lord, High"; }, S::Leaders, 4, 0,
         "EditGv3M"},
        {"two orders with one key letter", [](rules::RulesDocument& d) { d.orders.keys[3] = d.orders.keys[2]; },
         S::Orders, 4, 1, "Edit3"},
        {"a difficulty level with a comma", [](rules::RulesDocument& d) { d.difficulty[2] = "Journey, man"; },
         S::Difficulty, 3, 2, "Edit4"},
    };
    // A fresh window for each case, so what one case plants is never seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        f.load(samplePath());
        rules::RulesDocument planted = f.window->document();
        c.plant(planted);
        ASSERT_TRUE(f.window->workspace().rules().change(planted));
        bool opened = false;
        whenModalOpens(f.window.get(), [&](QDialog* dialog) {
            auto* report = qobject_cast<CheckReport*>(dialog);
            ASSERT_NE(report, nullptr);
            // The first finding on the planted record, whatever its message says.
            const int row = findingRow(report->findings(), c.section, c.record, "");
            ASSERT_GE(row, 0);
            whenModalOpens(report, [&](QDialog* editorDialog) {
                auto* editor = qobject_cast<editors::ListEditor*>(editorDialog);
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->list(c.list).current(), c.record);
                ASSERT_NE(editor->focusWidget(), nullptr);
                // The focused control is named by its object name, as the editor's form names it.
                EXPECT_EQ(editor->focusWidget()->objectName(), c.focused);
                opened = true;
            });
            report->openRow(row);
        });
        f.button("CheckRules")->click();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
}

TEST(DroppedFiles, RulesFilesAndPicturesLoadOthersAreRefused)
{
    WindowFixture f;
    const std::string a = copyOf(f, samplePath(), "a.txt");
    const std::string b = copyOf(f, samplePath(), "b.TXT");
    const std::string gif = copyOf(f, samplePicture(), "units.gif");
    const std::string gifNamedTxt = copyOf(f, samplePicture(), "picture.txt");
    writeFile(f.path("notes.txt"), "A note, not a rules file.\r\n");
    writeFile(f.path("broken.txt"), "@TERRAIN\r\nDesert, 1, 1x, 0, 1, 0, yes, 1, 5, 1, yes, 1, 10, 0, Pln,\r\n");
    std::filesystem::create_directory(f.path("folder"));
    const char* neither = "Neither a rules file nor a GIF picture:\n";

    EXPECT_EQ(fileKind(QString::fromStdString(a)), FileKind::Rules);
    // The kind comes from the content, not the extension: a GIF picture named .txt is still a
    // picture.
    EXPECT_EQ(fileKind(QString::fromStdString(gifNamedTxt)), FileKind::Picture) << "by its signature";
    // Every version the picture loader accepts, in either case.
    std::string upperCase = readFile(gif);
    // The three bytes after the "GIF" prefix become "89A", to show that the upper-case version is
    // accepted.
    upperCase.replace(3, 3, "89A");
    writeFile(f.path("upper.gif"), upperCase);
    EXPECT_EQ(fileKind(QString::fromStdString(f.path("upper.gif"))), FileKind::Picture);
    // The same bytes from offset 6 on, behind a version the picture loader does not accept.
    writeFile(f.path("other.gif"), "GIF90a" + upperCase.substr(6));
    EXPECT_EQ(fileKind(QString::fromStdString(f.path("other.gif"))), FileKind::Neither);
    for (const char* name : {"notes.txt", "folder", "missing.txt"})
        EXPECT_EQ(fileKind(QString::fromStdString(f.path(name))), FileKind::Neither) << name;
    EXPECT_EQ(fileKind(QString::fromStdString(f.path("broken.txt"))), FileKind::Rules) << "a section opens in it";

    // Only files that are neither: a message, nothing loads.
    EXPECT_TRUE(drop(*f.window, {fileUrl(f.path("notes.txt")), fileUrl(f.path("folder"))}));
    EXPECT_EQ(f.errors.messages,
              QStringList{neither + QString::fromStdString(f.path("notes.txt") + "\n" + f.path("folder"))});
    EXPECT_TRUE(f.window->rulesFileName().empty());
    EXPECT_EQ(f.window->picture(), nullptr);

    // A rules file that fails to load says where, as Load Rules does.
    f.errors.messages.clear();
    EXPECT_TRUE(drop(*f.window, {fileUrl(f.path("broken.txt"))}));
    // The message names the file and its line, as Load Rules does.
    EXPECT_EQ(f.errors.messages, QStringList{"broken.txt, line 2: '1x' is not a valid integer value"});
    EXPECT_TRUE(f.window->rulesFileName().empty());

    // Several at once: the first rules file and the first picture load; the rest is refused.
    f.errors.messages.clear();
    // Loaded: a.txt as the first rules file and units.gif as the first picture; b.TXT and
    // picture.txt come later and are passed over without a message, so only notes.txt is reported.
    EXPECT_TRUE(drop(*f.window, {fileUrl(f.path("notes.txt")), fileUrl(gif), fileUrl(a), fileUrl(b),
                                 fileUrl(gifNamedTxt)}));
    EXPECT_EQ(f.window->rulesFileName(), a);
    EXPECT_EQ(f.window->pictureFileName(), QString::fromStdString(gif));
    EXPECT_TRUE(f.sectionButtonsEnabled());
    EXPECT_TRUE(f.button("BitBtn9")->isEnabled());
    EXPECT_EQ(f.errors.messages, QStringList{neither + QString::fromStdString(f.path("notes.txt"))});

    // A drop that replaces a changed document asks first; Cancel loads nothing at all.
    rules::RulesDocument edited = f.window->document();
    edited.units.records[0].att = 7;
    f.window->workspace().rules().change(edited);
    // On Cancel nothing loads, not even the picture, which needs no question of its own.
    f.question.answers = {SaveAnswer::Cancel};
    drop(*f.window, {fileUrl(b), fileUrl(gifNamedTxt)});
    EXPECT_EQ(f.question.asked, QStringList{"a.txt"});
    EXPECT_EQ(f.window->rulesFileName(), a);
    EXPECT_EQ(f.window->pictureFileName(), QString::fromStdString(gif));
    f.question.answers = {SaveAnswer::Discard};
    // Discard drops the edit, loads b.TXT and clears the mark.
    drop(*f.window, {fileUrl(b)});
    EXPECT_EQ(f.window->rulesFileName(), b);
    EXPECT_FALSE(f.window->rulesChanged());
}

TEST(DroppedFiles, ADragWithoutFilesIsNotTaken)
{
    WindowFixture f;
    QMimeData text;
    // Plain text with no URLs: the window refuses the drag at the enter.
    text.setText("@UNITS");
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(RecentFiles, TheLastFiveOfEachKindAreOfferedAndKept)
{
    WindowFixture f;
    std::vector<std::string> rulesFiles;
    // Six files go through a list that keeps five, so r1 falls off.
    for (int i = 1; i <= 6; ++i)
        rulesFiles.push_back(copyOf(f, samplePath(), ("r" + std::to_string(i) + ".txt").c_str()));
    for (const std::string& file : rulesFiles)
        f.load(file);
    const std::string gif = copyOf(f, samplePicture(), "units.gif");
    f.dialogs.answers.push_back(QString::fromStdString(gif));
    f.button("BitBtn8")->click();
    // The picture list is separate from the rules list: the first picture dialog has nothing to
    // offer.
    EXPECT_EQ(f.dialogs.recent, QStringList{}) << "the first picture dialog has none to offer";

    // Loading one again moves it to the front; a save counts as well.
    f.load(rulesFiles[2]);
    f.save(f.path("saved.txt"));
    // After six loads the list is r6, r5, r4, r3, r2; loading r3 again gives r3, r6, r5, r4, r2,
    // and the save puts saved.txt in front and pushes r2 out.
    const std::vector<std::string> expected = {f.path("saved.txt"), rulesFiles[2], rulesFiles[5], rulesFiles[4],
                                               rulesFiles[3]};
    EXPECT_EQ(f.window->recentFiles().rules, expected);
    f.load("");
    QStringList offered;
    for (const std::string& file : expected)
        offered << QString::fromStdString(file);
    EXPECT_EQ(f.dialogs.recent, offered) << "the open dialog offers them, the latest first";
    // An empty answer cancels the picture dialog; it was offered only the one picture loaded so
    // far.
    f.dialogs.answers.push_back({});
    f.button("BitBtn8")->click();
    EXPECT_EQ(f.dialogs.recent, QStringList{QString::fromStdString(gif)});

    // The context menu of Load Rules offers the files themselves; one that is gone is left out.
    std::filesystem::remove(rulesFiles[5]);
    // r6 was removed, so offered[2] is left out of the menu.
    std::unique_ptr<QMenu> menu = f.window->recentFilesMenu(TFormMain::Document::Rules);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{offered[0], offered[1], offered[3], offered[4]}));
    // Action 2 is offered[3], which is r4 once r6 is gone; triggering it loads that file and moves
    // it to the front.
    menu->actions()[2]->trigger();
    EXPECT_EQ(f.window->rulesFileName(), rulesFiles[4]);
    EXPECT_EQ(f.window->recentFiles().rules.front(), rulesFiles[4]);
    const std::vector<std::string> kept = f.window->recentFiles().rules;

    // Kept in [Recent] for the next run.
    EXPECT_TRUE(f.window->close());
    EXPECT_EQ(readSettings(f.settingsPath()).recent.rules, kept);
    f.open();
    EXPECT_EQ(f.window->recentFiles().rules, kept);
    EXPECT_EQ(f.window->recentFiles().pictures, std::vector<std::string>{gif});
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(RecentFiles, TheSpecifiedSectionsStayAsTheyAre)
{
    QTemporaryDir dir;
    const std::string without = (dir.path() + "/without.INI").toStdString();
    const std::string with = (dir.path() + "/with.INI").toStdString();
    SettingsValues values;
    values.lastDir = "/home/modder/tarvenor/";
    values.windows[3] = {120, 340};
    writeSettings(without, values);
    // With no recent files the writer adds no [Recent] section at all.
    EXPECT_EQ(readFile(without).find("[Recent]"), std::string::npos) << "no recent files, no section";

    values.recent.rules = {"/home/modder/a.txt", "/home/modder/b.txt"};
    values.recent.pictures = {"/home/modder/units.gif"};
    writeSettings(with, values);
    const std::string withText = readFile(with);
    // The [Recent] section comes after the rest, so the text without it is an exact prefix.
    EXPECT_EQ(withText.substr(0, readFile(without).size()), readFile(without));
    EXPECT_NE(withText.find("[Recent]"), std::string::npos);
    EXPECT_EQ(readSettings(with), values);

    // A damaged list reads without gaps and duplicates, the latest first.
    writeFile(with, "[Recent]\nRules2=/b.txt\nRules3=/a.txt\nRules4=/b.txt\nRules9=/z.txt\nPicture1=\n");
    EXPECT_EQ(readSettings(with).recent, (RecentFiles{{"/b.txt", "/a.txt"}, {}}));

    std::vector<std::string> list = {"/1", "/2", "/3", "/4", "/5"};
    // A new file goes to the front and the last one falls off, keeping five.
    addRecentFile(list, "/6");
    EXPECT_EQ(list, (std::vector<std::string>{"/6", "/1", "/2", "/3", "/4"}));
    // A file already in the list moves to the front and is not repeated.
    addRecentFile(list, "/3");
    EXPECT_EQ(list, (std::vector<std::string>{"/3", "/6", "/1", "/2", "/4"}));
}

// Qt's own open dialog (the offscreen platform has no other) offers the
// folders of the recent files in its side bar and its history, and bears the
// title it is given.
TEST(RecentFiles, TheOpenDialogOffersTheirFolders)
{
    QTemporaryDir dir;
    const QString start = dir.path() + "/start";
    const QString elsewhere = dir.path() + "/elsewhere";
    const QString gone = dir.path() + "/gone";
    for (const QString& folder : {start, elsewhere, gone})
        QDir().mkpath(folder);
    writeFile((elsewhere + "/old-rules.txt").toStdString(), readFile(samplePath()));
    writeFile((elsewhere + "/older-rules.txt").toStdString(), readFile(samplePath()));
    const QStringList offered = {elsewhere + "/old-rules.txt", gone + "/rules.txt", elsewhere + "/older-rules.txt"};
    // Qt's dialog keeps its history in QtProject.conf among the user's
    // settings: a test keeps it in its own folder.
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());

    bool seen = false;
    // Queued before the blocking openFile call, so it runs from the dialog's own event loop while
    // the dialog is shown.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        const QList<QUrl> sidebar = dialog->sidebarUrls();
        // The folder holds two of the offered files but appears in the side bar only once.
        EXPECT_EQ(sidebar.count(QUrl::fromLocalFile(elsewhere)), 1) << "once for its two files";
        EXPECT_FALSE(sidebar.contains(QUrl::fromLocalFile(gone))) << "the folder of a file that is gone";
        // The dialog opens in the folder it is given, not in a folder of a recent file.
        EXPECT_EQ(dialog->directory().absolutePath(), start);
        EXPECT_EQ(dialog->windowTitle(), "Choose the rules");
        EXPECT_TRUE(dialog->history().contains(elsewhere));
        EXPECT_FALSE(dialog->history().contains(gone));
        dialog->reject();
    });
    DialogFileChooser chooser;
    // Rejecting the dialog makes openFile return an empty string.
    EXPECT_EQ(chooser.openFile(nullptr, kRulesFilter, start, offered, QStringLiteral("Choose the rules")), QString());
    EXPECT_TRUE(seen);
}
