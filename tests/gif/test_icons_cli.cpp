// tarvenor-tool icons export|import as a whole process: round trips, colours
// that fit or not, file names and refusals.
#include "gif_test_support.h"
#include "icon_test_support.h"

#include "gif/icon_png.h"

#include <lodepng.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Outcome of one tool run. status holds the exit code, or -1 when std::system reports no normal
// exit (for example a signal), so a crash can never pass as status 0. err holds the whole of the
// tool's standard error.
struct Result {
    int status = -1;
    std::string err;
};

Result runTool(const std::string& arguments, const TempDir& dir)
{
    const std::string errFile = dir.file("stderr.txt");
    // The arguments go through the shell unquoted, so a path that may hold spaces must go through
    // quoted(). Standard output is thrown away, and standard error goes to stderr.txt in dir,
    // which every call in the same dir overwrites.
    const std::string command = std::string(TRE_BIN_DIR) + "/tarvenor-tool " + arguments + " >/dev/null 2>" + errFile;
    Result result;
    const int raw = std::system(command.c_str());
    // WEXITSTATUS is only meaningful when WIFEXITED holds, hence the -1 fallback.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = readFile(errFile);
    return result;
}

std::string quoted(const std::string& path)
{
    // Single quotes keep the shell from splitting a path at spaces or reading redirection
    // characters in it.
    return "'" + path + "'";
}

// A sheet written to `name` in `dir`.
std::string sheetFile(const TempDir& dir, const std::string& name, int colours)
{
    const std::string path = dir.file(name);
    // The sheet is built in memory by makeSheet with the given colour count and saved as GIF
    // bytes, so each test starts from a freshly made picture.
    writeFile(path, makeSheet(colours)->SaveToMemory());
    return path;
}

gif::IconPixels iconOf(const std::string& gifPath, int number)
{
    gif::TGifFile file;
    file.LoadFromFile(gifPath);
    // Icon numbers run from 1 to kIconCount (54), as the loops and file names elsewhere use them.
    return gif::IconSheet(file).icon(number);
}

std::string pngOfSize(unsigned width, unsigned height)
{
    // Every byte is 200, so all pixels are the same grey with alpha 200. Only the width and height
    // matter to the tests that use this.
    std::vector<unsigned char> rgba(std::size_t(width) * height * 4, 200);
    unsigned char* raw = nullptr;
    std::size_t size = 0;
    // The return code is not checked. lodepng allocates raw with malloc, which is why it is
    // released with std::free below.
    lodepng_encode_memory(&raw, &size, rgba.data(), width, height, LCT_RGBA, 8);
    std::string png(reinterpret_cast<const char*>(raw), size);
    std::free(raw);
    return png;
}

} // namespace

TEST(IconsCommand, ExportThenImportGivesTheBytesOfAResave)
{
    // Both colour counts run, because a 16-entry table has room for new colours and a 256-entry
    // one does not, and import takes different paths for them.
    for (int colours : {16, 256}) {
        TempDir dir;
        const std::string sheet = sheetFile(dir, "units.gif", colours);
        // The resaved copy is the reference: importing unchanged icons must give exactly the bytes
        // of a plain load and save.
        ASSERT_EQ(runTool("gif resave " + sheet + " " + dir.file("resaved.gif"), dir).status, 0);
        const Result exported = runTool("icons export " + sheet + " " + dir.file("icons"), dir);
        ASSERT_EQ(exported.status, 0) << exported.err;
        int files = 0;
        // Only .png files are counted. 54 is one file per icon cell.
        for (const auto& entry : fs::directory_iterator(dir.file("icons")))
            files += entry.path().extension() == ".png";
        EXPECT_EQ(files, 54);
        // Numbers in names are zero-padded to two digits: icon 5 is unit-05.png.
        EXPECT_EQ(gif::decodeIconPng(readFile(dir.file("icons/unit-05.png"))), iconOf(sheet, 5));
        EXPECT_EQ(gif::decodeIconPng(readFile(dir.file("icons/unit-54.png"))), iconOf(sheet, 54));

        const Result imported = runTool("icons import " + sheet + " " + dir.file("icons") + " " + dir.file("out.gif"), dir);
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(readFile(dir.file("out.gif")), readFile(dir.file("resaved.gif"))) << colours;
    }
}

