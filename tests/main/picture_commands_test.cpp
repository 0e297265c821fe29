// "Load Units.GIF" and "Save Units.GIF" with real files: what a round trip
// keeps, what a failure leaves, and the files giflib reads back.
#include "test_support.h"

#include "main/main_window.h"
#include "main/picture_file.h"
#include "main/progress_form.h"

#include "controls/gauge.h"
#include "editors/units_editor.h"
#include "gif/gif_file.h"
#include "gif/icon_sheet.h"
#include "icon_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

using namespace mainwindow;
using namespace testsupport;

namespace {

// Pixels as giflib decoded them: one palette index per pixel, row by row, with the palette those
// indices refer to.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<QRgb> palette;
    // Indices are stored row-major, so (x, y) is entry y * width + x; at width 586, pixel (3, 2)
    // is entry 1175, whose index then picks the colour from the palette.
    QRgb colorAt(int x, int y) const { return palette[indices[static_cast<size_t>(y * width + x)]]; }
};

// The first image of a GIF file as giflib reads it.
Decoded decodeWithGiflib(const std::string& path)
{
    Decoded d;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; on failure an empty Decoded is returned and the comparisons that use it fail instead.
    EXPECT_NE(gif, nullptr) << path;
    if (!gif)
        return d;
    // DGifSlurp reads every image into SavedImages; only the first is used here.
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    const SavedImage& image = gif->SavedImages[0];
    d.width = image.ImageDesc.Width;
    d.height = image.ImageDesc.Height;
    // After DGifSlurp, RasterBits holds width * height indices, one byte each, already
    // de-interlaced by giflib.
    d.indices.assign(image.RasterBits, image.RasterBits + d.width * d.height);
    // Per the GIF format an image's local colour map, when present, overrides the global one, so
    // the local map is taken first.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    for (int i = 0; i < map->ColorCount; ++i)
        d.palette.push_back(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    // Frees everything giflib allocated; the indices and palette were copied out above, so nothing
    // points into it afterwards.
    DGifCloseFile(gif, &error);
    return d;
}

// The sample units picture shipped with the test data, the file most tests load and compare
// against.
std::string samplePicture()
{
    return std::string(TRE_SAMPLES_DIR) + "/units.gif";
}

// A main window with its own settings file in a temporary folder and scripted file dialogs, driven
// only through its buttons and labels.
struct PictureFixture {
    CollectedErrors errors;
    QTemporaryDir dir;
    ScriptedChooser::Shared dialogs;
    // Members are built in declaration order, so dir exists before its path names the window's
    // settings file; the chooser shares dialogs, so answers pushed here reach the window's file
    // dialogs.
    TFormMain window{(dir.path() + "/s.INI").toStdString(), std::make_unique<ScriptedChooser>(dialogs)};

    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
    QString unitsLabel() { return window.findChild<QLabel*>("Label4")->text(); }
    // Queues the name the next file dialog returns; an empty name makes that dialog cancelled, as
    // CancelledDialogsChangeNothing relies on.
    void answer(const std::string& file) { dialogs.answers.push_back(QString::fromStdString(file)); }
    void loadPicture(const std::string& file)
    {
        answer(file);
        button("BitBtn8")->click();
    }
    void savePicture(const std::string& file)
    {
        answer(file);
        button("BitBtn9")->click();
    }
    void loadRules()
    {
        answer(samplePath());
        button("BitBtn2")->click();
    }
    // The window's units editor; inUnitsEditor opens it modally and works in it through this.
    editors::TFormLstUnits* units() { return window.unitsEditor(); }
    // Runs `inside` once the modal units editor is open.
    void inUnitsEditor(const std::function<void(editors::TFormLstUnits*, QListWidget*)>& inside)
    {
        // The units editor is modal, so the click below blocks in its event loop; the zero timer
        // set first fires inside that loop with the editor open. inside must close the editor, for
        // example through SaveAllClick, or the click never returns.
        QTimer::singleShot(0, &window, [&] { inside(units(), units()->findChild<QListWidget*>("ListBox1")); });
        button("BitBtn6")->click();
    }
};

// Copies one 64 by 48 icon cell, from the top-left corner that iconCell gives for this number, as
// colours, so cells from pictures with different palettes still compare equal when they look the
// same.
QImage cellOf(const Decoded& d, int number)
{
    const gif::IconCell topLeft = gif::iconCell(number);
    const QPoint c(topLeft.x, topLeft.y);
    QImage cell(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            cell.setPixel(x, y, d.colorAt(c.x() + x, c.y() + y));
    return cell;
}

} // namespace

TEST(PictureCommands, LoadThenSaveKeepsTheImage)
{
    PictureFixture f;
    f.loadPicture(samplePicture());
    EXPECT_TRUE(f.errors.messages.isEmpty());
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + samplePicture()));
    EXPECT_TRUE(f.button("BitBtn9")->isEnabled());
    EXPECT_NE(f.window.picture(), nullptr);
    // The load dialog is offered only GIF files.
    EXPECT_EQ(f.dialogs.filters.last(), "GIF files (*.gif *.GIF)");

    f.savePicture(f.path("copy.gif"));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    EXPECT_EQ(f.dialogs.starts.last(), QString::fromStdString(samplePicture())) << "the save dialog starts with the picture's name";
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + f.path("copy.gif")));
    EXPECT_EQ(f.window.pictureFileName(), QString::fromStdString(f.path("copy.gif")));

    // Loaded with the program's own reader to compare header fields; the pixels are compared
    // through giflib, a reader independent of the writer under test.
    gif::TGifFile original, copy;
    original.LoadFromFile(samplePicture());
    copy.LoadFromFile(f.path("copy.gif"));
    EXPECT_EQ(copy.Version, original.Version);
    EXPECT_EQ(copy.GlobalColorTable.Count, original.GlobalColorTable.Count);
    EXPECT_EQ(copy.GlobalColorTable.Entries, original.GlobalColorTable.Entries);
    ASSERT_EQ(copy.Images.size(), 1u);
    // The saved copy carries no extension blocks and its single image sits at the origin.
    EXPECT_TRUE(copy.Images[0]->Extensions.empty());
    EXPECT_EQ(copy.Images[0]->Left, 0);
    EXPECT_EQ(copy.Images[0]->Top, 0);
    EXPECT_EQ(decodeWithGiflib(f.path("copy.gif")).indices, decodeWithGiflib(samplePicture()).indices);

    // Saving again without changes writes the same bytes.
    f.savePicture(f.path("again.gif"));
    // Saving involves no time stamp or other varying data: an unchanged picture writes
    // byte-identical files.
    EXPECT_EQ(readFile(f.path("again.gif")), readFile(f.path("copy.gif")));
}

