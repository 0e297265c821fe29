// "Merge Mod..." of the main window's context menu, on real files: what a mod
// changed in its base is made on the loaded rules as one step of the history,
// a field both changed is settled in the conflict window, and a file that
// does not read is named while nothing is merged.
#include "scripted_conflicts.h"
#include "test_support.h"

#include "editors/units_editor.h"

#include "rules/field_changes.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace mainwindow;
using namespace testsupport;
using rules::RulesDocument;

namespace {

RulesDocument sample()
{
    return rules::loadRulesFile(samplePath(), {});
}

RulesDocument with(RulesDocument doc, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& [field, value] : fields)
        rules::setFieldText(doc, field, value);
    return doc;
}

QAction* mergeModAction(const QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == QLatin1String("Merge Mod..."))
            return action;
    }
    return nullptr;
}

struct MergeFixture : WindowFixture {
    // The conflict window as the user saw it, and the choice made in it.
    ScriptedConflicts conflicts;

    MergeFixture() { window->setConflictChooser(conflicts.hook()); }
    // An edit of ours, as an editor hands it to the document.
    void edit(const char* field, const char* value)
    {
        RulesDocument edited = window->document();
        rules::setFieldText(edited, field, value);
        window->workspace().rules().change(edited);
    }
    // "Merge Mod..." from the context menu, its two file dialogs answered so.
    void mergeMod(const std::string& base, const std::string& mod)
    {
        dialogs.answers = {QString::fromStdString(base), QString::fromStdString(mod)};
        const std::unique_ptr<QMenu> menu = window->editMenu();
        QAction* action = mergeModAction(*menu);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    std::string unitListed(int index)
    {
        const auto* list = window->unitsEditor()->findChild<QListWidget*>("ListBox1");
        return list->item(index)->text().toStdString();
    }
};

} // namespace