TEST(IconsCommand, ExportNamesFilesAfterTheUnitsAndImportTakesEitherName)
{
    TempDir dir;
    std::string rules = readFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt");
    const std::size_t at = rules.find("\nSappers,");
    ASSERT_NE(at, std::string::npos);
    // Replaces the 7 characters of "Sappers" just after the newline. Each of /, : and * in the new
    // name becomes _ in the file name, giving 02-Sap_p_e_r.png; an unreplaced / would put the file
    // in a subdirectory.
    rules.replace(at + 1, 7, "Sap/p:e*r");
    writeFile(dir.file("rules.txt"), rules);
    const std::string sheet = sheetFile(dir, "units.gif", 16);
    const Result r = runTool("icons export --rules " + dir.file("rules.txt") + " " + sheet + " " + dir.file("named"), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("named/01-Pioneers.png")));
    EXPECT_TRUE(fs::exists(dir.file("named/02-Sap_p_e_r.png")));
    // With --rules, only the NN-Name form is written; no unit-NN names appear beside it.
    EXPECT_FALSE(fs::exists(dir.file("named/unit-01.png")));

    // Names carry no spaces, which every script would have to quote.
    EXPECT_TRUE(fs::exists(dir.file("named/09-Pike_Square.png")));
    EXPECT_FALSE(fs::exists(dir.file("named/09-Pike Square.png")));

    // Unit 2 under a unit name, unit 3 under its number, unit 5 under a name
    // with a space as earlier exports wrote it, all from other cells.
    fs::create_directories(dir.file("mixed"));
    // Only the number prefix picks the unit: 02-Anything.png lands on unit 2 whatever the name
    // says.
    fs::copy_file(dir.file("named/09-Pike_Square.png"), dir.file("mixed/02-Anything.png"));
    // The extension is matched without regard to case: .PNG counts.
    fs::copy_file(dir.file("named/10-Stone_Thrower.png"), dir.file("mixed/unit-03.PNG"));
    // A name with a space, as earlier exports wrote it, is still accepted.
    fs::copy_file(dir.file("named/11-Lancers.png"), dir.file("mixed/05-Shield Bearers.png"));
    const std::string importMixed = "icons import " + sheet + " " + dir.file("mixed") + " " + dir.file("out.gif");
    Result imported = runTool(importMixed, dir);
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Accepted names produce no message at all.
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(iconOf(dir.file("out.gif"), 2), iconOf(sheet, 9));
    EXPECT_EQ(iconOf(dir.file("out.gif"), 3), iconOf(sheet, 10));
    // Unit 4 has no file in mixed, so it keeps the sheet's own icon.
    EXPECT_EQ(iconOf(dir.file("out.gif"), 4), iconOf(sheet, 4));
    EXPECT_EQ(iconOf(dir.file("out.gif"), 5), iconOf(sheet, 11));

    // Files that are no icon's are named, and nothing is written unless asked.
    fs::remove(dir.file("out.gif"));
    // Each name fails for its own reason: no number, a capitalised prefix, not PNG, no zero
    // padding, and 55 beyond 54. The list is in byte order (capitals first), the order the
    // expected messages come in.
    const std::vector<std::string> misnamed = {"Slingers.png", "UNIT-05.PNG", "notes.txt", "unit-5.png", "unit-55.png"};
    for (const std::string& name : misnamed)
        writeFile(dir.file("mixed/" + name), "not an icon");
    const std::string why = ": not used: icons are named unit-01.png to unit-54.png, or 01-NAME.png to 54-NAME.png\n";
    std::string named;
    for (const std::string& name : misnamed)
        named += "tarvenor-tool: " + dir.file("mixed/" + name) + why;
    imported = runTool(importMixed, dir);
    // Status 1 is for refused input, and out.gif must not exist, so the refusal happens before
    // anything is written.
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err,
              named + "tarvenor-tool: nothing written; --ignore-others imports the icons without these files\n");
    EXPECT_FALSE(fs::exists(dir.file("out.gif")));
    // --ignore-others turns each refusal into a warning with the same reason, and the icons are
    // imported.
    imported = runTool(importMixed + " --ignore-others", dir);
    ASSERT_EQ(imported.status, 0) << imported.err;
    std::string warned;
    for (const std::string& name : misnamed)
        warned += "tarvenor-tool: warning: " + dir.file("mixed/" + name) + why;
    EXPECT_EQ(imported.err, warned);
    EXPECT_EQ(iconOf(dir.file("out.gif"), 5), iconOf(sheet, 11));

    // A second export would replace icons drawn since the first: refused,
    // and nothing is written, unless --force.
    const std::string exported = readFile(dir.file("named/01-Pioneers.png"));
    // Sets up three cases: one icon edited since export, one deleted, and one file that is not an
    // icon.
    writeFile(dir.file("named/01-Pioneers.png"), "drawn since");
    fs::remove(dir.file("named/02-Sap_p_e_r.png"));
    writeFile(dir.file("named/notes.txt"), "kept");
    const std::string exportAgain = "icons export --rules " + dir.file("rules.txt") + " " + sheet + " " + dir.file("named");
    Result again = runTool(exportAgain, dir);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "tarvenor-tool: " + dir.file("named/01-Pioneers.png")
                             + " exists (and 52 more of the icons); --force replaces them\n");
    EXPECT_EQ(readFile(dir.file("named/01-Pioneers.png")), "drawn since");
    // The refusal writes nothing, not even the missing icon that would overwrite nothing.
    EXPECT_FALSE(fs::exists(dir.file("named/02-Sap_p_e_r.png")));
    again = runTool(exportAgain + " --force", dir);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(dir.file("named/01-Pioneers.png")), exported);
    EXPECT_TRUE(fs::exists(dir.file("named/02-Sap_p_e_r.png")));
    // --force replaces only icon files; other files in the directory are left alone.
    EXPECT_EQ(readFile(dir.file("named/notes.txt")), "kept");

    // The same unit under both names is a mistake, not a choice.
    fs::copy_file(dir.file("named/11-Lancers.png"), dir.file("mixed/unit-02.png"));
    const Result twice = runTool("icons import " + sheet + " " + dir.file("mixed") + " " + dir.file("twice.gif"), dir);
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("Two icons for unit 2"), std::string::npos) << twice.err;
    EXPECT_FALSE(fs::exists(dir.file("twice.gif")));
}

