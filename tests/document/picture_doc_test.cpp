// The picture document's history without windows: icon cells changed, undone
// and redone give the pixels of either side, also when the pixel format
// changes; loads and saves mark the state as the rules document's do.
#include "document/picture_doc.h"
#include "picture_sheet.h"

#include "gif/gif_file.h"
#include "gif/icon_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace document;
using documenttest::indexedSheet;
using documenttest::paint;

namespace {

// The same picture in true colours.
Bitmap trueColour(const Bitmap& indexed)
{
    // Builds a four-byte-per-pixel copy of the same size, so a step can be tested where the edited
    // picture's pixel format differs from the indexed one that was loaded.
    Bitmap b;
    b.width = indexed.width;
    b.height = indexed.height;
    b.bytesPerPixel = 4;
    // rowBytes() is read only after bytesPerPixel is set to 4, so the buffer is sized for four
    // bytes per pixel.
    b.pixels.resize(b.rowBytes() * static_cast<std::size_t>(b.height));
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            // The top byte is set to 0xFF whatever colourAt returns. memcpy then stores the 32-bit
            // value in the machine's byte order.
            const std::uint32_t colour = 0xFF000000u | indexed.colourAt(x, y);
            std::memcpy(&b.pixels[static_cast<std::size_t>(y) * b.rowBytes() + 4u * x], &colour, 4);
        }
    }
    return b;
}

// Each call makes a new file object, so the load and save test can tell files apart by pointer
// through file().
std::shared_ptr<const gif::TGifFile> someFile()
{
    return std::make_shared<const gif::TGifFile>();
}

// The first function gives "Catapult" for number 7 and "Unit n" for any other number. The second
// returns `how` for every number, and the descriptions show it as the verb, as in "Icon 7
// (Catapult) pasted".
IconNames unitNames(const char* how)
{
    return {[](int number) { return number == 7 ? std::string("Catapult") : "Unit " + std::to_string(number); },
            [how](int) { return std::string(how); }};
}

} // namespace

TEST(PictureDoc, CellsChangedUndoneAndRedoneGiveThePixelsOfEitherSide)
{
    struct Case {
        const char* what;
        Bitmap edited;
        std::string description;
        bool wholePicture;
    };
    const Bitmap loaded = indexedSheet();
    Bitmap one = loaded;
    // Every byte of cell 7 becomes index 200, so only that cell differs from the loaded sheet.
    paint(one, 7, 200);
    Bitmap last = loaded;
    // gif::kIconCount used as a number reaches the last cell, which the case expects to be
    // described as icon 54.
    paint(last, gif::kIconCount, 3);
    Bitmap many = loaded;
    // Four cells change. The description gives the count, then the first three names, then "...".
    for (int number : {1, 2, 7, 30})
        paint(many, number, 9);
    Bitmap foreign = trueColour(loaded);
    // Writes 0x7F into 64 four-byte pixels starting at x = 1 of row 50. The format differs, so the
    // step replaces the whole picture, yet its description still names the one changed cell.
    std::memset(&foreign.pixels[foreign.rowBytes() * 50 + 4u * 1], 0x7F, 4 * 64); // a row of unit 10's cell
    Bitmap line = loaded;
    // Byte 0 is pixel (0, 0). No cell holds it, so the step has no icon to name: its description
    // is "Picture changed" and it holds the whole picture.
    line.pixels[0] = 250; // the line around the grid
    const Case cases[] = {
        {"one icon", one, "Icon 7 (Catapult) pasted", false},
        {"the last icon", last, "Icon 54 (Unit 54) pasted", false},
        {"four icons", many, "4 icons changed: Unit 1, Unit 2, Catapult, ...", false},
        {"true colours", foreign, "Icon 10 (Unit 10) pasted", true},
        {"outside the cells", line, "Picture changed", true},
    };
    // Each case gets its own StepSerials and document, so no step from an earlier case is left in
    // the history.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepSerials serials;
        PictureDoc doc(serials);
        doc.load(someFile(), loaded, "units.gif");
        // change returns true only when it recorded a step. ASSERT stops the case before
        // lastDone() is read on an empty history.
        ASSERT_TRUE(doc.change(c.edited, unitNames("pasted")));
        const PictureStep& step = doc.history().lastDone();
        EXPECT_EQ(step.description, c.description);
        EXPECT_EQ(step.replacesAll(), c.wholePicture);
        EXPECT_EQ(doc.bitmap(), c.edited);
        EXPECT_TRUE(doc.modified());
        // Undo brings back the loaded pixels, and because they match the loaded file, modified
        // turns false again.
        doc.undo();
        EXPECT_EQ(doc.bitmap(), loaded);
        EXPECT_FALSE(doc.modified());
        doc.redo();
        EXPECT_EQ(doc.bitmap(), c.edited);
    }
}

