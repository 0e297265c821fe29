// Undo and redo in the main window: for each kind of change (Save All in each
// editor, the cosmic editor's OK, an icon pasted, imported or dropped, a load
// and a drop of files) undo gives back the bytes "Save Rules" or "Save
// Units.GIF" wrote before it and redo those after it; the keys, the context
// menu, the marks, the history window, and the wait while an editor is open.
#include "test_support.h"

#include "editors/cosmic_editor.h"
#include "editors/units_editor.h"
#include "main/history_window.h"

#include "controls/numeric_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace mainwindow;
using namespace testsupport;

namespace {

// Each test builds a Fixture, which is a WindowFixture with helpers to load the sample picture,
// snapshot what the two save buttons write, and drive the modal editor a main-window button opens.
// A change is made inside that editor from a zero-delay timer, then bytes from BitBtn7 or BitBtn9
// are read before the change, after it, after undo and after redo, and compared. Snapshots go to
// fresh numbered files, so no comparison can read a file an earlier step left behind. The
// remaining tests check the edit menu's texts, the " *" mark on the rules label, the shortcut keys
// on the main window and on other windows, the history window's list and clicks, that undo and
// going to a step do nothing while an editor is modal, and that the units editor is only built
// when first opened.
std::string samplePicture()
{
    return std::string(TRE_SAMPLES_DIR) + "/units.gif";
}

struct Fixture : WindowFixture {
    // Counts snapshots across both rules and picture saves, so every snapshot file name is new.
    int saves = 0;

    void loadPicture(const std::string& file)
    {
        // The scripted dialog takes answers in queue order, so this path is what BitBtn8's open
        // dialog returns.
        dialogs.answers.push_back(QString::fromStdString(file));
        button("BitBtn8")->click();
    }
    // What "Save Rules" writes now.
    std::string rulesBytes()
    {
        // The counter is raised before use: the first snapshot is saved-1.txt, and a later picture
        // snapshot might be saved-2.gif.
        const std::string file = path(("saved-" + std::to_string(++saves) + ".txt").c_str());
        save(file);
        // A failed save reports through the collected messages rather than a message box; checking
        // them keeps a missing or stale file from passing as the current bytes.
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
        return readFile(file);
    }
    // What "Save Units.GIF" writes now.
    std::string pictureBytes()
    {
        const std::string file = path(("saved-" + std::to_string(++saves) + ".gif").c_str());
        // BitBtn9's save dialog consumes this queued answer as its target file.
        dialogs.answers.push_back(QString::fromStdString(file));
        button("BitBtn9")->click();
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
        return readFile(file);
    }
    // Runs `inside` on the modal editor that pressing `name` opens.
    void inEditor(const char* name, const std::function<void(QDialog*)>& inside)
    {
        // Stays false if no modal editor ran the timer, which fails the check below with the
        // button's name.
        bool ran = false;
        // The timer is queued before the click; the editor's modal loop runs it while click() is
        // still blocked in that loop.
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << name;
            ran = true;
            inside(dialog);
            // Rejecting an editor that `inside` left open ends its modal loop, so click() can
            // return.
            if (dialog->isVisible())
                dialog->reject();
        });
        button(name)->click();
        EXPECT_TRUE(ran) << name;
    }
};

QPushButton* buttonCalled(QDialog* dialog, const char* caption)
{
    // Compares the caption exactly, so the match depends on the button's text carrying no mnemonic
    // ampersand.
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String(caption))
            return b;
    }
    // A non-fatal failure; the caller still receives the null result.
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

