// The leaders editor: the title rows against the governments' titles, the
// default sex, sliders, colour and style (what Cancel restores:
// cancel_test.cpp).
#include "editor_test_support.h"

#include "editors/governments_editor.h"
#include "editors/leaders_editor.h"

#include "controls/limited_line_edit.h"
#include "controls/color_combo_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <optional>

using namespace editors;
using namespace testsupport;

namespace {

// Title fields are named EditGv, the government row and M or F, so titleField(3, 'F') finds
// "EditGv3F"; slider k is TrackBar k; pair(number, row) is the leader's titles[row - 1].
struct LeadersFixture : EditorFixture<TFormLeaders> {
    QLineEdit* titleField(int row, char sex)
    {
        return child<QLineEdit>(&form, QStringLiteral("EditGv%1%2").arg(row).arg(QChar(sex)).toLatin1().constData());
    }
    QSlider* slider(int k) { return child<QSlider>(&form, QStringLiteral("TrackBar%1").arg(k).toLatin1().constData()); }
    rules::Leader& leader(int number) { return doc.leaders.records[static_cast<size_t>(number - 1)]; }
    rules::TitlePair& pair(int number, int row) { return leader(number).titles[static_cast<size_t>(row - 1)]; }
};

} // namespace

TEST(LeadersEditor, WindowAndFields)
{
    LeadersFixture f;
    f.open();
    EXPECT_EQ(f.form.windowTitle(), "Leaders");
    EXPECT_EQ(f.form.size(), QSize(649, 283));
    // The sample has 21 leaders and the form opens on the first, whose four texts fill Edit1 to
    // Edit4.
    EXPECT_EQ(f.list()->count(), 21);
    EXPECT_EQ(f.edit("Edit1")->text(), "Varanians");
    EXPECT_EQ(f.edit("Edit2")->text(), "Varanian");
    EXPECT_EQ(f.edit("Edit3")->text(), "Aldric");
    EXPECT_EQ(f.edit("Edit4")->text(), "Brenna");
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "EditGv1M", "EditGv7F"})
        EXPECT_EQ(child<controls::LimitedLineEdit>(&f.form, name)->typingLimit(), 23) << name;
    // Each personality slider has exactly three positions, -1, 0 and 1, with no tick marks.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(f.slider(k)->minimum(), -1);
        EXPECT_EQ(f.slider(k)->maximum(), 1);
        EXPECT_EQ(f.slider(k)->pageStep(), 1);
        EXPECT_EQ(f.slider(k)->tickPosition(), QSlider::NoTicks);
    }
    QStringList labels;
    for (QLabel* l : f.form.findChildren<QLabel*>())
        labels << l->text();
    // Only the presence of these six end labels is checked, not their order or position.
    for (const char* end : {"Rational", "Aggressive", "Perfectionist", "Expansionist", "Militaristic", "Civilized"})
        EXPECT_TRUE(labels.contains(end)) << end;

    auto* color = child<controls::TVelComboColor>(&f.form, "ComboBox1");
    const std::vector<std::pair<QString, qint32>> colors = {
        {"White", 0xFFFFFF}, {"Green", 0x008000}, {"Blue", 0xFF0000},  {"Yellow", 0x00FFFF},
        {"Cyan", 0xFFFF00},  {"Orange", 0x4080FF}, {"Purple", 0x800080},
    };
    ASSERT_EQ(color->count(), 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(color->itemText(k), colors[static_cast<size_t>(k)].first);
        EXPECT_EQ(color->colorAt(k), colors[static_cast<size_t>(k)].second) << k;
    }
    EXPECT_EQ(color->itemHeight(), 16);
    EXPECT_EQ(color->colorWidth(), controls::TVelComboColor::kDefaultColorWidth);
    EXPECT_EQ(color->currentIndex(), 0) << "file colour 1";
    auto* style = child<QComboBox>(&f.form, "ComboBox2");
    ASSERT_EQ(style->count(), 4);
    EXPECT_EQ(style->itemText(3), "Medieval");
    EXPECT_EQ(style->currentIndex(), 1);

    // Expected stops: list, four texts, the two sex buttons, three sliders, then each government
    // row's male and female title, colour, style and the two buttons; other widgets in between are
    // ignored.
    std::vector<QWidget*> order{f.list(), f.edit("Edit1"), f.edit("Edit2"), f.edit("Edit3"), f.edit("Edit4"),
                                child<QRadioButton>(&f.form, "RadioButton1"),
                                child<QRadioButton>(&f.form, "RadioButton2"), f.slider(1), f.slider(2), f.slider(3)};
    for (int row = 1; row <= 7; ++row)
        order.insert(order.end(), {f.titleField(row, 'M'), f.titleField(row, 'F')});
    order.insert(order.end(), {color, style, child<QPushButton>(&f.form, "BitBtn1"),
                               child<QPushButton>(&f.form, "BitBtn2")});
    EXPECT_EQ(keyboardOrder(order), order);
}

