#include "terrain_editor.h"

#include "choices.h"
#include "form_builder.h"

#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include "rules/record_fields.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace editors {

namespace {

QLabel* heading(FormBuilder& b, const QString& text, int left, int top)
{
    QLabel* l = b.label(text, left, top);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    l->adjustSize();
    return l;
}

// Where the columns stand. A number field is wide enough for three digits,
// and every caption keeps a gap before its field.
constexpr int kNumberWidth = 36;
constexpr int kFactorCaptionLeft = 156;
constexpr int kFactorLeft = 220;
constexpr int kGroupLeft = 276;
constexpr int kGroupWidth = 271;
constexpr int kGroupChoiceLeft = 132;
constexpr int kGroupChoiceWidth = kGroupWidth - kGroupChoiceLeft - 8;
constexpr int kGroupNumberLeft = kGroupWidth - 6 - controls::SpinButton::kDefaultWidth - kNumberWidth;

const rules::fields::Field<rules::Terrain>& fieldOf(std::int32_t rules::Terrain::*member)
{
    return rules::fields::fieldOf(rules::fields::kTerrainFields, member);
}

// The field's key, under which the core keeps its range and caption.
std::string_view keyOf(std::int32_t rules::Terrain::*member)
{
    return fieldOf(member).key;
}

} // namespace