// Changes the shown record of a list editor: its first name field gets
// another first letter, or, in an editor without one, its first choice
// another entry.
void editShownRecord(QDialog* editor)
{
    for (QLineEdit* edit : editor->findChildren<QLineEdit*>()) {
        bool number = false;
        // A field whose whole text parses as an integer counts as a number and is skipped.
        edit->text().toInt(&number);
        // Line edits owned by combo boxes, hidden or disabled fields, numbers and empty fields are
        // passed over, so the first editable name field is changed.
        if (qobject_cast<QComboBox*>(edit->parent()) || !edit->isVisibleTo(editor) || !edit->isEnabled() || number
            || edit->text().isEmpty())
            continue;
        const QString text = edit->text();
        // Swapping only the first letter keeps the length: "Archer" becomes "Qrcher" and "Queen"
        // becomes "Zueen", so the text always differs from before.
        edit->setText((text.startsWith(QLatin1Char('Q')) ? QStringLiteral("Z") : QStringLiteral("Q")) + text.mid(1));
        return;
    }
    // Fallback for editors without a name field: the first usable choice moves one entry on.
    for (QComboBox* choice : editor->findChildren<QComboBox*>()) {
        if (choice->isVisibleTo(editor) && choice->isEnabled() && choice->count() > 1) {
            // Wraps around: with 3 entries, index 2 goes to 0; count() > 1 guarantees a different
            // entry.
            choice->setCurrentIndex((choice->currentIndex() + 1) % choice->count());
            return;
        }
    }
    // Reached only when neither a name field nor a choice could be changed.
    ADD_FAILURE() << "nothing to edit in " << editor->windowTitle().toStdString();
}

// A 64 x 48 PNG of unit `number`'s icon of the sample picture: colours the picture holds.
std::string iconFile(Fixture& f, int number, const char* name)
{
    // Exports through the editor and then cancels, so the export itself records no change in the
    // history.
    editors::TFormLstUnits* units = f.window->unitsEditor();
    std::string file = f.path(name);
    f.inEditor("BitBtn6", [&](QDialog*) {
        // Units are numbered from 1 and list rows from 0.
        units->findChild<QListWidget*>("ListBox1")->setCurrentRow(number - 1);
        units->exportIconFile(QString::fromStdString(file));
        units->CancelClick();
    });
    return file;
}

void dropOnIcon(editors::TFormLstUnits* units, const std::string& file)
{
    // The events go straight to the icon label, Image1, which is where a drop is handled.
    QWidget* display = units->findChild<QLabel*>("Image1");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // A drag enter is sent before the drop, as a real drag would deliver it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(display, &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(display, &dropped);
}

// The shortcut keys only reach a window that is the application's active window.
void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    // The offscreen platform leaves a closed editor the active window.
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::activeWindow(), window);
}

void onUnit(editors::TFormLstUnits* units, int number)
{
    // Converts a 1-based unit number to the list's 0-based row.
    units->findChild<QListWidget*>("ListBox1")->setCurrentRow(number - 1);
}

} // namespace

TEST(Undo, GivesBackTheRulesBytesBeforeEachEditorsChangeAndRedoThoseAfter)
{
    Fixture f;
    f.load(samplePath());
    // Only rows with an editor factory open a modal editor; the other buttons load, save or check.
    for (const ButtonRow& row : TFormMain::buttonRows()) {
        if (!row.makeEditor)
            continue;
        SCOPED_TRACE(row.objectName);
        const std::string before = f.rulesBytes();
        f.inEditor(row.objectName, [&](QDialog* editor) {
            // The cosmic editor has no record list and no Save All, so one of its numeric fields
            // is changed and it is closed with OK.
            if (auto* cosmic = qobject_cast<editors::TFormCosmic*>(editor)) {
                controls::TVelNumericEdit* field = cosmic->field(2);
                // Toggles between 1 and 2, so any starting value yields a different one: 1 becomes
                // 2, anything else becomes 1.
                field->setText(QString::number(field->text().toInt() == 1 ? 2 : 1));
                buttonCalled(editor, "OK")->click();
                return;
            }
            editShownRecord(editor);
            buttonCalled(editor, "Save All")->click();
        });
        // Saving a snapshot must not hide this: the flag is checked before rulesBytes() runs its
        // save.
        EXPECT_TRUE(f.window->rulesChanged());
        const std::string after = f.rulesBytes();
        // Stops this row at once, since without a change undo and redo would compare equal bytes
        // trivially.
        ASSERT_TRUE(after != before) << "the change reached the file";
        f.window->undo();
        EXPECT_TRUE(f.rulesBytes() == before) << "undo";
        f.window->redo();
        EXPECT_TRUE(f.rulesBytes() == after) << "redo";
    }
}

