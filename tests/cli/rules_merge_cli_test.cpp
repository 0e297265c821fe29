// Mods that combine, run as the separate program that scripts and git call:
// `rules merge` with its messages and exit statuses, `rules dump --lines`,
// the exit statuses of `rules diff`, and both as git's merge driver and
// textconv in a scratch repository.
#include "support/temp_folder.h"
#include "support/tool_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace testsupport;

namespace {

// Every mod in these tests is this sample patched, and every merge and diff uses it as the base.
const fs::path kSample = fs::path(TRE_SAMPLES_DIR) / "rules.txt";

// Splits text at line feeds and drops a carriage return before each one, so output written with
// CRLF compares equal to plain lines. A final line feed adds no empty entry, and empty text gives
// an empty list.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The line number (from 1) of the first line that starts with `start`.
int lineStarting(const fs::path& file, const std::string& start)
{
    // Reads the whole file again on each call, so it sees what the latest merge wrote. It returns
    // 0 when no line matches, and the conflict test asserts a result above 0 before building its
    // message.
    const std::vector<std::string> lines = linesOf(readFile(file));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // rfind from position 0 can match only at the start, so this is a starts-with test.
        if (lines[i].rfind(start, 0) == 0)
            return static_cast<int>(i + 1);
    }
    return 0;
}

class MergeTool : public ::testing::Test {
protected:
    fs::path path(const std::string& name) const { return m_folder / name; }

    // Runs the tool in the test folder with no standard input and passes outFile through to
    // runTool. The diff test gives /dev/full there for differences that cannot be written.
    ToolRun run(const std::vector<std::string>& args, const fs::path& outFile = {}) const
    {
        return runTool(m_folder.path(), args, {}, outFile);
    }

    // The sample with the JSON Patch `ops` applied, as file `name`.
    fs::path modded(const std::string& name, const std::string& ops) const
    {
        // The operations go to NAME.json beside the result, so ours.txt gets ours.txt.json. The
        // patch reads the sample and writes NAME.
        writeFile(path(name + ".json"), ops);
        const ToolRun r = run({"rules", "patch", kSample.string(), path(name + ".json").string(), path(name).string()});
        // EXPECT rather than ASSERT: a failed patch is reported, and the path is returned either
        // way.
        EXPECT_EQ(r.status, 0) << r.err;
        return path(name);
    }