TEST(PictureDoc, AStepOfOneIconKeepsOnlyItsCells)
{
    StepSerials serials;
    PictureDoc doc(serials);
    doc.load(someFile(), indexedSheet(), "units.gif");
    Bitmap edited = doc.bitmap();
    paint(edited, 5, 1);
    // Called without names, the step is described by number alone: "Icon 5 changed".
    doc.change(edited);
    const PictureStep& step = doc.history().lastDone();
    ASSERT_EQ(step.icons.size(), 1u);
    EXPECT_EQ(step.icons[0].number, 5);
    // The step keeps kIconWidth × kIconHeight bytes after the change, which is one byte per pixel
    // of one indexed cell, not the whole sheet.
    EXPECT_EQ(step.icons[0].after.size(), std::size_t(gif::kIconWidth * gif::kIconHeight));
    EXPECT_EQ(step.description, "Icon 5 changed");
}

TEST(PictureDoc, UnchangedPicturesMakeNoStep)
{
    StepSerials serials;
    PictureDoc doc(serials);
    // With nothing loaded, change records nothing and returns false.
    EXPECT_FALSE(doc.change(indexedSheet())) << "nothing loaded";
    doc.load(someFile(), indexedSheet(), "units.gif");
    // A picture equal to the loaded one makes no step, and the history stays empty.
    EXPECT_FALSE(doc.change(indexedSheet()));
    EXPECT_TRUE(doc.history().steps().empty());
}

TEST(PictureDoc, LoadsAndSavesMarkTheStateAsTheFilesHoldIt)
{
    StepSerials serials;
    PictureDoc doc(serials);
    const auto first = someFile();
    doc.load(first, indexedSheet(), "a.gif");
    Bitmap edited = doc.bitmap();
    paint(edited, 1, 1);
    doc.change(edited);
    const auto written = someFile();
    // markSaved takes the written file object as well as the name. From then on, file() points to
    // that object and the edited state counts as saved.
    doc.markSaved(written, "b.gif");
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.file(), written.get());
    // Undoing an icon step after the save makes the document modified, but it keeps the file
    // object and name of the save.
    doc.undo();
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.fileName(), "b.gif") << "an icon step leaves the name";
    EXPECT_EQ(doc.file(), written.get());
    doc.redo();

    Bitmap other = indexedSheet();
    paint(other, 2, 2);
    const auto third = someFile();
    // Loading over a state that matches its file is a step named "Loaded c.gif". Undoing it brings
    // back b.gif's name, pixels and file object, unmodified.
    doc.load(third, other, "c.gif");
    EXPECT_EQ(doc.history().lastDone().description, "Loaded c.gif");
    doc.undo();
    EXPECT_EQ(doc.fileName(), "b.gif");
    EXPECT_EQ(doc.bitmap(), edited);
    EXPECT_EQ(doc.file(), written.get());
    EXPECT_FALSE(doc.modified());
    doc.redo();
    EXPECT_EQ(doc.bitmap(), other);

    paint(other, 3, 3);
    doc.change(other);
    // Cell 3 was just changed and not saved, so this load drops the whole history instead of
    // adding a step.
    doc.load(first, indexedSheet(), "a.gif"); // over unsaved changes: a new history
    EXPECT_FALSE(doc.history().canUndo());
    EXPECT_FALSE(doc.modified());
}