TEST(Undo, GivesBackThePictureBytesBeforeAnIconPastedImportedOrDroppedAndRedoThoseAfter)
{
    struct Case {
        const char* what;
        std::function<void(Fixture&, editors::TFormLstUnits*)> change;
        std::string description;
    };
    Fixture f;
    f.load(samplePath());
    f.loadPicture(samplePicture());
    // Unit 5's icon, exported as a PNG, is the source for both the import case and the drop case.
    const std::string icon = iconFile(f, 5, "icon5.png");
    // Turns a 1-based unit number into an index into the document's unit names.
    auto name = [&](int number) { return f.window->document().units.names[static_cast<size_t>(number - 1)]; };
    const Case cases[] = {
        {"paste",
         [](Fixture&, editors::TFormLstUnits* units) {
             onUnit(units, 1);
             // Copies unit 1's icon and pastes it onto unit 7; the expected description names the
             // target unit.
             units->SpeedButton1Click();
             onUnit(units, 7);
             units->SpeedButton2Click();
         },
         "Icon 7 (" + name(7) + ") pasted"},
        {"import",
         [&](Fixture&, editors::TFormLstUnits* units) {
             onUnit(units, 8);
             units->importIconFile(QString::fromStdString(icon));
         },
         "Icon 8 (" + name(8) + ") imported"},
        {"drop",
         [&](Fixture&, editors::TFormLstUnits* units) {
             onUnit(units, 9);
             dropOnIcon(units, icon);
         },
         "Icon 9 (" + name(9) + ") dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = f.pictureBytes();
        f.inEditor("BitBtn6", [&](QDialog* editor) {
            // BitBtn6 opens the units editor, which is why the plain cast is used.
            c.change(f, static_cast<editors::TFormLstUnits*>(editor));
            buttonCalled(editor, "Save All")->click();
        });
        // The description must name the kind of change and the 1-based icon number with that
        // unit's name.
        EXPECT_EQ(f.window->workspace().undoDescription(), c.description);
        const std::string after = f.pictureBytes();
        ASSERT_TRUE(after != before) << "the change reached the file";
        f.window->undo();
        EXPECT_TRUE(f.pictureBytes() == before) << "undo";
        f.window->redo();
        EXPECT_TRUE(f.pictureBytes() == after) << "redo";
    }
}

TEST(Undo, TakesBackALoadOrADropThatReplacedAnUnchangedDocument)
{
    Fixture f;
    // A second rules file and a second picture, each unlike the sample.
    f.load(samplePath());
    f.loadPicture(samplePicture());
    // Changes the shown record in BitBtn11's editor so that other.txt differs from the sample.
    f.inEditor("BitBtn11", [](QDialog* e) { editShownRecord(e); buttonCalled(e, "Save All")->click(); });
    const std::string otherRules = f.path("other.txt");
    f.save(otherRules);
    f.inEditor("BitBtn6", [](QDialog* e) {
        auto* units = static_cast<editors::TFormLstUnits*>(e);
        onUnit(units, 2);
        // Pastes icon 2 onto icon 3, so other.gif differs from the sample picture.
        units->SpeedButton1Click();
        onUnit(units, 3);
        units->SpeedButton2Click();
        units->SaveAllClick();
    });
    const std::string otherPicture = f.path("other.gif");
    f.dialogs.answers.push_back(QString::fromStdString(otherPicture));
    f.button("BitBtn9")->click();

    struct Case {
        const char* what;
        std::function<void()> replace;
        std::function<std::string()> bytes;
    };
    const Case cases[] = {
        {"Load Rules", [&] { f.load(samplePath()); }, [&] { return f.rulesBytes(); }},
        {"Load Units.GIF", [&] { f.loadPicture(samplePicture()); }, [&] { return f.pictureBytes(); }},
        {"a rules file dropped", [&] { f.window->dropFiles({QUrl::fromLocalFile(QString::fromStdString(samplePath()))}); },
         [&] { return f.rulesBytes(); }},
        {"a picture dropped",
         [&] { f.window->dropFiles({QUrl::fromLocalFile(QString::fromStdString(samplePicture()))}); },
         [&] { return f.pictureBytes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each starts from the other file, unchanged.
        f.window->loadRulesFrom(QString::fromStdString(otherRules));
        f.window->loadPictureFrom(QString::fromStdString(otherPicture));
        const std::string before = c.bytes();
        c.replace();
        EXPECT_TRUE(f.question.asked.isEmpty()) << "nothing unsaved to ask about";
        // A load or a drop that replaces an unchanged document is recorded as a step whose
        // description begins "Loaded ".
        EXPECT_TRUE(f.window->workspace().undoDescription().starts_with("Loaded "));
        const std::string after = c.bytes();
        ASSERT_TRUE(after != before) << "the change reached the file";
        f.window->undo();
        EXPECT_TRUE(c.bytes() == before) << "undo";
        f.window->redo();
        EXPECT_TRUE(c.bytes() == after) << "redo";
    }
}

TEST(Undo, ALoadOverDiscardedChangesStartsANewHistory)
{
    Fixture f;
    f.load(samplePath());
    f.inEditor("BitBtn11", [](QDialog* e) { editShownRecord(e); buttonCalled(e, "Save All")->click(); });
    // One Discard is queued for the question the second load raises about the unsaved change.
    f.question.answers = {SaveAnswer::Discard};
    f.load(samplePath());
    // Discarding starts a fresh history: nothing is left to undo and nothing is marked as changed.
    EXPECT_FALSE(f.window->workspace().canUndo());
    EXPECT_FALSE(f.window->rulesChanged());
}

TEST(Undo, MarksFollowTheSavedStateAndTheMenuNamesTheSteps)
{
    Fixture f;
    f.load(samplePath());
    const QString plain = QString::fromStdString("Rules: " + samplePath());
    // The history's three entries open the menu; the window's other tools follow them.
    auto menuTexts = [&] {
        std::vector<std::pair<QString, bool>> texts;
        const std::unique_ptr<QMenu> menu = f.window->editMenu();
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts.emplace_back(action->text(), action->isEnabled());
        }
        return texts;
    };
    using Texts = std::vector<std::pair<QString, bool>>;
    // The four tool entries follow the undo and redo entries, always enabled.
    auto withTheRest = [](Texts undoRedo) {
        for (const char* entry : {"History...", "Find...", "Tables", "Merge Mod..."})
            undoRedo.emplace_back(QString::fromLatin1(entry), true);
        return undoRedo;
    };
    EXPECT_EQ(menuTexts(), withTheRest({{"Undo", false}, {"Redo", false}}));

    f.inEditor("BitBtn6", [](QDialog* e) {
        e->findChild<QLineEdit*>("Edit4")->setText("7");
        buttonCalled(e, "Save All")->click();
    });
    // A step is named by editor, unit name, field caption and the old and new values; the sample's
    // first unit starts with Attack 0.
    const QString step = QStringLiteral("Units: ") + QString::fromStdString(f.window->document().units.names[0])
                         + QStringLiteral(" Attack 0 → 7");
    EXPECT_EQ(menuTexts(), withTheRest({{"Undo " + step, true}, {"Redo", false}}));
    // The " *" suffix marks rules that differ from the file named in the label.
    EXPECT_EQ(f.rulesLabel(), plain + " *");

    // The keys of the main window, which needs to be the active window for them.
    showActive(f.window.get());
    // Ctrl+Z returns to the loaded state, so the mark goes and the step moves over to Redo.
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.rulesLabel(), plain) << "undo back to the state loaded";
    EXPECT_EQ(menuTexts(), withTheRest({{"Undo", false}, {"Redo " + step, true}}));
    // Ctrl+Shift+Z redoes; after it, Ctrl+Z followed by Ctrl+Y must also end at attack 7.
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.rulesLabel(), plain + " *");
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(f.window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.window->document().units.records[0].att, 7);

    // Undo after a save brings the mark back.
    f.save(f.path("saved.txt"));
    const QString saved = QString::fromStdString("Rules: " + f.path("saved.txt"));
    EXPECT_EQ(f.rulesLabel(), saved);
    f.window->undo();
    EXPECT_EQ(f.rulesLabel(), saved + " *");
    EXPECT_EQ(f.window->document().units.records[0].att, 0);

    // The editor shows what the undo left.
    f.inEditor("BitBtn6", [](QDialog* e) { EXPECT_EQ(e->findChild<QLineEdit*>("Edit4")->text(), "0"); });
}