// The fixture's tables are full: a pixel stands on every entry.
TEST(IconsCommand, ForeignColoursJoinATableWithRoomAndNeedNearestForAFullOne)
{
    // Inside colour first and frame colour second, as shown by pixel (10,10) and pixel 0 checked
    // below. Neither colour is in the fixture's tables.
    const gif::IconPixels foreign = framedIcon(0xFA0102, 0x0203FB);
    for (int colours : {16, 256}) {
        TempDir dir;
        const std::string sheet = sheetFile(dir, "units.gif", colours);
        fs::create_directories(dir.file("in"));
        writeFile(dir.file("in/unit-07.png"), gif::encodeIconPng(foreign));
        const std::string import = "icons import " + sheet + " " + dir.file("in") + " ";

        const Result plain = runTool(import + dir.file("plain.gif"), dir);
        if (colours == 16) {
            ASSERT_EQ(plain.status, 0) << plain.err;
            EXPECT_EQ(iconOf(dir.file("plain.gif"), 7), foreign);
            // The neighbouring icon must stay untouched when new colours are added.
            EXPECT_EQ(iconOf(dir.file("plain.gif"), 8), iconOf(sheet, 8));
            gif::TGifFile written;
            written.LoadFromFile(dir.file("plain.gif"));
            const auto loaded = makeSheet(16);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(written.GlobalColorTable.Entries[std::size_t(i)], loaded->GlobalColorTable.Entries[std::size_t(i)]);
            continue;
        }
        EXPECT_EQ(plain.status, 1);
        // A full 256-entry table: both foreign colours are refused, the count is given, and
        // --nearest is offered.
        EXPECT_NE(plain.err.find("2 colours do not fit in the picture's colour table"), std::string::npos) << plain.err;
        EXPECT_NE(plain.err.find("--nearest"), std::string::npos) << plain.err;
        EXPECT_FALSE(fs::exists(dir.file("plain.gif")));

        const Result nearest = runTool(import + dir.file("nearest.gif") + " --nearest", dir);
        ASSERT_EQ(nearest.status, 0) << nearest.err;
        gif::TGifFile written;
        written.LoadFromFile(dir.file("nearest.gif"));
        // --nearest maps colours onto existing entries and never edits the table.
        EXPECT_EQ(written.GlobalColorTable, makeSheet(256)->GlobalColorTable) << "the table stays as it was";
        const gif::IconPixels drawn = gif::IconSheet(written).icon(7);
        // Each foreign colour is drawn in the entry at the smallest distance.
        auto nearestEntry = [](gif::Rgb colour) {
            gif::Rgb best = 0;
            long bestDistance = -1;
            for (int i = 0; i < 256; ++i) {
                const gif::ColorEntry e = sheetColour(i, 256);
                const gif::ColorEntry c = gif::entryOf(colour);
                // Squared RGB distance, with no square root needed for comparing. The strict <
                // keeps the lowest index when two entries tie.
                const long d = (e.Red - c.Red) * (e.Red - c.Red) + (e.Green - c.Green) * (e.Green - c.Green)
                               + (e.Blue - c.Blue) * (e.Blue - c.Blue);
                if (bestDistance < 0 || d < bestDistance) {
                    best = gif::rgbOf(e);
                    bestDistance = d;
                }
            }
            return best;
        };
        // Index y * kIconWidth + x in row-major order: here x = 10, y = 10, inside the frame.
        EXPECT_EQ(drawn[std::size_t(10) * gif::kIconWidth + 10], nearestEntry(0xFA0102));
        EXPECT_EQ(drawn[0], nearestEntry(0x0203FB));
        EXPECT_EQ(iconOf(dir.file("nearest.gif"), 8), iconOf(sheet, 8));
    }
}