TEST(PictureCommands, CancelledDialogsChangeNothing)
{
    PictureFixture f;
    // A cancelled load before any picture leaves no picture, an empty label and Save disabled.
    f.loadPicture("");
    EXPECT_EQ(f.window.picture(), nullptr);
    EXPECT_EQ(f.unitsLabel(), "Units:");
    EXPECT_FALSE(f.button("BitBtn9")->isEnabled());
    f.loadPicture(samplePicture());
    const gif::TGifFile* loaded = f.window.picture();
    const QImage bitmap = f.window.pictureImage();
    f.savePicture("");
    // The same pointer, not just equal content: a cancelled save neither reloads nor replaces the
    // loaded picture.
    EXPECT_EQ(f.window.picture(), loaded);
    EXPECT_EQ(f.window.pictureImage(), bitmap);
    EXPECT_EQ(f.window.pictureFileName(), QString::fromStdString(samplePicture()));
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + samplePicture()));
}

TEST(PictureCommands, SecondLoadReplacesTheFirst)
{
    PictureFixture f;
    // A solid red sheet, so any icon shown from it has to be red.
    QImage red(586, 295, QImage::Format_RGB32);
    red.fill(qRgb(200, 0, 0));
    samples::saveSheetAsGif(red, f.path("red.gif"));
    f.loadRules();
    f.loadPicture(samplePicture());
    f.loadPicture(f.path("red.gif"));
    f.inUnitsEditor([](editors::TFormLstUnits* e, QListWidget* list) {
        list->setCurrentRow(4);
        // Row 4's icon is red only if the second load replaced the sample picture in the editor
        // too.
        EXPECT_EQ(e->shownIcon().pixel(10, 10), qRgb(200, 0, 0));
        e->SaveAllClick();
    });
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + f.path("red.gif")));
}