    // Dumps the file as JSON and returns the value at the JSON Pointer serialised again. An attack
    // of 3 comes back as the text "3", and a text value would keep its quotes. at() throws when
    // the pointer names nothing.
    std::string field(const fs::path& file, const std::string& pointer) const
    {
        const ToolRun r = run({"rules", "dump", file.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        return Json::parse(r.out).at(Json::json_pointer(pointer)).dump();
    }

    TempFolder m_folder{"rules-merge"};
};

// Clubmen is unit 3 of the sample, with attack 1 and cost 1.
const char* kOursAttack = R"([{"op": "replace", "path": "/units/2/att", "value": 3}])";
// Sets the same field as kOursAttack to another value, so merging the two is a conflict: base 1,
// ours 3, theirs 2.
const char* kTheirsAttack = R"([{"op": "replace", "path": "/units/2/att", "value": 2}])";
// Changes another field of the same record, so it merges with kOursAttack without conflict.
const char* kTheirsCost = R"([{"op": "replace", "path": "/units/2/cost", "value": 7}])";

} // namespace

// A clean merge prints nothing and exits 0. The diff of the result against the base then shows
// both sides' changes to Clubmen: the attack from ours and the cost from theirs.
TEST_F(MergeTool, ChangesToDifferentFieldsOfOneUnitMergeCleanly)
{
    const fs::path ours = modded("ours.txt", kOursAttack);
    const fs::path theirs = modded("theirs.txt", kTheirsCost);
    const ToolRun r = run({"rules", "merge", kSample.string(), ours.string(), theirs.string(), path("out.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    const ToolRun diff = run({"rules", "diff", kSample.string(), path("out.txt").string()});
    EXPECT_EQ(diff.out, "@UNITS Clubmen.att: 1 -> 3\n@UNITS Clubmen.cost: 1 -> 7\n");
}

// The same conflict is merged three ways into one OUT, which each run overwrites. With no option
// the merge exits 1 and keeps ours; --ours and --theirs settle it with exit 0 and the value of the
// side named. Every message gives OUT, the Clubmen record's line in OUT, the verdict and the three
// values.
TEST_F(MergeTool, ConflictsAreReportedWithTheirLineAndSettledOnRequest)
{
    const fs::path ours = modded("ours.txt", kOursAttack);
    const fs::path theirs = modded("theirs.txt", kTheirsAttack);
    const std::string out = path("out.txt").string();
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* verdict;   // in the message
        const char* attack;    // in OUT
    };
    const std::vector<Case> cases = {
        {{}, 1, "conflict", "3"},
        {{"--ours"}, 0, "conflict, took ours", "3"},
        {{"--theirs"}, 0, "conflict, took theirs", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        std::vector<std::string> args{"rules", "merge", kSample.string(), ours.string(), theirs.string(), out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, c.status);
        // The line is looked up in OUT after the merge, because the message names the merged
        // file's line rather than a line of base, ours or theirs.
        const int line = lineStarting(out, "Clubmen,");
        ASSERT_GT(line, 0);
        EXPECT_EQ(r.err, out + ":" + std::to_string(line) + ": " + c.verdict +
                             ": @UNITS Clubmen.att: base 1, ours 3, theirs 2\n");
        EXPECT_EQ(field(out, "/units/2/att"), c.attack);
    }

    // With --json the conflicts go to standard output as a list. The status is still 1, and taken
    // is null because no side was chosen.
    const ToolRun json = run({"rules", "merge", "--json", kSample.string(), ours.string(), theirs.string(), out});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(Json::parse(json.out), Json::parse(R"([{"path": "/units/2/att", "field": "@UNITS Clubmen.att", "line": )" +
                                                 std::to_string(lineStarting(out, "Clubmen,")) +
                                                 R"(, "base": "1", "ours": "3", "theirs": "2", "taken": null}])"));
    // Ours merged with itself against the base has no conflict, so the merge exits 0 with an empty
    // list.
    const ToolRun clean = run({"rules", "merge", "--json", kSample.string(), ours.string(), ours.string(), out});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "[]\n");
}

// Ours is also given as OUT, as git's driver does with %A. The result must still hold both
// changes, so ours is read in full before it is overwritten.
TEST_F(MergeTool, OutMayBeOurs)
{
    const fs::path ours = modded("ours.txt", kOursAttack);
    const fs::path theirs = modded("theirs.txt", kTheirsCost);
    const ToolRun r = run({"rules", "merge", kSample.string(), ours.string(), theirs.string(), ours.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(ours, "/units/2/att"), "3");
    EXPECT_EQ(field(ours, "/units/2/cost"), "7");
}

// Each of these runs is trouble rather than a conflict: exit 2, a message, and no OUT. The cases
// are too few files, both --ours and --theirs, a missing theirs, broken.txt given as ours, and an
// OUT in a folder that does not exist.
TEST_F(MergeTool, TroubleIsTwoAndWritesNothing)
{
    const fs::path ours = modded("ours.txt", kOursAttack);
    const std::string base = kSample.string();
    const std::string out = path("out.txt").string();
    writeFile(path("broken.txt"), "@UNITS\r\nClubmen, nil, 0, 1.,0, 1a,1d, 1h,1f, 1,0, 1, nil, 000000000000000\r\nx\r\n@COSMIC\r\nzz\r\n");
    const std::vector<std::vector<std::string>> troubles = {
        {"rules", "merge", base, ours.string(), out},                                      // too few
        {"rules", "merge", base, ours.string(), ours.string(), out, "--ours", "--theirs"}, // both sides
        {"rules", "merge", base, ours.string(), path("missing.txt").string(), out},
        {"rules", "merge", base, path("broken.txt").string(), ours.string(), out},
        {"rules", "merge", base, ours.string(), ours.string(), path("no/such/folder/out.txt").string()},
    };
    for (const std::vector<std::string>& args : troubles) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args[4];
        EXPECT_NE(r.err, "");
        // No earlier step writes out, so its absence shows that a refused merge wrote nothing
        // there.
        EXPECT_FALSE(fs::exists(out));
    }
}

// diff exits as the system's diff does: 0 for the same tables, 1 for differences, 2 for trouble,
// in plain and --json form alike. /dev/null reads as an empty rules file, so it differs from the
// sample in either position and equals itself.
TEST_F(MergeTool, DiffExitsZeroOneOrTwoAndTakesDevNullAsAnEmptyFile)
{
    const fs::path ours = modded("ours.txt", kOursAttack);
    const std::string sample = kSample.string();
    struct Case {
        std::string a;
        std::string b;
        fs::path outFile;
        int status;
    };
    const std::vector<Case> cases = {
        {sample, sample, {}, 0},
        {sample, ours.string(), {}, 1},
        {sample, path("missing.txt").string(), {}, 2},
        {sample, ours.string(), "/dev/full", 2},   // differences that were never written
        {"/dev/null", sample, {}, 1},
        {sample, "/dev/null", {}, 1},
        {"/dev/null", "/dev/null", {}, 0},
    };
    // Each case runs in both output forms. With /dev/full as standard output the differences
    // cannot be written, which counts as trouble even though the files do differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " " + c.b + " > " + c.outFile.string());
        const ToolRun r = run({"rules", "diff", c.a, c.b}, c.outFile);
        EXPECT_EQ(r.status, c.status) << r.err;
        const ToolRun json = run({"rules", "diff", "--json", c.a, c.b}, c.outFile);
        EXPECT_EQ(json.status, c.status) << json.err;
    }
    // Against an empty file, advances show as added records with name and number. The units
    // instead show as record 3 renamed to Clubmen.
    const std::vector<std::string> added = linesOf(run({"rules", "diff", "/dev/null", sample}).out);
    EXPECT_NE(std::find(added.begin(), added.end(), "@CIVILIZE +Alphabet (record 2)"), added.end());
    EXPECT_NE(std::find(added.begin(), added.end(), "@UNITS record 3: renamed to Clubmen"), added.end());
}

// --lines prints one line per value as SECTION record.field = value, keyed by record name. Plain
// lists such as attitudes are keyed by index, and a list's record count gets a line of its own.
TEST_F(MergeTool, DumpLinesGivesOneLinePerFieldByName)
{
    const ToolRun r = run({"rules", "dump", "--lines", kSample.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    for (const char* expected : {"@COSMIC roadMultiplier = 3", "@UNITS Clubmen.att = 1", "@UNITS Clubmen.until = Feudalism",
                                 "@UNITS Shieldbearers.preq = Bronze Working", "@ENDWONDER Hanging Gardens = Railroad",
                                 "@CIVILIZE records = 93", "@ORDERS Fortify.key = F", "@ATTITUDES 9 = Devoted"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // As many lines as the dump has values (plus a count per variable list).
    const ToolRun empty = run({"rules", "dump", "--lines", "/dev/null"});
    EXPECT_EQ(empty.status, 0);
    // The empty file's dump has 93 × 7 + 67 × 4 = 651 + 268 = 919 lines fewer than the sample's.
    EXPECT_EQ(linesOf(empty.out).size(), lines.size() - 93 * 7 - 67 * 4);
    // An unreadable file exits 1 here, where merge and diff use 2 for trouble.
    EXPECT_EQ(run({"rules", "dump", "--lines", path("missing.txt").string()}).status, 1);
}

namespace {

// A scratch git repository whose rules.txt merges with the tool's driver and
// shows its changes through the tool's textconv. Git runs in it with no
// configuration from outside.
class GitRepository : public MergeTool {
protected:
    // Builds a repository in the test folder with rules.txt committed on main and its merge and
    // diff attributes routed to the tool. The tests then branch from that commit.
    void SetUp() override
    {
        // std::system returns nonzero when git cannot run, and the test is then skipped rather
        // than failed.
        if (std::system("git --version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "git is not installed";
        fs::create_directories(path("repo"));
        // Only rules.txt is tied to the merge driver and textconv configured below.
        writeFile(path("repo/.gitattributes"), "rules.txt merge=tarvenor diff=tarvenor\n");
        fs::copy_file(kSample, path("repo/rules.txt"));
        ASSERT_EQ(git("init -q -b main"), 0);
        ASSERT_EQ(git("config user.email modder@example.org"), 0);
        ASSERT_EQ(git("config user.name Modder"), 0);
        // Git replaces %O with the common ancestor, %A with the current branch's version and %B
        // with the other branch's. It takes the result from %A and treats a nonzero exit as a
        // conflict, so ours doubles as OUT here. The tool's path is quoted for the shell git
        // starts the driver in.
        ASSERT_EQ(git("config merge.tarvenor.driver '" + kTool + " rules merge %O %A %B %A'"), 0);
        // Git appends the file's path to a textconv command and diffs the output, so changes show
        // up as dump lines.
        ASSERT_EQ(git("config diff.tarvenor.textconv '" + kTool + " rules dump --lines'"), 0);
        ASSERT_EQ(git("add ."), 0);
        ASSERT_EQ(git("commit -q -m base"), 0);
    }

    // Runs git with `args` in the repository; its output goes to m_output.
    int git(const std::string& args)
    {
        // Runs in the repository through the shell with HOME set to the test folder and the system
        // and global configuration turned off, so only the settings made in SetUp apply. 2>&1
        // sends git's error messages into m_output as well.
        const std::string command = "cd '" + path("repo").string() + "' && HOME='" + m_folder.path().string() +
                                    "' GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git " + args + " 2>&1";
        // Cleared first, so m_output holds only the latest command's output.
        m_output.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[4096];
        // Reads until end of file in 4096-byte pieces. fread returns 0 at the end, which ends the
        // loop.
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            m_output.append(buffer, n);
        // pclose gives the shell's wait status. A normal exit yields its exit code, while a
        // signal, like a failed popen, yields -1.
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Commits on `branch` (made from main when new) the sample patched with `ops`.
    void commitOn(const std::string& branch, const std::string& ops, bool newBranch)
    {
        // Switches to branch, creating it from the current commit when newBranch is set. Tests
        // create theirs while on main, so both branches start at the base commit.
        ASSERT_EQ(git(std::string("checkout -q ") + (newBranch ? "-b " : "") + branch), 0) << m_output;
        // The operations file lies in the test folder outside the repository, so commit -a never
        // picks it up.
        writeFile(path("ops.json"), ops);
        const std::string rules = path("repo/rules.txt").string();
        // Patches rules.txt in place, reading and writing the same path.
        ASSERT_EQ(run({"rules", "patch", rules, path("ops.json").string(), rules}).status, 0);
        ASSERT_EQ(git("commit -q -am " + branch), 0) << m_output;
    }

    std::string m_output;
};

} // namespace

// Theirs changes the cost and main then changes the attack. Git hands the three versions to the
// driver, which merges them without conflict. Git then commits the merge, so status shows nothing.
TEST_F(GitRepository, MergeDriverMergesFieldsOfOneUnitCleanly)
{
    commitOn("theirs", kTheirsCost, true);
    commitOn("main", kOursAttack, false);
    EXPECT_EQ(git("merge -q --no-edit theirs"), 0) << m_output;
    EXPECT_EQ(field(path("repo/rules.txt"), "/units/2/att"), "3");
    EXPECT_EQ(field(path("repo/rules.txt"), "/units/2/cost"), "7");
    EXPECT_EQ(git("status --porcelain"), 0);
    EXPECT_EQ(m_output, "");
}

// With conflicting attack values the driver exits 1, and git's merge fails with the driver's
// message. rules.txt stays unmerged (UU) and holds ours, attack 3, as a merge without --ours or
// --theirs keeps.
TEST_F(GitRepository, MergeDriverLeavesAConflictThatGitStatusShows)
{
    commitOn("theirs", kTheirsAttack, true);
    commitOn("main", kOursAttack, false);
    EXPECT_EQ(git("merge -q --no-edit theirs"), 1) << m_output;
    EXPECT_NE(m_output.find("@UNITS Clubmen.att: base 1, ours 3, theirs 2"), std::string::npos) << m_output;
    EXPECT_EQ(git("status --porcelain"), 0);
    EXPECT_EQ(m_output, "UU rules.txt\n");
    EXPECT_EQ(field(path("repo/rules.txt"), "/units/2/att"), "3");
}

// One commit changes two fields. Diffed through the textconv, the only changed dump lines are the
// old and new values of those two fields.
TEST_F(GitRepository, TextconvDiffListsExactlyTheChangedFields)
{
    commitOn("main", R"([{"op": "replace", "path": "/units/2/att", "value": 3},
                         {"op": "replace", "path": "/cosmic/0", "value": 5}])", false);
    ASSERT_EQ(git("diff --no-color -U0 HEAD~1 HEAD"), 0) << m_output;
    std::vector<std::string> changed;
    for (const std::string& line : linesOf(m_output)) {
        // Keeps removed and added dump lines only. Git's --- and +++ header lines do not start
        // with -@ or +@, so they drop out.
        if ((line.rfind("-@", 0) == 0 || line.rfind("+@", 0) == 0))
            changed.push_back(line);
    }
    // The cosmic change comes first because its @COSMIC line comes before the @UNITS lines in the
    // dump.
    EXPECT_EQ(changed, (std::vector<std::string>{"-@COSMIC roadMultiplier = 3", "+@COSMIC roadMultiplier = 5",
                                                 "-@UNITS Clubmen.att = 1", "+@UNITS Clubmen.att = 3"}))
        << m_output;
}