TFormTerrain::TFormTerrain(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormTerrain", QStringLiteral("Terrain"), 553, 297);
    FormBuilder b(this);

    QListWidget* list = b.list("ListBox1", 8, 8, 137, 249);
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 264, 66);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 79, 264, 66);

    rules::TerrainTable& table = document().terrain;
    RecordList& records = addList(list, table.names);

    // Every field's arrows step from 0 to 100, so a field shows up to three
    // digits. Tab passes the arrows by: they are for the mouse.
    auto factorSettings = [](std::int32_t rules::Terrain::*member) {
        return numberSettings(rules::rangeOf(rules::Section::Terrain, keyOf(member)), false);
    };

    // Middle column: the five factors under their two headings.
    struct Factor {
        const char* caption;
        const char* name;
        std::int32_t rules::Terrain::*field;
        int top;
    };
    const Factor factors[] = {
        {"Move Cost", "Edit1", &rules::Terrain::movecost, 28},
        {"Defense", "Edit2", &rules::Terrain::defense, 54},
        {"Food", "Edit3", &rules::Terrain::food, 110},
        {"Shields", "Edit4", &rules::Terrain::shields, 136},
        {"Trade", "Edit5", &rules::Terrain::trade, 162},
    };
    heading(b, QStringLiteral("Unit Factors"), 152, 8);
    heading(b, QStringLiteral("Production Factors"), 152, 90);
    std::vector<QWidget*> order{list};
    for (const Factor& f : factors) {
        b.label(QString::fromLatin1(f.caption), kFactorCaptionLeft, f.top + 3);
        NumberField field = b.number(f.name, kFactorLeft, f.top, kNumberWidth, factorSettings(f.field));
        order.push_back(field.edit);
        records.add(numberBinding(field.edit, table.records, f.field));
        records.setControl(std::string(keyOf(f.field)), field.edit);
    }
    b.label(QStringLiteral("Transform Change"), 152, 248);
    QComboBox* transform = b.choice("ComboBox5", 152, 266, kGroupLeft - 152 - 4);
    fillChoices(transform, rules::rangeOf(rules::Section::Terrain, "transform"));
    order.push_back(transform);

    // The change controls are used by the records that have their fields,
    // the base terrain types. For the other records they are disabled, show
    // their first entry or 0, and store nothing, so those records keep 0 in
    // their change fields.
    auto holdsField = [](std::int32_t rules::Terrain::*member) {
        return [&field = fieldOf(member)](int i) { return field.holdsFor(static_cast<std::size_t>(i)); };
    };
    auto changeChoice = [&](QComboBox* box, std::int32_t rules::Terrain::*member) {
        records.add(onlyFor(holdsField(member), choiceBinding(box, table.records, member), {box},
                            [box] { box->setCurrentIndex(0); }));
        records.setControl(std::string(keyOf(member)), box);
    };
    auto changeNumber = [&](NumberField field, std::int32_t rules::Terrain::*member) {
        controls::TVelNumericEdit* edit = field.edit;
        records.add(onlyFor(holdsField(member), numberBinding(edit, table.records, member), {edit, field.spin},
                            [edit] { edit->setAsInteger(0); }));
        records.setControl(std::string(keyOf(member)), edit);
    };

    // Right column: the two framed groups, each with its effect list, bonus,
    // turns and government list.
    struct Group {
        const char* name;
        const char* caption;
        const char* effectCaption;
        const char* effect;
        const char* bonus;
        const char* turns;
        const char* government;
        std::int32_t rules::Terrain::*effectField;
        std::int32_t rules::Terrain::*bonusField;
        std::int32_t rules::Terrain::*turnsField;
        std::int32_t rules::Terrain::*governmentField;
        int top;
    };
    const Group groups[] = {
        {"GroupBox1", "Irrigation", "Irrigation Effects", "ComboBox1", "Edit6", "Edit7", "ComboBox3",
         &rules::Terrain::irrigate, &rules::Terrain::irrigateBonus, &rules::Terrain::irrigateTurns,
         &rules::Terrain::aiIrrigate, 4},
        {"GroupBox2", "Mining", "Mining Effects", "ComboBox2", "Edit8", "Edit9", "ComboBox4",
         &rules::Terrain::mine, &rules::Terrain::mineBonus, &rules::Terrain::mineTurns, &rules::Terrain::aiMine, 150},
    };
    for (const Group& g : groups) {
        QGroupBox* frame = b.group(g.name, QString::fromLatin1(g.caption), kGroupLeft, g.top, kGroupWidth, 142);
        FormBuilder in(frame);
        in.label(QString::fromLatin1(g.effectCaption), 8, 23);
        QComboBox* effect = in.choice(g.effect, kGroupChoiceLeft, 20, kGroupChoiceWidth);
        fillChoices(effect, rules::rangeOf(rules::Section::Terrain, keyOf(g.effectField)));
        in.label(QStringLiteral("Extra Production From That Change"), 8, 47);
        NumberField bonus = in.number(g.bonus, kGroupNumberLeft, 44, kNumberWidth, factorSettings(g.bonusField));
        in.label(QStringLiteral("Turns For Settler To Make Change"), 8, 71);
        NumberField turns = in.number(g.turns, kGroupNumberLeft, 68, kNumberWidth, factorSettings(g.turnsField));
        // The longest caption takes two lines above its list.
        const int captionWidth = kGroupWidth - 16;
        QLabel* governmentCaption =
            in.label(QStringLiteral("Min Govt For Computer Player To Want To Perform"), 8, 92, captionWidth);
        governmentCaption->setWordWrap(true);
        governmentCaption->resize(captionWidth, governmentCaption->heightForWidth(captionWidth));
        QComboBox* government = in.choice(g.government, kGroupChoiceLeft, 116, kGroupChoiceWidth);
        fillChoices(government, rules::rangeOf(rules::Section::Terrain, keyOf(g.governmentField)));

        changeChoice(effect, g.effectField);
        changeNumber(bonus, g.bonusField);
        changeNumber(turns, g.turnsField);
        changeChoice(government, g.governmentField);
        order.insert(order.end(), {effect, bonus.edit, turns.edit, government});
    }
    changeChoice(transform, &rules::Terrain::transform);

    // Names cannot change here: the snapshot is the records alone.
    addSnapshotOf(table.records);
    setButtons(saveAll, cancel);

    order.insert(order.end(), {saveAll, cancel});
    FormBuilder::keyboardOrder(order);
}

} // namespace editors
