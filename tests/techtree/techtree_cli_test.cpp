// tarvenor-tool rules techtree, run as the separate program modders call: the
// file it writes for OUT.svg and OUT.dot, --with-units, and the exit status,
// message and untouched OUT of every failure.
#include "support/temp_folder.h"
#include "support/tool_run.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Runs tarvenor-tool's rules techtree command as a separate process and checks the files it
// writes, its two output streams and its exit status. Every test gets its own TechTreeCli fixture,
// and with it its own TempFolder. path names a file inside that folder, and run passes the folder
// and the argument list to runTool. Written outputs are read back with readFile, and SVG is
// checked with expat. The failure test lists the folder at the end, so it relies on the folder
// holding nothing but the files that test made. kSample is the sample rules file under the
// TRE_SAMPLES_DIR macro.
const std::string kSample = std::string(TRE_SAMPLES_DIR) + "/rules.txt";

// Feeds the whole text to expat in one call with the final flag set, so an element left open at
// the end also counts as malformed. The parser is freed whatever the result.
bool wellFormedXml(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

class TechTreeCli : public ::testing::Test {
protected:
    fs::path path(const std::string& name) const { return m_folder / name; }

    ToolRun run(const std::vector<std::string>& args) const { return runTool(m_folder.path(), args); }

    // Google Test makes a new fixture object for each test, so each test gets a fresh
    // "techtree-cli" folder.
    TempFolder m_folder{"techtree-cli"};
};

} // namespace

TEST_F(TechTreeCli, WritesSvgOrGraphvizSourceByTheExtension)
{
    // No --format is given, so the extension of OUT alone chooses SVG here and Graphviz source
    // below.
    const ToolRun svg = run({"rules", "techtree", kSample, path("tree.svg").string()});
    EXPECT_EQ(svg.status, 0) << svg.err;
    // A successful run prints nothing, on either stream.
    EXPECT_EQ(svg.err, "");
    EXPECT_EQ(svg.out, "");
    const std::string picture = readFile(path("tree.svg"));
    EXPECT_TRUE(wellFormedXml(picture));
    // Each name is looked up between '>' and '<', so it must be the whole text of an element and
    // not part of a longer one.
    for (const char* name : {"Alphabet", "Future Technology", "User Def Tech C", "Modern"})
        EXPECT_NE(picture.find(std::string(">") + name + "<"), std::string::npos) << name;
    // Without --with-units, no unit lines are drawn.
    EXPECT_EQ(picture.find("(unit)"), std::string::npos);

    // The upper-case ".SVG" must still select SVG, so the extension is matched without regard to
    // case.
    const ToolRun withUnits = run({"rules", "techtree", "--with-units", kSample, path("units.SVG").string()});
    EXPECT_EQ(withUnits.status, 0) << withUnits.err;
    const std::string unitsPicture = readFile(path("units.SVG"));
    EXPECT_TRUE(wellFormedXml(unitsPicture));
    EXPECT_NE(unitsPicture.find(" (unit)<"), std::string::npos);
    EXPECT_NE(unitsPicture.find(" (improvement)<"), std::string::npos);

    const ToolRun dot = run({"rules", "techtree", kSample, path("tree.dot").string()});
    EXPECT_EQ(dot.status, 0) << dot.err;
    const std::string source = readFile(path("tree.dot"));
    // rfind at position 0 is a starts-with test: the source must begin with "digraph".
    EXPECT_EQ(source.rfind("digraph", 0), 0u);
    // The expected text shows a one-word name written as a label without quotes.
    EXPECT_NE(source.find("label=Alphabet"), std::string::npos);
}

