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

const fs::path kSample = fs::path(TRE_SAMPLES_DIR) / "rules.txt";
const fs::path kMod = fs::path(TRE_SAMPLES_DIR) / "mod" / "stronger-bronze-age.json";

// An argument of the tool: a text, or a path as the system writes it.
struct Argument {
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
        std::vector<std::string> texts;
        for (const Argument& a : args)
            texts.push_back(a.value);
        return runTool(m_folder.path(), texts, stdinFile);
    }

    Json dump(const fs::path& file) const
    {
        const ToolRun r = run({"rules", "dump", file});
        EXPECT_EQ(r.status, 0) << r.err;
        return Json::parse(r.out);
    }

    std::string resaved(const fs::path& file) const
    {
        const fs::path out = path("resaved.txt");
        const ToolRun r = run({"rules", "resave", file, out});
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(out);
    }

    TempFolder m_folder{"rules-toolkit"};
};

std::vector<fs::path> roundTripFiles()
{
    std::vector<fs::path> files{kSample};
    for (const auto& entry : fs::directory_iterator(TRE_FUZZ_CORPUS_DIR))
        files.push_back(entry.path());
    return files;
}

} // namespace

TEST_F(Toolkit, DumpThroughFromJsonGivesTheBytesOfResave)
{
    for (const fs::path& file : roundTripFiles()) {
        SCOPED_TRACE(file.string());
        const ToolRun dumped = run({"rules", "dump", file});
        ASSERT_EQ(dumped.status, 0) << dumped.err;
        writeFile(path("dump.json"), dumped.out);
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
    const size_t pioneers = text.find("Pioneers,     nil,");
    ASSERT_NE(pioneers, std::string::npos);
    text.replace(pioneers + 14, 3, "Xyzzy");   // until: a code the game lacks
    writeFile(path("a.txt"), text);
    text.replace(pioneers + 14, 5, "Qrs");
    writeFile(path("b.txt"), text);

    const Json a = dump(path("a.txt"));
    EXPECT_EQ(a["units"][0]["until"], 100);
    EXPECT_EQ(a["unknownCodes"], Json::parse(R"({"100":"Xyzzy"})"));
    EXPECT_NE(a, dump(path("b.txt"))) << "two files that differ only in an unknown code dump differently";

    writeFile(path("a.json"), a.dump());
    ASSERT_EQ(run({"rules", "from-json", path("a.json"), path("out.txt")}).status, 0);
    EXPECT_EQ(readFile(path("out.txt")), resaved(path("a.txt")));
    const ToolRun diff = run({"rules", "diff", path("a.txt"), path("b.txt")});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out, "@UNITS Pioneers.until: Xyzzy -> Qrs\n");
}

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

