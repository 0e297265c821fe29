// rules export-csv, import-csv and refs, run as the separate program scripts
// call: standard input and output for "-", refusals in the compilers' form
// with nothing written, and refs' exit statuses as grep's.
#include "support/temp_folder.h"
#include "support/tool_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace testsupport;

namespace {

// The sample as a string, since path() and every argument in this file are strings.
const std::string kSample = (fs::path(TRE_SAMPLES_DIR) / "rules.txt").string();

class SpreadsheetTool : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    // Runs the tool in the test folder, feeding stdinFile to standard input when one is given;
    // commands read it when given "-".
    ToolRun run(const std::vector<std::string>& args, const fs::path& stdinFile = {}) const
    {
        return runTool(m_folder.path(), args, stdinFile);
    }
    // Resaves the sample into resaved.txt and returns its bytes, which are what import-csv must
    // write when the CSV holds the section unchanged. Each call overwrites the same file.
    std::string resaved()
    {
        EXPECT_EQ(run({"rules", "resave", kSample, path("resaved.txt")}).status, 0);
        return readFile(path("resaved.txt"));
    }

    TempFolder m_folder{"spreadsheet-tool"};
};

} // namespace

// A section exported to CSV and imported unchanged must give the resaved sample byte for byte.
// This holds both when the CSV comes through standard input with the result on standard output,
// and when both are files.
TEST_F(SpreadsheetTool, ExportToStandardOutputAndImportFromStandardInput)
{
    const ToolRun exported = run({"rules", "export-csv", kSample, "units", "-"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The header names the columns and, like each row, ends in CRLF.
    EXPECT_TRUE(exported.out.starts_with("name,until,domain,move,rng,att,def,hit,firepwr,cost,hold,role,preq,flags\r\n"));
    writeFile(path("units.csv"), exported.out);

    const ToolRun toStdout = run({"rules", "import-csv", kSample, "units", "-", "-"}, path("units.csv"));
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_TRUE(toStdout.out == resaved());

    ASSERT_EQ(run({"rules", "export-csv", kSample, "leaders", path("leaders.csv")}).status, 0);
    const ToolRun toFile = run({"rules", "import-csv", kSample, "leaders", path("leaders.csv"), path("out.txt")});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    // Writing to a file leaves both standard output and standard error empty.
    EXPECT_EQ(toFile.out + toFile.err, "");
    EXPECT_TRUE(readFile(path("out.txt")) == resaved());
}

// out.txt is filled with old before each run, so finding old afterwards shows that a refused
// import wrote nothing. Cell errors come as FILE:row:column with the header as row 1, one line per
// refused cell. A bad header is reported once, with no row.
TEST_F(SpreadsheetTool, RefusedCellsWriteNothing)
{
    const std::string header = "name,cost,upkeep,preq\r\n";
    const struct {
        const char* name;
        std::string csv;
        std::string err;
    } cases[] = {
        {"refused cells, each named",
         header + "Hut,1,1,nil\r\n\"Bad,Name\",1,1,nil\r\nFort,x,1,Zzz\r\n",
         "IN:3:1: error: the text holds a comma, which would split its record line\n"
         "IN:4:2: error: 'x' is not a whole number\n"
         "IN:4:4: error: 'Zzz' is no advance code\n"},
        {"a missing column", "name,cost,upkeep\r\nHut,1,1\r\n", "tarvenor-tool: IN: column 'preq' is missing\n"},
        {"a column twice", "name,cost,upkeep,preq,name\r\nHut,1,1,nil,Hut\r\n",
         "tarvenor-tool: IN: column 'name' comes twice (columns 1 and 5)\n"},
    };
    for (const auto& c : cases) {
        writeFile(path("in.csv"), c.csv);
        writeFile(path("out.txt"), "old");
        const ToolRun r = run({"rules", "import-csv", kSample, "improvements", path("in.csv"), path("out.txt")});
        EXPECT_EQ(r.status, 1) << c.name;
        std::string err = c.err;
        const std::string in = path("in.csv");
        // Replaces each IN placeholder with the real CSV path. The next search starts past the
        // inserted path, so text inside it is never replaced again.
        for (std::size_t at = err.find("IN"); at != std::string::npos; at = err.find("IN", at + in.size()))
            err.replace(at, 2, in);
        EXPECT_EQ(r.err, err) << c.name;
        EXPECT_EQ(readFile(path("out.txt")), "old") << c.name;
    }
}

// Usage errors exit 2, and an input file that cannot be read exits 1. Only a fragment of each
// message is checked.
TEST_F(SpreadsheetTool, WrongUse)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"rules", "export-csv", kSample, "cosmic", "-"}, 2, "unknown section 'cosmic'"},
        {{"rules", "export-csv", kSample, "units"}, 2, "export-csv takes"},
        {{"rules", "import-csv", kSample, "units", "-"}, 2, "import-csv takes"},
        {{"rules", "export-csv", path("missing.txt"), "units", "-"}, 1, "tarvenor-tool: "},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// Each reference prints as FILE:LINE: section record field, in file order. The JSON form gives one
// object per place, with its pointer into rules dump.
TEST_F(SpreadsheetTool, RefsPrintsEachPlaceWithItsLine)
{
    const ToolRun r = run({"rules", "refs", kSample, "Bronze Working"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSample + ":93: advances Currency preq1\n" +
                         kSample + ":112: advances Iron Working preq1\n" +
                         kSample + ":221: improvements Pyramids preq\n" +
                         kSample + ":223: improvements Colossus preq\n" +
                         kSample + ":347: units Shieldbearers preq\n");

    const ToolRun json = run({"rules", "refs", "--json", kSample, "Fli"});
    EXPECT_EQ(json.status, 0) << json.err;
    const Json list = Json::parse(json.out);
    ASSERT_EQ(list.size(), 4u);
    // Built as JSON, not as text: a Windows path's backslashes would be escapes in a JSON string.
    EXPECT_EQ(list[2], (Json{{"file", kSample}, {"line", 256}, {"section", "wonderExpiry"}, {"record", "Colossus"},
                             {"recordNumber", 3}, {"field", "expiry"}, {"path", "/wonderExpiry/2"}}));
}

// The exit is 0 when references are found, 1 when the advance exists but is used nowhere, and 2
// for an unknown advance, an unreadable file or a missing argument.
TEST_F(SpreadsheetTool, RefsExitsAsGrepDoes)
{
    // "U3", the third user-definable advance, is used nowhere in the sample.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"rules", "refs", kSample, "Gun"}, 0},
        {{"rules", "refs", kSample, "U3"}, 1},
        {{"rules", "refs", "--json", kSample, "U3"}, 1},
        {{"rules", "refs", kSample, "Zzz"}, 2},
        {{"rules", "refs", path("missing.txt"), "Gun"}, 2},
        {{"rules", "refs", kSample}, 2},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        if (c.status == 1) {
            // When no place is found, nothing is printed, or an empty JSON list.
            EXPECT_TRUE(r.out.empty() || r.out == "[]\n") << r.out;
        }
    }
}
