// tarvenor-tool as the shell and the manual show it: the bash completion
// script, tried in a real bash, and the man page help2man makes from --help.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Both paths come from the TRE_SOURCE_DIR and TRE_BIN_DIR macros, which the build has to define;
// the first is the completion script under test, the second the built tool.
const std::string kCompletion = std::string(TRE_SOURCE_DIR) + "/packaging/bash-completion/tarvenor-tool";
const std::string kTool = std::string(TRE_BIN_DIR) + "/tarvenor-tool";

// Single quotes for the shell.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What `command` prints on standard output; `status` gets its exit status.
std::string output(const std::string& command, int& status)
{
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If popen fails, status is left untouched, so callers preset it to -1 to make the failure
    // show in their checks.
    if (!pipe)
        return text;
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on a read error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // pclose gives a wait status, so 0 means the shell exited with code 0.
    status = ::pclose(pipe);
    return text;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    // getline splits at each newline; a final newline adds no extra entry, but empty lines stay.
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace

TEST(ShellIntegration, BashCompletesCommandsOptionsAndFilesOfTheRightKind)
{
    TempFolder folder("completion");
    for (const char* name : {"mod.json", "rules.txt", "units.gif", "OLD.GIF", "tree.svg", "notes.md"})
        std::ofstream(folder / name) << "";
    // The directory is expected in every file-completion case, alongside whichever files match the
    // kind.
    fs::create_directory(folder / "icons");

    struct Case {
        std::vector<std::string> words;   // the command line up to the word being completed
        // Must be in sorted order, because the real offers are sorted before comparing; uppercase
        // sorts first, so "OLD.GIF" comes before "icons".
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {{""}, {"gif", "help", "icons", "rules"}},
        {{"-"}, {"--help", "--version"}},
        {{"rules", "p"}, {"patch"}},
        {{"rules", "m"}, {"merge"}},
        {{"rules", "merge", "rules.txt", "--th"}, {"--theirs"}},
        {{"rules", "dump", "--l"}, {"--lines"}},
        {{"rules", "patch", "--"}, {"--force", "--help"}},
        {{"rules", "check", "rules.txt", "--"}, {"--help", "--json"}},
        {{"rules", "techtree", "--format", ""}, {"dot", "svg"}},
        {{"rules", "dump", ""}, {"icons", "rules.txt"}},
        {{"rules", "patch", "rules.txt", ""}, {"icons", "mod.json"}},
        {{"rules", "patch", "--force", "rules.txt", "mod.json", ""}, {"icons", "rules.txt"}},
        {{"rules", "techtree", "--format", "dot", "rules.txt", ""}, {"icons", "tree.svg"}},
        {{"gif", "info", ""}, {"OLD.GIF", "icons", "units.gif"}},
        {{"icons", "export", "units.gif", ""}, {"icons"}},
        {{"icons", "export", "--rules", ""}, {"icons", "rules.txt"}},
        {{"help", "g"}, {"gif"}},
    };
    for (const Case& c : cases) {
        std::string words = "tarvenor-tool";
        for (const std::string& w : c.words)
            words += " " + quoted(w);
        SCOPED_TRACE(words);
        // COMP_CWORD equals the number of given words because COMP_WORDS[0] is the tool name, so
        // the last given word is the one being completed. The function is called the way complete
        // -F calls it: command, current word, previous word.
        const std::string script = "cd " + quoted(folder.path().string()) + " && source " + quoted(kCompletion) +
                                   " && COMP_WORDS=(" + words + ") && COMP_CWORD=" + std::to_string(c.words.size()) +
                                   " && _tarvenor_tool tarvenor-tool \"${COMP_WORDS[COMP_CWORD]}\""
                                   " \"${COMP_WORDS[COMP_CWORD-1]}\" && printf '%s\\n' \"${COMPREPLY[@]}\"";
        int status = -1;
        // --norc and --noprofile keep the user's startup files from adding or changing
        // completions.
        std::vector<std::string> offered = lines(output("bash --norc --noprofile -c " + quoted(script), status));
        // With an empty COMPREPLY, printf still prints its format once and yields one empty line,
        // which is dropped here.
        offered.erase(std::remove(offered.begin(), offered.end(), ""), offered.end());
        EXPECT_EQ(status, 0);
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, c.offered);
    }

    // The script registers the function for the tool's name, and the shell's
    // own compgen finds the function's offers through it.
    int status = -1;
    const std::string registered =
        output("bash --norc --noprofile -c " + quoted("source " + quoted(kCompletion) + " && complete -p tarvenor-tool"),
               status);
    EXPECT_EQ(status, 0);
    // Compared as exact text, so any other complete options would fail the check.
    EXPECT_EQ(registered, "complete -F _tarvenor_tool tarvenor-tool\n");
    const std::string viaCompgen = output(
        "bash --norc --noprofile -c " +
            quoted("source " + quoted(kCompletion) +
                   " && compgen -F _tarvenor_tool -- ic 2>/dev/null"),
        status);
    // stderr is discarded so only the offers on standard output are compared.
    EXPECT_EQ(viaCompgen, "icons\n");
}

// The man page is made from --help at package time; it must list every
// command that --help lists, and its version is the tool's.
TEST(ShellIntegration, ManPageListsEveryCommand)
{
    int status = -1;
    // command -v prints nothing when help2man is absent, which skips the test instead of failing
    // it.
    if (output("command -v help2man", status).empty())
        GTEST_SKIP() << "help2man is not installed (scripts/install-deps.sh --package)";
    // --no-discard-stderr keeps help text written to stderr, and --include merges the extra
    // sections from the .h2m file.
    const std::string page = output("help2man --no-info --no-discard-stderr --include " +
                                        quoted(std::string(TRE_SOURCE_DIR) + "/packaging/tarvenor-tool.h2m") + " " +
                                        quoted(kTool),
                                    status);
    ASSERT_EQ(status, 0);
    const std::string version = output(quoted(kTool) + " --version", status);
    // The text after the first space, minus the last character. For "abc 9\n" the space is at
    // index 3, so substr(4, 6 - 3 - 2) gives "9".
    EXPECT_NE(page.find(version.substr(version.find(' ') + 1, version.size() - version.find(' ') - 2)),
              std::string::npos);
    // man pages escape hyphens as \-, so each written hyphen is matched as "\\-" here and in the
    // tool name below.
    const char* commands[] = {"rules dump", "rules resave", "rules check", "rules diff", "rules patch", "rules merge",
                              "rules from\\-json", "rules techtree", "gif info", "gif pixels", "gif resave",
                              "icons export", "icons import", "help"};
    for (const char* command : commands)
        EXPECT_NE(page.find(std::string("tarvenor\\-tool ") + command), std::string::npos) << command;
    EXPECT_NE(page.find("\\-\\-version"), std::string::npos);
}