TEST(PictureCommands, FailedLoadChangesNothing)
{
    PictureFixture f;
    // The explicit string ends early, so the load has to fail instead of reading past its end.
    writeFile(f.path("broken.gif"), "GIF89a\x10\x00\x10\x00\x80\x00\x00"); // ends inside the colour table
    // The length 14 is given because the bytes contain zeros, where a std::string built from a
    // char pointer alone would stop.
    writeFile(f.path("noimage.gif"), std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));

    f.loadPicture(f.path("broken.gif"));
    // One message for the failed load, and the window stays as it was before any picture.
    EXPECT_EQ(f.errors.messages.size(), 1);
    EXPECT_EQ(f.window.picture(), nullptr);
    EXPECT_FALSE(f.button("BitBtn9")->isEnabled());
    EXPECT_EQ(f.unitsLabel(), "Units:");

    f.loadPicture(samplePicture());
    const gif::TGifFile* loaded = f.window.picture();
    const QImage bitmap = f.window.pictureImage();
    for (const char* bad : {"broken.gif", "noimage.gif", "missing.gif"})
        f.loadPicture(f.path(bad));
    // One message for each failed load: the one before plus these three.
    EXPECT_EQ(f.errors.messages.size(), 4);
    EXPECT_EQ(f.errors.messages.last(), "File not found");
    EXPECT_EQ(f.window.picture(), loaded);
    EXPECT_EQ(f.window.pictureImage(), bitmap);
    EXPECT_EQ(f.window.pictureFileName(), QString::fromStdString(samplePicture()));
    EXPECT_EQ(f.window.pictureFileName(), QString::fromStdString(samplePicture()));
    EXPECT_EQ(f.unitsLabel(), QString::fromStdString("Units: " + samplePicture()));
    EXPECT_TRUE(f.button("BitBtn9")->isEnabled());
}