TEST(Undo, WaitsWhileAModalEditorIsOpen)
{
    Fixture f;
    f.load(samplePath());
    f.inEditor("BitBtn6", [](QDialog* e) {
        e->findChild<QLineEdit*>("Edit4")->setText("7");
        buttonCalled(e, "Save All")->click();
    });
    f.inEditor("BitBtn11", [&](QDialog*) {
        // Both calls run while BitBtn11's editor is modal and must change nothing.
        f.window->undo();
        f.window->goToStep(0);
        EXPECT_EQ(f.window->document().units.records[0].att, 7) << "nothing undone under the editor";
    });
    // Still 7 after the editor closes, so the calls were dropped rather than held back until it
    // closed.
    EXPECT_EQ(f.window->document().units.records[0].att, 7);
    EXPECT_TRUE(f.window->workspace().canUndo());
}

TEST(HistoryWindow, ListsEveryStepMarksTheCurrentAndGoesToTheOneClicked)
{
    Fixture f;
    f.load(samplePath());
    f.loadPicture(samplePicture());
    for (const char* attack : {"5", "6"}) {
        f.inEditor("BitBtn6", [attack](QDialog* e) {
            e->findChild<QLineEdit*>("Edit4")->setText(attack);
            buttonCalled(e, "Save All")->click();
        });
    }
    f.inEditor("BitBtn6", [](QDialog* e) {
        auto* units = static_cast<editors::TFormLstUnits*>(e);
        onUnit(units, 1);
        units->SpeedButton1Click();
        onUnit(units, 2);
        units->SpeedButton2Click();
        units->SaveAllClick();
    });
    showActive(f.window.get());
    // Ctrl+H opens the history window as a child of the main window, which is how findChild finds
    // it.
    QTest::keyClick(f.window.get(), Qt::Key_H, Qt::ControlModifier);
    auto* history = f.window->findChild<HistoryWindow*>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    QListWidget* list = history->list();
    auto texts = [&] {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    };
    const QString unit1 = QString::fromStdString(f.window->document().units.names[0]);
    const QString unit2 = QString::fromStdString(f.window->document().units.names[1]);
    // "Start" comes first, then one row per step; the loads of the sample files add no rows here.
    EXPECT_EQ(texts(), (QStringList{"Start", "Units: " + unit1 + " Attack 0 → 5", "Units: " + unit1 + " Attack 5 → 6",
                                    "Icon 2 (" + unit2 + ") pasted"}));
    // The current step is the last one, index 3, and it is shown in bold.
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_TRUE(list->item(3)->font().bold());

    // A click goes back to the step; the documents and the list follow.
    const QImage pasted = f.window->pictureImage();
    // Clicking row 1 goes back two steps: attack 5 and the picture as it was before the paste.
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(f.window->document().units.records[0].att, 5);
    EXPECT_NE(f.window->pictureImage(), pasted);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(list->item(3)->font().bold());
    // Row 0 is the loaded state, so neither document counts as changed.
    emit list->itemClicked(list->item(0));
    EXPECT_FALSE(f.window->rulesChanged());
    EXPECT_FALSE(f.window->pictureChanged());
    // Clicking a later row redoes forward, which brings back the pasted icon.
    emit list->itemClicked(list->item(3));
    EXPECT_EQ(f.window->pictureImage(), pasted);

    // It follows undo in the main window too, and Escape closes it.
    f.window->undo();
    // An undo in the main window moves the list's current row from 3 to 2.
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(history, Qt::Key_Escape);
    EXPECT_FALSE(history->isVisible());
}

