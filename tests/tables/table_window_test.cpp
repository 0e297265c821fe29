// The table windows of the main window, on the sample rules: opened from the
// section buttons and the "Tables" menu; a cell edited in place is one step
// that Save Rules writes; a refused edit shows the message and stores
// nothing; headings sort and the filter keeps names; blocks of cells go to
// and come from the clipboard as tab-separated text, a pasted block one step
// or refused whole; undo here and elsewhere shows at once; places are kept.
#include "main/test_support.h"

#include "controls/limited_line_edit.h"
#include "controls/numeric_edit.h"
#include "main/table_windows.h"
#include "rules/codes.h"
#include "rules/rules_writer.h"
#include "tables/section_table_model.h"
#include "tables/table_view.h"
#include "tables/table_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace mainwindow;
using namespace testsupport;

namespace {

struct Fixture : WindowFixture {
    Fixture() { load(samplePath()); }

    tables::TableWindow* openTable(rules::Section section)
    {
        tables::TableWindow* table = window->tables().open(section);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
        return table;
    }
    std::size_t steps() const { return window->workspace().rules().history().steps().size(); }
    // What Save Rules writes now.
    std::string saved(const char* name)
    {
        save(path(name));
        return readFile(path(name));
    }
    // What the writer writes for `doc`.
    std::string written(const rules::RulesDocument& doc, const char* name)
    {
        rules::saveRulesFile(path(name), doc);
        return readFile(path(name));
    }
};

int columnOf(tables::TableWindow* table, std::string_view field)
{
    const auto& columns = table->model()->table().columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].field == field)
            return static_cast<int>(c);
    }
    ADD_FAILURE() << "no column " << field;
    return 0;
}

// The cell of record `row` (from 0) as the view shows it, wherever sorting put it.
QModelIndex shownCell(tables::TableWindow* table, int row, int column)
{
    return table->rows()->mapFromSource(table->model()->index(row, column));
}

QString textAt(tables::TableWindow* table, int row, int column)
{
    return shownCell(table, row, column).data().toString();
}

// The texts of a column in the order shown.
QStringList shownColumn(tables::TableWindow* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rows()->rowCount(); ++row)
        texts << table->rows()->index(row, column).data().toString();
    return texts;
}

// Edits the cell as a person does: F2, the text typed over what it held, Enter.
template <class Editor>
void typeInto(tables::TableWindow* table, int row, int column, const QString& text)
{
    tables::TableView* view = table->view();
    view->setCurrentIndex(shownCell(table, row, column));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = view->findChild<Editor*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the edit in its own time, as it does after a real key.
    QTRY_VERIFY(!view->findChild<Editor*>() || !view->findChild<Editor*>()->isVisible());
    QCoreApplication::processEvents();
}

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

TEST(TableWindow, OpensFromTheSectionButtonsAndTheTablesMenu)
{
    Fixture f;
    // The Units button's context menu; its click still opens the editor.
    QStringList offered;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            offered << action->text();
        menu->actions().front()->trigger();
        menu->close();
    });
    QPushButton* units = f.button("BitBtn6");
    emit units->customContextMenuRequested(units->rect().center());
    EXPECT_EQ(offered, QStringList{"Open as Table"});
    tables::TableWindow* table = f.window->tables().window(rules::Section::Units);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->windowTitle(), "Units Table");
    EXPECT_EQ(table->rows()->rowCount(), static_cast<int>(f.window->document().units.names.size()));
    EXPECT_EQ(table->model()->headerData(columnOf(table, "att"), Qt::Horizontal).toString(), "Attack");

    // "Other" holds four lists: one entry each under "Open as Table".
    QStringList lists;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), "Open as Table");
        for (QAction* action : menu->actions().front()->menu()->actions())
            lists << action->text();
        menu->close();
    });
    QPushButton* other = f.button("BitBtn13");
    emit other->customContextMenuRequested(other->rect().center());
    EXPECT_EQ(lists, (QStringList{"Caravan", "Orders", "Difficulty", "Attitudes"}));

    // The main window's own menu: a table per list section, several open at once.
    std::unique_ptr<QMenu> edit = f.window->editMenu();
    auto* tablesMenu = edit->findChild<QMenu*>("TablesMenu");
    ASSERT_NE(tablesMenu, nullptr);
    QStringList entries;
    for (QAction* action : tablesMenu->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"Advances", "Improvements", "Units", "Terrain", "Government", "Leaders", "Caravan",
                                    "Orders", "Difficulty", "Attitudes"}));
    tablesMenu->actions()[5]->trigger();
    tables::TableWindow* leaders = f.window->tables().window(rules::Section::Leaders);
    ASSERT_NE(leaders, nullptr);
    EXPECT_TRUE(leaders->isVisible());
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(textAt(leaders, 0, 0), "Varanians");
}