// The sample picture's table has 256 entries, few of which any pixel uses:
// new colours go into the others, without --nearest, and stay exact.
TEST(IconsCommand, NewColoursIntoTheSamplePictureTakeEntriesNoPixelUses)
{
    const std::string sample = std::string(TRE_SAMPLES_DIR) + "/units.gif";
    gif::TGifFile loaded;
    loaded.LoadFromFile(sample);
    const gif::TColorTable& table = loaded.GlobalColorTable;
    const gif::Rgb inside = 0xFA0102;
    const gif::Rgb frame = 0x0203FB;
    // Precondition: if either colour were already in the table, an exact result would prove
    // nothing about adding entries.
    for (const gif::ColorEntry& entry : table.Entries)
        ASSERT_TRUE(gif::rgbOf(entry) != inside && gif::rgbOf(entry) != frame) << "the colours are new to the picture";
    const gif::IconPixels foreign = framedIcon(inside, frame);

    TempDir dir;
    fs::create_directories(dir.file("in"));
    writeFile(dir.file("in/unit-07.png"), gif::encodeIconPng(foreign));
    const Result imported =
        runTool("icons import " + quoted(sample) + " " + dir.file("in") + " " + dir.file("out.gif"), dir);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");

    gif::TGifFile written;
    written.LoadFromFile(dir.file("out.gif"));
    EXPECT_EQ(gif::IconSheet(written).icon(7), foreign) << "both colours exactly";
    for (int n = 1; n <= gif::kIconCount; ++n) {
        if (n != 7) {
            EXPECT_EQ(iconOf(dir.file("out.gif"), n), iconOf(sample, n)) << "icon " << n;
        }
    }
    // Same Count: the new colours reuse entries and do not extend the table.
    EXPECT_EQ(written.GlobalColorTable.Count, table.Count) << "the table does not grow";
    // The entries the rest of the picture stands on keep their colours.
    const gif::IconCell cell = gif::iconCell(7);
    const gif::TByteArray2D& pixels = loaded.Images.front()->Pixels;
    for (int y = 0; y < pixels.Rows(); ++y)
        for (int x = 0; x < pixels.Columns(); ++x) {
            // Pixels of cell 7 are skipped, since the import replaces them.
            if (x >= cell.x && x < cell.x + gif::kIconWidth && y >= cell.y && y < cell.y + gif::kIconHeight)
                continue;
            const std::size_t at = std::size_t(y) * std::size_t(pixels.Columns()) + std::size_t(x);
            const std::uint8_t entry = pixels.Cells().Memory()[at];
            // Every entry that a pixel outside cell 7 stands on keeps its colour, so only entries
            // no remaining pixel uses were taken.
            ASSERT_EQ(written.GlobalColorTable.Entries[entry], table.Entries[entry]) << "entry " << int(entry);
        }
}

