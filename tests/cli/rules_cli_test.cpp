// tarvenor-tool's rules commands, run as the separate program that modders'
// scripts call: what `rules dump` prints, that `rules resave` keeps the bytes,
// and that every failure gives its message, its exit status and no output file.
#include "support/temp_folder.h"
#include "support/tool_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using namespace testsupport;

namespace {

const std::string kSample = std::string(TRE_SAMPLES_DIR) + "/rules.txt";

// A folder of its own for each test, removed afterwards.
class RulesCli : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    // Runs the tool with `args`, its standard output and error going to files
    // (standard output to `outFile` when given) and nothing on standard input.
    ToolRun run(const std::vector<std::string>& args, fs::path outFile = {}) const
    {
        return runTool(m_folder.path(), args, m_emptyInput, outFile);
    }

    // The files in the test's folder, to see that a failure left nothing behind.
    std::set<std::string> filesInFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    TempFolder m_folder{"rules-cli"};
    // Standard input for every run, so that no command waits on a terminal;
    // a file of its own folder, which a test comparing its folder's files does not see.
    TempFolder m_inputFolder{"rules-cli-input"};
    fs::path m_emptyInput = [this] {
        writeFile(m_inputFolder / "empty", "");
        return m_inputFolder / "empty";
    }();
};

std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

using Keys = std::vector<std::string>;
const Keys kTopKeys = {"cosmic", "advances", "improvements", "wonderExpiry", "units", "terrain",
                       "governments", "leaders", "caravan", "orders", "difficulty", "attitudes",
                       "unknownCodes"};
const Keys kAdvanceKeys = {"name", "aiValue", "modifier", "preq1", "preq2", "epoch", "category"};
const Keys kImprovementKeys = {"name", "cost", "upkeep", "preq"};
const Keys kUnitKeys = {"name", "until", "domain", "move", "rng", "att", "def", "hit", "firepwr",
                        "cost", "hold", "role", "preq", "flags"};
const Keys kTerrainKeys = {"name", "movecost", "defense", "food", "shields", "trade", "irrigate",
                           "irrigateBonus", "irrigateTurns", "aiIrrigate", "mine", "mineBonus",
                           "mineTurns", "aiMine", "transform"};
const Keys kGovernmentKeys = {"name", "maleTitle", "femaleTitle"};
const Keys kLeaderKeys = {"leader", "leaderFemale", "isMale", "color", "style", "plural", "adjective",
                          "attack", "expand", "civilize", "titles"};
const Keys kOrderKeys = {"name", "key"};

// Every element of `list` is an object with exactly `keys`, in that order.
void expectRecords(const Json& list, const Keys& keys, const std::string& section)
{
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(keysOf(list[i]), keys) << section << " record " << i + 1;
}

// The schema's shape: the keys in order, the records' keys in order, and the
// number of entries in every list.
void expectShape(const Json& doc, size_t advances, size_t improvements)
{
    ASSERT_TRUE(doc.is_object());
    ASSERT_EQ(keysOf(doc), kTopKeys);
    const struct { const char* key; size_t count; } counts[] = {
        {"cosmic", 22}, {"advances", advances}, {"improvements", improvements}, {"wonderExpiry", 28},
        {"units", 54}, {"terrain", 33}, {"governments", 7}, {"leaders", 21}, {"caravan", 16},
        {"orders", 11}, {"difficulty", 6}, {"attitudes", 9},
    };
    for (const auto& c : counts) {
        ASSERT_TRUE(doc[c.key].is_array()) << c.key;
        EXPECT_EQ(doc[c.key].size(), c.count) << c.key;
    }
    expectRecords(doc["advances"], kAdvanceKeys, "advances");
    expectRecords(doc["improvements"], kImprovementKeys, "improvements");
    expectRecords(doc["units"], kUnitKeys, "units");
    expectRecords(doc["terrain"], kTerrainKeys, "terrain");
    expectRecords(doc["governments"], kGovernmentKeys, "governments");
    expectRecords(doc["leaders"], kLeaderKeys, "leaders");
    expectRecords(doc["orders"], kOrderKeys, "orders");
    for (const Json& leader : doc["leaders"]) {
        EXPECT_TRUE(leader["isMale"].is_boolean());
        ASSERT_EQ(leader["titles"].size(), 7u);
        for (const Json& pair : leader["titles"])
            EXPECT_TRUE(pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string());
    }
    for (const Json& order : doc["orders"])
        EXPECT_LE(order["key"].get<std::string>().size(), 1u);
}

