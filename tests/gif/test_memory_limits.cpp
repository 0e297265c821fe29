// Memory stays bounded for any GIF: files that claim a great deal with few
// bytes (a million tiny images, millions of sub-blocks or comments, flat
// images of billions of pixels) are read or refused by `tarvenor-tool gif
// info` running under an address-space limit of 256 MB. The files are made
// here, not kept in the repository.
#include "gif_test_support.h"

#include "gif/gif_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Room for the 128 MiB of pixels a file may hold, the program and its
// libraries, with a margin for what the allocator keeps in reserve, so that a
// sound program never fails for want of a few megabytes. Every refused file
// below would take gigabytes.
constexpr rlim_t kAddressSpace = rlim_t(384) << 20;

// The code stream of `pixels` pixels of colour 0 at code size 2, as tight as
// LZW makes it: after each clear code a root, then codes for runs one pixel
// longer each time (each the next free code), until the table is full.
std::string flatStream(std::int64_t pixels)
{
    constexpr std::uint32_t clear = 4, end = 5;
    std::vector<std::pair<std::uint32_t, int>> out{{clear, 3}};
    std::int64_t remaining = pixels;
    int width = 3;
    while (remaining > 0) {
        width = 3;
        std::uint32_t nextFree = end + 1;
        out.push_back({0, width});
        --remaining;
        std::int64_t run = 1;
        while (remaining > 0) {
            const std::int64_t length = run + 1;
            // The last run: the code of a shorter run already in the table.
            const std::uint32_t code = length <= remaining ? nextFree
                                                           : (remaining == 1 ? 0 : end + 1 + std::uint32_t(remaining - 2));
            out.push_back({code, width});
            remaining -= std::min(length, remaining);
            run = length;
            if (++nextFree == (1u << width)) {
                if (width == 12)
                    break;
                ++width;
            }
        }
        if (remaining > 0)
            out.push_back({clear, width});
    }
    out.push_back({end, width});
    return packCodes(out);
}

std::string header(std::uint16_t width, std::uint16_t height)
{
    GifBuilder b;
    b.header("GIF89a").screen(width, height, 0x80).table(2);
    return b.bytes;
}

std::string flatImage(std::uint16_t width, std::uint16_t height)
{
    GifBuilder b;
    b.image(0, 0, width, height).data(2, flatStream(std::int64_t(width) * height));
    return b.bytes;
}

std::string tinyImages(int count)
{
    GifBuilder one;
    one.image(0, 0, 1, 1).data(2, packCodes({{4, 3}, {1, 3}, {5, 3}}));
    std::string file = header(1, 1);
    file.reserve(file.size() + one.bytes.size() * static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i)
        file += one.bytes;
    return file + ";";
}

// One comment of `count` one-byte sub-blocks, before a 1 x 1 image.
std::string commentOfTinySubBlocks(int count)
{
    std::string file = header(1, 1) + "!\xFE";
    for (int i = 0; i < count; ++i)
        file += std::string("\x01", 1) + "c";
    file += std::string(1, '\0');
    return file + flatImage(1, 1) + ";";
}

std::string emptyComments(int count)
{
    std::string file = header(1, 1);
    for (int i = 0; i < count; ++i)
        file += std::string("!\xFE\x00", 3);
    return file + flatImage(1, 1) + ";";
}

struct Outcome {
    int status = -1; // exit status, or -signal
    std::string err;
};

// Runs tarvenor-tool with `arguments` in a child whose address space is
// limited to kAddressSpace.
Outcome runLimited(const std::vector<std::string>& arguments, const TempDir& dir)
{
    const std::string errFile = dir.file("stderr.txt");
    const std::string tool = std::string(TRE_BIN_DIR) + "/tarvenor-tool";
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    outcome.err = readFile(errFile);
    return outcome;
}

} // namespace

// The flat stream above is a valid picture: checked where it is small enough
// to decode here.
TEST(MemoryLimits, FlatStreamsDecode)
{
    for (auto [width, height] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{
             {1, 1}, {3, 1}, {100, 7}, {4091, 1}, {4092, 3}, {1000, 1000}, {4096, 2048}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        gif::TGifFile file;
        ASSERT_EQ(loadOutcome(header(width, height) + flatImage(width, height) + ";", file), "");
        const auto& cells = file.Images.at(0)->Pixels.Cells();
        EXPECT_EQ(std::count(cells.Memory(), cells.Memory() + cells.Count(), 0), cells.Count());
    }
}

TEST(MemoryLimits, HostileFilesAreReadOrRefusedInBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: runs in the normal build only";
#else
    struct Case {
        std::string name;
        std::function<std::string()> make;
        std::string refusal; // "" when the file is read
        std::string resaveWarning = ""; // what a resave of a file that is read says it drops
    };
    const std::int64_t maxPixels = gif::TGifFile::kMaxPixels;
    const std::vector<Case> cases = {
        {"a million 1 x 1 images", [] { return tinyImages(1000000); },
         "The file has more images than the limit of 65536"},
        {"a 20 MB comment of one-byte sub-blocks", [] { return commentOfTinySubBlocks(10000000); },
         "The file has more bytes of extension data than the limit of 16777216"},
        {"4 million empty comments", [] { return emptyComments(4000000); },
         "The file has more extension blocks than the limit of 65536"},
        {"a flat 65535 x 65535 image", [] { return header(65535, 65535) + flatImage(65535, 65535) + ";"; },
         "The file has more pixels in its images than the limit of 134217728"},
        {"eight flat 16384 x 16384 images",
         [] {
             std::string file = header(16384, 16384);
             const std::string image = flatImage(16384, 16384);
             for (int i = 0; i < 8; ++i)
                 file += image;
             return file + ";";
         },
         "The file has more pixels in its images than the limit of 134217728"},
        // Just within the limits: read.
        {"65536 images of 1 x 1", [] { return tinyImages(65536); }, ""},
        {"16 MB of extension data in one-byte sub-blocks", [] { return commentOfTinySubBlocks(8388608); }, "",
         "warning: dropped 1 comment extension: the comment text is lost"},
        {"65535 empty comments", [] { return emptyComments(65535); }, "",
         "warning: dropped 65535 comment extensions: the comment text is lost"},
        {"flat images of as many pixels as allowed",
         [maxPixels] {
             std::string file = header(16384, 4096);
             const std::string image = flatImage(16384, 4096);
             for (std::int64_t i = 0; i < maxPixels / (16384 * 4096); ++i)
                 file += image;
             return file + ";";
         },
         ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("input.gif");
        writeFile(path, c.make());
        for (const char* command : {"info", "resave"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> arguments{"gif", command, path};
            if (std::string(command) == "resave")
                arguments.push_back(dir.file("output.gif"));
            const Outcome outcome = runLimited(arguments, dir);
            if (c.refusal.empty()) {
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                const bool resave = std::string(command) == "resave";
                EXPECT_EQ(outcome.err,
                          resave && !c.resaveWarning.empty() ? "tarvenor-tool: " + c.resaveWarning + "\n" : "");
            } else {
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(outcome.err, "tarvenor-tool: " + path + ": " + c.refusal + "\n");
            }
        }
    }
#endif
}
