// Peers agree: GIFs made now by ImageMagick and gifsicle decode with our codec
// to the same colour indices as with giflib, and what `tarvenor-tool gif
// resave` writes decodes with giflib to those indices again.
#include "gif_test_support.h"

#include "gif/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testsupport;

namespace {

struct PeerImage {
    int width = 0, height = 0;
    bool interlaced = false;
    bool localTable = false;
    std::vector<std::uint8_t> pixels;
};

// giflib's view of a file: every image de-interlaced, as DGifSlurp gives it.
std::vector<PeerImage> giflibDecode(const std::string& path, std::string& error)
{
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        error = "open failed: " + std::string(GifErrorString(code));
        return {};
    }
    std::vector<PeerImage> images;
    if (DGifSlurp(gif) != GIF_OK) {
        error = "slurp failed: " + std::string(GifErrorString(gif->Error));
    } else {
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& saved = gif->SavedImages[i];
            PeerImage image;
            image.width = saved.ImageDesc.Width;
            image.height = saved.ImageDesc.Height;
            image.interlaced = saved.ImageDesc.Interlace;
            image.localTable = saved.ImageDesc.ColorMap != nullptr;
            image.pixels.assign(saved.RasterBits, saved.RasterBits + std::size_t(image.width) * image.height);
            images.push_back(std::move(image));
        }
    }
    DGifCloseFile(gif, &code);
    return images;
}

bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

void expectSameAsGiflib(const std::string& path, bool expectInterlace, bool expectLocal, std::size_t frames)
{
    std::string error;
    const auto peer = giflibDecode(path, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(peer.size(), frames);
    gif::TGifFile ours;
    ASSERT_NO_THROW(ours.LoadFromFile(path));
    ASSERT_EQ(ours.Images.size(), peer.size());
    bool sawInterlace = false, sawLocal = false;
    for (std::size_t i = 0; i < peer.size(); ++i) {
        const auto& image = *ours.Images[i];
        EXPECT_EQ(image.Width, peer[i].width);
        EXPECT_EQ(image.Height, peer[i].height);
        EXPECT_EQ(image.Interlaced, peer[i].interlaced);
        EXPECT_EQ(image.HasLocalColorTable, peer[i].localTable);
        const auto& cells = image.Pixels.Cells();
        EXPECT_EQ(std::vector<std::uint8_t>(cells.Memory(), cells.Memory() + cells.Count()), peer[i].pixels)
            << "image " << i;
        sawInterlace |= image.Interlaced;
        sawLocal |= image.HasLocalColorTable;
    }
    EXPECT_EQ(sawInterlace, expectInterlace);
    EXPECT_EQ(sawLocal, expectLocal);
}

// What `tarvenor-tool gif resave` writes giflib reads to the indices it read
// from the original, and the resaved file resaves to the same bytes.
void expectResavedLikeGiflib(const std::string& path, const std::string& resaved)
{
    ASSERT_EQ(run(std::string(TRE_BIN_DIR) + "/tarvenor-tool gif resave " + path + " " + resaved), 0);
    std::string error;
    const auto before = giflibDecode(path, error);
    const auto after = giflibDecode(resaved, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].pixels, before[i].pixels) << "image " << i;
        EXPECT_EQ(after[i].interlaced, before[i].interlaced);
    }
    const std::string again = resaved + ".again.gif";
    ASSERT_EQ(run(std::string(TRE_BIN_DIR) + "/tarvenor-tool gif resave " + resaved + " " + again), 0);
    EXPECT_EQ(readFile(again), readFile(resaved));
}