TEST(PictureCommands, FailedSaveChangesNothing)
{
    PictureFixture f;
    // A picture whose global table has 4 entries loads and saves with its
    // table as it was (it used to fail with "unexpected number of colors").
    const std::string fourPath = f.path("four.gif");
    {
        // 586 by 295 with four colours in diagonal bands, so the saved file needs no more than
        // four table entries.
        QImage sheet(586, 295, QImage::Format_RGB32);
        const QRgb colours[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                sheet.setPixel(x, y, colours[(x / 7 + y / 5) % 4]);
        samples::saveSheetAsGif(sheet, fourPath);
        // Cut the table to 4 entries by hand.
        std::string bytes = readFile(fourPath);
        // In a GIF header, byte 10 holds the global colour table's size in its low three bits as
        // 2^(n+1) entries; setting n to 1 makes the table 4 entries.
        bytes[10] = static_cast<char>((bytes[10] & ~7) | 1);
        // The header takes 13 bytes and each entry 3, so the table starts at byte 13; its first 4
        // entries are kept and the 252 after them, written by the sample writer, are removed.
        bytes.erase(13 + 4 * 3, (256 - 4) * 3);
        writeFile(fourPath, bytes);
    }
    f.loadPicture(fourPath);
    ASSERT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    f.savePicture(f.path("target.gif"));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    EXPECT_TRUE(f.window.progressForm()->isHidden()) << "a save hides the progress window when it ends";
    gif::TGifFile saved;
    saved.LoadFromFile(f.path("target.gif"));
    // The saved file keeps the 4-entry table instead of widening it.
    EXPECT_EQ(saved.GlobalColorTable.Count, 4);
    const std::string savedFour = readFile(f.path("target.gif"));

    // An unwritable target: the loaded picture and its names stay.
    f.loadPicture(samplePicture());
    const gif::TGifFile* loaded = f.window.picture();
    // The folder does not exist, so writing into it must fail.
    f.savePicture(f.path("no-folder/units.gif"));
    EXPECT_EQ(f.errors.messages.size(), 1);
    EXPECT_TRUE(f.window.progressForm()->isHidden()) << "a failed save hides the progress window";
    EXPECT_EQ(f.window.picture(), loaded);
    EXPECT_EQ(f.window.pictureFileName(), QString::fromStdString(samplePicture()));
    // The failed save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(f.path("no-folder")));

    // Icons whose colours the colour table cannot take: refused half-way
    // through the conversion, before anything is written.
    QImage manyColours = f.window.pictureImage().convertToFormat(QImage::Format_RGB32);
    // Red is x % 256 and green x / 256, so x = 0 and x = 256 still differ: 300 distinct colours on
    // one row, more than a 256-entry table can hold.
    for (int x = 0; x < 300; ++x)
        manyColours.setPixel(x, 100, qRgb(x % 256, x / 256, 77));
    // The changed bitmap goes in through the workspace, as an editor's change would, so the next
    // save has to convert it.
    f.window.workspace().picture().change(mainwindow::bitmapOf(manyColours));
    f.savePicture(f.path("target.gif"));
    EXPECT_EQ(f.errors.messages.size(), 2);
    EXPECT_TRUE(f.errors.messages.last().endsWith("colours do not fit in the picture's colour table, which holds 256 colours at most"))
        << f.errors.messages.last().toStdString();
    EXPECT_TRUE(f.window.progressForm()->isHidden()) << "a refused save hides the progress window";
    // target.gif still has the bytes of the earlier four-colour save: the refused save wrote
    // nothing.
    EXPECT_EQ(readFile(f.path("target.gif")), savedFour);
}

TEST(PictureCommands, ProgressWindowShowsWhileSaving)
{
    PictureFixture f;
    f.loadPicture(samplePicture());
    // Counts Show events on the progress window; returning false lets every event through
    // unchanged.
    struct ShowSpy : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                ++shows;
            return false;
        }
    } spy;
    TProgressForm* progress = f.window.progressForm();
    EXPECT_TRUE(progress->isHidden()) << "hidden from the start";
    EXPECT_EQ(progress->windowTitle(), "Progress");
    progress->installEventFilter(&spy);
    f.savePicture(f.path("saved.gif"));
    // The progress window is shown at least once during the save, even though it is hidden before
    // and after.
    EXPECT_GE(spy.shows, 1);
    EXPECT_TRUE(progress->isHidden()) << "hidden again when the file is written";
}

TEST(PictureCommands, PastedIconEndsUpInTheSavedFile)
{
    PictureFixture f;
    f.loadRules();
    f.loadPicture(samplePicture());
    // Row 0's icon, taken with SpeedButton1Click, is put on row 1 with SpeedButton2Click; the
    // expectations below find it in cell 2, the cell of row 1.
    f.inUnitsEditor([](editors::TFormLstUnits* e, QListWidget* list) {
        list->setCurrentRow(0);
        e->SpeedButton1Click();
        list->setCurrentRow(1);
        e->SpeedButton2Click();
        e->SaveAllClick();
    });
    f.savePicture(f.path("pasted.gif"));
    ASSERT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    const Decoded before = decodeWithGiflib(samplePicture());
    const Decoded after = decodeWithGiflib(f.path("pasted.gif"));
    EXPECT_EQ(cellOf(after, 2), cellOf(before, 1));
    // Cells 1 and 2 differ in the sample, so the equality above can only come from the paste.
    EXPECT_NE(cellOf(before, 2), cellOf(before, 1));
    // Every other of the 54 cells stays as it was.
    for (int n = 1; n <= 54; ++n) {
        if (n != 2) {
            EXPECT_EQ(cellOf(after, n), cellOf(before, n)) << n;
        }
    }
}

