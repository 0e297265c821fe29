// The steps of the rules and the picture as one history: undo takes the
// latest of either, redo the earliest undone, a new step drops what was undone
// in both, and going to a step undoes or redoes up to it.
#include "document/workspace.h"

#include "gif/gif_file.h"
#include "gif/icon_sheet.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <gtest/gtest.h>

using namespace document;

namespace {

// Reads the sample file anew on each call, so each Open gets its own copy.
rules::RulesDocument sample()
{
    return rules::loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", rules::RulesDocument{});
}

Bitmap blankSheet()
{
    Bitmap b;
    b.width = gif::kSheetWidth;
    b.height = gif::kSheetHeight;
    // Every pixel has index 0 and every palette entry is 0xFF000000u, so any painted cell differs
    // from it.
    b.pixels.assign(b.rowBytes() * static_cast<std::size_t>(b.height), 0);
    b.palette.assign(256, 0xFF000000u);
    return b;
}

// Loads both documents into one workspace and keeps copies of their content. attack and icon
// change those copies and pass them to change, so each call adds one step.
struct Open {
    Workspace w;
    rules::RulesDocument doc = sample();
    Bitmap bitmap = blankSheet();
    Open()
    {
        w.rules().load(doc, "rules.txt");
        w.picture().load(std::make_shared<const gif::TGifFile>(), bitmap, "units.gif");
    }
    void attack(int value)
    {
        rules::setFieldText(doc, "/units/2/att", std::to_string(value));
        w.rules().change(doc);
    }
    void icon(int number)
    {
        // A cell of index 1 differs from the blank sheet's 0, so painting a new cell makes a step.
        std::vector<std::uint8_t> cell(gif::kIconWidth * gif::kIconHeight, 1);
        putCellBytes(bitmap, number, cell);
        w.picture().change(bitmap);
    }
    std::vector<std::string> descriptions() const
    {
        std::vector<std::string> list;
        for (const Workspace::Entry& e : w.steps())
            list.push_back(std::string(e.done ? "+" : "-") + e.description);
        return list;
    }
};

} // namespace

TEST(Workspace, UndoAndRedoFollowTheOrderTheStepsWereMadeIn)
{
    Open o;
    o.attack(2);
    o.icon(1);
    o.attack(3);
    EXPECT_EQ(o.w.undoDescription(), "Units: Clubmen Attack 2 → 3");
    // Undo follows the order the steps were made in across both documents: the attack 2 → 3, then
    // the icon, then the attack 1 → 2.
    o.w.undo();
    EXPECT_EQ(o.w.undoDescription(), "Icon 1 changed");
    o.w.undo();
    o.w.undo();
    EXPECT_FALSE(o.w.canUndo());
    EXPECT_FALSE(o.w.rules().modified());
    EXPECT_FALSE(o.w.picture().modified());
    EXPECT_EQ(o.w.redoDescription(), "Units: Clubmen Attack 1 → 2");
    o.w.redo();
    EXPECT_EQ(o.w.redoDescription(), "Icon 1 changed");
    EXPECT_EQ(o.descriptions(), (std::vector<std::string>{"+Units: Clubmen Attack 1 → 2", "-Icon 1 changed",
                                                          "-Units: Clubmen Attack 2 → 3"}));
}

TEST(Workspace, ANewStepInOneDocumentDropsWhatWasUndoneInBoth)
{
    Open o;
    o.attack(2);
    o.icon(1);
    o.w.undo(); // the icon
    o.w.undo(); // the attack
    // After these, the icon step is still undone. The new rules step below drops it too, though it
    // belongs to the picture, so the sheet stays blank.
    o.w.redo(); // the attack again
    o.attack(5);
    EXPECT_FALSE(o.w.canRedo());
    EXPECT_EQ(o.descriptions(),
              (std::vector<std::string>{"+Units: Clubmen Attack 1 → 2", "+Units: Clubmen Attack 2 → 5"}));
    EXPECT_EQ(o.w.picture().bitmap(), blankSheet());
}

TEST(Workspace, GoingToAStepUndoesOrRedoesUpToIt)
{
    Open o;
    o.attack(2);
    o.icon(1);
    o.attack(3);
    o.icon(2);
    const std::string end = rules::rulesText(o.w.rules().content());
    const Bitmap endPicture = o.w.picture().bitmap();
    // goTo(n) leaves the first n steps done. At 1, only att 1 → 2 is done, and the picture is
    // still blank.
    o.w.goTo(1);
    EXPECT_EQ(o.w.done(), 1u);
    EXPECT_EQ(rules::fieldText(o.w.rules().content(), "/units/2/att"), "2");
    EXPECT_EQ(o.w.picture().bitmap(), blankSheet());
    // At 0 every step is undone, and the rules are back to the loaded content.
    o.w.goTo(0);
    EXPECT_FALSE(o.w.rules().modified());
    o.w.goTo(4);
    EXPECT_EQ(rules::rulesText(o.w.rules().content()), end);
    EXPECT_EQ(o.w.picture().bitmap(), endPicture);
    // A number past the end is clamped, leaving all 4 steps done.
    o.w.goTo(99);
    EXPECT_EQ(o.w.done(), 4u);
}