// The file with the clear code that starts its first image's data taken out
// (the bits after it move up), or "" when the data does not start with one.
std::string withoutLeadingClear(const std::string& file)
{
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(file.at(i)); };
    std::size_t pos = 13;
    if (at(10) & 0x80)
        pos += 3u << ((at(10) & 7) + 1);
    while (at(pos) == 0x21) { // extensions: label, then sub-blocks
        pos += 2;
        while (at(pos) != 0)
            pos += 1 + at(pos);
        ++pos;
    }
    if (at(pos) != 0x2C)
        return "";
    const std::uint8_t flags = at(pos + 9);
    pos += 10;
    if (flags & 0x80)
        pos += 3u << ((flags & 7) + 1);
    const int codeSize = at(pos++);
    const std::size_t dataStart = pos;
    std::string data;
    while (at(pos) != 0) {
        data.append(file, pos + 1, at(pos));
        pos += 1 + at(pos);
    }
    const std::size_t dataEnd = pos + 1; // after the terminator
    // Read the first code, then copy every bit after it.
    std::vector<bool> bits;
    for (unsigned char c : data)
        for (int k = 0; k < 8; ++k)
            bits.push_back(((c >> k) & 1) != 0);
    std::uint32_t first = 0;
    for (int k = 0; k <= codeSize; ++k)
        first |= std::uint32_t(bits.at(static_cast<std::size_t>(k))) << k;
    if (first != (1u << codeSize))
        return "";
    std::string packed;
    for (std::size_t k = static_cast<std::size_t>(codeSize) + 1; k < bits.size(); k += 8) {
        std::uint8_t byte = 0;
        for (std::size_t j = 0; j < 8 && k + j < bits.size(); ++j)
            byte |= static_cast<std::uint8_t>(bits[k + j] << j);
        packed.push_back(static_cast<char>(byte));
    }
    return file.substr(0, dataStart) + subBlocks(packed) + file.substr(dataEnd);
}

} // namespace

