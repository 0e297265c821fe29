// Unsaved changes in the main window: the " *" of the file labels, and the
// question before closing the window or loading another file, answered Save,
// Discard or Cancel on real files.
#include "test_support.h"

#include "editors/units_editor.h"
#include "main/file_label.h"
#include "main/save_question.h"
#include "main/settings.h"

#include "rules/rules_reader.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace mainwindow;
using namespace testsupport;

namespace {

using Answer = SaveAnswer;

// Runs `inside` on the modal editor that pressing `button` opens.
void withEditor(WindowFixture& f, const char* button, const std::function<void(QDialog*)>& inside)
{
    bool ran = false;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << button;
        ran = true;
        inside(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    f.button(button)->click();
    EXPECT_TRUE(ran) << button << " opened no modal editor";
}

QPushButton* pushButton(QDialog* dialog, const char* caption)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String(caption))
            return b;
    }
    ADD_FAILURE() << "no button " << caption << " in " << dialog->windowTitle().toStdString();
    return nullptr;
}

// The governments editor: a new male title for record `record`.
void retitle(QDialog* editor, int record, const char* title)
{
    editor->findChild<QListWidget*>("ListBox1")->setCurrentRow(record - 1);
    editor->findChild<QLineEdit*>("Edit1")->setText(QString::fromLatin1(title));
}

// A copy of the sample in the fixture's folder: the file the questions save to.
std::string sampleCopy(WindowFixture& f, const char* name = "rules.txt")
{
    writeFile(f.path(name), readFile(samplePath()));
    return f.path(name);
}

void loadPicture(WindowFixture& f, const std::string& file)
{
    f.dialogs.answers.push_back(QString::fromStdString(file));
    f.button("BitBtn8")->click();
}

// The units editor: the icon of unit 1 pasted onto unit 2, then Save All or Cancel.
void pasteIcon(WindowFixture& f, bool saveAll)
{
    withEditor(f, "BitBtn6", [&](QDialog* dialog) {
        auto* units = static_cast<editors::TFormLstUnits*>(dialog);
        auto* list = units->findChild<QListWidget*>("ListBox1");
        list->setCurrentRow(0);
        units->SpeedButton1Click();
        list->setCurrentRow(1);
        units->SpeedButton2Click();
        list->setCurrentRow(2);
        saveAll ? units->SaveAllClick() : units->CancelClick();
    });
}

std::string samplePicture()
{
    return std::string(TRE_SAMPLES_DIR) + "/units.gif";
}

} // namespace

