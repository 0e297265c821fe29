/*
 * Builds the leaders window and binds all its controls to the leader table through one RecordList.
 * It holds the name fields, a default-sex radio pair, three personality sliders, one male and
 * female title row per government, and colour and style choices. Two bindings are local.
 * TitleRowBinding passes each row through rules::shownTitles and keptTitles, so government
 * defaults are shown but not stored as the leader's own. DefaultSexBinding maps the radio pair to
 * isMale. Every control is pushed into one vector as it is made, and that vector becomes the Tab
 * order. beforeShow relabels the government rows from the governments table before each opening.
 */
#include "leaders_editor.h"

#include "choices.h"
#include "form_builder.h"

#include "controls/limited_line_edit.h"
#include "controls/color_combo_box.h"
#include "rules/field_refusals.h"
#include "rules/leader_titles.h"
#include "runtime/exceptions.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <string>

namespace editors {

namespace {

struct Rgb {
    int red, green, blue;
};

// Entry k is the swatch of colour set k, named by entry k of the field's list.
const Rgb kColorSwatches[] = {
    {255, 255, 255}, {0, 128, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 128, 64}, {128, 0, 128},
};

} // namespace

// One government row: the leader's male and female title for government g,
// shown and kept as rules/leader_titles.h says. The file keeps a pair only by
// its male title, so a female title beside an empty male one would be lost at
// the next save: such a row is refused.
class TFormLeaders::TitleRowBinding : public FieldBinding {
public:
    TitleRowBinding(rules::RulesDocument& doc, size_t row, QLineEdit* male, QLineEdit* female)
        : m_doc(doc), m_row(row), m_male(male), m_female(female)
    {
    }
    // The pair shown may be the government's own titles where the leader has none, as shownTitles
    // decides for this leader and row.
    void show(int index) override
    {
        const rules::TitlePair shown = rules::shownTitles(m_doc, static_cast<size_t>(index), m_row);
        m_male->setText(fromLatin1(shown.male));
        m_female->setText(fromLatin1(shown.female));
    }
    // ListEditor checks every list before storing any. A refused row therefore leaves the document
    // untouched, and the list stays on the record.
    void check() const override
    {
        // The pair is judged as it would be kept, after keptTitles, not as typed.
        const rules::TitlePair typed = typedPair();
        if (rules::titlePairIsLost(typed.male.str(), typed.female.str()))
            throw runtime::Exception(rules::titlePairRefusal(rules::governmentLabel(m_doc, m_row)));
    }
    // Stores keptTitles' result, which can differ from the typed text where the pair equals the
    // government's own.
    void store(int index) override { pair(index) = typedPair(); }

private:
    rules::TitlePair& pair(int index) { return m_doc.leaders.records[static_cast<size_t>(index)].titles[m_row]; }
    // The pair as the fields would store it.
    rules::TitlePair typedPair() const
    {
        // The field texts are converted to Latin-1 before keptTitles compares them with the
        // government's titles.
        return rules::keptTitles(m_doc, m_row, {toLatin1(m_male->text()), toLatin1(m_female->text())});
    }

    rules::RulesDocument& m_doc;
    size_t m_row;
    QLineEdit* m_male;
    QLineEdit* m_female;
};

// The "Default" radio pair: "Male" selected means the leader is male.
class TFormLeaders::DefaultSexBinding : public FieldBinding {
public:
    DefaultSexBinding(rules::LeaderTable& table, QRadioButton* male, QRadioButton* female)
        : m_table(table), m_male(male), m_female(female)
    {
    }
    void show(int index) override
    {
        // Checking one of an exclusive pair clears the other.
        (isMale(index) ? m_male : m_female)->setChecked(true);
    }
    // Only the male button is read: the pair is exclusive, so unchecked means female.
    void store(int index) override { isMale(index) = m_male->isChecked(); }

private:
    bool& isMale(int index) { return m_table.records[static_cast<size_t>(index)].isMale; }