TEST(IconsCommand, RefusesWrongSizesDamagedFilesAndWrongUsage)
{
    TempDir dir;
    const std::string sheet = sheetFile(dir, "units.gif", 16);
    fs::create_directories(dir.file("wide"));
    // One column too wide: only the size is wrong, and the PNG itself is valid.
    writeFile(dir.file("wide/unit-01.png"), pngOfSize(65, 48));
    Result r = runTool("icons import " + sheet + " " + dir.file("wide") + " " + dir.file("out.gif"), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unit-01.png: The icon is 65 x 48; unit icons are 64 x 48."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("out.gif")));

    fs::create_directories(dir.file("broken"));
    // The first 60 bytes of a valid PNG: a truncated file.
    writeFile(dir.file("broken/unit-01.png"), pngOfSize(64, 48).substr(0, 60));
    r = runTool("icons import " + sheet + " " + dir.file("broken") + " " + dir.file("out.gif"), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Not a PNG image"), std::string::npos) << r.err;

    fs::create_directories(dir.file("empty"));
    // An empty directory is refused rather than giving an unchanged copy.
    r = runTool("icons import " + sheet + " " + dir.file("empty") + " " + dir.file("out.gif"), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No icons in"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("out.gif")));

    // A picture too small for the grid.
    writeFile(dir.file("small.gif"), oneImageFile(4, 2, 4, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {5, 4}})));
    // Export checks the picture against the grid before writing any icon.
    r = runTool("icons export " + dir.file("small.gif") + " " + dir.file("x"), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The picture is 4 x 2; the 54 unit icons need at least 586 x 295."), std::string::npos) << r.err;

    for (const std::string& wrong : {std::string("icons"), std::string("icons export ") + sheet,
                                     std::string("icons import ") + sheet + " " + dir.file("wide"),
                                     std::string("icons export ") + sheet + " d --nearest",
                                     std::string("icons export ") + sheet + " d --rules",
                                     std::string("icons paint ") + sheet}) {
        // Usage mistakes exit with 2, apart from input refusals (1). The cases: no subcommand, no
        // directory, no output, an import-only option given to export, --rules without a file, and
        // an unknown subcommand.
        r = runTool(wrong, dir);
        EXPECT_EQ(r.status, 2) << wrong;
    }
}

// "-" is standard input for the sheet and standard output for the picture.
TEST(IconsCommand, SheetAndPictureMayBeStandardStreams)
{
    TempDir dir;
    const std::string sheet = sheetFile(dir, "units.gif", 16);
    const std::string tool = std::string(TRE_BIN_DIR) + "/tarvenor-tool";
    // Called directly rather than through runTool, because runTool's >/dev/null and 2> would clash
    // with the redirections this needs. A result of 0 from std::system means a normal exit with
    // status 0.
    ASSERT_EQ(std::system((tool + " icons export - " + quoted(dir.file("icons")) + " < " + quoted(sheet)).c_str()), 0);
    EXPECT_EQ(gif::decodeIconPng(readFile(dir.file("icons/unit-05.png"))), iconOf(sheet, 5));

    // The same import from a named file gives the bytes that the piped run must match.
    ASSERT_EQ(runTool("icons import " + sheet + " " + dir.file("icons") + " " + dir.file("out.gif"), dir).status, 0);
    ASSERT_EQ(std::system((tool + " icons import - " + quoted(dir.file("icons")) + " - < " + quoted(sheet) + " > " +
                           quoted(dir.file("piped.gif")))
                              .c_str()),
              0);
    // Byte equality shows that "-" input and output change nothing in what is read or written.
    EXPECT_EQ(readFile(dir.file("piped.gif")), readFile(dir.file("out.gif")));
}