TEST(PictureCommands, ColoursFromAnotherPictureAreWrittenWhereTheyBelong)
{
    PictureFixture f;
    // A green sheet with one magenta row at y = 10, two colours the target picture lacks.
    QImage other(586, 295, QImage::Format_RGB32);
    other.fill(qRgb(13, 200, 77));
    for (int x = 0; x < 586; ++x)
        other.setPixel(x, 10, qRgb(250, 5, 123));
    samples::saveSheetAsGif(other, f.path("other.gif"));
    f.loadRules();
    f.loadPicture(f.path("other.gif"));
    f.inUnitsEditor([](editors::TFormLstUnits* e, QListWidget* list) {
        // Row 2's icon is taken from the other picture before the target is loaded.
        list->setCurrentRow(2);
        e->SpeedButton1Click();
        e->SaveAllClick();
    });
    // The target picture's table has room for more colours: 16 entries.
    QImage target(586, 295, QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            target.setPixel(x, y, qRgb((x % 4) * 60, (y % 4) * 60, 90));
    samples::saveSheetAsGif(target, f.path("target.gif"), 16);
    f.loadPicture(f.path("target.gif"));
    f.inUnitsEditor([](editors::TFormLstUnits* e, QListWidget* list) {
        list->setCurrentRow(4);
        // The icon taken from the other picture is put on row 4, whose cell is 5.
        e->SpeedButton2Click();
        e->SaveAllClick();
    });
    f.savePicture(f.path("mixed.gif"));
    ASSERT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString().substr(0, 300);
    const Decoded mixed = decodeWithGiflib(f.path("mixed.gif"));
    const QPoint cell(gif::iconCell(5).x, gif::iconCell(5).y);
    // Both colours of the other picture appear in cell 5: the fill at (3, 3), and six pixels lower
    // the magenta row the copied icon carried.
    EXPECT_EQ(mixed.colorAt(cell.x() + 3, cell.y() + 3), qRgb(13, 200, 77));
    EXPECT_EQ(mixed.colorAt(cell.x() + 3, cell.y() + 9), qRgb(250, 5, 123));
    const Decoded before = decodeWithGiflib(f.path("target.gif"));
    EXPECT_EQ(before.palette.size(), 16u);
    // With only 16 entries, the new colours make the saved table grow to 256.
    EXPECT_EQ(mixed.palette.size(), 256u) << "the table grew to hold the new colours";
    for (int n = 1; n <= 54; ++n) {
        if (n != 5) {
            EXPECT_EQ(cellOf(mixed, n), cellOf(before, n)) << n;
        }
    }
}

// The sample picture's table has 256 entries, most of them used by no pixel:
// a new colour takes one of those, without the nearest-colour question.
TEST(PictureCommands, ANewColourTakesAFreeEntryOfTheSamplePicture)
{
    PictureFixture f;
    f.loadRules();
    f.loadPicture(samplePicture());
    const Decoded before = decodeWithGiflib(samplePicture());
    ASSERT_EQ(before.palette.size(), 256u);
    QImage icon(64, 48, QImage::Format_RGB32);
    icon.fill(qRgb(1, 2, 3));
    for (int x = 0; x < 64; ++x)
        icon.setPixel(x, 20, qRgb(250, 5, 123));
    // The magenta is absent from the sample's table, so the import has to add it.
    ASSERT_TRUE(std::find(before.palette.begin(), before.palette.end(), qRgb(250, 5, 123)) == before.palette.end());
    ASSERT_TRUE(icon.save(QString::fromStdString(f.path("new.png"))));
    bool asked = false;
    f.inUnitsEditor([&](editors::TFormLstUnits* e, QListWidget* list) {
        list->setCurrentRow(6);
        // A question would be a modal message box: note it and say No.
        QTimer::singleShot(0, [&asked] {
            if (QWidget* box = QApplication::activeModalWidget(); box && box->inherits("QMessageBox")) {
                asked = true;
                box->close();
            }
        });
        e->importIconFile(QString::fromStdString(f.path("new.png")));
        // Lets the queued timer run when no box opened, so it does not fire later in another modal
        // loop.
        QApplication::processEvents();
        e->SaveAllClick();
    });
    EXPECT_FALSE(asked);
    f.savePicture(f.path("new-colour.gif"));
    ASSERT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    const Decoded after = decodeWithGiflib(f.path("new-colour.gif"));
    EXPECT_EQ(after.palette.size(), 256u) << "the table does not grow";
    // Cell 7, the cell of row 6, holds the imported icon's colours exactly, so the new colour got
    // an entry of its own.
    EXPECT_EQ(cellOf(after, 7), icon) << "the colours exactly, no nearest ones";
    for (int n = 1; n <= 54; ++n) {
        if (n != 7) {
            EXPECT_EQ(cellOf(after, n), cellOf(before, n)) << n;
        }
    }
    // Every other pixel keeps its index.
    const gif::IconCell cell = gif::iconCell(7);
    // Outside cell 7 every pixel keeps its old index: the free entry was taken without moving any
    // used one.
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            const bool inCell = x >= cell.x && x < cell.x + 64 && y >= cell.y && y < cell.y + 48;
            if (!inCell && after.indices[size_t(y * before.width + x)] != before.indices[size_t(y * before.width + x)]) {
                ADD_FAILURE() << "index changed at " << x << "," << y;
                // Stops at the first changed index instead of reporting each of thousands of
                // pixels.
                return;
            }
        }
    }
}