// Record 2 (Khesh) has its own pair for government 2 (Monarchy, row 3) and
// none for the others; record 21 has none at all.
TEST(LeadersEditor, TitleRules)
{
    using Pair = std::pair<std::string, std::string>;
    // stored, when set, replaces the sample's pair before opening; shown is what the row's two
    // fields show; typedMale and typedFemale, when set, replace the field texts; writtenBack is
    // the leader's own pair after moving away, where an empty pair means the government's titles
    // apply; shownAgain is what returning shows.
    struct Case {
        const char* what;
        int record;
        int row;
        std::optional<Pair> stored; // replaces the sample's pair before opening
        Pair shown;
        std::optional<std::string> typedMale;
        std::optional<std::string> typedFemale;
        Pair writtenBack;
        Pair shownAgain;
    };
    // Example: record 2, row 3 holds its own Sky Lord and Sky Lady; typing King and Queen, the
    // government's own titles, stores an empty pair, and returning shows King and Queen taken from
    // the government. Changing just one title of a shown government pair stores both, as the First
    // Lady row does.
    const std::vector<Case> cases = {
        {"no own titles shows the government's", 21, 7, std::nullopt, {"President", "President"}, {}, {}, {"", ""},
         {"President", "President"}},
        {"own pair shown and kept", 2, 3, std::nullopt, {"Sky Lord", "Sky Lady"}, {}, {}, {"Sky Lord", "Sky Lady"},
         {"Sky Lord", "Sky Lady"}},
        {"one changed title keeps both", 21, 7, std::nullopt, {"President", "President"}, {}, "First Lady",
         {"President", "First Lady"}, {"President", "First Lady"}},
        {"the government's pair typed back removes the own pair", 2, 3, std::nullopt, {"Sky Lord", "Sky Lady"}, "King",
         "Queen", {"", ""}, {"King", "Queen"}},
        {"comparison is exact, case included", 2, 3, std::nullopt, {"Sky Lord", "Sky Lady"}, "king", "Queen",
         {"king", "Queen"}, {"king", "Queen"}},
        {"a female title of blanks only is stored as blanks, then shows the default", 21, 3, std::nullopt,
         {"King", "Queen"}, {}, "   ", {"King", "   "}, {"King", "Queen"}},
        {"a blank pair needs no male title", 21, 3, std::nullopt, {"King", "Queen"}, "", "  ", {"", "  "},
         {"King", "Queen"}},
        {"an own female title without a male one", 5, 2, Pair{"", "Khatun"}, {"Tyrant", "Khatun"}, {}, {},
         {"Tyrant", "Khatun"}, {"Tyrant", "Khatun"}},
        {"control characters count as blanks", 5, 1, Pair{"\t", "\x01"}, {"Strongman", "Strongwoman"}, {}, {}, {"", ""},
         {"Strongman", "Strongwoman"}},
        {"long titles are cut", 21, 4, std::nullopt, {"Chairman", "Chairwoman"}, "Chairman of the Great Council", {},
         {"Chairman of the Great C", "Chairwoman"}, {"Chairman of the Great C", "Chairwoman"}},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so each starts from the unedited sample.
        LeadersFixture f;
        if (c.stored)
            f.pair(c.record, c.row) = {c.stored->first, c.stored->second};
        f.open();
        f.select(c.record);
        QLineEdit* male = f.titleField(c.row, 'M');
        QLineEdit* female = f.titleField(c.row, 'F');
        EXPECT_EQ(male->text().toStdString(), c.shown.first) << c.what;
        EXPECT_EQ(female->text().toStdString(), c.shown.second) << c.what;
        if (c.typedMale)
            male->setText(QString::fromStdString(*c.typedMale));
        if (c.typedFemale)
            female->setText(QString::fromStdString(*c.typedFemale));
        // Leaving the record writes it; record 1 moves to 2 because selecting the record already
        // shown would not leave it.
        f.select(c.record == 1 ? 2 : 1);
        EXPECT_EQ(f.pair(c.record, c.row).male, c.writtenBack.first) << c.what;
        EXPECT_EQ(f.pair(c.record, c.row).female, c.writtenBack.second) << c.what;
        // Coming back reads the row again from the document and the governments' titles.
        f.select(c.record);
        EXPECT_EQ(male->text().toStdString(), c.shownAgain.first) << c.what;
        EXPECT_EQ(female->text().toStdString(), c.shownAgain.second) << c.what;
    }
}