    rules::LeaderTable& m_table;
    QRadioButton* m_male;
    QRadioButton* m_female;
};

TFormLeaders::TFormLeaders(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormLeaders", QStringLiteral("Leaders"), 649, 283);
    FormBuilder b(this);
    rules::LeaderTable& table = document().leaders;

    QListWidget* list = b.list("ListBox1", 8, 8, 121, 236);
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 252, 58);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 71, 252, 58);
    RecordList& records = addList(list, table.names);

    // Middle column: names, the default sex, the three personality sliders.
    struct Name {
        const char* caption;
        const char* name;
        rules::Title rules::Leader::*field; // null for the plural, which is the list item
        const char* key;                    // the field's name in rules/field_ranges.h
    };
    const Name names[] = {
        {"Plural", "Edit1", nullptr, "plural"},
        {"Adjective", "Edit2", &rules::Leader::adjective, "adjective"},
        {"Male", "Edit3", &rules::Leader::leader, "leader"},
        {"Female", "Edit4", &rules::Leader::leaderFemale, "leaderFemale"},
    };
    using rules::Section;
    using rules::rangeOf;
    // The Tab order starts with the list and grows in creation order, so the column layout below
    // is also the keyboard order.
    std::vector<QWidget*> order{list};
    int top = 8;
    // Rows are 25 pixels apart from y 8: the four name rows sit at 8, 33, 58 and 83, leaving top
    // at 108 for the Default row.
    for (const Name& n : names) {
        b.label(QString::fromLatin1(n.caption), 136, top + 3);
        controls::LimitedLineEdit* edit = b.text(n.name, 186, top, 140, rangeOf(Section::Leaders, n.key).max);
        // The plural is the list entry's own text, so it binds to table.names rather than to a
        // Leader field.
        if (n.field == nullptr) {
            records.add(nameBinding(edit, table.names));
        } else {
            records.add(shortStringBinding(edit, table.records, n.field));
        }
        // The control key is the same name that looks up the field's range.
        records.setControl(n.key, edit);
        order.push_back(edit);
        top += 25;
    }
    b.label(QStringLiteral("Default"), 136, top + 2);
    QRadioButton* male = b.radio("RadioButton1", QStringLiteral("Male"), 186, top + 2, 60);
    QRadioButton* female = b.radio("RadioButton2", QStringLiteral("Female"), 250, top + 2, 70);
    records.add(std::make_unique<DefaultSexBinding>(table, male, female));
    records.setControl("isMale", male);
    order.insert(order.end(), {male, female});

    struct Personality {
        const char* caption;
        const char* name;
        const char* leftEnd;
        const char* rightEnd;
        std::int32_t rules::Leader::*field;
        const char* key;
    };
    const Personality personalities[] = {
        {"Attack", "TrackBar1", "Rational", "Aggressive", &rules::Leader::attack, "attack"},
        {"Expand", "TrackBar2", "Perfectionist", "Expansionist", &rules::Leader::expand, "expand"},
        {"Civilize", "TrackBar3", "Militaristic", "Civilized", &rules::Leader::civilize, "civilize"},
    };
    // After the Default row at 108, 27 more puts the first slider at 135; each next one is 42
    // lower, at 177 and 219.
    top += 27;
    for (const Personality& p : personalities) {
        b.label(QString::fromLatin1(p.caption), 136, top + 3);
        const rules::FieldRange& range = rangeOf(Section::Leaders, p.key);
        QSlider* slider = b.slider(p.name, 186, top, 140, range.min, range.max);
        b.label(QString::fromLatin1(p.leftEnd), 186, top + 21);
        // Both end labels sit under the slider. The right one spans the slider's 140 pixels and is
        // right-aligned, so its text ends where the slider ends.
        QLabel* right = b.label(QString::fromLatin1(p.rightEnd), 186, top + 21, 140);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        records.add(sliderBinding(slider, table.records, p.field));
        records.setControl(p.key, slider);
        order.push_back(slider);
        top += 42;
    }

    // Right column: the seven government rows under their headings, then colour and style.
    b.label(QStringLiteral("Male"), 429, 8);
    b.label(QStringLiteral("Female"), 537, 8);
    for (int g = 1; g <= rules::kGovernmentCount; ++g) {
        // Row g starts at 24 + (g - 1) * 25: g 1 at 24 and g 2 at 49, under the headings at 8.
        const int rowTop = 24 + (g - 1) * 25;
        // The placeholder caption stands until beforeShow puts the government's name there.
        QLabel* label = b.label(QStringLiteral("Government%1").arg(g), 334, rowTop + 3, 93);
        label->setObjectName(QStringLiteral("LabelGv%1").arg(g));
        m_rowLabels[static_cast<size_t>(g - 1)] = label;
        // The temporary byte array lives until the end of the call, so constData stays valid while
        // text copies the name.
        controls::LimitedLineEdit* maleTitle = b.text(QStringLiteral("EditGv%1M").arg(g).toLatin1().constData(), 429, rowTop,
                                             104, rangeOf(Section::Leaders, "maleTitle").max);
        controls::LimitedLineEdit* femaleTitle = b.text(QStringLiteral("EditGv%1F").arg(g).toLatin1().constData(), 537, rowTop,
                                               104, rangeOf(Section::Leaders, "femaleTitle").max);
        records.add(std::make_unique<TitleRowBinding>(document(), static_cast<size_t>(g - 1), maleTitle, femaleTitle));
        // Keys are "titles/<row>/0" for the male title and "titles/<row>/1" for the female one,
        // with rows counted from 0.
        const std::string pair = "titles/" + std::to_string(g - 1);
        records.setControl(pair + "/0", maleTitle);
        records.setControl(pair + "/1", femaleTitle);
        order.insert(order.end(), {maleTitle, femaleTitle});
    }

    b.label(QStringLiteral("Color"), 334, 210);
    auto* color = new controls::TVelComboColor(this);
    color->setObjectName(QStringLiteral("ComboBox1"));
    color->setGeometry(429, 207, 104, 21);
    color->setItemHeight(16);
    const std::vector<std::string_view> colorNames = rules::choiceEntries(rangeOf(Section::Leaders, "color"));
    // The loop stops at the shorter of the name list and the swatch table, so names beyond the
    // table get no entry.
    for (std::size_t k = 0; k < colorNames.size() && k < std::size(kColorSwatches); ++k) {
        const Rgb& c = kColorSwatches[k];
        // Red goes in bits 0 to 7, green in 8 to 15 and blue in 16 to 23.
        color->addColor(QString::fromLatin1(colorNames[k].data(), static_cast<qsizetype>(colorNames[k].size())),
                        c.red | (c.green << 8) | (c.blue << 16));
    }
    b.label(QStringLiteral("Style"), 334, 237);
    QComboBox* style = b.choice("ComboBox2", 429, 234, 104);
    fillChoices(style, rangeOf(Section::Leaders, "style"));
    // The colour combo is bound like the style choice, its entries in the order of the field's
    // name list.
    records.add(choiceBinding(color, table.records, &rules::Leader::color));
    records.add(choiceBinding(style, table.records, &rules::Leader::style));
    records.setControl("color", color);
    records.setControl("style", style);
    order.insert(order.end(), {color, style, saveAll, cancel});

    // A whole copy, so that Cancel brings back plurals longer than a title too.
    addSnapshotOf(table);
    setButtons(saveAll, cancel);
    FormBuilder::keyboardOrder(order);
}

// FormShow runs this at each opening, so names changed in the governments editor appear as row
// labels; a row beyond the names gets an empty label.
void TFormLeaders::beforeShow()
{
    const std::vector<std::string>& governments = document().governments.names;
    for (size_t g = 0; g < m_rowLabels.size(); ++g)
        m_rowLabels[g]->setText(g < governments.size() ? fromLatin1(governments[g]) : QString());
}

} // namespace editors