TEST(TableWindow, NothingToOpenBeforeRulesAreLoaded)
{
    WindowFixture f;
    std::unique_ptr<QMenu> edit = f.window->editMenu();
    auto* tablesMenu = edit->findChild<QMenu*>("TablesMenu");
    ASSERT_NE(tablesMenu, nullptr);
    for (QAction* action : tablesMenu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

TEST(TableWindow, AnEditedCellIsOneStepThatSaveRulesWrites)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    const std::size_t before = f.steps();
    rules::RulesDocument expected = f.window->document();
    expected.units.records[2].att = 7;
    expected.units.records[2].preq = 9;
    typeInto<controls::TVelNumericEdit>(table, 2, columnOf(table, "att"), "7");
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    EXPECT_EQ(f.steps(), before + 1);
    EXPECT_EQ(f.window->workspace().undoDescription(), "Units: Clubmen Attack 1 → 7");
    EXPECT_EQ(textAt(table, 2, columnOf(table, "att")), "7");
    // A reference is chosen by the advance's name.
    table->model()->setData(table->model()->index(2, columnOf(table, "preq")),
                            QString::fromLatin1(rules::AdvanceNames[8].data()));
    EXPECT_EQ(f.steps(), before + 2);
    EXPECT_EQ(f.saved("saved.txt"), f.written(expected, "expected.txt"));
}

TEST(TableWindow, ARefusedEditShowsTheMessageAndStoresNothing)
{
    Fixture f;
    tables::TableWindow* leaders = f.openTable(rules::Section::Leaders);
    const rules::RulesDocument before = f.window->document();
    const std::size_t steps = f.steps();
    // The title pair rule: Monarchy's female title shows beside an emptied male one.
    typeInto<controls::LimitedLineEdit>(leaders, 0, columnOf(leaders, "titles/2/0"), "");
    EXPECT_EQ(f.errors.messages, QStringList{"Varanians, Monarchy: a female title needs a male title"});
    EXPECT_TRUE(f.window->document() == before);
    EXPECT_EQ(f.steps(), steps);
    EXPECT_EQ(textAt(leaders, 0, columnOf(leaders, "titles/2/0")), "King");
    // What the cell's field refuses as it is typed is refused when set too.
    f.errors.messages.clear();
    tables::TableWindow* units = f.openTable(rules::Section::Units);
    EXPECT_FALSE(units->model()->setData(units->model()->index(2, 0), QStringLiteral("Club,men")));
    EXPECT_EQ(f.errors.messages,
              QStringList{"Clubmen, Unit: the text holds a comma, which would split its record line"});
    EXPECT_TRUE(f.window->document() == before);
    EXPECT_EQ(f.steps(), steps);
}

TEST(TableWindow, AHeadingSortsItsColumnByValue)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    const int att = columnOf(table, "att");
    // Until a heading is clicked the records stand in the file's order.
    EXPECT_EQ(shownColumn(table, 0).front().toStdString(), f.window->document().units.names[0]);
    QHeaderView* header = table->view()->horizontalHeader();
    const QPoint onAttack(header->sectionViewportPosition(att) + 5, header->height() / 2);
    const auto shownValues = [&] {
        std::vector<int> values;
        for (const QString& text : shownColumn(table, att))
            values.push_back(text.toInt());
        return values;
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onAttack);
    std::vector<int> values = shownValues();
    const bool ascending = std::is_sorted(values.begin(), values.end());
    // Numbers, not texts: 9 and 10 in their order either way. The sample has both.
    EXPECT_TRUE(ascending || std::is_sorted(values.rbegin(), values.rend()));
    ASSERT_NE(std::find(values.begin(), values.end(), 10), values.end());
    ASSERT_NE(std::find(values.begin(), values.end(), 8), values.end());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onAttack);
    values = shownValues();
    if (ascending)
        EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend())) << "a second click turns the order";
    else
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "a second click turns the order";
}

TEST(TableWindow, TheFilterKeepsTheRowsWhoseNameHoldsItsText)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    QTest::keyClicks(table->filter(), "MEN");
    QStringList expected;
    for (const std::string& name : f.window->document().units.names) {
        if (QString::fromLatin1(name.c_str()).contains("men", Qt::CaseInsensitive))
            expected << QString::fromLatin1(name.c_str());
    }
    ASSERT_GE(expected.size(), 2);
    EXPECT_EQ(shownColumn(table, 0), expected);
    table->filter()->clear();
    EXPECT_EQ(table->rows()->rowCount(), static_cast<int>(f.window->document().units.names.size()));
}