TEST(UnsavedChanges, SaveAllOrOKWithoutAChangeLeavesNoMark)
{
    WindowFixture f;
    f.load(samplePath());
    loadPicture(f, samplePicture());
    for (const char* button : {"BitBtn1", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn10", "BitBtn11",
                               "BitBtn12", "BitBtn13"}) {
        withEditor(f, button, [&](QDialog* dialog) {
            for (const char* caption : {"Save All", "OK"}) {
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                    if (b->text() == QLatin1String(caption))
                        b->click();
                }
            }
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << button;
        });
        EXPECT_FALSE(f.window->rulesChanged()) << button;
        EXPECT_FALSE(f.window->pictureChanged()) << button;
    }
    EXPECT_EQ(f.rulesLabel(), QString::fromStdString("Rules: " + samplePath()));
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + samplePicture()));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(UnsavedChanges, TheMarkFollowsEditsLoadsAndSaves)
{
    WindowFixture f;
    const std::string file = sampleCopy(f);
    const QString plain = QString::fromStdString("Rules: " + file);
    const QString marked = plain + " *";
    f.load(file);
    EXPECT_EQ(f.rulesLabel(), plain);

    struct Step {
        const char* what;
        std::function<void(QDialog*)> inEditor;
        bool changed;
    };
    const Step steps[] = {
        {"Cancel after an edit", [](QDialog* e) { retitle(e, 1, "Boss"); pushButton(e, "Cancel")->click(); }, false},
        {"close box on the edited record", [](QDialog* e) { retitle(e, 1, "Boss"); e->close(); }, false},
        {"close box without a change", [](QDialog* e) { e->findChild<QListWidget*>("ListBox1")->setCurrentRow(2);
                                                        e->close(); }, false},
        {"Save All after an edit", [](QDialog* e) { retitle(e, 1, "Boss"); pushButton(e, "Save All")->click(); }, true},
    };
    for (const Step& step : steps) {
        withEditor(f, "BitBtn11", step.inEditor);
        EXPECT_EQ(f.window->rulesChanged(), step.changed) << step.what;
        EXPECT_EQ(f.rulesLabel(), step.changed ? marked : plain) << step.what;
    }

    // A failed save keeps the mark; a good one takes it away.
    f.save(f.path("no-such-folder/rules.txt"));
    EXPECT_EQ(f.errors.messages,
              QStringList{QString::fromStdString("File not found: there is no folder " + f.path("no-such-folder"))});
    EXPECT_EQ(f.rulesLabel(), marked) << "a failed save";
    f.save(f.path("saved.txt"));
    EXPECT_EQ(f.rulesLabel(), QString::fromStdString("Rules: " + f.path("saved.txt"))) << "a save";

    // The close box on another record keeps the records left before: a change.
    withEditor(f, "BitBtn11", [](QDialog* e) {
        retitle(e, 1, "Chief");
        e->findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
        e->close();
    });
    EXPECT_TRUE(f.window->rulesChanged()) << "close box after leaving an edited record";
    // Putting the old value back is no change.
    withEditor(f, "BitBtn11", [&](QDialog* e) {
        const rules::RulesDocument saved = rules::loadRulesFile(f.path("saved.txt"), {});
        retitle(e, 1, saved.governments.records[0].maleTitle.str().c_str());
        pushButton(e, "Save All")->click();
    });
    EXPECT_FALSE(f.window->rulesChanged()) << "an edit undone by hand";

    withEditor(f, "BitBtn11", [](QDialog* e) { retitle(e, 1, "Chief"); pushButton(e, "Save All")->click(); });
    f.question.answers = {Answer::Discard};
    f.load(file);
    EXPECT_EQ(f.rulesLabel(), plain) << "a load";

    // A path longer than the label is wide loses its middle, not the mark.
    const std::string deep = f.path("a-folder-with-a-rather-long-name-for-a-modder-to-keep-rules-in");
    std::filesystem::create_directory(deep);
    f.load(sampleCopy(f, "a-folder-with-a-rather-long-name-for-a-modder-to-keep-rules-in/rules.txt"));
    withEditor(f, "BitBtn11", [](QDialog* e) { retitle(e, 1, "Chief"); pushButton(e, "Save All")->click(); });
    auto* label = static_cast<FileLabel*>(f.window->findChild<QLabel*>("Label3"));
    EXPECT_EQ(label->text(), QString::fromStdString("Rules: " + deep + "/rules.txt *")) << "the text is whole";
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.startsWith("Rules: /")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("rules.txt *")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_EQ(label->toolTip(), QString::fromStdString(deep + "/rules.txt"));
}

TEST(UnsavedChanges, PastedIconsMarkThePicture)
{
    WindowFixture f;
    f.load(samplePath());
    writeFile(f.path("units.gif"), readFile(samplePicture()));
    loadPicture(f, f.path("units.gif"));
    const QString plain = QString::fromStdString("Units: " + f.path("units.gif"));
    EXPECT_EQ(f.unitsLabel(), plain);

    pasteIcon(f, false);
    EXPECT_EQ(f.unitsLabel(), plain) << "Cancel drops the pasted icon";
    pasteIcon(f, true);
    EXPECT_EQ(f.unitsLabel(), plain + " *") << "Save All keeps it";
    EXPECT_FALSE(f.window->rulesChanged()) << "the rules are another document";

    f.dialogs.answers.push_back(QString::fromStdString(f.path("saved.gif")));
    f.button("BitBtn9")->click();
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + f.path("saved.gif")));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