// A picture with a second image drawn with the global table: an entry only
// that image uses is not free for a new colour of the first, whose save would
// otherwise paint the second image in it.
TEST(PictureCommands, AnEntryOnlyASecondImageUsesKeepsItsColour)
{
    PictureFixture f;
    gif::TGifFile two;
    two.LoadFromFile(samplePicture());
    // Marks every table index that some pixel of the first image uses.
    std::array<bool, 256> used{};
    const gif::TBigByteArray& first = two.Images.front()->Pixels.Cells();
    for (std::int64_t i = 0; i < first.Count(); ++i)
        used[first.Memory()[i]] = true;
    // The position of the first unused entry, the one a new colour of the first image would take
    // if only that image counted.
    const auto lowestFree = static_cast<std::uint8_t>(std::find(used.begin(), used.end(), false) - used.begin());
    ASSERT_LT(lowestFree, two.GlobalColorTable.Count) << "the sample has entries no pixel uses";
    auto second = std::make_unique<gif::TGifSubImage>(256, &two);
    second->Width = 4;
    second->Height = 4;
    second->Pixels = gif::TByteArray2D(4, 4);
    // All 16 pixels of the 4 by 4 second image use that entry, so only the second image needs it.
    std::fill(second->Pixels.Cells().Memory(), second->Pixels.Cells().Memory() + 16, lowestFree);
    two.Images.push_back(std::move(second));
    two.SaveToFile(f.path("two.gif"));
    // Kept to check that the saved file still paints the second image in this colour.
    const gif::ColorEntry secondColour = two.GlobalColorTable.Entries[lowestFree];

    QImage icon(64, 48, QImage::Format_RGB32);
    icon.fill(qRgb(250, 5, 123));
    ASSERT_TRUE(icon.save(QString::fromStdString(f.path("new.png"))));
    f.loadRules();
    f.loadPicture(f.path("two.gif"));
    f.inUnitsEditor([&](editors::TFormLstUnits* e, QListWidget* list) {
        list->setCurrentRow(6);
        e->importIconFile(QString::fromStdString(f.path("new.png")));
        e->SaveAllClick();
    });
    f.savePicture(f.path("saved.gif"));
    ASSERT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();

    gif::TGifFile saved;
    saved.LoadFromFile(f.path("saved.gif"));
    ASSERT_EQ(saved.Images.size(), 2u);
    // The entry the second image's pixels point to still holds its colour, so the new colour went
    // elsewhere.
    EXPECT_EQ(saved.GlobalColorTable.Entries[saved.Images[1]->Pixels.Cells().Memory()[0]], secondColour);
    // The icon still shows its own colour exactly in cell 7.
    EXPECT_EQ(cellOf(decodeWithGiflib(f.path("saved.gif")), 7), icon);
}