TEST(TableWindow, ABlockPastedFromASpreadsheetIsOneStep)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    const rules::RulesDocument before = f.window->document();
    const std::size_t steps = f.steps();
    const int att = columnOf(table, "att");
    ASSERT_EQ(columnOf(table, "def"), att + 1);
    table->view()->setCurrentIndex(shownCell(table, 2, att));
    // As LibreOffice Calc puts two rows of two cells on the clipboard.
    QApplication::clipboard()->setText("3\t4\n5\t6\n");
    QTest::keyClick(table->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    const rules::UnitTypeTable& units = f.window->document().units;
    EXPECT_EQ(std::vector<int>({units.records[2].att, units.records[2].def, units.records[3].att, units.records[3].def}),
              std::vector<int>({3, 4, 5, 6}));
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_EQ(textAt(table, 3, att + 1), "6");
    f.window->undo();
    EXPECT_TRUE(f.window->document() == before) << "one undo takes back the whole block";
    EXPECT_EQ(textAt(table, 3, att + 1), QString::number(before.units.records[3].def));
}

TEST(TableWindow, ABlockWithOneRefusedCellIsRefusedWhole)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    const rules::RulesDocument before = f.window->document();
    const std::size_t steps = f.steps();
    const int att = columnOf(table, "att");
    table->view()->setCurrentIndex(shownCell(table, 2, att));
    QApplication::clipboard()->setText("3\t4\n5\tx\n");
    QTest::keyClick(table->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.errors.messages,
              QStringList{"Nothing was pasted. Shieldbearers, Defense: 'x' is not a valid integer value"});
    EXPECT_TRUE(f.window->document() == before);
    EXPECT_EQ(f.steps(), steps);
    // A block that runs past the table's last column is refused too.
    f.errors.messages.clear();
    const int last = table->rows()->columnCount() - 1;
    table->view()->setCurrentIndex(shownCell(table, 2, last));
    EXPECT_FALSE(table->pasteText("000000000000001\t1\n"));
    EXPECT_EQ(f.errors.messages.size(), 1);
    EXPECT_TRUE(f.window->document() == before);
}

TEST(TableWindow, CopiedCellsAreTabSeparatedAndPasteBackUnchanged)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    const rules::RulesDocument& doc = f.window->document();
    const int until = columnOf(table, "until");
    const QItemSelection block(shownCell(table, 0, 0), shownCell(table, 1, until));
    table->view()->setCurrentIndex(shownCell(table, 0, 0));
    table->view()->selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(table->view(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromStdString(doc.units.names[0] + "\t" + textAt(table, 0, until).toStdString() + "\n"
                                             + doc.units.names[1] + "\t" + textAt(table, 1, until).toStdString() + "\n"));
    const std::size_t steps = f.steps();
    QTest::keyClick(table->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    EXPECT_EQ(f.steps(), steps) << "the same cells back are no change";
}

TEST(TableWindow, UndoInTheTableAndElsewhereShowsAtOnce)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Units);
    const int att = columnOf(table, "att");
    const QString old = textAt(table, 2, att);
    ASSERT_TRUE(table->model()->setData(table->model()->index(2, att), QStringLiteral("9")));
    EXPECT_EQ(textAt(table, 2, att), "9");
    showActive(table);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.window->document().units.records[2].att, old.toInt());
    EXPECT_EQ(textAt(table, 2, att), old);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(textAt(table, 2, att), "9");

    // A change made elsewhere (here straight on the document, as a dialog's
    // Save All hands it over) and its undo from the main window.
    rules::RulesDocument edited = f.window->document();
    edited.units.records[5].def = 8;
    edited.units.names[5] = "Lancers";
    f.window->workspace().rules().change(edited);
    EXPECT_EQ(textAt(table, 5, columnOf(table, "def")), "8");
    EXPECT_EQ(textAt(table, 5, 0), "Lancers");
    f.window->undo();
    EXPECT_EQ(textAt(table, 5, 0).toStdString(), f.window->document().units.names[5]);

    // A load of another file with fewer advances.
    tables::TableWindow* advances = f.openTable(rules::Section::Advances);
    rules::RulesDocument fewer = f.window->document();
    fewer.advances.names.resize(10);
    rules::saveRulesFile(f.path("fewer.txt"), fewer);
    f.question.answers.push_back(SaveAnswer::Discard);
    f.load(f.path("fewer.txt"));
    EXPECT_EQ(advances->rows()->rowCount(), 10);
}

TEST(TableWindow, EscapeClosesAndThePlaceIsKeptForTheNextRun)
{
    Fixture f;
    tables::TableWindow* table = f.openTable(rules::Section::Terrain);
    table->resize(640, 380);
    table->move(70, 90);
    QTest::keyClick(table->view(), Qt::Key_Escape);
    EXPECT_FALSE(table->isVisible());
    f.window->close();
    EXPECT_EQ(readSettings(f.settingsPath()).tables.at("Terrain Table"), (WindowFrame{{90, 70}, 640, 380}));
    EXPECT_NE(readFile(f.settingsPath()).find("[Terrain Table]"), std::string::npos);

    f.open();
    f.load(samplePath());
    table = f.openTable(rules::Section::Terrain);
    EXPECT_EQ(table->size(), QSize(640, 380));
    EXPECT_EQ(table->frameGeometry().topLeft(), QPoint(70, 90));
}