TEST(LeadersEditor, AFemaleTitleWithoutAMaleTitleIsRefused)
{
    // The file keeps a pair only by its male title: a female title beside an
    // empty one (blanks count as empty) would be lost at the save. The row is
    // named, nothing of the record is stored and the dialog stays on it.
    struct Case { const char* what; int row; const char* male; const char* female; const char* message; };
    // The message names the refused row's government by its current name. In the tab case no
    // female title is typed, and the government's own female title left in the field counts as
    // one.
    const Case cases[] = {
        {"an empty male title", 6, "", "First Lady", "Republic: a female title needs a male title"},
        {"blanks only", 6, "   ", "First Lady", "Republic: a female title needs a male title"},
        {"a tab only, beside the government's female title", 2, "\t", nullptr,
         "Despotism: a female title needs a male title"},
        {"a renamed government is named as it is now", 3, "", "Doge", "Kingdom: a female title needs a male title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeadersFixture f;
        // Government 3 is renamed before the editor opens, so its message uses the new name.
        f.doc.governments.names[2] = "Kingdom";
        f.open();
        f.select(4);
        // Record 4 and its name are kept to show that a refused move stores none of the record,
        // not even the renamed Edit1.
        const rules::Leader before = f.leader(4);
        const std::string plural = f.doc.leaders.names[3];
        f.edit("Edit1")->setText("Renamed");
        f.edit("Edit2")->setText("Other");
        f.titleField(c.row, 'M')->setText(c.male);
        if (c.female != nullptr)
            f.titleField(c.row, 'F')->setText(c.female);
        // The move to record 5 is refused with exactly one message, and both the form and the list
        // stay on record 4 (list row 3).
        f.select(5);
        EXPECT_EQ(f.errors.messages, QStringList{c.message});
        EXPECT_EQ(f.leader(4), before);
        EXPECT_EQ(f.doc.leaders.names[3], plural);
        EXPECT_EQ(f.form.currentRecord(), 4);
        EXPECT_EQ(f.list()->currentRow(), 3);
        // Save All is refused for the same reason and leaves the dialog shown.
        f.form.SaveAllClick();
        EXPECT_TRUE(f.form.isVisible()) << "Save All keeps the dialog open";
        // With a male title in the row the next Save All succeeds, closes the dialog and stores
        // the whole record, the earlier rename included.
        f.titleField(c.row, 'M')->setText("Consul");
        f.form.SaveAllClick();
        EXPECT_FALSE(f.form.isVisible());
        EXPECT_EQ(f.pair(4, c.row).male, "Consul");
        EXPECT_EQ(f.doc.leaders.names[3], "Renamed");
    }
}

TEST(LeadersEditor, AGovernmentWithoutAMaleTitleLeavesItsOwnPairAlone)
{
    // A government's own pair shown unchanged is no pair of the leader's, even
    // when its male title is empty.
    LeadersFixture f;
    // Government 1 gets an empty male title; leader 6 then shows that pair unchanged, which must
    // neither be refused nor stored as the leader's own.
    f.doc.governments.records[0] = {"", "Matriarch"};
    f.open();
    f.select(6);
    EXPECT_EQ(f.titleField(1, 'M')->text(), "");
    EXPECT_EQ(f.titleField(1, 'F')->text(), "Matriarch");
    f.form.SaveAllClick();
    EXPECT_TRUE(f.errors.messages.isEmpty());
    EXPECT_EQ(f.pair(6, 1), rules::TitlePair{});
}

TEST(LeadersEditor, SaveAllWithoutChangesKeepsEveryPairAndTheFile)
{
    LeadersFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    // Visiting every record reads each into the controls and writes it back on leaving; with no
    // typing this must leave the document and its text unchanged.
    for (int n = 1; n <= 21; ++n)
        f.select(n);
    f.form.SaveAllClick();
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.doc, before) << "no leader gains the government's titles as its own";
    EXPECT_EQ(rules::rulesText(f.doc), rules::rulesText(before));
}