// A person without a mouse: the units editor from its button, Tab to the
// icon, Ctrl+C, another unit, Ctrl+V, Enter, and the picture saved.
TEST(PictureCommands, CopyAndPasteAnIconByKeyboardAlone)
{
    PictureFixture f;
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.loadRules();
    f.loadPicture(samplePicture());
    // Presses Tab from whichever widget has focus, at most 40 times, and tells whether target got
    // focus.
    auto tabTo = [](QWidget* target) {
        for (int i = 0; i < 40 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return target->hasFocus();
    };
    bool done = false;
    // Runs inside the units editor's modal loop, which the key press on its button below starts.
    QTimer::singleShot(0, &f.window, [&] {
        editors::TFormLstUnits* e = f.units();
        // A failed step leaves no modal window behind to wait for.
        const auto closeOnFailure = qScopeGuard([e, &done] {
            if (!done)
                e->reject();
        });
        auto* list = e->findChild<QListWidget*>("ListBox1");
        auto* icon = e->findChild<QLabel*>("Image1");
        // Waits up to 100 × 20 ms, 2 s, for the editor to put focus on its list.
        for (int i = 0; i < 100 && !list->hasFocus(); ++i)
            QTest::qWait(20);
        ASSERT_TRUE(list->hasFocus()) << "the editor opens on its list";
        // Home selects row 0, whose icon is copied next.
        QTest::keyClick(list, Qt::Key_Home);
        ASSERT_TRUE(tabTo(icon));
        QTest::keyClick(icon, Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(tabTo(list));
        // Two Downs from row 0 reach row 2, whose cell is 3.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentRow(), 2);
        ASSERT_TRUE(tabTo(icon));
        QTest::keyClick(icon, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(tabTo(list));
        QTest::keyClick(list, Qt::Key_Return); // Save All
        done = true;
    });
    QPushButton* units = f.button("BitBtn6");
    units->setFocus();
    // Space presses the focused button; it returns only once the editor closes.
    QTest::keyClick(units, Qt::Key_Space);
    // done is set only when every step in the editor ran.
    ASSERT_TRUE(done);
    EXPECT_FALSE(f.units()->isVisible());
    QPushButton* save = f.button("BitBtn9");
    save->setFocus();
    f.answer(f.path("by-keys.gif"));
    QTest::keyClick(save, Qt::Key_Space);
    ASSERT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    const Decoded before = decodeWithGiflib(samplePicture());
    const Decoded after = decodeWithGiflib(f.path("by-keys.gif"));
    // Cell 3 now holds the icon of cell 1, and the check after it shows the two differed before.
    EXPECT_EQ(cellOf(after, 3), cellOf(before, 1));
    EXPECT_NE(cellOf(before, 3), cellOf(before, 1));
    // Clears the clipboard so the copied icon does not reach later tests.
    QApplication::clipboard()->clear();
}

// A standalone progress form: its starting look, then a series of reports.
TEST(ProgressForm, ShowsUpToTheLastReportAndHidesAfterIt)
{
    TProgressForm form;
    EXPECT_TRUE(form.isHidden());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.windowTitle(), "Progress");
    EXPECT_EQ(form.size(), QSize(267, 130));
    EXPECT_EQ(form.pos(), QPoint(11, 8));
    EXPECT_EQ(form.gauge()->geometry(), QRect(0, 0, 267, 130));
    EXPECT_EQ(form.gauge()->kind(), controls::TGaugeKind::gkNeedle);
    EXPECT_EQ(form.gauge()->foreColor(), QColor(Qt::blue));
    EXPECT_EQ(form.gauge()->font().pixelSize(), 14) << "the percentage in the 14-pixel system font";
    struct Case { float fraction; bool visible; int progress; };
    const Case cases[] = {
        {0.0f, true, 0}, {0.424f, true, 42}, {0.425f, true, 43}, {0.9999f, true, 100}, {1.0f, false, 100},
        {0.3f, true, 30}, {0.99995f, false, 30},
    };
    for (const Case& c : cases) {
        // Each fraction is checked for both the form's visibility and the gauge's percentage.
        form.UpdateProgress(c.fraction);
        EXPECT_EQ(form.isVisible(), c.visible) << c.fraction;
        EXPECT_EQ(form.gauge()->progress(), c.progress) << c.fraction;
    }
}
