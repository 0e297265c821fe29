// The cosmic principles dialog: its pages and fields, the range correction
// when a field is left, the page and focus on opening, and what OK and Cancel
// leave in the cosmic table.
#include "editor_test_support.h"

#include "editors/cosmic_editor.h"

#include "controls/spin_button.h"
#include "runtime/exceptions.h"
#include "controls/numeric_edit.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

using namespace editors;
using namespace testsupport;

namespace {

// errors is declared first, then doc, then form. Members are built in that order, so form is
// constructed on a document that already holds the sample.
struct CosmicFixture {
    CollectedErrors errors;
    rules::RulesDocument doc = sampleDocument();
    TFormCosmic form{doc};

    QPushButton* ok() { return child<QPushButton>(&form, "BitBtn1"); }
    QPushButton* cancel() { return child<QPushButton>(&form, "BitBtn2"); }
    // Opens the dialog on a real, active window, so that focus moves as it does for a user.
    void openActive()
    {
        // The fields are filled from the stored table before showing. The wait for activation
        // makes focus changes happen as they would for a user. An ASSERT failure here only returns
        // from this function.
        form.setValues(doc.cosmic);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Runs the dialog modally as the main window does; `whileOpen` acts as the user.
    int runModal(std::function<void()> whileOpen)
    {
        // A zero-delay timer queues the user's actions, so they run inside the modal loop that
        // execOnDocument starts. Rejecting a dialog that is still open ends that loop, so the test
        // cannot hang.
        QTimer::singleShot(0, &form, [this, whileOpen] {
            whileOpen();
            // Whatever the user did, the dialog must not stay open after the test's actions.
            if (form.isVisible())
                form.reject();
        });
        return form.execOnDocument();
    }
};

// Field k gets 10 + k, so field 1 holds 11 and field 9 holds 19. Because every value differs, a
// field read from or written to the wrong slot shows up.
rules::CosmicTable distinctValues()
{
    rules::CosmicTable t{};
    for (int k = 1; k <= rules::kCosmicCount; ++k)
        t[static_cast<size_t>(k - 1)] = 10 + k;
    return t;
}

} // namespace

TEST(CosmicEditor, PagesLabelsAndFields)
{
    CosmicFixture f;
    EXPECT_EQ(f.form.windowTitle(), "Cosmic");
    EXPECT_NE(f.form.minimumSize(), f.form.maximumSize()) << "the window can be resized";
    EXPECT_EQ(f.ok()->text(), "OK");
    EXPECT_EQ(f.cancel()->text(), "Cancel");
    EXPECT_TRUE(f.form.findChildren<controls::SpinButton*>().isEmpty());

    struct Row { const char* label; int value; };
    struct Page { const char* caption; std::vector<Row> rows; };
    // Each row pairs the label's text with the field number k. The number names the field "Edit" +
    // k and is passed to field(k). The pages list their fields out of numeric order.
    const Page pages[] = {
        {"Cities",
         {{"Food each citizen eats per turn", 3},
          {"Rows in food box", 4},
          {"Rows in shield box", 5},
          {"City size for first unhappiness at Chieftain level", 8},
          {"Riot factor based on # cities (higher lessens effect)", 9},
          {"Aqueduct needed to exceed this size", 10},
          {"Sewer System needed to exceed this size", 11}}},
        {"Unit Support",
         {{"Settlers eat when govt <= Monarchy)", 6},
          {"Settlers eat when govt >= Communism)", 7},
          {"Monarchy pays support after", 14},
          {"Communism pays supports after", 15},
          {"Fundamentalism pays support after", 16}}},
        {"Production/Development",
         {{"Tech paradigm (higher slows research)", 12},
          {"Percent shield penalty for production type change", 19},
          {"Fundamentalism loses this % of science", 18},
          {"Max effective science rate in fundamentalism (x10 - 5 = 50%)", 22},
          {"Base time for engineers to transform terrain (x2)", 13}}},
        {"Miscellaneous",
         {{"Communism is equivalent of this palace distance", 17},
          {"Max paradrop range", 20},
          {"Road Movement Multiplier", 1},
          {"1 in x change of Trireme lost", 2},
          {"Mass/Thrust paradigm (higher slows spaceship)", 21}}},
    };
    QTabWidget* tabs = f.form.pages();
    ASSERT_EQ(tabs->count(), 4);
    std::set<int> seen;
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(tabs->tabText(p), pages[p].caption);
        QWidget* page = tabs->widget(p);
        for (const Row& r : pages[p].rows) {
            controls::TVelNumericEdit* edit = child<controls::TVelNumericEdit>(page, ("Edit" + std::to_string(r.value)).c_str());
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit, f.form.field(r.value));
            EXPECT_EQ(edit->decimals(), 0);
            EXPECT_EQ(edit->maxLength(), 2);
            EXPECT_EQ(edit->minValue(), 0);
            EXPECT_EQ(edit->maxValue(), 99);
            // The label stands in the same row, left of its field.
            QLabel* label = nullptr;
            // The label is found by its exact text and must have the field as its buddy.
            for (QLabel* l : page->findChildren<QLabel*>()) {
                if (l->text() == r.label)
                    label = l;
            }
            ASSERT_NE(label, nullptr) << r.label;
            EXPECT_EQ(label->buddy(), edit) << r.label;
            seen.insert(r.value);
        }
        // A page holds one label for each row and no others.
        EXPECT_EQ(page->findChildren<QLabel*>().size(), static_cast<qsizetype>(pages[p].rows.size()));
    }
    // The four pages together must cover 22 distinct field numbers.
    EXPECT_EQ(seen.size(), 22u);

    // Keyboard order: the fields in page order, then OK and Cancel.
    std::vector<QWidget*> expected;
    for (const Page& p : pages)
        for (const Row& r : p.rows)
            expected.push_back(f.form.field(r.value));
    expected.push_back(f.ok());
    expected.push_back(f.cancel());
    // The walk skips widgets that take no focus. Each field must be followed by the next one in
    // page order, and the last by OK and then Cancel.
    for (size_t i = 1; i < expected.size(); ++i) {
        QWidget* next = expected[i - 1]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i]) << expected[i - 1]->objectName().toStdString();
    }
}

