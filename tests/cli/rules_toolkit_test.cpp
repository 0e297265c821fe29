// The modder's toolkit, run as the separate program scripts call: from-json
// and patch give back the writer's bytes, diff names what changed, bad input is
// refused with its JSON path and writes nothing, and `rules check` reports in
// the compilers' form with the exit statuses of a linter.
#include "support/temp_folder.h"
#include "support/tool_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace testsupport;

namespace {

// Every test compares against this sample or files derived from it.
const fs::path kSample = fs::path(TRE_SAMPLES_DIR) / "rules.txt";
// A JSON Patch for the sample. The diff test shows it equals rules diff --json of the sample and
// the patched sample, test operations included.
const fs::path kMod = fs::path(TRE_SAMPLES_DIR) / "mod" / "stronger-bronze-age.json";

// An argument of the tool: a text, or a path as the system writes it.
struct Argument {
    // The three converting constructors are not explicit, so one braced list can mix literals,
    // std::strings and fs::paths.
    Argument(const char* text) : value(text) {}
    Argument(std::string text) : value(std::move(text)) {}
    Argument(const fs::path& path) : value(path.string()) {}
    std::string value;
};

class Toolkit : public ::testing::Test {
protected:
    fs::path path(const std::string& name) const { return m_folder / name; }

    // Runs the tool; `stdinFile` feeds standard input.
    ToolRun run(std::initializer_list<Argument> args, const fs::path& stdinFile = {}) const
    {
        // Converts every Argument to its text in order and runs the tool in the test folder.
        std::vector<std::string> texts;
        for (const Argument& a : args)
            texts.push_back(a.value);
        return runTool(m_folder.path(), texts, stdinFile);
    }

    // Tests edit this JSON and write it back with from-json to make files with planted values.
    Json dump(const fs::path& file) const
    {
        const ToolRun r = run({"rules", "dump", file});
        EXPECT_EQ(r.status, 0) << r.err;
        return Json::parse(r.out);
    }

    // Resaves file into resaved.txt and returns the bytes, which are what from-json and patch must
    // reproduce. Every call overwrites the same resaved.txt.
    std::string resaved(const fs::path& file) const
    {
        const fs::path out = path("resaved.txt");
        const ToolRun r = run({"rules", "resave", file, out});
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(out);
    }

    TempFolder m_folder{"rules-toolkit"};
};

// The rules files of the fuzzer's corpus (not its .gitattributes).
std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    // Names starting with "." are skipped, and every other entry is taken in the order the
    // directory gives.
    for (const auto& entry : fs::directory_iterator(TRE_FUZZ_CORPUS_DIR))
        if (!entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    return files;
}

std::vector<fs::path> roundTripFiles()
{
    // The sample first, then each corpus file.
    std::vector<fs::path> files{kSample};
    for (const fs::path& file : corpusFiles())
        files.push_back(file);
    return files;
}

} // namespace

// Each file is dumped to JSON and rebuilt from that JSON through standard input. The result must
// be the same bytes as resaving the file directly, so the dump drops nothing the writer keeps.
TEST_F(Toolkit, DumpThroughFromJsonGivesTheBytesOfResave)
{
    for (const fs::path& file : roundTripFiles()) {
        SCOPED_TRACE(file.string());
        const ToolRun dumped = run({"rules", "dump", file});
        ASSERT_EQ(dumped.status, 0) << dumped.err;
        writeFile(path("dump.json"), dumped.out);
        // Removed first, so a from-json that writes nothing cannot pass on the previous file's
        // output.
        fs::remove(path("from-json.txt"));
        const ToolRun r = run({"rules", "from-json", "-", path("from-json.txt")}, path("dump.json"));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        EXPECT_EQ(readFile(path("from-json.txt")), resaved(file));
    }
}

TEST_F(Toolkit, UnknownAdvanceCodesAreInTheDumpAndComeBack)
{
    std::string text = readFile(kSample);
    // "Pioneers," and five blanks make 14 characters, so offset 14 is its until field, nil, which
    // becomes a code the game lacks. The second replace swaps those five letters for Qrs.
    const size_t pioneers = text.find("Pioneers,     nil,");
    ASSERT_NE(pioneers, std::string::npos);
    text.replace(pioneers + 14, 3, "Xyzzy");   // until: a code the game lacks
    writeFile(path("a.txt"), text);
    text.replace(pioneers + 14, 5, "Qrs");
    writeFile(path("b.txt"), text);

    const Json a = dump(path("a.txt"));
    // The unknown code is dumped as number 100 and listed under unknownCodes with its text. b's
    // dump must still differ, because that text differs.
    EXPECT_EQ(a["units"][0]["until"], 100);
    EXPECT_EQ(a["unknownCodes"], Json::parse(R"({"100":"Xyzzy"})"));
    EXPECT_NE(a, dump(path("b.txt"))) << "two files that differ only in an unknown code dump differently";

    // Back from JSON, the unknown code returns as its text and gives the resaved bytes. The text
    // diff names both codes by their text.
    writeFile(path("a.json"), a.dump());
    ASSERT_EQ(run({"rules", "from-json", path("a.json"), path("out.txt")}).status, 0);
    EXPECT_EQ(readFile(path("out.txt")), resaved(path("a.txt")));
    const ToolRun diff = run({"rules", "diff", path("a.txt"), path("b.txt")});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out, "@UNITS Pioneers.until: Xyzzy -> Qrs\n");
}

