// The "Find" window over the sample rules: what a text and an advance find
// (counted by hand in samples/rules.txt), opening a result in its editor with
// the field focused, following the document, and its keys and place.
#include "test_support.h"

#include "editors/list_editor.h"
#include "main/find_window.h"
#include "main/settings.h"

#include "rules/rules_writer.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mainwindow;
using namespace testsupport;

namespace {

std::vector<std::string> pathsOf(const FindWindow& find)
{
    std::vector<std::string> paths;
    for (const rules::FieldPlaceFound& place : find.places())
        paths.push_back(place.path);
    return paths;
}

// The texts of result row `row`, column by column.
QStringList rowTexts(const FindWindow& find, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = find.resultList()->topLevelItem(row);
    for (int c = 0; item && c < item->columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

int rowOf(const FindWindow& find, const std::string& path)
{
    const std::vector<std::string> paths = pathsOf(find);
    const auto at = std::find(paths.begin(), paths.end(), path);
    return at == paths.end() ? -1 : static_cast<int>(at - paths.begin());
}

QString summaryOf(const FindWindow& find)
{
    return find.findChild<QLabel*>("Summary")->text();
}

// Ctrl+F in the main window, as the user presses it there.
void pressCtrlF(TFormMain& window)
{
    window.show();
    window.activateWindow();
    // The window's shortcuts work while it is the application's active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
}

// A main window with the sample loaded and its Find window open from Ctrl+F.
struct FindFixture : WindowFixture {
    FindWindow* find = nullptr;
    FindFixture()
    {
        load(samplePath());
        pressCtrlF(*window);
        find = window->findChild<FindWindow*>();
    }
    void search(const char* text) { find->searchField()->setText(QString::fromLatin1(text)); }
};

} // namespace

TEST(FindWindow, CtrlFOpensItOnceARulesFileIsLoaded)
{
    WindowFixture f;
    pressCtrlF(*f.window);
    EXPECT_EQ(f.window->findChild<FindWindow*>(), nullptr) << "nothing to search yet";
    const auto findAction = [&] {
        const std::unique_ptr<QMenu> menu = f.window->editMenu();
        for (QAction* action : menu->actions()) {
            if (action->text() == "Find...")
                return std::pair{action->isEnabled(), action->shortcut()};
        }
        return std::pair{false, QKeySequence()};
    };
    EXPECT_FALSE(findAction().first);
    EXPECT_EQ(findAction().second, QKeySequence(QStringLiteral("Ctrl+F")));

    f.load(samplePath());
    EXPECT_TRUE(findAction().first);
    pressCtrlF(*f.window);
    auto* find = f.window->findChild<FindWindow*>();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    EXPECT_EQ(find->windowTitle(), "Find");
    EXPECT_EQ(find->focusWidget(), find->searchField());

    // A second Ctrl+F brings back the same window, its text selected for the next search.
    find->searchField()->setText("Wool");
    find->close();
    pressCtrlF(*f.window);
    EXPECT_EQ(f.window->findChildren<FindWindow*>().size(), 1);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->searchField()->selectedText(), "Wool");

    // Escape closes it, from the search field and from the results.
    for (QWidget* target : {static_cast<QWidget*>(find->searchField()), static_cast<QWidget*>(find->resultList())}) {
        find->show();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(find->isVisible()) << target->objectName().toStdString();
    }
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(FindWindow, ATextIsFoundInNamesTitlesAndTheOtherLists)
{
    FindFixture f;
    ASSERT_NE(f.find, nullptr);
    // "king" in four advance names ("Banking", "... Working", "Map Making"), a
    // government's title and a leader's own title; it names no advance.
    f.search("king");
    EXPECT_EQ(pathsOf(*f.find),
              (std::vector<std::string>{"/advances/6/name", "/advances/8/name", "/advances/39/name",
                                        "/advances/46/name", "/governments/2/maleTitle", "/leaders/11/titles/0/0"}));
    EXPECT_EQ(rowTexts(*f.find, 1), (QStringList{"Advances", "9 Bronze Working", "Description", "Bronze Working"}));
    EXPECT_EQ(rowTexts(*f.find, 4), (QStringList{"Government", "3 Monarchy", "Male", "King"}));
    EXPECT_EQ(rowTexts(*f.find, 5), (QStringList{"Leaders", "12 Fjordmen", "Government1 Male", "Sea King"}));
    EXPECT_EQ(summaryOf(*f.find), "Found in 6 names or texts.");

    // The other settings' lists, in any letter case.
    f.search("WOOL");
    EXPECT_EQ(pathsOf(*f.find), std::vector<std::string>{"/caravan/2"});
    EXPECT_EQ(rowTexts(*f.find, 0), (QStringList{"Caravan", "3 Wool", "Name", "Wool"}));
    f.search("Journey");
    EXPECT_EQ(pathsOf(*f.find), std::vector<std::string>{"/difficulty/2"});

    // A character the rules file cannot hold stands nowhere; no '?' stands in for it.
    f.search("Wo\u014Dl");
    EXPECT_TRUE(f.find->places().empty());
    EXPECT_EQ(summaryOf(*f.find), "Found nowhere.");
}

TEST(FindWindow, AnAdvanceByNameOrCodeListsEveryPlaceThatRefersToIt)
{
    // Gunpowder (code "Gun", record 36 of @CIVILIZE) in the sample: its name,
    // then three advances' prerequisites, one improvement's, three units'
    // "Until" and one unit's prerequisite.
    const std::vector<std::string> used = {"/advances/28/preq1", "/advances/42/preq2", "/advances/51/preq1",
                                           "/improvements/38/preq", "/units/3/until", "/units/7/until",
                                           "/units/11/until", "/units/12/preq"};
    FindFixture f;
    ASSERT_NE(f.find, nullptr);
    f.search("Gunpowder");
    std::vector<std::string> expected{"/advances/35/name"};
    expected.insert(expected.end(), used.begin(), used.end());
    EXPECT_EQ(pathsOf(*f.find), expected);
    EXPECT_EQ(summaryOf(*f.find), "Found in 1 name or text; Gunpowder is used in 8 places.");
    EXPECT_EQ(rowTexts(*f.find, 5), (QStringList{"Units", "4 Shieldbearers", "Until", "Gunpowder"}));
    EXPECT_EQ(rowTexts(*f.find, 4), (QStringList{"Improvements", "39 " + QString::fromStdString(
                                                                            f.window->document().improvements.names[38]),
                                                 "Prerequisite", "Gunpowder"}));

    // By its code: the names that hold "gun" first, then the same references.
    f.search("Gun");
    std::vector<std::string> byCode = pathsOf(*f.find);
    ASSERT_GE(byCode.size(), used.size());
    EXPECT_EQ(std::vector<std::string>(byCode.end() - static_cast<std::ptrdiff_t>(used.size()), byCode.end()), used);

    // Part of a name is a text only.
    f.search("Gunpow");
    EXPECT_EQ(pathsOf(*f.find), std::vector<std::string>{"/advances/35/name"});
}

// Enter or a double-click on a result opens the section's editor on the
// record with the field's control focused; a field no control shows (an
// improvement's name is its list item) leaves the focus on the list.
TEST(FindWindow, AResultOpensItsEditorOnTheRecordWithTheFieldFocused)
{
    struct Case {
        const char* text;
        const char* path;
        const char* title;
        int list;            // which list of the editor
        int record;          // from 1
        const char* focused; // the control's object name
    };
    const Case cases[] = {
        {"Gunpowder", "/units/3/until", "Units", 0, 4, "ComboBox1"},
        {"Gunpowder", "/units/12/preq", "Units", 0, 13, "ComboBox4"},
        {"Gunpowder", "/advances/42/preq2", "Tarvenor Advances", 0, 43, "ComboBox2"},
        {"Gunpowder", "/improvements/38/preq", "Improvements", 0, 39, "ComboBox1"},
        {"Flight", "/wonderExpiry/2", "Wonder Expiration", 0, 3, "ComboBox1"},
        {"king", "/governments/2/maleTitle", "Goverment Titles", 0, 3, "Edit1"},
        {"king", "/leaders/11/titles/0/0", "Leaders", 0, 12, "EditGv1M"},
        {"Fjordmen", "/leaders/11/plural", "Leaders", 0, 12, "Edit1"},
        {"Wool", "/caravan/2", "Other Settings", 0, 3, "Edit1"},
        {"Pillage", "/orders/7/name", "Other Settings", 1, 8, "Edit2"},
        {"Hostile", "/attitudes/1", "Other Settings", 3, 2, "Edit5"},
        {"Gunpowder", "/advances/35/name", "Tarvenor Advances", 0, 36, "Edit1"},
        {"Drill Yard", "/improvements/1/name", "Improvements", 0, 2, "ListBox1"},
    };
    FindFixture f;
    ASSERT_NE(f.find, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        f.search(c.text);
        const int row = rowOf(*f.find, c.path);
        ASSERT_GE(row, 0);
        bool opened = false;
        whenModalOpens(f.find, [&](QDialog* dialog) {
            auto* editor = qobject_cast<editors::ListEditor*>(dialog);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->windowTitle(), c.title);
            EXPECT_EQ(editor->list(c.list).current(), c.record);
            ASSERT_NE(editor->focusWidget(), nullptr);
            EXPECT_EQ(editor->focusWidget()->objectName(), c.focused);
            opened = true;
        });
        // Enter on the result, as the keyboard reaches it from the search field.
        f.find->activateWindow();
        QTest::keyClick(f.find->searchField(), Qt::Key_Return);
        ASSERT_EQ(f.find->focusWidget(), f.find->resultList()) << "Enter in the search field goes on to the results";
        f.find->resultList()->setCurrentItem(f.find->resultList()->topLevelItem(row));
        QTest::keyClick(f.find->resultList(), Qt::Key_Return);
        EXPECT_TRUE(opened);
    }

    // A double-click does the same; the next opening from its button starts on the list again.
    f.search("Gunpowder");
    const int row = rowOf(*f.find, "/units/7/until");
    ASSERT_GE(row, 0);
    QTreeWidget* list = f.find->resultList();
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    bool opened = false;
    whenModalOpens(f.find, [&](QDialog* editor) {
        EXPECT_EQ(editor->windowTitle(), "Units");
        EXPECT_EQ(editor->focusWidget()->objectName(), "ComboBox1");
        opened = true;
    });
    // A double-click as a mouse makes it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(opened);
    opened = false;
    whenModalOpens(f.window.get(), [&](QDialog* editor) {
        EXPECT_EQ(editor->focusWidget()->objectName(), "ListBox1");
        opened = true;
    });
    f.button("BitBtn6")->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(FindWindow, FollowsTheDocumentThroughEditsUndoAndAnEditorsSaveAll)
{
    FindFixture f;
    ASSERT_NE(f.find, nullptr);
    f.search("king");
    const std::vector<std::string> before = pathsOf(*f.find);
    f.find->resultList()->setCurrentItem(f.find->resultList()->topLevelItem(rowOf(*f.find, "/leaders/11/titles/0/0")));

    // A change from elsewhere: Communism's chairman becomes a "Kingpin".
    rules::RulesDocument doc = f.window->document();
    doc.governments.records[3].maleTitle = "Kingpin";
    ASSERT_TRUE(f.window->workspace().rules().change(doc));
    EXPECT_EQ(rowOf(*f.find, "/governments/3/maleTitle"), 5);
    EXPECT_EQ(summaryOf(*f.find), "Found in 7 names or texts.");
    EXPECT_EQ(f.find->resultList()->currentItem()->text(3), "Sea King") << "the result shown stays current";

    f.window->undo();
    EXPECT_EQ(pathsOf(*f.find), before);

    // An edit made in the editor a result opened: Monarchy's king becomes a monarch.
    whenModalOpens(f.find, [&](QDialog* dialog) {
        auto* editor = qobject_cast<editors::ListEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        auto* male = qobject_cast<QLineEdit*>(editor->focusWidget());
        ASSERT_NE(male, nullptr);
        male->setText("Monarch");
        editor->SaveAllClick();
    });
    f.find->openRow(rowOf(*f.find, "/governments/2/maleTitle"));
    EXPECT_EQ(f.window->document().governments.records[2].maleTitle.str(), "Monarch");
    EXPECT_EQ(rowOf(*f.find, "/governments/2/maleTitle"), -1);
    EXPECT_EQ(f.find->places().size(), before.size() - 1);

    // A window closed meanwhile searches anew when it comes back.
    f.find->close();
    f.window->undo();
    EXPECT_EQ(f.find->places().size(), before.size() - 1) << "a hidden window does not search";
    pressCtrlF(*f.window);
    EXPECT_EQ(pathsOf(*f.find), before);

    // A new file replaces what was found.
    f.search("Wool");
    rules::RulesDocument other = f.window->document();
    other.caravan[2] = "Fleece";
    writeFile(f.path("other.txt"), rules::rulesText(other));
    f.load(f.path("other.txt"));
    EXPECT_TRUE(f.find->places().empty());
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
}

TEST(FindWindow, ItsPlaceIsKeptInASectionOfItsOwn)
{
    FindFixture f;
    ASSERT_NE(f.find, nullptr);
    f.find->resize(500, 300);
    f.find->move(f.find->frameGeometry().topLeft() + QPoint(-11, 13));
    const QRect left(f.find->frameGeometry().topLeft(), f.find->size());
    f.window->close();
    const SettingsValues written = readSettings(f.settingsPath());
    ASSERT_TRUE(written.findWindow);
    EXPECT_EQ(*written.findWindow, (WindowFrame{{left.top(), left.left()}, left.width(), left.height()}));
    EXPECT_NE(readFile(f.settingsPath()).find("[Find]"), std::string::npos);
    // The next run opens it there.
    f.open();
    f.load(samplePath());
    FindWindow* again = f.window->showFind();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(QRect(again->frameGeometry().topLeft(), again->size()), left);
}