// A prerequisite code the game does not know is marked on the box, and the
// known one is still drawn: Astronomy keeps its arrow from Mysticism.
TEST_F(TechTreeCli, AnUnknownPrerequisiteIsMarkedAndTheKnownOneDrawn)
{
    // Copies the sample and replaces Astronomy's second prerequisite code with "Zzz". The spacing
    // must match the sample's line exactly, or the ASSERT ends the test.
    std::string text = readFile(kSample);
    const std::string astronomy = "Astronomy,          4, 1,  Mys, Mat,";
    const std::size_t at = text.find(astronomy);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, astronomy.size(), "Astronomy,          4, 1,  Mys, Zzz,");
    const std::string rules = path("rules.txt").string();
    // Binary mode writes the text back with its line endings unchanged.
    std::ofstream(rules, std::ios::binary) << text;

    const ToolRun dot = run({"rules", "techtree", rules, path("tree.dot").string()});
    EXPECT_EQ(dot.status, 0) << dot.err;
    const std::string source = readFile(path("tree.dot"));
    // The expected label is the name, an escaped newline, and then the mark, with its inner quotes
    // backslash-escaped for Graphviz.
    EXPECT_NE(source.find("label=\"Astronomy\\n[Missing prerequisite \\\"Zzz\\\"]\""), std::string::npos) << source;
    // Nodes are named by record: Mysticism is advance 57, Astronomy advance 4.
    EXPECT_NE(source.find("a57 -> a4;"), std::string::npos);

    const ToolRun svg = run({"rules", "techtree", rules, path("tree.svg").string()});
    EXPECT_EQ(svg.status, 0) << svg.err;
    const std::string picture = readFile(path("tree.svg"));
    // In the SVG, the same quotes are written as &quot; entities.
    EXPECT_NE(picture.find("Missing prerequisite &quot;Zzz&quot;"), std::string::npos);
}

TEST_F(TechTreeCli, FailuresGiveTheirStatusAndMessageAndLeaveOutAlone)
{
    const std::string bad = path("bad.txt").string();
    std::ofstream(bad, std::ios::binary) << "@TERRAIN\r\nDesert, 1x, 1, 0, 1, 0\r\n";
    const std::string kept = path("kept.svg").string();
    // kept.svg starts as "old" and is the OUT of most cases. Every failure must leave that content
    // untouched.
    std::ofstream(kept, std::ios::binary) << "old";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;   // its start; a usage error ends with where help is
    };
    // Status 2 is for usage errors and status 1 for failures while reading or writing. An empty
    // message means only the prefix "tarvenor-tool: OUT: " is checked, because the rest of that
    // text comes from the system.
    const Case cases[] = {
        {{"rules", "techtree", kSample}, 2, "tarvenor-tool: rules techtree takes FILE and OUT"},
        {{"rules", "techtree", kSample, kept, "extra"}, 2, "tarvenor-tool: rules techtree takes FILE and OUT"},
        {{"rules", "techtree", "--colour", kSample, kept}, 2, "tarvenor-tool: unknown option '--colour'"},
        {{"rules", "techtree", kSample, path("tree.png").string()}, 2,
         "tarvenor-tool: the tech tree is written as OUT.svg or OUT.dot (or with --format), not as '" +
             path("tree.png").string() + "'"},
        {{"rules", "techtree", kSample, kept, "--format", "png"}, 2,
         "tarvenor-tool: --format is svg or dot, not 'png'"},
        {{"rules", "techtree", path("missing.txt").string(), kept}, 1,
         "tarvenor-tool: " + path("missing.txt").string() + ": File not found\n"},
        {{"rules", "techtree", bad, kept}, 1, bad + ":2: error: '1x' is not a valid integer value\n"},
        {{"rules", "techtree", kSample, path("no/such/folder/t.svg").string()}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.message.empty()) {
            EXPECT_EQ(r.err.rfind("tarvenor-tool: " + c.args.back() + ": ", 0), 0u) << r.err;
        } else {
            // Only the start of the message is compared, so the help pointer that follows a usage
            // error is checked once, below, rather than in every case.
            EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
        }
        if (c.status == 2) {
            EXPECT_TRUE(r.err.ends_with("; see 'tarvenor-tool help rules'\n")) << r.err;
        }
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(kept), "old");
        // tree.png must never appear: an OUT with an unsupported extension is refused before
        // anything is written.
        EXPECT_FALSE(fs::exists(path("tree.png")));
    }
    // The folder is listed and sorted after every case has run, so directory order does not matter
    // and anything a failed write left behind would show up.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"bad.txt", "kept.svg"})) << "no temporary file is left";
}

TEST_F(TechTreeCli, HelpNamesTheCommand)
{
    // "--help" with no command must exit 0 and print the command's usage line on standard output.
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tarvenor-tool rules techtree FILE OUT [--with-units] [--format svg|dot]"), std::string::npos);
}
