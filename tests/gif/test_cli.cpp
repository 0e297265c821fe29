// tarvenor-tool gif info|pixels|resave as a whole process.
#include "gif_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// status stays -1 when the shell cannot be started or the tool does not exit normally, as when a
// signal ends it.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the tool through the shell: standard output is read from the pipe, and standard error goes
// to a file in `dir`, since popen captures only standard output.
Result runTool(const std::string& arguments, const TempDir& dir)
{
    const std::string errFile = dir.file("stderr.txt");
    const std::string command = std::string(TRE_BIN_DIR) + "/tarvenor-tool " + arguments + " 2>" + errFile;
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    // Standard output is read to its end before pclose, so a tool that writes much output does not
    // stall on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    // pclose returns a wait status; WEXITSTATUS gives the exit code only when the process exited
    // normally.
    int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Read after pclose, once the process has ended and the file is complete; every call
    // overwrites the same file.
    result.err = readFile(errFile);
    return result;
}

// Two images: a 4 x 2 one with a comment and a graphic control extension
// (disposal 1, a delay of 10, transparent index 3), and an interlaced 1 x 3
// one with a local table of 4 entries; a loop count of 5 after them.
std::string sampleFile()
{
    GifBuilder b;
    // Flags 0x83 give a global table of 16 entries, background 9, aspect 0; table(16) entry i is
    // (i, 2i, 3i), which the info test shows as #010203 and so on.
    b.header("GIF89a").screen(5, 3, 0x83, 9, 0).table(16);
    b.raw(std::string("!\xFE\x02hi\x00", 6));
    // Graphic control: block size 4, packed byte 0x05 (disposal 1 in bits 2 to 4, transparency
    // flag in bit 0), delay 0x000A = 10 little-endian, transparent index 3, terminator.
    b.raw(std::string("!\xF9\x04\x05\x0A\x00\x03\x00", 8));
    // After clear, 1, 2 and 3 at 3 bits the next free code is 8, so the rest take 4 bits; it
    // reaches only 13, so the end code stays at 4 bits. Pixels: 1 2 3 0 3 2 1 0.
    b.image(1, 0, 4, 2).data(2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {5, 4}}));
    // Flags 0xC1: local table present, interlaced, size field 1, so 4 entries.
    b.image(0, 0, 1, 3, 0xC1).table(4).data(2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}));
    // An application extension: a block of 11 identifier bytes, then a 3-byte sub-block of 1 and
    // the loop count 5 as a little-endian 16-bit value, then the terminator.
    b.raw(std::string("!\xFF\x0BNETSCAPE2.0\x03\x01\x05\x00\x00", 19));
    b.trailer();
    return b.bytes;
}

} // namespace