TEST(LeadersEditor, ChangedFemaleTitleOfDemocracyIsWrittenAsAPair)
{
    LeadersFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(1);
    // Only the female title of row 7 changes; the male title shown from the government is stored
    // beside it.
    f.titleField(7, 'F')->setText("First Citizen");
    f.form.SaveAllClick();
    EXPECT_EQ(f.pair(1, 7).male, "President");
    EXPECT_EQ(f.pair(1, 7).female, "First Citizen");
    const int line = lineOf(before, "Aldric,");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
    const auto saved = lines(rules::rulesText(f.doc));
    // Row 7 appears in the saved line under 6, the row numbered from 0, followed by both titles.
    EXPECT_NE(saved[static_cast<size_t>(line - 1)].find("6, President, First Citizen"), std::string::npos)
        << saved[static_cast<size_t>(line - 1)];
}

TEST(LeadersEditor, GovernmentChangesShowAtTheNextOpeningAndRecord)
{
    LeadersFixture f;
    // A governments editor on the same document; documentReloaded fills its list as the fixture
    // does for the leaders form.
    TFormGovernment governments(f.doc);
    governments.documentReloaded();
    f.open();
    EXPECT_EQ(child<QLabel>(&f.form, "LabelGv3")->text(), "Monarchy");
    EXPECT_EQ(child<QLabel>(&f.form, "LabelGv7")->text(), "Democracy");
    // Closing here makes the next open() show the governments as changed in between.
    f.form.SaveAllClick();

    governments.show();
    auto* govList = child<QListWidget>(&governments, "ListBox1");
    govList->setCurrentRow(2);
    child<QLineEdit>(&governments, "Edit3")->setText("Kingdom");
    child<QLineEdit>(&governments, "Edit1")->setText("Sovereign");
    // Moving to row 3 writes the new name and male title of government 3; Save All then keeps
    // them.
    govList->setCurrentRow(3);
    governments.SaveAllClick();

    f.open();
    EXPECT_EQ(child<QLabel>(&f.form, "LabelGv3")->text(), "Kingdom");
    // Record 5 has no own row 3 pair, so it shows the new male title beside the government's
    // unchanged female one.
    f.select(5);
    EXPECT_EQ(f.titleField(3, 'M')->text(), "Sovereign");
    EXPECT_EQ(f.titleField(3, 'F')->text(), "Queen");
    // Leaving record 5 compares the shown pair with the government's new pair, so nothing is
    // stored as the leader's own.
    f.select(6);
    EXPECT_EQ(f.pair(5, 3), rules::TitlePair{}) << "the new government pair is recognised as the default";
}