TEST(Peers, DecodeLikeGiflibAndResaveForGiflib)
{
    if (!haveTool("convert") || !haveTool("gifsicle"))
        GTEST_SKIP() << "ImageMagick convert and gifsicle are needed";
    TempDir dir;
    const std::string noise2 = dir.file("noise2.gif");
    struct Case {
        std::string name, command;
        bool interlaced, local;
        std::size_t frames;
        std::vector<std::string> extensions; // kinds on the first image, in order
    };
    const std::string im = "convert ";
    const std::vector<Case> cases = {
        {"noise2", im + "-size 64x48 xc: +noise Random -colors 2 " + noise2, false, false, 1, {}},
        {"noise16", im + "-size 61x47 xc: +noise Random -colors 16 " + dir.file("noise16.gif"), false, false, 1, {}},
        {"noise256", im + "-size 200x150 xc: +noise Random -colors 256 " + dir.file("noise256.gif"), false, false, 1,
         {}},
        {"plasma256-interlaced", im + "-size 97x61 plasma:fractal -colors 256 -interlace GIF " + dir.file("plasma.gif"),
         true, false, 1, {}},
        {"gradient-interlaced-7-rows", im + "-size 30x7 gradient:white-black -colors 16 -interlace GIF "
                                          + dir.file("short.gif"),
         true, false, 1, {}},
        {"frames", im + "-delay 10 -size 20x10 xc:red xc:blue xc:green -loop 0 " + dir.file("frames.gif"), false, true,
         3, {}},
        // Global table of 16, local tables of 8 and 16 entries.
        {"local-tables", im + "-delay 5 -size 40x30 xc: +noise Random gradient:red-yellow gradient:blue-green "
                              "-colors 16 " + dir.file("local.gif"),
         false, true, 3, {}},
        // Global table of 8 entries.
        {"global-table-of-8", im + "-delay 5 -size 40x30 gradient:red-yellow plasma:fractal -colors 16 "
                                   + dir.file("global8.gif"),
         false, true, 2, {}},
        {"gifsicle-comment-interlace", "gifsicle --comment 'made by the tests' --interlace " + noise2 + " -o "
                                           + dir.file("comment.gif"),
         true, false, 1, {"comment"}},
        {"gifsicle-loop-delay", "gifsicle --loopcount=3 --delay 7 " + dir.file("noise16.gif") + " " + dir.file("noise16.gif") + " -o "
                                    + dir.file("anim.gif"),
         false, false, 2, {"application", "graphicControl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.command), 0) << c.command;
        const std::string path = c.command.substr(c.command.rfind(' ') + 1);
        expectSameAsGiflib(path, c.interlaced, c.local, c.frames);

        gif::TGifFile ours;
        ours.LoadFromFile(path);
        std::vector<std::string> kinds;
        for (const auto& e : ours.Images[0]->Extensions) {
            static const char* names[] = {"graphicControl", "plainText", "application", "comment"};
            if (e.ExtensionKind != gif::ekGraphicControl || !c.extensions.empty())
                kinds.push_back(names[e.ExtensionKind]);
        }
        if (!c.extensions.empty()) {
            EXPECT_EQ(kinds, c.extensions);
        }

        // What the tool writes, giflib reads to the same indices.
        const std::string resaved = dir.file("resaved-" + c.name + ".gif");
        expectResavedLikeGiflib(path, resaved);
    }
}

// Colour tables of every size GIF allows, as ImageMagick and gifsicle write
// them, and the same files with the clear code at the start of each image's
// data taken out: our indices are giflib's, and what we write giflib reads to
// the same indices.
TEST(Peers, EveryTableSizeAndStreamsWithoutLeadingClear)
{
    if (!haveTool("convert") || !haveTool("gifsicle"))
        GTEST_SKIP() << "ImageMagick convert and gifsicle are needed";
    TempDir dir;
    int withoutClear = 0;
    for (int bits = 1; bits <= 8; ++bits) {
        const int colours = 1 << bits;
        const std::string n = std::to_string(colours);
        const std::string im = dir.file("im-" + n + ".gif"), gs = dir.file("gs-" + n + ".gif");
        ASSERT_EQ(run("convert -size 83x41 xc: +noise Random -colors " + n + " " + im), 0);
        ASSERT_EQ(run("convert -size 70x50 plasma:fractal -colors 256 " + dir.file("plasma.gif")), 0);
        ASSERT_EQ(run("gifsicle --colors " + n + " --interlace " + dir.file("plasma.gif") + " -o " + gs), 0);
        for (const std::string& path : {im, gs}) {
            SCOPED_TRACE(path);
            gif::TGifFile ours;
            ASSERT_NO_THROW(ours.LoadFromFile(path));
            EXPECT_EQ(ours.GlobalColorTable.Count, colours);
            expectSameAsGiflib(path, path == gs, false, 1);
            expectResavedLikeGiflib(path, path + ".resaved.gif");

            const std::string stripped = withoutLeadingClear(readFile(path));
            ASSERT_FALSE(stripped.empty());
            const std::string strippedPath = path + ".no-clear.gif";
            writeFile(strippedPath, stripped);
            expectSameAsGiflib(strippedPath, path == gs, false, 1);
            ++withoutClear;
        }
    }
    EXPECT_EQ(withoutClear, 16);
}

// Pictures whose last code fills the table and is followed by the end code
// (the encoder writes them when that code takes the last pixel) read the
// same with giflib as with us.
TEST(Peers, EndCodeAfterAFullTableLikeGiflib)
{
    const auto seeds = std::filesystem::path(TRE_TEST_DATA_DIR) / "gif" / "seeds";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        if (entry.path().filename().string().rfind("seed-full-table-then-end", 0) != 0)
            continue;
        SCOPED_TRACE(entry.path().string());
        expectSameAsGiflib(entry.path().string(), false, false, 1);
        ++files;
    }
    EXPECT_EQ(files, 3);
}

// An encoder may let the code table fill and go on with 12-bit codes until a
// later clear code; giflib reads such a file, and we read it to its pixels.
TEST(Peers, DeferredClearDecodesAsGiflibDoes)
{
    TempDir dir;
    const std::string path = dir.file("deferred.gif");
    writeFile(path, oneImageFile(kDeferredClearPixels / 2, 2, 2, 2, deferredClearStream()));
    expectSameAsGiflib(path, false, false, 1);
    expectResavedLikeGiflib(path, dir.file("resaved.gif"));
}