// Patching the sample with the mod gives a file whose diff lists seven changes in file order. A
// renamed unit gets its rename line, and later lines use the new name.
TEST_F(Toolkit, DiffNamesTheChangesAndPatchAppliesThem)
{
    // The sample mod applied to the sample ...
    const ToolRun patched = run({"rules", "patch", kSample, kMod, path("modded.txt")});
    ASSERT_EQ(patched.status, 0) << patched.err;

    const ToolRun diff = run({"rules", "diff", kSample, path("modded.txt")});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out, "@CIVILIZE Gunpowder.aiValue: 6 -> 8\n"
                        "@CIVILIZE Gunpowder.preq2: Iro -> Mas\n"
                        "@UNITS Clubmen: renamed to Spearmen\n"
                        "@UNITS Spearmen.att: 1 -> 2\n"
                        "@UNITS Slingers.move: 1 -> 2\n"
                        "@UNITS Iron Legion.def: 2 -> 3\n"
                        "@UNITS Iron Legion.cost: 4 -> 5\n");

    // ... and the JSON diff of the two, applied to the sample, gives the bytes of resave.
    const ToolRun jsonDiff = run({"rules", "diff", "--json", kSample, path("modded.txt")});
    // The mod itself equals the JSON diff of the sample and its patched form, test operations
    // included. Applying that diff to the sample gives the same bytes as resaving modded.txt.
    EXPECT_EQ(jsonDiff.status, 1);
    EXPECT_EQ(Json::parse(jsonDiff.out), Json::parse(readFile(kMod)));
    writeFile(path("mod.json"), jsonDiff.out);
    ASSERT_EQ(run({"rules", "patch", kSample, path("mod.json"), path("again.txt")}).status, 0);
    EXPECT_EQ(readFile(path("again.txt")), resaved(path("modded.txt")));

    // Files that hold the same tables: nothing printed, exit 0, an empty patch.
    const ToolRun same = run({"rules", "diff", path("modded.txt"), path("again.txt")});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(run({"rules", "diff", "--json", path("modded.txt"), path("again.txt")}).out, "[]\n");
}