TEST(LeadersEditor, DefaultSexRoundTrip)
{
    LeadersFixture f;
    // The sample's record 4 is female and record 3 male, which the swaps below rely on.
    ASSERT_FALSE(f.leader(4).isMale);
    ASSERT_TRUE(f.leader(3).isMale);
    f.open();
    auto* male = child<QRadioButton>(&f.form, "RadioButton1");
    auto* female = child<QRadioButton>(&f.form, "RadioButton2");
    f.select(4);
    EXPECT_TRUE(female->isChecked());
    EXPECT_FALSE(male->isChecked());
    f.select(3);
    EXPECT_TRUE(male->isChecked());
    EXPECT_FALSE(female->isChecked());
    // The radio buttons are read on leaving: record 3 becomes female when the list moves to 4, and
    // record 4 male when it moves back to 3, which then shows its new female setting.
    female->setChecked(true);
    f.select(4);
    EXPECT_FALSE(f.leader(3).isMale);
    male->setChecked(true);
    f.select(3);
    EXPECT_TRUE(f.leader(4).isMale);
    EXPECT_TRUE(female->isChecked());
}

TEST(LeadersEditor, PersonalityOutsideTheSliderShowsAndStoresTheNearerEnd)
{
    struct Case { std::int32_t stored; int shown; std::int32_t writtenBack; };
    // Each stored value is put in all three personality fields of record 6; values past an end
    // show at that end and are written back as it: 5 becomes 1, -7 becomes -1 and the largest int
    // becomes 1, while -1 and 0 stay.
    for (const Case& c : {Case{5, 1, 1}, Case{-7, -1, -1}, Case{2147483647, 1, 1}, Case{-1, -1, -1}, Case{0, 0, 0}}) {
        LeadersFixture f;
        f.leader(6).attack = c.stored;
        f.leader(6).expand = c.stored;
        f.leader(6).civilize = c.stored;
        f.open();
        f.select(6);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(f.slider(k)->value(), c.shown) << c.stored << " slider " << k;
        f.select(7);
        EXPECT_EQ(f.leader(6).attack, c.writtenBack) << c.stored;
        EXPECT_EQ(f.leader(6).expand, c.writtenBack) << c.stored;
        EXPECT_EQ(f.leader(6).civilize, c.writtenBack) << c.stored;
    }
    LeadersFixture f;
    // A plain slider move on record 1: slider 2 is the expand value, stored when record 2 is
    // selected.
    f.open();
    f.slider(2)->setValue(-1);
    f.select(2);
    EXPECT_EQ(f.leader(1).expand, -1);
}

TEST(LeadersEditor, ColourAndStyleOutsideTheirListsAreKept)
{
    LeadersFixture f;
    // Colour 7 and style -1 have no entry, so both boxes show none and leaving keeps the stored
    // values; choosing entries 6 and 3 then stores 6 and 3.
    f.leader(8).color = 7;
    f.leader(8).style = -1;
    f.open();
    f.select(8);
    auto* color = child<QComboBox>(&f.form, "ComboBox1");
    auto* style = child<QComboBox>(&f.form, "ComboBox2");
    EXPECT_EQ(color->currentIndex(), -1);
    EXPECT_EQ(style->currentIndex(), -1);
    f.select(9);
    EXPECT_EQ(f.leader(8).color, 7);
    EXPECT_EQ(f.leader(8).style, -1);
    f.select(8);
    color->setCurrentIndex(6);
    style->setCurrentIndex(3);
    f.form.SaveAllClick();
    EXPECT_EQ(f.leader(8).color, 6);
    EXPECT_EQ(f.leader(8).style, 3);
}

TEST(LeadersEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    LeadersFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(10);
    // Setting record 10's first slider to 0 must change only that record's line.
    f.slider(1)->setValue(0);
    f.form.SaveAllClick();
    const int line = lineOf(before, "Yaotl,");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}

TEST(LeadersEditor, EmptyDocumentDoesNotCrash)
{
    // An empty document has no records: the form shows record 0 and empty government labels, and
    // Save All raises no message.
    CollectedErrors errors;
    rules::RulesDocument doc;
    TFormLeaders form(doc);
    form.show();
    EXPECT_EQ(form.currentRecord(), 0);
    EXPECT_EQ(child<QLabel>(&form, "LabelGv1")->text(), "");
    form.SaveAllClick();
    EXPECT_TRUE(errors.messages.isEmpty());
}
