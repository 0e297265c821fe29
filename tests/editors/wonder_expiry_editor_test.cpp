// The wonder expiry editor: the fixed wonder list and the "Expires" choice
// (what Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"
#include "focus_order.h"

#include "editors/wonder_expiry_editor.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace editors;
using namespace testsupport;

namespace {

constexpr int kGreatLibrary = 5;
constexpr int kOracle = 6;
constexpr int kElectricity = 24;

// Fixture for TFormEndWonder. entry() takes a 1-based wonder number, so entry(28) is
// doc.wonderExpiry[27]. It returns a reference, so a test can seed a value before open() and read
// back what Save All wrote.
struct EndWonderFixture : EditorFixture<TFormEndWonder> {
    QComboBox* expires() { return choice("ComboBox1"); }
    rules::AdvanceRef& entry(int wonder) { return doc.wonderExpiry[static_cast<size_t>(wonder - 1)]; }
};

// The expected list from rules::WonderNames. Each string_view is converted with its explicit
// length, since it need not end in a null.
QStringList wonderNames()
{
    QStringList names;
    for (std::string_view n : rules::WonderNames)
        names << QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
    return names;
}

// Every row's text in display order, so a whole list compares with one equality.
QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST(EndWonderEditor, Controls)
{
    EndWonderFixture f;
    EXPECT_EQ(f.form.windowTitle(), "Wonder Expiration");
    EXPECT_EQ(f.form.size(), QSize(211, 276));
    // The combo index doubles as the stored value: index 0 is "Does Not Expire" and index
    // kElectricity names Electricity, as the tests below rely on.
    ASSERT_EQ(f.expires()->count(), 94);
    EXPECT_EQ(f.expires()->itemText(0), "Does Not Expire");
    EXPECT_EQ(f.expires()->itemText(kElectricity), "Electricity");
    EXPECT_EQ(f.expires()->itemText(93), "User Def Tech C");
    EXPECT_FALSE(f.expires()->isEditable());
    EXPECT_LT(f.expires()->geometry().bottom(), f.list()->geometry().top()) << "the choice sits above the list";

    const QList<QLabel*> labels = f.form.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Expires");

    EXPECT_EQ(items(f.list()), wonderNames());
    EXPECT_EQ(f.list()->item(0)->text(), "Pyramids");
    EXPECT_EQ(f.list()->item(27)->text(), "Cure for Cancer");

    auto* saveAll = child<QPushButton>(&f.form, "BitBtn1");
    auto* cancel = child<QPushButton>(&f.form, "BitBtn2");
    EXPECT_EQ(saveAll->text(), "Save All");
    EXPECT_TRUE(saveAll->isDefault());
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_LT(saveAll->x(), cancel->x());
    EXPECT_EQ(tabOrder(saveAll), (std::vector<QWidget*>{saveAll, cancel, f.list(), f.expires()}));
}

// Save All, then a reload from an empty document. The list keeps its fixed names, and on reopening
// the form keeps record 12, focuses the list and shows index 0.
TEST(EndWonderEditor, TheWonderListDoesNotFollowLoads)
{
    EndWonderFixture f;
    f.open();
    f.select(12);
    f.form.SaveAllClick();
    f.doc = rules::RulesDocument{};   // a file without wonders
    f.form.documentReloaded();
    EXPECT_EQ(items(f.list()), wonderNames());
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 12) << "the selection survives a load";
    EXPECT_EQ(f.form.focusWidget(), f.list());
    EXPECT_EQ(f.expires()->currentIndex(), 0);
}

// No fixture and no open(): the form is shown straight on an empty document. Save All must leave
// it equal to a default one, with no message collected.
TEST(EndWonderEditor, OpensOnTheFirstWonderBeforeAnyFileIsLoaded)
{
    CollectedErrors errors;
    rules::RulesDocument empty;
    TFormEndWonder form(empty);
    form.show();
    EXPECT_EQ(form.currentRecord(), 1);
    EXPECT_EQ(child<QComboBox>(&form, "ComboBox1")->currentText(), "Does Not Expire");
    form.SaveAllClick();
    EXPECT_EQ(empty, rules::RulesDocument{});
    EXPECT_TRUE(errors.messages.isEmpty());
}

// There is no Save All here. Each choice is already in the document once the selection moves, and
// returning to wonder 3 shows its choice again.
TEST(EndWonderEditor, MovingBetweenWondersKeepsChoices)
{
    EndWonderFixture f;
    f.open();
    f.select(3);
    f.expires()->setCurrentIndex(kElectricity);
    f.select(20);
    f.expires()->setCurrentIndex(93);
    f.select(3);
    EXPECT_EQ(f.entry(3), kElectricity);
    EXPECT_EQ(f.entry(20), 93);
    EXPECT_EQ(f.expires()->currentText(), "Electricity");
}

TEST(EndWonderEditor, ExpiryChoices)
{
    // 94 ("no") and 95 (an empty code) have no entry: they show none and are
    // written back as they were; "Does Not Expire" stores 0.
    struct Case { rules::AdvanceRef stored; int shownEntry; int chosenEntry; rules::AdvanceRef written; };
    // Each case seeds wonder 28, the last in the list. Traced: stored kElectricity shows at index
    // kElectricity, and choosing index 0 writes 0. A shownEntry of -1 means the combo has no
    // current item.
    const Case cases[] = {
        {94, -1, -1, 94},
        {95, -1, -1, 95},
        {rules::kFirstUnknownAdvance, -1, -1, rules::kFirstUnknownAdvance},
        {94, -1, 0, 0},
        {kElectricity, kElectricity, 0, 0},
        {0, 0, 90, 90},
    };
    for (const Case& c : cases) {
        EndWonderFixture f;
        // Gives the document one unknown advance code. The case storing kFirstUnknownAdvance still
        // expects no item shown and the value written back as it was.
        f.doc.unknownAdvanceCodes = {"Zzz"};
        f.entry(28) = c.stored;
        f.open();
        f.select(28);
        EXPECT_EQ(f.expires()->currentIndex(), c.shownEntry) << c.stored;
        // A chosenEntry of -1 leaves the choice untouched, so Save All must write back what was
        // stored.
        if (c.chosenEntry >= 0)
            f.expires()->setCurrentIndex(c.chosenEntry);
        f.form.SaveAllClick();
        EXPECT_EQ(f.entry(28), c.written) << c.stored;
    }
}

TEST(EndWonderEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    // "Does Not Expire" is saved as "nil".
    EndWonderFixture f;
    f.entry(kOracle) = kElectricity;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(kOracle);
    f.expires()->setCurrentIndex(0);
    f.form.SaveAllClick();
    const std::vector<int> differ = differingLines(before, f.doc);
    ASSERT_EQ(differ.size(), 1u);
    // differingLines numbers lines from 1, hence the -1 when indexing lines().
    const std::string line = lines(rules::rulesText(f.doc))[static_cast<size_t>(differ[0] - 1)];
    EXPECT_EQ(line.rfind("nil,", 0), 0u) << line;
    EXPECT_NE(line.find("Oracle"), std::string::npos) << line;
}