TEST(GifCommand, InfoPrintsTheStructureAsJson)
{
    TempDir dir;
    writeFile(dir.file("a.gif"), sampleFile());
    const Result r = runTool("gif info " + dir.file("a.gif"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Extensions read before an image are listed with that image, while the one after the last
    // image appears as trailing; the comment text and loop count are also gathered at the top
    // level.
    EXPECT_EQ(r.out, R"({
  "version": "89a",
  "screenWidth": 5,
  "screenHeight": 3,
  "hasGlobalColorTable": true,
  "globalColorCount": 16,
  "globalColorTable": [
    "#000000",
    "#010203",
    "#020406",
    "#030609",
    "#04080c",
    "#050a0f",
    "#060c12",
    "#070e15",
    "#081018",
    "#09121b",
    "#0a141e",
    "#0b1621",
    "#0c1824",
    "#0d1a27",
    "#0e1c2a",
    "#0f1e2d"
  ],
  "backgroundIndex": 9,
  "aspectRatio": 0,
  "loopCount": 5,
  "comments": [
    "hi"
  ],
  "images": [
    {
      "left": 1,
      "top": 0,
      "width": 4,
      "height": 2,
      "interlaced": false,
      "hasLocalColorTable": false,
      "localColorCount": 2,
      "codeSize": 2,
      "localColorTable": null,
      "transparentIndex": 3,
      "delay": 10,
      "disposal": 1,
      "extensions": [
        "comment",
        "graphicControl"
      ]
    },
    {
      "left": 0,
      "top": 0,
      "width": 1,
      "height": 3,
      "interlaced": true,
      "hasLocalColorTable": true,
      "localColorCount": 4,
      "codeSize": 2,
      "localColorTable": [
        "#000000",
        "#010203",
        "#020406",
        "#030609"
      ],
      "transparentIndex": null,
      "delay": null,
      "disposal": null,
      "extensions": []
    }
  ],
  "trailingExtensions": [
    "application"
  ]
}
)");
}

// Comments in Latin-1 or any bytes at all: shown, not a failure.
TEST(GifCommand, InfoShowsCommentsThatAreNotUtf8)
{
    TempDir dir;
    GifBuilder b;
    b.header("GIF89a").screen(2, 1, 0x81).table(4);
    b.raw(std::string("!\xFE\x04" "caf\xE9" "\x00", 8));
    b.image(0, 0, 2, 1).data(2, packCodes({{4, 3}, {1, 3}, {2, 3}, {5, 3}})).trailer();
    writeFile(dir.file("latin1.gif"), b.bytes);
    const Result r = runTool("gif info " + dir.file("latin1.gif"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // The byte 0xE9 followed by a quote is not valid UTF-8, so the output holds the replacement
    // character U+FFFD, bytes EF BF BD, in its place.
    EXPECT_NE(r.out.find("\"caf\xEF\xBF\xBD\""), std::string::npos) << r.out;
}

TEST(GifCommand, PixelsAndResave)
{
    TempDir dir;
    writeFile(dir.file("a.gif"), sampleFile());
    struct Case {
        std::string arguments;
        int status;
        std::string out;
        std::string err; // a part of standard error
    };
    const std::string a = dir.file("a.gif");
    // Codes go on after a full table until a clear code comes.
    const std::string deferred = dir.file("deferred.gif");
    // 4102 pixels in one row, a global table of 2^2 entries, code size 2.
    writeFile(deferred, oneImageFile(kDeferredClearPixels, 1, 2, 2, deferredClearStream()));
    std::vector<std::uint8_t> deferredPixels;
    // The plain decoder gives the expected output, so the tool's pixels are checked against it
    // rather than against fixed bytes.
    ASSERT_EQ(referenceDecode(deferredClearStream(), 2, kDeferredClearPixels, 1, false, deferredPixels), "");
    // Torn by a save that was interrupted while it wrote into the file.
    const std::string torn = dir.file("torn.gif");
    // The first 30 bytes stop partway through the file; the whole copy beside it, named with a
    // trailing ~, is what the tool's message must point to.
    writeFile(torn, sampleFile().substr(0, 30));
    writeFile(torn + "~", sampleFile());
    const std::string tornMessage =
        "tarvenor-tool: " + torn + " could not be read; a complete copy from before an interrupted save is in " + torn + "~\n";
    // A picture of one image.
    const std::string one = dir.file("one.gif");
    // A file of one image, for the singular "image" in its message below.
    writeFile(one, readFile(std::string(TRE_SAMPLES_DIR) + "/units.gif"));
    // Without an image number the first image is printed. Status 2 goes with bad use (a missing or
    // bad number, wrong argument counts, an unknown command) and 1 with failures to read, find or
    // write.
    const std::vector<Case> cases = {
        {"gif pixels " + deferred, 0, std::string(deferredPixels.begin(), deferredPixels.end()), ""},
        {"gif pixels " + a, 0, std::string("\x01\x02\x03\x00\x03\x02\x01\x00", 8), ""},
        {"gif pixels " + a + " 1", 0, std::string("\x01\x02\x03\x00\x03\x02\x01\x00", 8), ""},
        // Interlaced rows 0, 2, 1 in the file: display order on output.
        {"gif pixels " + a + " 2", 0, std::string("\x01\x03\x02", 3), ""},
        {"gif pixels " + a + " 3", 1, "", "tarvenor-tool: " + a + ": there is no image 3: the picture has 2 images\n"},
        {"gif pixels " + one + " 2", 1, "", "tarvenor-tool: " + one + ": there is no image 2: the picture has 1 image\n"},
        {"gif pixels " + a + " 0", 2, "", "image number"},
        {"gif pixels " + a + " x", 2, "", "image number"},
        {"gif pixels " + dir.file("missing.gif"), 1, "", "tarvenor-tool: " + dir.file("missing.gif") + ": File not found\n"},
        {"gif resave " + a + " " + dir.file("nodir/out.gif"), 1, "",
         "tarvenor-tool: " + dir.file("nodir/out.gif") + ": File not found: there is no folder " + dir.file("nodir") + "\n"},
        {"gif info " + torn, 1, "", tornMessage},
        {"gif pixels " + torn, 1, "", tornMessage},
        {"gif resave " + torn + " " + dir.file("out.gif"), 1, "", tornMessage},
        {"gif info", 2, "", "gif info takes one FILE; see 'tarvenor-tool help gif'"},
        {"gif info " + a + " extra", 2, "", "gif info takes one FILE; see 'tarvenor-tool help gif'"},
        {"gif", 2, "", "gif needs a command: info, pixels or resave; see 'tarvenor-tool help gif'"},
        {"gif convert " + a, 2, "", "unknown gif command"},
        {"gif resave " + a, 2, "", "gif resave takes IN and OUT; see 'tarvenor-tool help gif'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result r = runTool(c.arguments, dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        // err is matched as a part; an empty one is found in any text, so those cases leave
        // standard error unchecked.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST(GifCommand, ResaveWritesOrLeavesOutputAlone)
{
    TempDir dir;
    // A global table of 16 is saveable; the resaved file holds the same pixels.
    writeFile(dir.file("a.gif"), sampleFile());
    // Resaving the sample drops its three extensions, and each kind draws one warning line.
    Result r = runTool("gif resave " + dir.file("a.gif") + " " + dir.file("b.gif"), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // What the written file leaves out is said, kind by kind.
    EXPECT_EQ(r.err, "tarvenor-tool: warning: dropped 1 graphic control extension: delays and transparency are lost\n"
                     "tarvenor-tool: warning: dropped 1 application extension: the loop count and application data "
                     "are lost\n"
                     "tarvenor-tool: warning: dropped 1 comment extension: the comment text is lost\n");
    // The interlaced second image still comes out in display order after the resave.
    EXPECT_EQ(runTool("gif pixels " + dir.file("b.gif") + " 2", dir).out, std::string("\x01\x03\x02", 3));
    const std::string info = runTool("gif info " + dir.file("b.gif"), dir).out;
    EXPECT_EQ(info.find("\"comment\""), std::string::npos);
    EXPECT_NE(info.find("\"loopCount\": null"), std::string::npos);
    // A file without extensions resaves without a word.
    r = runTool("gif resave " + dir.file("b.gif") + " " + dir.file("c.gif"), dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    // A failure leaves an existing OUT as it was and creates no new one.
    writeFile(dir.file("bad.gif"), sampleFile().substr(0, 30));
    writeFile(dir.file("out.gif"), "keep me");
    r = runTool("gif resave " + dir.file("bad.gif") + " " + dir.file("out.gif"), dir);
    EXPECT_EQ(r.status, 1);
    // The message names the input, where the read failed, and out.gif keeps its text.
    EXPECT_EQ(r.err, "tarvenor-tool: " + dir.file("bad.gif") + ": Read beyond end of file\n");
    EXPECT_EQ(readFile(dir.file("out.gif")), "keep me");
    r = runTool("gif resave " + dir.file("bad.gif") + " " + dir.file("new.gif"), dir);
    EXPECT_EQ(r.status, 1);
    // A failed resave to a path that did not exist leaves no file there.
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.gif")));

    // Loads, but an image without pixels cannot be written.
    GifBuilder empty;
    // A 0 x 0 image loads with no cells but cannot be saved; the message names OUT, and out.gif
    // still holds the earlier "keep me".
    empty.header().screen(2, 1, 0x81).table(4).image(0, 0, 0, 0).data(2, packCodes({{5, 3}})).trailer();
    writeFile(dir.file("empty.gif"), empty.bytes);
    r = runTool("gif resave " + dir.file("empty.gif") + " " + dir.file("out.gif"), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvenor-tool: " + dir.file("out.gif") + ": Dynamic array index out of bounds\n");
    EXPECT_EQ(readFile(dir.file("out.gif")), "keep me");
}

// An interrupt while tarvenor-tool saves ends it as the signal asks, removes
// its temporary file and leaves the old file whole. The picture is large
// enough that the save is caught while its temporary file exists.
TEST(GifCommand, InterruptDuringSaveRemovesTheTemporaryFile)
{
    TempDir dir;
    {
        gif::TGifFile big;
        big.LoadFromMemory(sampleFile());
        // 16,777,216 pixels of 256-colour noise, so the save runs long enough for a poll to see it
        // under way.
        const std::vector<std::uint8_t> values = noise(std::size_t(4096) * 4096, 256, 7);
        gif::TByteArray2D pixels(4096, 4096);
        // SetCell takes a 1-based column and row, while `values` runs row after row from 0.
        for (std::int32_t row = 1; row <= 4096; ++row)
            for (std::int32_t column = 1; column <= 4096; ++column)
                pixels.SetCell(column, row, values[std::size_t(row - 1) * 4096 + std::size_t(column - 1)]);
        gif::TColorTable table;
        table.Count = 256;
        big.ReplaceFirstImage(table, std::move(pixels));
        big.SaveToFile(dir.file("big.gif"));
    }
    // Counts files ending in .tmp in the directory; each comparison adds 0 or 1.
    const auto temporaryFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            count += entry.path().extension() == ".tmp";
        return count;
    };
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        bool caught = false;
        // Up to five tries, since a save may finish between two polls before its temporary file is
        // seen.
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            writeFile(dir.file("out.gif"), "old");
            const std::string tool = std::string(TRE_BIN_DIR) + "/tarvenor-tool";
            const std::string in = dir.file("big.gif");
            const std::string out = dir.file("out.gif");
            // fork and execl run the tool itself with no shell between, so the signal reaches the
            // tool's own process; 127 marks a failed exec.
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::execl(tool.c_str(), tool.c_str(), "gif", "resave", in.c_str(), out.c_str(), nullptr);
                ::_exit(127);
            }
            int status = 0;
            // Polls without blocking until the child ends or a temporary file appears, then sends
            // the signal and waits for the child to end.
            while (::waitpid(pid, &status, WNOHANG) == 0) {
                if (temporaryFiles() > 0) {
                    ::kill(pid, signal);
                    ::waitpid(pid, &status, 0);
                    caught = true;
                    break;
                }
            }
            if (!caught)
                continue; // the save ended before it was seen; try again
            // The tool must end by that same signal, leave no .tmp file behind and keep out.gif as
            // "old".
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
            EXPECT_EQ(temporaryFiles(), 0);
            EXPECT_EQ(readFile(out), "old");
        }
        // Fails when all five tries ended before a temporary file was seen.
        EXPECT_TRUE(caught) << "the save was never seen under way";
    }
}
