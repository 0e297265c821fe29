// Every field of a list section has a control of its own in the section's
// editor, named by the field as the field changes name it, so that a check
// finding or a search result about any field can open the editor with that
// field focused. Only a name that is the list's item itself has none.
#include "editor_test_support.h"

#include "editors/advances_editor.h"
#include "editors/governments_editor.h"
#include "editors/improvements_editor.h"
#include "editors/leaders_editor.h"
#include "editors/list_editor.h"
#include "editors/other_settings_editor.h"
#include "editors/terrain_editor.h"
#include "editors/units_editor.h"
#include "editors/wonder_expiry_editor.h"

#include "rules/field_changes.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace editors;
using namespace testsupport;

namespace {

// The fields of a section's first record, as the field changes name them.
std::set<std::string> fieldsOf(const rules::RulesDocument& doc, rules::Section section)
{
    std::set<std::string> fields;
    for (const rules::FieldValue& value : rules::fieldValues(doc)) {
        try {
            const rules::FieldPlace place = rules::placeOf(value.path);
            if (place.section == section && place.record == 0u)
                fields.insert(place.field);
        } catch (const rules::FieldError&) {
            // The unknown codes lie outside the sections: no editor shows them.
        }
    }
    return fields;
}

} // namespace

TEST(FieldControls, EveryFieldOfAListSectionHasAControlOfItsOwn)
{
    using S = rules::Section;
    const struct {
        S section;
        std::function<std::unique_ptr<ListEditor>(rules::RulesDocument&)> make;
        int list;
        std::set<std::string> listItemsOnly; // fields that only the list shows
    } cases[] = {
        {S::Advances, makeEditor<TFormCivilize>, 0, {}},
        {S::Improvements, makeEditor<TFormImprove>, 0, {"name"}},
        {S::WonderExpiry, makeEditor<TFormEndWonder>, 0, {}},
        {S::Units, makeEditor<TFormLstUnits>, 0, {}},
        {S::Terrain, makeEditor<TFormTerrain>, 0, {"name"}},
        {S::Governments, makeEditor<TFormGovernment>, 0, {}},
        {S::Leaders, makeEditor<TFormLeaders>, 0, {}},
        {S::Caravan, makeEditor<TFormOther>, 0, {}},
        {S::Orders, makeEditor<TFormOther>, 1, {}},
        {S::Difficulty, makeEditor<TFormOther>, 2, {}},
        {S::Attitudes, makeEditor<TFormOther>, 3, {}},
    };
    CollectedErrors errors;
    rules::RulesDocument doc = sampleDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rules::sectionKeyword(c.section)));
        const std::unique_ptr<ListEditor> editor = c.make(doc);
        const std::set<std::string> fields = fieldsOf(doc, c.section);
        ASSERT_FALSE(fields.empty());
        std::map<QWidget*, std::string> owners;
        for (const std::string& field : fields) {
            QWidget* control = editor->list(c.list).control(field);
            if (c.listItemsOnly.contains(field)) {
                EXPECT_EQ(control, nullptr) << field;
                continue;
            }
            ASSERT_NE(control, nullptr) << "'" << field << "' has no control";
            EXPECT_TRUE(editor->isAncestorOf(control)) << field;
            EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << field << " cannot take the focus";
            const auto [owner, added] = owners.emplace(control, field);
            EXPECT_TRUE(added) << field << " shares its control with " << owner->second;
        }
    }
}