TEST(CosmicEditor, FieldKHoldsValueK)
{
    CosmicFixture f;
    const rules::CosmicTable values = distinctValues();
    f.form.setValues(values);
    for (int k = 1; k <= rules::kCosmicCount; ++k)
        EXPECT_EQ(f.form.field(k)->text(), QString::number(10 + k)) << k;
    EXPECT_EQ(f.form.values(), values);
    // "7.9" is read as 7 and "-7.9" as -7. Text that is not a number, such as "x", makes values()
    // throw EConvertError.
    f.form.field(9)->setText("7.9");
    f.form.field(10)->setText("-7.9");
    EXPECT_EQ(f.form.values()[8], 7) << "truncated towards zero";
    EXPECT_EQ(f.form.values()[9], -7);
    f.form.field(12)->setText("x");
    EXPECT_THROW((void)f.form.values(), runtime::EConvertError);
}

TEST(CosmicEditor, OpensOnCitiesWithFocusInItsFirstField)
{
    CosmicFixture f;
    f.openActive();
    EXPECT_EQ(f.form.pages()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f.form.field(3));
    // Before each Cancel, the dialog is closed on page 3, 1 or 2 with focus in one of that page's
    // fields. Each reopening must still show page 0 with focus in field 3, the first field on
    // Cities.
    for (int page : {3, 1, 2}) {
        f.form.pages()->setCurrentIndex(page);
        f.form.field(page == 3 ? 20 : page == 1 ? 14 : 18)->setFocus();
        f.cancel()->click();
        EXPECT_FALSE(f.form.isVisible());
        f.openActive();
        EXPECT_EQ(f.form.pages()->currentIndex(), 0) << "closed on page " << page;
        EXPECT_EQ(QApplication::focusWidget(), f.form.field(3)) << "closed on page " << page;
    }
}

TEST(CosmicEditor, LeavingAFieldOutsideItsRangeCorrectsIt)
{
    // Typing a minus sign into "Max paradrop range" showing 5 gives -5; moving on makes it 0.
    CosmicFixture f;
    // Slot 19 of the table is field 20, Max paradrop range.
    f.doc.cosmic[19] = 5;
    f.openActive();
    f.form.pages()->setCurrentIndex(3);
    controls::TVelNumericEdit* paradrop = f.form.field(20);
    paradrop->setFocus(Qt::TabFocusReason);
    paradrop->setCursorPosition(1);
    QTest::keyClick(paradrop, Qt::Key_Minus);
    EXPECT_EQ(paradrop->text(), "-5");
    // Tab moves on to field 1, the next in order. Leaving the field raises -5 to its minimum, 0.
    QTest::keyClick(paradrop, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.form.field(1));
    EXPECT_EQ(paradrop->text(), "0");

    // A value that never left its field is read back as it stands.
    controls::TVelNumericEdit* road = f.form.field(1);
    road->setCursorPosition(0);
    QTest::keyClick(road, Qt::Key_Minus);
    EXPECT_EQ(road->text(), "-" + QString::number(f.doc.cosmic[0]));
    EXPECT_EQ(f.form.values()[0], -f.doc.cosmic[0]);

    // The correction itself, for values that the program may have set.
    struct Case { const char* before; const char* after; };
    // InValidEntry is called directly. Below 0 becomes 0, above 99 becomes 99, and values inside
    // the range, the bounds included, stay as they are.
    for (const Case& c : {Case{"-5", "0"}, Case{"-99", "0"}, Case{"150", "99"}, Case{"0", "0"}, Case{"99", "99"},
                          Case{"42", "42"}}) {
        f.form.field(7)->setText(c.before);
        f.form.InValidEntry(f.form.field(7));
        EXPECT_EQ(f.form.field(7)->text(), c.after) << c.before;
    }
}