// Corpus files may lengthen or shorten lists. Only diff status 0 or 1 is accepted, since 2 is
// trouble, and the patch must rebuild each file exactly.
TEST_F(Toolkit, DiffAndPatchCarryListChangesBetweenFiles)
{
    // Every corpus file against the sample: the JSON diff turns one into the other.
    for (const fs::path& file : corpusFiles()) {
        SCOPED_TRACE(file.string());
        const ToolRun jsonDiff = run({"rules", "diff", "--json", kSample, file});
        ASSERT_LE(jsonDiff.status, 1) << jsonDiff.err;
        writeFile(path("mod.json"), jsonDiff.out);
        const ToolRun r = run({"rules", "patch", kSample, path("mod.json"), path("out.txt")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(path("out.txt")), resaved(file));
    }
    // Advances removed from the end and added show by name and record number.
    Json less = dump(kSample);
    // The sample has 93 advances, index 0 to 92. This drops the last one, record 93, and renames
    // record 92. The diff names each record by its name in the first file, and the reverse diff
    // reports an addition instead of a removal.
    less["advances"].erase(92);
    less["advances"][91]["name"] = "Star Lore";
    writeFile(path("less.json"), less.dump());
    ASSERT_EQ(run({"rules", "from-json", path("less.json"), path("less.txt")}).status, 0);
    EXPECT_EQ(run({"rules", "diff", kSample, path("less.txt")}).out,
              "@CIVILIZE User Def Tech B: renamed to Star Lore\n@CIVILIZE -User Def Tech C (record 93)\n");
    EXPECT_EQ(run({"rules", "diff", path("less.txt"), kSample}).out,
              "@CIVILIZE Star Lore: renamed to User Def Tech B\n@CIVILIZE +User Def Tech C (record 93)\n");
}

// Each case edits a copy of the sample's dump to break one rule and writes it out. from-json must
// then exit 1 with a message holding the offending JSON Pointer, and write no out.txt.
TEST_F(Toolkit, JsonThatDoesNotFitIsRefusedWithItsPathAndNothingIsWritten)
{
    const Json sample = dump(kSample);
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string message;
    };
    // 2147483648 is one past the largest 32-bit signed integer, and -2147483649 is one below the
    // smallest. A 24-character title overflows a field of 23. Codes in unknownCodes are numbered
    // from 100 up, and a text that would read back as another code is refused, whether it is a
    // reference or an unknown code.
    const Case cases[] = {
        {"wrong type", [](Json& j) { j["units"][3]["att"] = "3"; }, "/units/3/att: expected an integer"},
        {"not a boolean", [](Json& j) { j["leaders"][0]["isMale"] = 1; }, "/leaders/0/isMale: expected true or false"},
        {"fixed list too short", [](Json& j) { j["units"].erase(53); }, "/units: expected a list of 54"},
        {"title pair too long", [](Json& j) { j["leaders"][2]["titles"][1].push_back(""); },
         "/leaders/2/titles/1: expected a list of 2"},
        {"missing key", [](Json& j) { j["terrain"][4].erase("food"); }, "/terrain/4/food: missing"},
        {"missing section", [](Json& j) { j.erase("orders"); }, "/orders: missing"},
        {"unknown key", [](Json& j) { j["units"][0]["speed"] = 3; }, "/units/0/speed: unknown key"},
        {"number beyond 32 bits", [](Json& j) { j["cosmic"][2] = 2147483648LL; },
         "/cosmic/2: 2147483648 is beyond 32 bits"},
        {"number below 32 bits", [](Json& j) { j["cosmic"][2] = -2147483649LL; },
         "/cosmic/2: -2147483649 is beyond 32 bits"},
        {"fraction", [](Json& j) { j["cosmic"][2] = 1.5; }, "/cosmic/2: expected an integer"},
        {"text longer than its field", [](Json& j) { j["governments"][1]["maleTitle"] = std::string(24, 'x'); },
         "/governments/1/maleTitle: the text is 24 characters long; the field holds 23"},
        {"key of two letters", [](Json& j) { j["orders"][1]["key"] = "Sx"; }, "/orders/1/key: the text is 2"},
        {"comma in a name", [](Json& j) { j["units"][5]["name"] = "Horse, Scouts"; },
         "/units/5/name: the text holds a comma"},
        {"carriage return in a name", [](Json& j) { j["caravan"][0] = "Hi\rdes"; }, "/caravan/0: the text holds a CR"},
        {"line feed in a name", [](Json& j) { j["units"][5]["name"] = "Horse\nScouts"; },
         "/units/5/name: the text holds a line feed"},
        {"line feed ending a title", [](Json& j) { j["leaders"][1]["titles"][2][1] = "Sky Lady\n"; },
         "/leaders/1/titles/2/1: the text holds a line feed"},
        {"reference by a code that reads back as another", [](Json& j) { j["units"][0]["preq"] = "Bronze"; },
         "/units/0/preq: 'Bronze' reads back as the advance code 'Bro'"},
        {"reference by a code with a blank", [](Json& j) { j["units"][0]["preq"] = " Xyz"; },
         "/units/0/preq: an advance code cannot be empty or start or end with a blank"},
        {"character above U+00FF", [](Json& j) { j["attitudes"][0] = "F\u0101rious"; },
         "/attitudes/0: the text holds a character above U+00FF"},
        {"reference without a code", [](Json& j) { j["units"][0]["preq"] = 100; },
         "/units/0/preq: 100 is no advance reference"},
        {"reference beyond the table", [](Json& j) { j["wonderExpiry"][3] = 96; },
         "/wonderExpiry/3: 96 is no advance reference"},
        {"unknown code that is a known one", [](Json& j) { j["unknownCodes"]["100"] = "Bronze"; },
         "/unknownCodes/100: 'Bronze' reads back as the advance code 'Bro'"},
        {"unknown code numbered below 100", [](Json& j) { j["unknownCodes"]["99"] = "Xyz"; },
         "/unknownCodes/99: an unknown code's number is 100 to"},
        {"advance list beyond its capacity", [](Json& j) {
             // Eight copies of the first advance make 93 + 8 = 101 records, one past 100.
             for (int i = 0; i < 8; ++i)
                 j["advances"].push_back(j["advances"][0]);
         },
         "/advances: more than 100 records"},
        {"not an object", [](Json& j) { j = Json::array(); }, "the document: expected an object"},
    };
    // Every case starts from a fresh copy of the sample dump, so only one fault is present at a
    // time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = sample;
        c.change(j);
        writeFile(path("bad.json"), j.dump());
        const ToolRun r = run({"rules", "from-json", path("bad.json"), path("out.txt")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path("out.txt")));
    }
    // JSON nested deeper than any dump is refused as it is read, before
    // anything walks it.
    for (const std::size_t depth : {17u, 100000u}) {
        SCOPED_TRACE(depth);
        // 17 is one level past the 16 the message names. 100000 levels checks that depth far
        // beyond the limit gets the same message.
        writeFile(path("deep.json"), std::string(depth, '[') + std::string(depth, ']'));
        const ToolRun r = run({"rules", "from-json", path("deep.json"), path("out.txt")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("deep.json: the JSON nests lists and objects more than 16 deep"), std::string::npos) << r.err;
    }
    // A number the JSON library cannot hold: our message, with the JSON path.
    Json marked = sample;
    // A distinct marker is written through the library and then swapped for 1e400 in the text,
    // since a double cannot hold 1e400 and the library cannot write it.
    marked["cosmic"][1] = 987654321;
    std::string huge = marked.dump();
    huge.replace(huge.find("987654321"), 9, "1e400");
    writeFile(path("huge.json"), huge);
    const ToolRun hugeRun = run({"rules", "from-json", path("huge.json"), path("out.txt")});
    EXPECT_EQ(hugeRun.status, 1);
    // The whole message is checked: program prefix, file, the pointer to the value, and the number
    // as written.
    EXPECT_EQ(hugeRun.err, "tarvenor-tool: " + path("huge.json").string() + ": /cosmic/1: the number 1e400 is out of range\n");
    EXPECT_FALSE(fs::exists(path("out.txt")));

    // JSON cut off inside a list and read from standard input, which the message calls standard
    // input.
    writeFile(path("broken.json"), "{\"cosmic\": [");
    const ToolRun broken = run({"rules", "from-json", "-", path("out.txt")}, path("broken.json"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("standard input: not valid JSON"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(path("out.txt")));
}

// Each case is a patch that fails to apply, or whose result fails the same checks as from-json.
// The message names the operation by its index, op and path. out.txt is never written, even when
// earlier operations applied, as operation 0 does in the first case.
TEST_F(Toolkit, PatchThatDoesNotApplyOrFitWritesNothing)
{
    struct Case {
        const char* what;
        std::string patch;
        std::string message;
    };
    // units has 54 records, index 0 to 53, so /units/60 does not exist. advances has 93, so index
    // 93 cannot be removed and 94 is past the insertion point. /advances/95 is reported as
    // @CIVILIZE 96 because records count from 1.
    const Case cases[] = {
        {"path that does not exist", R"([{"op":"replace","path":"/units/0/att","value":2},)"
                                     R"({"op":"replace","path":"/units/60/att","value":2}])",
         R"(/1 ("replace" "/units/60/att"): )"},
        {"failed test", R"([{"op":"test","path":"/cosmic/0","value":99}])", R"(/0 ("test" "/cosmic/0"): )"},
        {"not a patch", R"({"op":"remove","path":"/units"})", "expected a JSON Patch"},
        {"result that does not fit", R"([{"op":"remove","path":"/units/3"}])",
         "the patched dump does not fit: /units: expected a list of 54"},
        {"wrong type in the result", R"([{"op":"replace","path":"/units/3/att","value":"x"}])",
         "/units/3/att: expected an integer"},
        {"number beyond what JSON numbers hold", R"([{"op":"test","path":"/cosmic/0","value":3},)"
                                                  R"({"op":"replace","path":"/units/3/att","value":1e400}])",
         "tarvenor-tool: " + path("patch.json").string() + ": /1/value: the number 1e400 is out of range\n"},
        // A parent that is a number or a text holds no members (RFC 6902).
        {"add under a number", R"([{"op":"add","path":"/units/2/att/0","value":5}])",
         R"(/0 ("add" "/units/2/att/0"): /units/2/att is a number, which holds no members)"},
        {"add under a text", R"([{"op":"add","path":"/units/2/name/foo","value":5}])",
         R"(/0 ("add" "/units/2/name/foo"): /units/2/name is a text, which holds no members)"},
        {"remove under a number", R"([{"op":"remove","path":"/cosmic/3/0"}])",
         R"(/0 ("remove" "/cosmic/3/0"): /cosmic/3 is a number, which holds no members)"},
        {"copy under a text", R"([{"op":"copy","from":"/cosmic/1","path":"/caravan/0/x"}])",
         R"(/0 ("copy" "/caravan/0/x"): /caravan/0 is a text, which holds no members)"},
        {"move into itself", R"([{"op":"move","from":"/units/2","path":"/units/2/x"}])",
         "a value cannot be moved into itself"},
        {"element beyond the list", R"([{"op":"remove","path":"/advances/93"}])",
         R"(/0 ("remove" "/advances/93"): /advances/93 does not exist: the list has 93 elements)"},
        {"insertion beyond the list's end", R"([{"op":"add","path":"/advances/94","value":{}}])",
         "/advances/94 does not exist: the list has 93 elements"},
        {"index with a leading zero", R"([{"op":"replace","path":"/units/02/att","value":2}])",
         "'02' is no index of a list"},
        {"unknown operation", R"([{"op":"merge","path":"/units/2/att","value":2}])", "unknown operation \"merge\""},
        {"replace without a value", R"([{"op":"replace","path":"/units/2/att"}])", "the operation has no \"value\""},
        // Values nested deeper than a dump can be are refused before they are
        // compared or copied.
        {"test of a value nested 100,000 deep",
         R"([{"op":"test","path":"/cosmic/0","value":)" + std::string(100000, '[') + std::string(100000, ']') + "}]",
         "the JSON nests lists and objects more than 16 deep"},
        {"add of a value nested 200,000 deep",
         R"([{"op":"add","path":"/units/0/x","value":)" + std::string(200000, '[') + std::string(200000, ']') + "}]",
         "the JSON nests lists and objects more than 16 deep"},
        {"number beyond a double", R"([{"op":"replace","path":"/cosmic/0","value":1e4294967296}])",
         "patch.json: /0/value: the number 1e4294967296 is out of range"},
        // A test names the field as the diff does, with the base's value.
        {"test of another value", R"([{"op":"test","path":"/units/2/att","value":3},)"
                                  R"({"op":"replace","path":"/units/2/att","value":4}])",
         R"(/0 ("test" "/units/2/att"): @UNITS Clubmen.att is 1 here, the patch expects 3)"},
        {"test of a record that is not there", R"([{"op":"test","path":"/advances/95","value":{}}])",
         "@CIVILIZE 96 does not exist here"},
    };
    // Each case overwrites patch.json, so the messages that name it expect that path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("patch.json"), c.patch);
        const ToolRun r = run({"rules", "patch", kSample, path("patch.json"), path("out.txt")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path("out.txt")));
    }
}

TEST_F(Toolkit, CheckReportsLikeACompilerWithTheExitStatusOfALinter)
{
    // Clean: the sample as shipped, so that a new user's first check shows only what they changed.
    const ToolRun cleanRun = run({"rules", "check", kSample});
    EXPECT_EQ(cleanRun.status, 0);
    EXPECT_EQ(cleanRun.out + cleanRun.err, "");
    EXPECT_EQ(run({"rules", "check", "--json", kSample}).out, "[]\n");
    const Json clean = dump(kSample);

    // Warnings only: exit 0, one line each.
    Json longName = clean;
    longName["units"][3]["name"] = "Shield Bearers";
    writeFile(path("long-name.json"), longName.dump());
    ASSERT_EQ(run({"rules", "from-json", path("long-name.json"), path("long-name.txt")}).status, 0);
    const ToolRun warnings = run({"rules", "check", path("long-name.txt")});
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.out, path("long-name.txt").string()
                                + ":347: warning: @UNITS, Shield Bearers: name 'Shield Bearers' is 14 characters "
                                  "long; the field holds 13\n");

    // An error: exit 1; --json gives the same finding as an object.
    Json faulty = clean;
    // Index 2 is Clubmen. Its prerequisite becomes unknown code 100 with the text Xyz, which is an
    // error, so check exits 1. In JSON, recordNumber counts from 1, so index 2 is record 3.
    faulty["units"][2]["preq"] = 100;
    faulty["unknownCodes"]["100"] = "Xyz";
    writeFile(path("faulty.json"), faulty.dump());
    ASSERT_EQ(run({"rules", "from-json", path("faulty.json"), path("faulty.txt")}).status, 0);
    const ToolRun errors = run({"rules", "check", path("faulty.txt")});
    EXPECT_EQ(errors.status, 1);
    EXPECT_EQ(errors.out, path("faulty.txt").string() +
                              ":346: error: @UNITS, Clubmen: prerequisite 'Xyz' is no advance code the game knows\n");
    const ToolRun asJson = run({"rules", "check", path("faulty.txt"), "--json"});
    EXPECT_EQ(asJson.status, 1);
    EXPECT_EQ(Json::parse(asJson.out), Json::parse(R"([{"line":346,"severity":"error","section":"@UNITS",)"
                                                   R"("record":"Clubmen","recordNumber":3,"message":)"
                                                   R"("@UNITS, Clubmen: prerequisite 'Xyz' is no advance code )"
                                                   R"(the game knows","path":"/units/2/preq"}])"));

    // Faults planted in the clean file's text, one case each: numbers read
    // leniently, and prerequisites that can never be had. Each finding's
    // JSON Pointer names its field in `rules dump`.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;  // a line's text and what replaces it
        std::string out;    // the findings, "LINE: warning: MESSAGE" each
        std::vector<std::string> paths;
    };
    const std::string cleanText = readFile(kSample);
    // 1O is read as 1, O5 as 0 and 3x as 3, each with a warning. Making Guerrilla Warfare unused
    // also leaves Espionage, which needs it, out of reach, and the units needing either are named.
    const Case cases[] = {
        {"an improvement's cost with a letter O for a zero",
         {{"Market Square,            7,", "Market Square,            1O,"}},
         "187: warning: @IMPROVE, Market Square: cost '1O' is not a number; read as 1\n", {"/improvements/5/cost"}},
        {"an advance's AI value starting with a letter",
         {{"Espionage,          3,-1,", "Espionage,          O5,-1,"}},
         "100: warning: @CIVILIZE, Espionage: AI value 0 is outside 1 to 8\n"
         "100: warning: @CIVILIZE, Espionage: AI value 'O5' is not a number; read as 0\n",
         {"/advances/27/aiValue", "/advances/27/aiValue"}},
        {"a unit's attack without digits, and its move without its letter",
         {{"Clubmen,      Feu, 0, 1.,0,  1a,", "Clubmen,      Feu, 0, 10,0,  xa,"}},
         "346: warning: @UNITS, Clubmen: move '10' has no letter after its number; read as 1\n"
         "346: warning: @UNITS, Clubmen: attack 'xa' is not a number; read as 0\n",
         {"/units/2/move", "/units/2/att"}},
        {"a cosmic value",
         {{"3       ; Road movement multiplier", "3x      ; Road movement multiplier"}},
         "21: warning: @COSMIC, roadMultiplier: '3x' is not a number; read as 3\n", {"/cosmic/0"}},
        {"an advance that is not used, and one that needs it",
         {{"Guerrilla Warfare,  3,-2,  Cmn, Tac,", "Guerrilla Warfare,  3,-2,  Cmn, no,"},
          {"Espionage,          3,-1,  Dem, Tac,", "Espionage,          3,-1,  Dem, Gue,"}},
         "100: warning: @CIVILIZE, Espionage: prerequisite 2 'Gue' (Guerrilla Warfare) can never be had: it is not "
         "used\n"
         "362: warning: @UNITS, Partisans: prerequisite 'Gue' (Guerrilla Warfare) can never be had: it is not used\n"
         "390: warning: @UNITS, Secret Agent: prerequisite 'Esp' (Espionage) can never be had: it needs an advance "
         "that is not used\n",
         {"/advances/27/preq2", "/units/18/preq", "/units/46/preq"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = cleanText;
        // Each edit replaces the first occurrence of its before-text in the sample. The ASSERT
        // stops the case if the sample no longer holds that text.
        for (const auto& [before, after] : c.edits) {
            const std::size_t at = text.find(before);
            ASSERT_NE(at, std::string::npos) << before;
            text.replace(at, before.size(), after);
        }
        writeFile(path("planted.txt"), text);
        const ToolRun r = run({"rules", "check", path("planted.txt")});
        // All planted faults are warnings, so check still exits 0.
        EXPECT_EQ(r.status, 0) << r.err;
        std::string expected;
        // Prefixes each LINE: entry of out with the file path and a colon. Every entry ends in a
        // line feed, which marks where it ends.
        for (std::size_t from = 0; from < c.out.size();) {
            const std::size_t end = c.out.find('\n', from) + 1;
            expected += path("planted.txt").string() + ":" + c.out.substr(from, end - from);
            from = end;
        }
        EXPECT_EQ(r.out, expected);
        // --json lists the findings in the same order, one pointer each. A field with two
        // findings, like the AI value read as 0 and then outside 1 to 8, appears twice.
        const Json findings = Json::parse(run({"rules", "check", "--json", path("planted.txt")}).out);
        std::vector<std::string> paths;
        for (const Json& f : findings)
            paths.push_back(f["path"].get<std::string>());
        EXPECT_EQ(paths, c.paths);
    }

    // Trouble: an unreadable file exits 1 with a message, wrong usage 2.
    const ToolRun missing = run({"rules", "check", path("missing.txt")});
    // A missing file exits 1. No file, --json twice or a second file is wrong usage, which exits
    // 2.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("tarvenor-tool: "), std::string::npos);
    EXPECT_EQ(run({"rules", "check"}).status, 2);
    EXPECT_EQ(run({"rules", "check", kSample, "--json", "--json"}).status, 2);
    EXPECT_EQ(run({"rules", "check", kSample, kSample}).status, 2);
}

TEST_F(Toolkit, WrongUsageAndUnreadableFilesGiveTheirStatus)
{
    // Too few files is wrong usage, exit 2, for every command. An unreadable input exits 1 for
    // patch and from-json, but 2 for diff, whose 1 means the files differ.
    EXPECT_EQ(run({"rules", "diff", kSample}).status, 2);
    EXPECT_EQ(run({"rules", "diff", kSample, path("missing.txt")}).status, 2);
    EXPECT_EQ(run({"rules", "patch", kSample, kMod}).status, 2);
    EXPECT_EQ(run({"rules", "from-json", "-"}).status, 2);
    EXPECT_EQ(run({"rules", "patch", path("missing.txt"), kMod, path("out.txt")}).status, 1);
    EXPECT_EQ(run({"rules", "from-json", path("missing.json"), path("out.txt")}).status, 1);
    EXPECT_FALSE(fs::exists(path("out.txt")));
}

// A patch made by diff tests each value it replaces, so that carried onto a
// file that changed the same field it stops and names the field; --force
// applies it all the same and says what it overwrote.
TEST_F(Toolkit, PatchRefusesAFileThatHoldsOtherValuesUnlessForced)
{
    Json other = dump(kSample);
    other["units"][2]["att"] = 3;
    writeFile(path("other.json"), other.dump());
    ASSERT_EQ(run({"rules", "from-json", path("other.json"), path("other.txt")}).status, 0);

    // Operation /6 of the mod tests Clubmen's attack for 1, which other.txt changed to 3. The
    // patch stops there, naming the field and both values and pointing to --force.
    const ToolRun refused = run({"rules", "patch", path("other.txt"), kMod, path("out.txt")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvenor-tool: " + kMod.string() +
                               R"(: /6 ("test" "/units/2/att"): @UNITS Clubmen.att is 3 here, the patch expects 1)"
                               " (--force applies the patch all the same)\n");
    EXPECT_FALSE(fs::exists(path("out.txt")));

    // --force, here after the files: the patch's values win, with a warning for each.
    const ToolRun forced = run({"rules", "patch", path("other.txt"), kMod, path("out.txt"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.err, "tarvenor-tool: warning: " + kMod.string() +
                              R"(: /6 ("test" "/units/2/att"): @UNITS Clubmen.att is 3 here, the patch expects 1;)"
                              " applied all the same\n");
    const Json result = dump(path("out.txt"));
    // The mod's attack of 2 replaces other.txt's 3, and Clubmen is renamed as it is on the sample.
    EXPECT_EQ(result["units"][2]["att"], 2);
    EXPECT_EQ(result["units"][2]["name"], "Spearmen");

    // A reference is named by its code on both sides.
    Json preq = dump(kSample);
    // Advance index 1 becomes Clubmen's prerequisite while the test expects 0. The message shows
    // both as codes, with 0 as nil.
    preq["units"][2]["preq"] = 1;
    writeFile(path("preq.json"), preq.dump());
    ASSERT_EQ(run({"rules", "from-json", path("preq.json"), path("preq.txt")}).status, 0);
    writeFile(path("mod.json"), R"([{"op":"test","path":"/units/2/preq","value":0}])");
    const ToolRun reference = run({"rules", "patch", path("preq.txt"), path("mod.json"), path("out2.txt")});
    EXPECT_EQ(reference.status, 1);
    EXPECT_NE(reference.err.find("@UNITS Clubmen.preq is AFl here, the patch expects nil"), std::string::npos)
        << reference.err;
}

// Codes the game lacks are named in a patch by their text, never by the
// number the dump gives them, which another file gives to another code.
TEST_F(Toolkit, PatchesNameCodesTheGameLacksByTheirText)
{
    const Json sample = dump(kSample);
    auto save = [&](Json json, const std::string& name) {
        writeFile(path(name + ".json"), json.dump());
        const ToolRun r = run({"rules", "from-json", path(name + ".json"), path(name + ".txt")});
        EXPECT_EQ(r.status, 0) << r.err;
        return path(name + ".txt");
    };
    Json modded = sample;
    // Both files use code number 100 for different texts on different units: Xyz for Pioneers in
    // one, Abc for unit 5 in the other.
    modded["units"][0]["until"] = 100;
    modded["unknownCodes"]["100"] = "Xyz";
    Json other = sample;
    other["units"][5]["until"] = 100;
    other["unknownCodes"]["100"] = "Abc";
    const fs::path moddedFile = save(modded, "modded");
    const fs::path otherFile = save(other, "other");

    const ToolRun diff = run({"rules", "diff", "--json", kSample, moddedFile});
    EXPECT_EQ(diff.status, 1);
    // The diff tests the old value by number, 0, but gives the new one as the text Xyz. The patch
    // therefore does not depend on the number its source file gave that code.
    EXPECT_EQ(Json::parse(diff.out), Json::parse(R"([{"op":"test","path":"/units/0/until","value":0},)"
                                                 R"({"op":"replace","path":"/units/0/until","value":"Xyz"}])"));
    writeFile(path("mod.json"), diff.out);

    // On the other file, number 100 already means Abc. The patch adds Xyz as its own code and
    // leaves Abc on its unit, so the diff shows only the Pioneers change.
    const ToolRun patched = run({"rules", "patch", otherFile, path("mod.json"), path("out.txt")});
    ASSERT_EQ(patched.status, 0) << patched.err;
    // The other file's own code stays where it was; the mod's comes beside it.
    EXPECT_EQ(run({"rules", "diff", otherFile, path("out.txt")}).out, "@UNITS Pioneers.until: nil -> Xyz\n");

    // Applied to the file it was made from, it changes nothing more.
    writeFile(path("again.json"), R"([{"op":"test","path":"/units/0/until","value":"Xyz"}])");
    EXPECT_EQ(run({"rules", "patch", moddedFile, path("again.json"), path("same.txt")}).status, 0);
    EXPECT_EQ(readFile(path("same.txt")), readFile(moddedFile));
}

// A patch of many operations applies every one of them, in order. (How long
// it takes is for a benchmark, not for this test.)
TEST_F(Toolkit, ALongPatchAppliesEveryOperationInOrder)
{
    // Cycles 25000 times over the 54 units, each time a test of the cost last set and then a
    // replace, 50000 operations in all. cost tracks each unit's expected value, so an operation
    // skipped or run out of order fails a later test or the final check. Unit 0 is last set at k =
    // 24948 and ends at cost 948.
    const Json sample = dump(kSample);
    Json patch = Json::array();
    std::vector<Json> cost;
    for (const Json& unit : sample["units"])
        cost.push_back(unit["cost"]);
    for (int k = 0; k < 25000; ++k) {
        const std::string field = "/units/" + std::to_string(k % 54) + "/cost";
        // The first pass over each unit tests the sample's own cost.
        patch.push_back({{"op", "test"}, {"path", field}, {"value", cost[std::size_t(k % 54)]}});
        patch.push_back({{"op", "replace"}, {"path", field}, {"value", k % 1000}});
        cost[std::size_t(k % 54)] = k % 1000;
    }
    writeFile(path("long.json"), patch.dump());
    const ToolRun r = run({"rules", "patch", kSample, path("long.json"), path("out.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json result = dump(path("out.txt"));
    for (std::size_t i = 0; i < 54; ++i)
        EXPECT_EQ(result["units"][i]["cost"], cost[i]) << "unit " << i;
}

// "-" is standard input for a file that is read and standard output for one
// that is written, in every command.
TEST_F(Toolkit, DashIsStandardInputAndOutput)
{
    // Each case feeds a file to standard input, or an empty file when none is given. Its standard
    // output must match exactly what the same command gives on files.
    const std::string picture = std::string(TRE_SAMPLES_DIR) + "/units.gif";
    const std::string sampleDump = run({"rules", "dump", kSample}).out;
    writeFile(path("dump.json"), sampleDump);
    writeFile(path("mod.json"), readFile(kMod));
    writeFile(path("empty"), "");
    // The comma operator runs the patch and then reads the file it wrote; only that text is kept.
    const std::string modded = (run({"rules", "patch", kSample, kMod, path("modded.txt")}), readFile(path("modded.txt")));
    struct Case {
        std::vector<std::string> args;
        fs::path input;
        std::string output;   // what standard output holds; empty: just that it succeeds with output
    };
    // The diff case reads the sample from standard input against itself, so the output expected is
    // empty.
    const Case cases[] = {
        {{"rules", "dump", "-"}, kSample, sampleDump},
        {{"rules", "resave", "-", "-"}, kSample, readFile(kSample)},
        {{"rules", "resave", kSample.string(), "-"}, {}, readFile(kSample)},
        {{"rules", "from-json", "-", "-"}, path("dump.json"), readFile(kSample)},
        {{"rules", "patch", "-", kMod.string(), "-"}, kSample, modded},
        {{"rules", "patch", kSample.string(), "-", "-"}, path("mod.json"), modded},
        {{"rules", "diff", kSample.string(), "-"}, kSample, ""},
        {{"gif", "info", "-"}, picture, run({"gif", "info", picture}).out},
        {{"gif", "pixels", "-"}, picture, run({"gif", "pixels", picture}).out},
        {{"gif", "resave", "-", "-"}, picture, readFile(picture)},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += " " + a;
        SCOPED_TRACE("tarvenor-tool" + joined);
        std::vector<std::string> args = c.args;
        const ToolRun r = runTool(m_folder.path(), args, c.input.empty() ? path("empty") : c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // On failure only the two sizes are printed, not the contents.
        EXPECT_TRUE(r.out == c.output) << r.out.size() << " bytes instead of " << c.output.size();
    }
    // check names standard input as compilers do.
    std::string longName = readFile(kSample);
    // "Shieldbearers," is 14 characters, and the replacement is one longer. The name becomes
    // Shield Bearers, one character past its field.
    longName.replace(longName.find("Shieldbearers,"), 14, "Shield Bearers,");
    writeFile(path("long-name.txt"), longName);
    const ToolRun check = run({"rules", "check", "-"}, path("long-name.txt"));
    EXPECT_EQ(check.status, 0);
    // Findings from standard input name the file <stdin>, as compilers do.
    EXPECT_EQ(check.out.rfind("<stdin>:347: warning: @UNITS, Shield Bearers: ", 0), 0u) << check.out;
}

#ifdef TRE_TECHTREE
TEST_F(Toolkit, TechTreeGoesToStandardOutputInTheFormatAskedFor)
{
    // dot goes from standard input to standard output, and the output starts with digraph.
    const ToolRun dot = run({"rules", "techtree", "--format", "dot", "-", "-"}, kSample);
    EXPECT_EQ(dot.status, 0) << dot.err;
    EXPECT_EQ(dot.out.rfind("digraph", 0), 0u) << dot.out.substr(0, 80);
    // --format=svg as one argument after the files works like the separate form.
    const ToolRun svg = run({"rules", "techtree", kSample, "-", "--format=svg"});
    EXPECT_EQ(svg.status, 0) << svg.err;
    EXPECT_NE(svg.out.find("<svg"), std::string::npos) << svg.out.substr(0, 80);
    // --format wins over the name's extension.
    ASSERT_EQ(run({"rules", "techtree", kSample, path("tree.svg"), "--format", "dot"}).status, 0);
    // The file is named .svg but holds dot text.
    EXPECT_EQ(readFile(path("tree.svg")).rfind("digraph", 0), 0u);
}
#endif

// Options may stand anywhere among the files, and "--" ends them, so that a
// file whose name starts with "-" can be named.
TEST_F(Toolkit, OptionsStandAnywhereAndDashDashEndsThem)
{
    // --json before or after the file gives the same output, and a file named after -- still
    // counts as a file.
    const std::string asJson = run({"rules", "check", "--json", kSample}).out;
    EXPECT_EQ(run({"rules", "check", kSample, "--json"}).out, asJson);
    EXPECT_EQ(Json::parse(asJson).size(), Json::parse(run({"rules", "check", "--json", "--", kSample}).out).size());
    // After "--", "--json" is a file's name: a file that is not there (1), not wrong usage (2).
    const ToolRun file = run({"rules", "check", "--", "--json"});
    EXPECT_EQ(file.status, 1) << file.err;
    // Without --, --json alone leaves no file, which is wrong usage.
    EXPECT_EQ(run({"rules", "check", "--json"}).status, 2);
    EXPECT_EQ(run({"rules", "diff", "--json", kSample, kSample}).out, "[]\n");
    // In diff the option may stand between the two files.
    EXPECT_EQ(run({"rules", "diff", kSample, "--json", kSample}).out, "[]\n");
}