TEST(MergeMod, MakesTheModsChangesOnTheRulesAsOneStepWithTheConflictAsChosen)
{
    struct Case {
        const char* what;
        bool takeTheMods;
        bool cancel;
    };
    const Case cases[] = {
        {"the mod's value taken", true, false},
        {"ours kept", false, false},
        {"the conflict window cancelled", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeFixture f;
        writeFile(f.path("rules.txt"), readFile(samplePath()));
        f.load(f.path("rules.txt"));
        // Built now, so that its list shows the names from before the merge.
        f.window->unitsEditor();
        f.edit("/units/3/att", "7");  // the mod changes this field too: a conflict
        f.edit("/units/5/cost", "9"); // ours alone
        const RulesDocument ours = f.window->document();
        const std::size_t steps = f.window->workspace().steps().size();
        const std::string baseAttack = rules::fieldText(sample(), "/units/3/att");
        ASSERT_TRUE(baseAttack != "7" && baseAttack != "8");
        const std::string clubmen = rules::fieldText(sample(), "/units/2/name");

        // The mod renames a unit (a clean change) and changes the attack we changed.
        rules::saveRulesFile(f.path("base.txt"), sample());
        rules::saveRulesFile(f.path("stronger.txt"),
                             with(sample(), {{"/units/2/name", "Braves"}, {"/units/3/att", "8"}}));
        f.conflicts.cancel = c.cancel;
        f.conflicts.choose = [&](ConflictWindow& w) { w.chooseTheirs(0, c.takeTheMods); };
        f.mergeMod(f.path("base.txt"), f.path("stronger.txt"));

        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
        EXPECT_EQ(f.dialogs.titles.mid(1),
                  (QStringList{"Merge Mod: the mod's base file", "Merge Mod: the mod file"}));
        EXPECT_EQ(f.dialogs.filters.mid(1), (QStringList{"Text files (*.txt *.TXT)", "Text files (*.txt *.TXT)"}));
        EXPECT_EQ(f.conflicts.headers, (QStringList{"Section", "Record", "Field", "Mod", "Ours"}));
        const std::string unit = rules::fieldText(sample(), "/units/3/name");
        EXPECT_EQ(f.conflicts.rows, QStringList{QString::fromStdString("Units | " + unit + " | Attack | 8 | 7")});

        if (c.cancel) {
            EXPECT_EQ(f.window->document(), ours) << "nothing merged";
            EXPECT_EQ(f.window->workspace().steps().size(), steps);
            EXPECT_EQ(f.unitListed(2), clubmen);
            continue;
        }
        const RulesDocument merged = with(sample(), {{"/units/2/name", "Braves"},
                                                     {"/units/3/att", c.takeTheMods ? "8" : "7"},
                                                     {"/units/5/cost", "9"}});
        EXPECT_EQ(f.window->document(), merged);
        EXPECT_EQ(f.unitListed(2), "Braves") << "the units editor's list shows the mod's name";
        EXPECT_EQ(f.window->workspace().steps().size(), steps + 1) << "one step";
        EXPECT_EQ(f.window->workspace().undoDescription(), "Merged mod stronger.txt");
        EXPECT_TRUE(f.window->rulesChanged());

        // Save Rules writes what the writer writes for the merged tables.
        rules::saveRulesFile(f.path("expected.txt"), merged);
        f.save(f.path("merged.txt"));
        EXPECT_EQ(readFile(f.path("merged.txt")), readFile(f.path("expected.txt")));
        EXPECT_FALSE(f.window->rulesChanged());

        // One undo takes the whole merge back; redo makes it again.
        f.window->undo();
        EXPECT_EQ(f.window->document(), ours);
        EXPECT_EQ(f.unitListed(2), clubmen);
        f.window->redo();
        EXPECT_EQ(f.window->document(), merged);
        EXPECT_FALSE(f.window->rulesChanged()) << "back at what was saved";
        EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    }
}

TEST(MergeMod, AFileThatDoesNotReadIsNamedAndNothingIsMerged)
{
    struct Case {
        const char* what;
        const char* base;
        const char* mod;
        QStringList messages;
    };
    const Case cases[] = {
        {"a base that is not there", "missing.txt", "stronger.txt", {"missing.txt: File not found"}},
        {"a mod that is no rules file", "base.txt", "README.md", {"README.md: not a rules file: no section found"}},
        {"a mod with a malformed number", "base.txt", "broken.txt",
         {"broken.txt, line 2: '1x' is not a valid integer value"}},
        {"a mod the same as its base", "base.txt", "base.txt",
         {"Nothing to merge: base.txt brings no change to the rules."}},
        {"the mod's dialog cancelled", "base.txt", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeFixture f;
        f.load(samplePath());
        f.edit("/units/5/cost", "9");
        const RulesDocument ours = f.window->document();
        const std::size_t steps = f.window->workspace().steps().size();
        rules::saveRulesFile(f.path("base.txt"), sample());
        rules::saveRulesFile(f.path("stronger.txt"), with(sample(), {{"/units/2/att", "6"}}));
        writeFile(f.path("README.md"), "# Notes\n\nA text that names @UNITS but opens no section.\n");
        writeFile(f.path("broken.txt"), "@TERRAIN\r\nDesert, 1, 1x, 0, 1, 0, yes, 1, 5, 1, yes, 1, 10, 0, Pln,\r\n");

        f.mergeMod(f.path(c.base), *c.mod ? f.path(c.mod) : std::string());
        EXPECT_EQ(f.errors.messages, c.messages);
        EXPECT_EQ(f.window->document(), ours);
        EXPECT_EQ(f.window->workspace().steps().size(), steps);
        EXPECT_TRUE(f.conflicts.rows.isEmpty());
    }
}

TEST(MergeMod, WaitsForRulesToMergeInto)
{
    MergeFixture f;
    const std::unique_ptr<QMenu> menu = f.window->editMenu();
    QAction* action = mergeModAction(*menu);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
    // Called all the same, it asks for no file.
    f.window->MergeModClick();
    EXPECT_TRUE(f.dialogs.filters.isEmpty());
    EXPECT_TRUE(f.errors.messages.isEmpty());

    f.load(samplePath());
    EXPECT_TRUE(mergeModAction(*f.window->editMenu())->isEnabled());
}