TEST(CosmicEditor, CancelLeavesTheTableAndReopeningShowsIt)
{
    // A cancelled opening leaves the table as it was. The next opening shows the stored value
    // again, not the cancelled 12.
    CosmicFixture f;
    const rules::CosmicTable before = f.doc.cosmic;
    const int result = f.runModal([&] {
        f.form.field(4)->setAsInteger(12);   // "Rows in food box"
        f.form.field(21)->setAsInteger(1);
        f.cancel()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(f.doc.cosmic, before);
    QString shownOnReopening;
    f.runModal([&] { shownOnReopening = f.form.field(4)->text(); });
    EXPECT_EQ(shownOnReopening, QString::number(before[3]));

    // The close box and Escape end it the same way.
    EXPECT_EQ(f.runModal([&] {
        f.form.field(4)->setAsInteger(12);
        f.form.close();
    }), QDialog::Rejected);
    EXPECT_EQ(f.runModal([&] {
        f.form.field(4)->setAsInteger(12);
        QTest::keyClick(f.ok(), Qt::Key_Escape);
    }), QDialog::Rejected);
    EXPECT_EQ(f.doc.cosmic, before);
}

// Every field is given a distinct value before OK; all of them must reach the document and no
// message may be reported.
TEST(CosmicEditor, OkCopiesEveryFieldBack)
{
    CosmicFixture f;
    const rules::CosmicTable values = distinctValues();
    const int result = f.runModal([&] {
        f.form.setValues(values);
        f.ok()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(f.doc.cosmic, values);
    EXPECT_TRUE(f.errors.messages.isEmpty());
}

TEST(CosmicEditor, OkWithAFieldThatIsNoNumberStoresNothingAndStaysOpen)
{
    CosmicFixture f;
    const rules::CosmicTable before = f.doc.cosmic;
    bool stayedOpen = false;
    int pageShown = -1;
    QWidget* focused = nullptr;
    // Field 17 is emptied with setText, bypassing the key filter. The first OK reports one message
    // and stays open, showing page 3, where field 17 sits, with focus on it. After the field is
    // fixed, the second OK stores field 1's 77 as well, at slot 0, and field 17's 3 at slot 16.
    const int result = f.runModal([&] {
        f.form.field(1)->setAsInteger(77);      // read before the faulty field
        f.form.field(17)->setText("");          // not through the key filter
        f.ok()->click();
        stayedOpen = f.form.isVisible();
        pageShown = f.form.pages()->currentIndex();
        focused = f.form.focusWidget();
        f.form.field(17)->setAsInteger(3);
        f.ok()->click();
    });
    EXPECT_EQ(f.errors.messages, QStringList{"'' is not a valid floating point value"});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(pageShown, 3) << "the page of the faulty field is shown";
    EXPECT_EQ(focused, f.form.field(17));
    EXPECT_EQ(result, QDialog::Accepted);
    rules::CosmicTable expected = before;
    expected[0] = 77;
    expected[16] = 3;
    EXPECT_EQ(f.doc.cosmic, expected);

    // Given up with Cancel after the message: nothing at all is stored.
    CosmicFixture g;
    const rules::CosmicTable original = g.doc.cosmic;
    g.runModal([&] {
        g.form.field(2)->setAsInteger(50);
        g.form.field(22)->setText("-");
        g.ok()->click();
        g.cancel()->click();
    });
    EXPECT_EQ(g.errors.messages.size(), 1);
    EXPECT_EQ(g.doc.cosmic, original);
}

TEST(CosmicEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    CosmicFixture f;
    const rules::RulesDocument before = f.doc;
    f.runModal([&] {
        f.form.field(4)->setAsInteger(before.cosmic[3] + 1);
        f.ok()->click();
    });
    // The line of field 4 is the fourth after the @COSMIC header, and it must be the only line
    // that differs.
    const int line = lineOf(before, "@COSMIC") + 4;
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});

    // Setting every field and then cancelling must leave the saved text unchanged.
    CosmicFixture g;
    const std::string text = rules::rulesText(g.doc);
    g.runModal([&] {
        for (int k = 1; k <= rules::kCosmicCount; ++k)
            g.form.field(k)->setAsInteger(k);
        g.cancel()->click();
    });
    EXPECT_EQ(rules::rulesText(g.doc), text);
}