// The three answers, on closing the window and on Load Rules, with the
// file on disk looked at after each.
TEST(UnsavedChanges, TheThreeAnswersWithRealFiles)
{
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        bool saveFails; // a folder has taken the file's place: the save cannot write there
        bool goesOn;
        bool fileHoldsTheChange;
    };
    // Save writes the file loaded, without a dialog.
    const Case cases[] = {
        {"Cancel", {Answer::Cancel}, false, false, false},
        {"Discard", {Answer::Discard}, false, true, false},
        {"Save", {Answer::Save}, false, true, true},
        {"Save, save fails", {Answer::Save}, true, false, false},
    };
    for (const bool closing : {true, false}) {
        for (const Case& c : cases) {
            const std::string what = std::string(closing ? "close: " : "Load Rules: ") + c.what;
            WindowFixture f;
            const std::string file = sampleCopy(f);
            const std::string other = sampleCopy(f, "other.txt");
            const std::string before = readFile(file);
            f.load(file);
            withEditor(f, "BitBtn11", [](QDialog* e) { retitle(e, 1, "Boss"); pushButton(e, "Save All")->click(); });
            const rules::RulesDocument edited = f.window->document();

            f.question.answers.assign(c.answers.begin(), c.answers.end());
            if (c.saveFails) {
                std::filesystem::remove(file);
                std::filesystem::create_directory(file);
            }
            bool wentOn = false;
            if (closing) {
                // The load wrote the settings file (its recent files); from here only the end of the window writes it.
                std::filesystem::remove(f.settingsPath());
                wentOn = f.window->close();
            } else {
                f.load(other);
                wentOn = f.window->rulesFileName() == other;
            }
            EXPECT_EQ(f.question.asked, QStringList{"rules.txt"}) << what;
            EXPECT_EQ(wentOn, c.goesOn) << what;
            // When it does not go on, Load Rules shows no open dialog.
            EXPECT_EQ(f.dialogs.answers.size(), !closing && !c.goesOn ? 1u : 0u) << what;
            if (c.fileHoldsTheChange) {
                EXPECT_EQ(rules::loadRulesFile(file, {}), edited) << what;
            } else if (c.saveFails) {
                EXPECT_EQ(f.errors.messages.size(), 1) << what;
                EXPECT_TRUE(std::filesystem::is_directory(file)) << what;
            } else {
                EXPECT_EQ(readFile(file), before) << what;
            }
            if (!c.goesOn) {
                EXPECT_EQ(f.window->document(), edited) << what << ": nothing changed";
                EXPECT_TRUE(f.window->rulesChanged()) << what;
                if (closing) {
                    EXPECT_FALSE(std::filesystem::exists(f.settingsPath())) << what << ": the window stayed open";
                }
            }
        }
    }
}

TEST(UnsavedChanges, OnlyChangedDocumentsAsk)
{
    WindowFixture f;
    const std::string file = sampleCopy(f);
    writeFile(f.path("units.gif"), readFile(samplePicture()));

    // Nothing changed: nothing asks, on loads or on closing.
    f.load(file);
    loadPicture(f, f.path("units.gif"));
    f.load(file);
    loadPicture(f, f.path("units.gif"));
    EXPECT_TRUE(f.question.asked.isEmpty());

    // A changed picture asks on Load Units.GIF and on closing, by its own name;
    // Load Rules leaves it alone.
    pasteIcon(f, true);
    f.load(file);
    EXPECT_TRUE(f.question.asked.isEmpty()) << "Load Rules does not ask about the picture";
    f.question.answers = {Answer::Cancel};
    loadPicture(f, samplePicture());
    EXPECT_EQ(f.question.asked, QStringList{"units.gif"});
    EXPECT_EQ(f.window->pictureFileName(), QString::fromStdString(f.path("units.gif"))) << "Cancel keeps it";
    EXPECT_EQ(f.dialogs.answers.size(), 1u) << "no open dialog after Cancel";
    f.dialogs.answers.clear();

    // Both changed: closing asks about each; Cancel on the second still stops.
    withEditor(f, "BitBtn11", [](QDialog* e) { retitle(e, 1, "Boss"); pushButton(e, "Save All")->click(); });
    f.question.asked.clear();
    f.question.answers = {Answer::Discard, Answer::Cancel};
    EXPECT_FALSE(f.window->close());
    EXPECT_EQ(f.question.asked, (QStringList{"rules.txt", "units.gif"}));
    f.question.answers = {Answer::Discard, Answer::Discard};
    EXPECT_TRUE(f.window->close());
    EXPECT_TRUE(std::filesystem::exists(f.settingsPath()));
}