TEST_F(Toolkit, DiffAndPatchCarryListChangesBetweenFiles)
{
    // Every corpus file against the sample: the JSON diff turns one into the other.
    for (const auto& entry : fs::directory_iterator(TRE_FUZZ_CORPUS_DIR)) {
        SCOPED_TRACE(entry.path().string());
        const ToolRun jsonDiff = run({"rules", "diff", "--json", kSample, entry.path()});
        ASSERT_LE(jsonDiff.status, 1) << jsonDiff.err;
        writeFile(path("mod.json"), jsonDiff.out);
        const ToolRun r = run({"rules", "patch", kSample, path("mod.json"), path("out.txt")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(path("out.txt")), resaved(entry.path()));
    }
    // Advances removed from the end and added show by name and record number.
    Json less = dump(kSample);
    less["advances"].erase(92);
    less["advances"][91]["name"] = "Star Lore";
    writeFile(path("less.json"), less.dump());
    ASSERT_EQ(run({"rules", "from-json", path("less.json"), path("less.txt")}).status, 0);
    EXPECT_EQ(run({"rules", "diff", kSample, path("less.txt")}).out,
              "@CIVILIZE User Def Tech B: renamed to Star Lore\n@CIVILIZE -User Def Tech C (record 93)\n");
    EXPECT_EQ(run({"rules", "diff", path("less.txt"), kSample}).out,
              "@CIVILIZE Star Lore: renamed to User Def Tech B\n@CIVILIZE +User Def Tech C (record 93)\n");
}

TEST_F(Toolkit, JsonThatDoesNotFitIsRefusedWithItsPathAndNothingIsWritten)
{
    const Json sample = dump(kSample);
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string message;
    };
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
             for (int i = 0; i < 8; ++i)
                 j["advances"].push_back(j["advances"][0]);
         },
         "/advances: more than 100 records"},
        {"not an object", [](Json& j) { j = Json::array(); }, "the document: expected an object"},
    };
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
    writeFile(path("broken.json"), "{\"cosmic\": [");
    const ToolRun broken = run({"rules", "from-json", "-", path("out.txt")}, path("broken.json"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("standard input: not valid JSON"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(path("out.txt")));
}

TEST_F(Toolkit, PatchThatDoesNotApplyOrFitWritesNothing)
{
    struct Case {
        const char* what;
        std::string patch;
        std::string message;
    };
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
    };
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
    std::string text = readFile(kSample);
    // Clean: the sample with its long unit names cut to the field's 13 characters.
    const Json sample = dump(kSample);
    Json clean = sample;
    for (Json& unit : clean["units"])
        unit["name"] = unit["name"].get<std::string>().substr(0, 13);
    writeFile(path("clean.json"), clean.dump());
    ASSERT_EQ(run({"rules", "from-json", path("clean.json"), path("clean.txt")}).status, 0);
    const ToolRun cleanRun = run({"rules", "check", path("clean.txt")});
    EXPECT_EQ(cleanRun.status, 0);
    EXPECT_EQ(cleanRun.out + cleanRun.err, "");
    EXPECT_EQ(run({"rules", "check", "--json", path("clean.txt")}).out, "[]\n");

    // Warnings only: exit 0, one line each.
    const ToolRun warnings = run({"rules", "check", kSample});
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.out.substr(0, warnings.out.find('\n') + 1),
              kSample.string() + ":347: warning: @UNITS, Shield Bearers: name 'Shield Bearers' is 14 characters "
                                 "long; the field holds 13\n");

    // An error: exit 1; --json gives the same finding as an object.
    Json faulty = clean;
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
    const std::string cleanText = readFile(path("clean.txt"));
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
        for (const auto& [before, after] : c.edits) {
            const std::size_t at = text.find(before);
            ASSERT_NE(at, std::string::npos) << before;
            text.replace(at, before.size(), after);
        }
        writeFile(path("planted.txt"), text);
        const ToolRun r = run({"rules", "check", path("planted.txt")});
        EXPECT_EQ(r.status, 0) << r.err;
        std::string expected;
        for (std::size_t from = 0; from < c.out.size();) {
            const std::size_t end = c.out.find('\n', from) + 1;
            expected += path("planted.txt").string() + ":" + c.out.substr(from, end - from);
            from = end;
        }
        EXPECT_EQ(r.out, expected);
        const Json findings = Json::parse(run({"rules", "check", "--json", path("planted.txt")}).out);
        std::vector<std::string> paths;
        for (const Json& f : findings)
            paths.push_back(f["path"].get<std::string>());
        EXPECT_EQ(paths, c.paths);
    }

    // Trouble: an unreadable file exits 1 with a message, wrong usage 2.
    const ToolRun missing = run({"rules", "check", path("missing.txt")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("tarvenor-tool: "), std::string::npos);
    EXPECT_EQ(run({"rules", "check"}).status, 2);
    EXPECT_EQ(run({"rules", "check", kSample, "--json", "--json"}).status, 2);
    EXPECT_EQ(run({"rules", "check", kSample, kSample}).status, 2);
}

TEST_F(Toolkit, WrongUsageAndUnreadableFilesGiveTheirStatus)
{
    EXPECT_EQ(run({"rules", "diff", kSample}).status, 2);
    EXPECT_EQ(run({"rules", "diff", kSample, path("missing.txt")}).status, 2);
    EXPECT_EQ(run({"rules", "patch", kSample, kMod}).status, 2);
    EXPECT_EQ(run({"rules", "from-json", "-"}).status, 2);
    EXPECT_EQ(run({"rules", "patch", path("missing.txt"), kMod, path("out.txt")}).status, 1);
    EXPECT_EQ(run({"rules", "from-json", path("missing.json"), path("out.txt")}).status, 1);
    EXPECT_FALSE(fs::exists(path("out.txt")));
}