TEST(HistoryWindow, NamesACosmicValueByTheCaptionItsEditorShows)
{
    Fixture f;
    f.load(samplePath());
    QString caption;
    QString before;
    QString after;
    f.inEditor("BitBtn1", [&](QDialog* editor) {
        // Field 20's caption is read from the label whose buddy it is, with '&' mnemonics removed.
        controls::TVelNumericEdit* field = static_cast<editors::TFormCosmic*>(editor)->field(20);
        for (QLabel* label : editor->findChildren<QLabel*>()) {
            if (label->buddy() == field)
                caption = label->text().remove(QLatin1Char('&'));
        }
        before = field->text();
        // Toggles between 9 and 8, so the value always changes.
        after = before == "9" ? "8" : "9";
        field->setText(after);
        buttonCalled(editor, "OK")->click();
    });
    EXPECT_EQ(caption, "Max paradrop range");
    HistoryWindow* history = f.window->showHistory();
    // Two rows: "Start" and the single cosmic change.
    ASSERT_EQ(history->list()->count(), 2);
    EXPECT_EQ(history->list()->item(1)->text(), "Cosmic: " + caption + " " + before + " → " + after);
}

TEST(StartUp, LoadingAPictureBuildsNoEditor)
{
    Fixture f;
    // Loading the picture before any rules must build no units editor and raise no error.
    f.loadPicture(samplePicture());
    EXPECT_TRUE(f.errors.messages.isEmpty());
    EXPECT_EQ(f.window->findChild<editors::TFormLstUnits*>(), nullptr);
    f.load(samplePath());
    f.loadPicture(samplePicture());
    EXPECT_EQ(f.window->findChild<editors::TFormLstUnits*>(), nullptr);
    // Built when first opened, with the picture loaded before.
    f.inEditor("BitBtn6", [](QDialog* e) {
        auto* units = static_cast<editors::TFormLstUnits*>(e);
        EXPECT_TRUE(units->pictureLoaded());
        // The editor built on first opening picks up the picture loaded before it existed.
        EXPECT_FALSE(units->shownIcon().isNull());
    });
}

