// What a screen reader learns of the editors: every control the keyboard
// reaches has a name, its caption or what its label says.
#include "editor_test_support.h"

#include "editors/advances_editor.h"
#include "editors/cosmic_editor.h"
#include "editors/governments_editor.h"
#include "editors/improvements_editor.h"
#include "editors/leaders_editor.h"
#include "editors/other_settings_editor.h"
#include "editors/terrain_editor.h"
#include "editors/units_editor.h"
#include "editors/wonder_expiry_editor.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

using namespace editors;
using namespace testsupport;

namespace {

// What a screen reader reads as the control's name. A choice list's name on
// Linux is the entry shown; the reader names the list by its label relation.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    if (face->role() == QAccessible::ComboBox) {
        for (const auto& [label, relation] : face->relations(QAccessible::Label))
            return label->text(QAccessible::Name);
    }
    return face->text(QAccessible::Name);
}

} // namespace

TEST(Accessibility, EveryControlTheKeyboardReachesHasAName)
{
    CollectedErrors errors;
    rules::RulesDocument doc = sampleDocument();
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>(rules::RulesDocument&)>> editors[] = {
        {"cosmic", makeEditor<TFormCosmic>},         {"advances", makeEditor<TFormCivilize>},
        {"improvements", makeEditor<TFormImprove>},  {"wonders", makeEditor<TFormEndWonder>},
        {"units", makeEditor<TFormLstUnits>},        {"terrain", makeEditor<TFormTerrain>},
        {"governments", makeEditor<TFormGovernment>}, {"leaders", makeEditor<TFormLeaders>},
        {"other", makeEditor<TFormOther>},
    };
    for (const auto& [what, makeEditor] : editors) {
        SCOPED_TRACE(what);
        std::unique_ptr<QDialog> editor = makeEditor(doc);
        int controls = 0;
        for (QWidget* w : editor->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != editor.get())
                continue;
            // The page tabs are named by their captions; the pages hold the fields.
            if (w->inherits("QTabWidget") || w->inherits("QTabBar"))
                continue;
            ++controls;
            EXPECT_FALSE(accessibleName(w).isEmpty()) << w->metaObject()->className() << " "
                                                      << w->objectName().toStdString();
        }
        EXPECT_GT(controls, 3);
    }
}

TEST(Accessibility, FieldsAreNamedByTheirLabels)
{
    CollectedErrors errors;
    rules::RulesDocument doc = sampleDocument();
    TFormLstUnits units(doc);
    TFormCosmic cosmic(doc);
    const std::pair<QWidget*, const char*> cases[] = {
        {units.findChild<QWidget*>("Edit1"), "Unit"},
        {units.findChild<QWidget*>("Edit4"), "Attack"},
        {units.findChild<QWidget*>("ComboBox4"), "Prereq"},
        {units.findChild<QWidget*>("ListBox1"), "Units"},
        {units.findChild<QWidget*>("CheckBox1"), "Two Space Visibility"},
        {cosmic.field(20), "Max paradrop range"},
    };
    for (const auto& [widget, name] : cases) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(accessibleName(widget), name);
    }
    // A number field's value is what it shows.
    controls::TVelNumericEdit* attack = units.findChild<controls::TVelNumericEdit*>("Edit4");
    attack->setText("12");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(attack)->text(QAccessible::Value), "12");
}