Json parse(const std::string& text)
{
    return Json::parse(text);   // throws, and so fails the test, on invalid JSON
}

// `text` with record line `recordNumber` of the section `keyword` replaced.
std::string withLine(std::string text, const std::string& keyword, int recordNumber, const std::string& line)
{
    size_t pos = text.find("\r\n" + keyword + "\r\n");
    if (pos == std::string::npos) {
        ADD_FAILURE() << "no " << keyword << " line";
        return text;
    }
    pos += keyword.size() + 4;
    for (int i = 1; i < recordNumber; ++i)
        pos = text.find("\r\n", pos) + 2;
    const size_t end = text.find("\r\n", pos);
    return text.replace(pos, end - pos, line);
}

std::string sampleWithLine(const std::string& keyword, int recordNumber, const std::string& line)
{
    return withLine(readFile(kSample), keyword, recordNumber, line);
}

} // namespace

TEST_F(RulesCli, DumpOfTheSampleIsTheDocumentedJson)
{
    const ToolRun r = run({"rules", "dump", kSample});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json doc = parse(r.out);
    // The sample holds 93 advances and 67 improvements; the other lists have fixed sizes.
    expectShape(doc, 93, 67);

    EXPECT_EQ(doc["cosmic"][0], 3);
    EXPECT_EQ(doc["advances"][0], parse(R"({"name":"Advanced Flight","aiValue":4,"modifier":-1,)"
                                        R"("preq1":31,"preq2":67,"epoch":3,"category":0})"));
    EXPECT_EQ(doc["improvements"][0], parse(R"({"name":"Chieftain's Hall","cost":10,"upkeep":0,"preq":0})"));
    EXPECT_EQ(doc["wonderExpiry"][1], 68);   // "RR"
    EXPECT_EQ(doc["units"][1], parse(R"({"name":"Sappers","until":0,"domain":0,"move":2,"rng":0,"att":0,)"
                                     R"("def":2,"hit":2,"firepwr":1,"cost":4,"hold":0,"role":5,"preq":29,)"
                                     R"("flags":"000000000000000"})"));
    EXPECT_EQ(doc["terrain"][1], parse(R"({"name":"Plains","movecost":1,"defense":2,"food":1,"shields":1,)"
                                       R"("trade":0,"irrigate":0,"irrigateBonus":1,"irrigateTurns":5,)"
                                       R"("aiIrrigate":1,"mine":5,"mineBonus":0,"mineTurns":15,"aiMine":0,)"
                                       R"("transform":3})"));
    EXPECT_EQ(doc["governments"][0], parse(R"({"name":"Anarchy","maleTitle":"Strongman","femaleTitle":"Strongwoman"})"));
    const Json& temuk = doc["leaders"][1];
    EXPECT_EQ(temuk["leader"], "Temuk");
    EXPECT_EQ(temuk["isMale"], true);
    EXPECT_EQ(temuk["color"], 1);
    EXPECT_EQ(temuk["plural"], "Khesh");
    EXPECT_EQ(temuk["civilize"], -1);
    EXPECT_EQ(temuk["titles"][2], parse(R"(["Sky Lord","Sky Lady"])"));
    EXPECT_EQ(temuk["titles"][3], parse(R"(["",""])"));
    EXPECT_EQ(doc["caravan"][1], "Timber");
    EXPECT_EQ(doc["orders"][0], parse(R"({"name":"Fortify","key":"F"})"));
    EXPECT_EQ(doc["attitudes"][0], "Furious");
}

TEST_F(RulesCli, DumpOfAFileThatSetsNothingIsTheEmptyDocument)
{
    // An empty advance list is all the file holds (a file without any
    // section is no rules file).
    writeFile(path("empty.txt"), "@CIVILIZE\r\n;\r\n");
    const ToolRun r = run({"rules", "dump", path("empty.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json doc = parse(r.out);
    expectShape(doc, 0, 0);

    // Every fixed-size list holds its empty records: zeros, empty texts, false.
    auto allEmpty = [](const Json& value, auto&& self) -> bool {
        if (value.is_number())
            return value == 0;
        if (value.is_string())
            return value.get<std::string>().empty();
        if (value.is_boolean())
            return value == false;
        for (const Json& element : value)
            if (!self(element, self))
                return false;
        return true;
    };
    for (const std::string& key : kTopKeys)
        EXPECT_TRUE(allEmpty(doc[key], allEmpty)) << key << ": " << doc[key].dump();
}

TEST_F(RulesCli, DumpTakesTheFileBytesAsLatin1)
{
    // Bytes above 127 are Latin-1 characters: E9 is "é", FF is "ÿ".
    const std::string text = withLine(sampleWithLine("@CARAVAN", 1, "Caf\xE9,"), "@ATTITUDES", 1, "\xFFtre");
    writeFile(path("latin1.txt"), text);
    const ToolRun r = run({"rules", "dump", path("latin1.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json doc = parse(r.out);
    EXPECT_EQ(doc["caravan"][0], "Caf\u00E9");
    EXPECT_EQ(doc["attitudes"][0], "\u00FFtre");
}

TEST_F(RulesCli, ResaveOfTheSampleKeepsEveryByte)
{
    const ToolRun r = run({"rules", "resave", kSample, path("out.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(path("out.txt")), readFile(kSample));
}

TEST_F(RulesCli, ResaveReplacesAnExistingFile)
{
    writeFile(path("out.txt"), "old contents");
    const ToolRun r = run({"rules", "resave", kSample, path("out.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(path("out.txt")), readFile(kSample));
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"out.txt"});
}

// A failure prints the message on standard error, naming the file and the
// line where it has one, exits with 1, writes nothing to standard output, and
// leaves the target as it was: not created when it did not exist, byte for
// byte the same when it did, and no temporary file beside it.
TEST_F(RulesCli, FailuresReportAndLeaveTheTargetAlone)
{
    struct Case {
        std::string what;
        std::string input;        // file contents; empty for no input file
        std::string inputName;    // "in.txt", or a path that does not exist / is a folder
        std::string message;      // the exact line on standard error; IN stands for the input's path
    };
    const Case cases[] = {
        {"missing input", "", "missing.txt", "tarvenor-tool: IN: File not found"},
        {"input is a folder", "", "folder", "tarvenor-tool: IN: Not a regular file: a folder"},
        {"malformed terrain number", sampleWithLine("@TERRAIN", 3, "Grassland,  1,2x,  2,0,0,   yes, 1, 5, 1,   no,  0,10, 0,  For,   ; Grs"),
         "in.txt", "IN:456: error: '2x' is not a valid integer value"},
        {"short unit line", sampleWithLine("@UNITS", 5, "Archers,      nil, 0, 1.,0,  3a,2d,   1h"),
         "in.txt", "IN:348: error: List index out of bounds (8)"},
        {"leader colour not a number", sampleWithLine("@LEADERS", 1, "Aldric, Brenna, 0, one, 1, Varanians, Varanian, 1, 1, -1,"),
         "in.txt", "IN:525: error: 'one' is not a valid integer value"},
        {"not a rules file", "# Notes\n\nNothing here opens a section: @UNIT, @units.\n", "notes.md",
         "tarvenor-tool: IN: not a rules file: no section found"},
        {"an empty file", "", "empty.txt", "tarvenor-tool: IN: not a rules file: no section found"},
    };
    fs::create_directory(path("folder"));
    writeFile(path("empty.txt"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.input.empty())
            writeFile(path(c.inputName), c.input);
        const std::set<std::string> before = filesInFolder();
        std::string message = c.message + "\n";
        message.replace(message.find("IN"), 2, path(c.inputName));

        // Target does not exist: it is not created.
        ToolRun r = run({"rules", "resave", path(c.inputName), path("new.txt")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(filesInFolder(), before);

        // Target exists: it keeps every byte.
        writeFile(path("old.txt"), "previous rules\r\n");
        r = run({"rules", "resave", path(c.inputName), path("old.txt")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(readFile(path("old.txt")), "previous rules\r\n");
        fs::remove(path("old.txt"));

        // dump and every other rules command fail the same way and print no partial document.
        std::vector<std::vector<std::string>> others = {
            {"rules", "dump", path(c.inputName)},
            {"rules", "diff", kSample, path(c.inputName)},
            {"rules", "patch", path(c.inputName), path("patch.json"), path("patched.txt")},
        };
#ifdef TRE_TECHTREE // a tool built without Graphviz says so before it reads anything
        others.push_back({"rules", "techtree", path(c.inputName), path("tree.dot")});
#endif
        writeFile(path("patch.json"), "[]");
        for (const auto& args : others) {
            SCOPED_TRACE(args[1]);
            r = run(args);
            EXPECT_EQ(r.status, args[1] == "diff" ? 2 : 1);
            EXPECT_EQ(r.err, message);
            EXPECT_EQ(r.out, "");
        }
        fs::remove(path("patch.json"));
    }
}

#ifndef _WIN32 // a library preloaded into the tool: a POSIX case
// A folder that cannot be synced after the new file took its name: the save
// has succeeded (exit 0, the same bytes as a save whose folder synced), and a
// warning names the file. Each way the tool saves a named file says so.
TEST_F(RulesCli, AFolderThatCannotBeSyncedIsAWarningAndTheSaveSucceeds)
{
    const std::string picture = std::string(TRE_SAMPLES_DIR) + "/units.gif";
    struct Case {
        const char* what;
        std::vector<std::string> args; // the output file last
    };
    const Case cases[] = {
        {"a rules file", {"rules", "resave", kSample}},
        {"a section as a spreadsheet", {"rules", "export-csv", kSample, "units"}},
        {"a picture", {"gif", "resave", picture}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> synced = c.args;
        synced.push_back(path("synced"));
        const ToolRun plain = run(synced);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(plain.err, "");

        std::vector<std::string> args{"LD_PRELOAD=" TRE_FAILING_FOLDER_SYNC,
                                      "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0", kTool};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(path("unsynced"));
        const ToolRun r = runProgram("/usr/bin/env", m_folder.path(), args, m_emptyInput);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "tarvenor-tool: warning: " + path("unsynced")
                             + ": the folder could not be synced; the file is written\n");
        EXPECT_EQ(readFile(path("unsynced")), readFile(path("synced")));
        fs::remove(path("synced"));
        fs::remove(path("unsynced"));
    }
}
#endif

#ifndef _WIN32 // modes, an ordinary user through setpriv: POSIX cases
// Every message names its file: the output's too, and what is missing.
TEST_F(RulesCli, MessagesNameTheFileTheyAreAbout)
{
    writeFile(path("locked.txt"), "previous rules\r\n");
    ::chmod(path("locked.txt").c_str(), 0444);
    const std::string tool = kTool;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message; // the exact standard error
    };
    const Case cases[] = {
        {"output in a missing folder", {"rules", "resave", kSample, path("nodir/out.txt")},
         "tarvenor-tool: " + path("nodir/out.txt") + ": File not found: there is no folder " + path("nodir") + "\n"},
        // Root may write any file: the case runs as an ordinary user.
        {"output the user may not write",
         {"rules", "resave", kSample, path("locked.txt")},
         "tarvenor-tool: " + path("locked.txt") + ": File access denied\n"},
        {"missing second file of a diff", {"rules", "diff", kSample, path("missing.txt")},
         "tarvenor-tool: " + path("missing.txt") + ": File not found\n"},
        {"missing patch", {"rules", "patch", kSample, path("missing.json"), path("out.txt")},
         "tarvenor-tool: " + path("missing.json") + ": File not found\n"},
        {"a file that is not a rules file, checked", {"rules", "check", path("locked.txt")}, ""},
    };
    ::chmod(m_folder.path().c_str(), 0777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        if (::geteuid() == 0 && std::string(c.what) == "output the user may not write")
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", tool});
        const ToolRun r = args.front() == c.args.front() ? run(args)
                                                         : runProgram("/usr/bin/setpriv", m_folder.path(), args);
        if (c.message.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, path("locked.txt") + ": error: not a rules file: no section found\n");
            continue;
        }
        EXPECT_GE(r.status, 1);
        EXPECT_EQ(r.err, c.message);
    }
    EXPECT_EQ(readFile(path("locked.txt")), "previous rules\r\n");
}
#endif

TEST_F(RulesCli, UnwritableTargetFails)
{
    // The target's parent is a regular file, so no file can be made there.
    writeFile(path("plain"), "a file, not a folder");
    const ToolRun r = run({"rules", "resave", kSample, path("plain/out.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvenor-tool: " + path("plain/out.txt") + ": Path not found\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(path("plain")), "a file, not a folder");
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"plain"});
}

// Output that cannot be written is a failure with a message, for every
// command that writes to standard output.
TEST_F(RulesCli, OutputThatCannotBeWrittenFails)
{
    const std::string picture = std::string(TRE_SAMPLES_DIR) + "/units.gif";
    const std::vector<std::vector<std::string>> cases = {
        {"rules", "dump", kSample},
        {"gif", "info", picture},
        {"gif", "pixels", picture},
        {"--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        const ToolRun r = run(args, "/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("tarvenor-tool: cannot write to standard output", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Wrong use gives one line, the problem and where the right use is told, as
// git does, instead of the whole usage burying the problem.
TEST_F(RulesCli, WrongUsageSaysWhatIsWrongAndWhereHelpIsAndExitsWith2)
{
    struct Case {
        std::vector<std::string> args;
        std::string problem;   // the start of the message, after the tool's name
        std::string hint;      // the command whose help it points to
    };
    std::vector<Case> cases = {
        {{}, "a command is needed", "tarvenor-tool --help"},
        {{"pictures"}, "unknown command 'pictures'", "tarvenor-tool --help"},
        {{"rules"}, "rules needs a command", "tarvenor-tool help rules"},
        {{"rules", "dump"}, "rules dump takes one FILE", "tarvenor-tool help rules"},
        {{"rules", "dump", kSample, kSample}, "rules dump takes one FILE", "tarvenor-tool help rules"},
        {{"rules", "resave", kSample}, "rules resave takes IN and OUT", "tarvenor-tool help rules"},
        {{"rules", "resave", kSample, "a.txt", "b.txt"}, "rules resave takes IN and OUT", "tarvenor-tool help rules"},
        {{"rules", "print", kSample}, "unknown rules command 'print'", "tarvenor-tool help rules"},
        {{"rules", "dump", "--lines-of-json", kSample}, "unknown option '--lines-of-json'", "tarvenor-tool help rules"},
        {{"rules", "check", kSample, "--json", "--json"}, "--json is given twice", "tarvenor-tool help rules"},
        {{"rules", "techtree", kSample, "-"}, "the tech tree on standard output needs --format", "tarvenor-tool help rules"},
        {{"rules", "techtree", kSample, "t.svg", "--format"}, "--format needs a value", "tarvenor-tool help rules"},
        {{"rules", "diff", "-", "-"}, "standard input (-) can be read only once", "tarvenor-tool help rules"},
        {{"gif", "pixels", "x.gif", "0"}, "the image number must be a whole number from 1", "tarvenor-tool help gif"},
        {{"gif", "info", "--json", "x.gif"}, "unknown option '--json'", "tarvenor-tool help gif"},
        {{"help", "pictures"}, "no command 'pictures'", "tarvenor-tool --help"},
    };
#ifdef TRE_ICON_PNG // a tool built without PNG support says so whatever the arguments
    cases.push_back({{"icons", "export", "x.gif"}, "icons export takes SHEET.GIF and DIR", "tarvenor-tool help icons"});
#endif
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += " " + a;
        SCOPED_TRACE("tarvenor-tool" + joined);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("tarvenor-tool: " + c.problem, 0), 0u) << r.err;
        const std::string ending = "; see '" + c.hint + "'\n";
        EXPECT_TRUE(r.err.ends_with(ending)) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // None of them wrote a file.
    EXPECT_EQ(filesInFolder(), std::set<std::string>{});
}

TEST_F(RulesCli, HelpPrintsTheUsageAndExitsWith0)
{
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Usage:"), std::string::npos);
    EXPECT_NE(r.out.find("tarvenor-tool rules resave IN OUT"), std::string::npos);
}

// Help for one command, asked for in each of the ways git takes, prints that
// command's usage (a group's: all of its commands) and nothing else.
TEST_F(RulesCli, HelpForACommandPrintsItsUsage)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    };
    const std::string patch = "tarvenor-tool rules patch IN PATCH OUT";
    const std::string dump = "tarvenor-tool rules dump FILE";
    const std::string info = "tarvenor-tool gif info FILE";
    const std::vector<Case> cases = {
        {{"help"}, {dump, patch, info}, {}},
        {{"help", "rules"}, {dump, patch}, {info}},
        {{"rules", "--help"}, {dump, patch}, {info}},
        {{"--help", "rules"}, {dump, patch}, {info}},
        {{"help", "rules", "patch"}, {patch, "--force"}, {dump, info}},
        {{"rules", "patch", "--help"}, {patch}, {dump, info}},
        {{"rules", "patch", "in.txt", "-h"}, {patch}, {dump, info}},
        {{"gif", "info", "--help"}, {info}, {dump, patch}},
        {{"rules", "nonsense", "--help"}, {dump, patch}, {info}},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += " " + a;
        SCOPED_TRACE("tarvenor-tool" + joined);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage:\n", 0), 0u) << r.out;
        for (const std::string& text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << text;
        for (const std::string& text : c.notShown)
            EXPECT_EQ(r.out.find(text), std::string::npos) << text;
    }
}

TEST_F(RulesCli, VersionPrintsTheToolsVersion)
{
    const ToolRun r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::regex_match(r.out, std::regex("tarvenor-tool [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
}