TEST(Undo, OtherWindowsGetTheSameKeys)
{
    // What the Tech Tree window and the History window get: a window of their own with the keys.
    Fixture f;
    f.load(samplePath());
    f.inEditor("BitBtn6", [](QDialog* e) {
        e->findChild<QLineEdit*>("Edit4")->setText("7");
        buttonCalled(e, "Save All")->click();
    });
    QWidget other;
    // Gives a plain widget the same undo, redo and history shortcuts as the main window.
    f.window->addHistoryKeys(&other);
    showActive(&other);
    QTest::keyClick(&other, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.window->document().units.records[0].att, 0);
    QTest::keyClick(&other, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.window->document().units.records[0].att, 7);
    QTest::keyClick(&other, Qt::Key_H, Qt::ControlModifier);
    auto* history = f.window->findChild<HistoryWindow*>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
}

TEST(Undo, CancelInTheUnitsEditorKeepsTheIconsAnEarlierSaveAllKept)
{
    Fixture f;
    f.load(samplePath());
    f.loadPicture(samplePicture());
    auto paste = [](int from, int to) {
        return [from, to](QDialog* e) {
            auto* units = static_cast<editors::TFormLstUnits*>(e);
            onUnit(units, from);
            units->SpeedButton1Click();
            onUnit(units, to);
            units->SpeedButton2Click();
            onUnit(units, 1);
        };
    };
    // Save All keeps the paste of icon 2 onto icon 3.
    f.inEditor("BitBtn6", [&](QDialog* e) { paste(2, 3)(e); buttonCalled(e, "Save All")->click(); });
    const QImage kept = f.window->pictureImage();
    // This second paste is cancelled; only it must be dropped.
    f.inEditor("BitBtn6", [&](QDialog* e) { paste(4, 5)(e); buttonCalled(e, "Cancel")->click(); });
    EXPECT_EQ(f.window->pictureImage(), kept) << "only the icons of this opening are dropped";
    // The kept paste is still unsaved to any file, so the picture stays marked as changed.
    EXPECT_TRUE(f.window->pictureChanged());
}
