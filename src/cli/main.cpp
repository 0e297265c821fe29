// tarvenor-tool: the rules reader and writer and the GIF codec from the
// command line, for modders' scripts and for our own tests.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"

#include "runtime/file_io.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace {

// One usage entry: group is the first command word ("rules", "gif", "icons"), command is the
// second, and text is the block that usageText concatenates when the entry matches its filter.
struct CommandUsage {
    std::string_view group;
    std::string_view command;
    std::string_view text;   // its lines of the usage
};

// Every command with its usage lines, in the order the usage lists them.
constexpr CommandUsage kCommands[] = {
    {"rules", "dump",
     "  tarvenor-tool rules dump FILE          print the rules file as JSON\n"
     "  tarvenor-tool rules dump --lines FILE  print one line per field: @UNITS Clubmen.att = 1\n"},
    {"rules", "resave",
     "  tarvenor-tool rules resave IN OUT      read IN and write it again as OUT\n"},
    {"rules", "check",
     "  tarvenor-tool rules check FILE [--json]\n"
     "                                         report what would make the game or editor misbehave\n"},
    {"rules", "diff",
     "  tarvenor-tool rules diff A B [--json]  the changes from A to B (--json: a JSON Patch that\n"
     "                                         tests each value before it replaces or removes it)\n"},
    {"rules", "patch",
     "  tarvenor-tool rules patch IN PATCH OUT [--force]\n"
     "                                         apply a JSON Patch to the dump of IN, write OUT\n"
     "                                         (--force: apply it where its tests fail, with a warning)\n"},
    {"rules", "merge",
     "  tarvenor-tool rules merge BASE OURS THEIRS OUT [--json] [--ours|--theirs]\n"
     "                                         merge the changes from BASE to OURS and to THEIRS field\n"
     "                                         by field; a conflict keeps ours (--theirs: theirs)\n"},
    {"rules", "from-json",
     "  tarvenor-tool rules from-json JSON OUT\n"
     "                                         write the rules file a dump describes\n"},
    {"rules", "techtree",
     "  tarvenor-tool rules techtree FILE OUT [--with-units] [--format svg|dot]\n"
     "                                         draw the advances as a tree: SVG for OUT.svg,\n"
     "                                         Graphviz source for OUT.dot (--format for other\n"
     "                                         names and for -); --with-units lists the units\n"
     "                                         and improvements each advance allows\n"},
    {"rules", "export-csv",
     "  tarvenor-tool rules export-csv FILE SECTION OUT.csv\n"
     "                                         write a list section as a spreadsheet\n"},
    {"rules", "import-csv",
     "  tarvenor-tool rules import-csv FILE SECTION IN.csv OUT\n"
     "                                         replace the section by the spreadsheet's rows, write OUT\n"
     "                                         (SECTION: advances, improvements, units, terrain,\n"
     "                                         governments, leaders, caravan, orders, difficulty,\n"
     "                                         attitudes)\n"},
    {"rules", "refs",
     "  tarvenor-tool rules refs FILE ADVANCE [--json]\n"
     "                                         every field that refers to the advance (a code or name)\n"},
    {"gif", "info",
     "  tarvenor-tool gif info FILE            print the GIF file's structure as JSON, with colour\n"
     "                                         tables, transparency, delays, loop count and comments\n"},
    {"gif", "pixels",
     "  tarvenor-tool gif pixels FILE [N]      write image N's colour indices (default 1)\n"},
    {"gif", "resave",
     "  tarvenor-tool gif resave IN OUT        read IN and write it again as OUT (warns of the\n"
     "                                         extension blocks it drops)\n"},
    {"icons", "export",
     "  tarvenor-tool icons export SHEET.GIF DIR [--rules FILE] [--force]\n"
     "                                         write the 54 unit icons as unit-01.png .. unit-54.png\n"
     "                                         (with --rules, named after the units: 01-NAME.png;\n"
     "                                         --force replaces icon files that exist)\n"},
    {"icons", "import",
     "  tarvenor-tool icons import SHEET.GIF DIR OUT.GIF [--nearest] [--ignore-others]\n"
     "                                         put the icons found in DIR into their cells, write OUT\n"
     "                                         (--nearest: colours the table cannot hold take the nearest;\n"
     "                                         --ignore-others: other files in DIR are no failure)\n"},
};

// Added only to the full usage, when usageText is asked for no group; a group's or a command's
// help leaves it out.
constexpr std::string_view kGeneralUsage =
    "  tarvenor-tool help [COMMAND [SUBCOMMAND]]\n"
    "                                         show this text, or one command's (also COMMAND --help)\n"
    "  tarvenor-tool --version                show the version\n"
    "A FILE, IN, JSON, PATCH or SHEET.GIF of - is standard input, an OUT or OUT.GIF of - standard\n"
    "output. Options may stand before, after or among the other arguments; -- ends them.\n"
    "Exit status: 0 success, 1 failure (message on standard error), 2 wrong usage;\n"
    "check: 1 when it found errors; diff: 1 when the files differ, 2 on trouble;\n"
    "merge: 1 when conflicts remain, 2 on trouble; refs: 1 when nothing refers to the advance,\n"
    "2 on trouble. /dev/null stands for an empty rules file.\n";

// The groups are exactly those named in kCommands, so run accepts "rules", "gif" and "icons" and
// nothing else.
bool isGroup(std::string_view name)
{
    return std::any_of(std::begin(kCommands), std::end(kCommands),
                       [name](const CommandUsage& c) { return c.group == name; });
}

// The words of a command line that name the command: those before any
// option, "help" and "--" left out.
std::vector<std::string> commandWords(const std::vector<std::string>& args)
{
    // Example: ["help", "rules", "patch"] gives ["rules", "patch"], and ["rules", "--json",
    // "patch", "--help"] gives the same; a value that follows an option, such as "svg" after
    // "--format", is kept as a word.
    std::vector<std::string> words;
    for (const std::string& arg : args) {
        // Words after "--" are operands, not command words, so they are never taken as a group or
        // command to explain.
        if (arg == "--")
            break;
        if (!arg.starts_with("-") && arg != "help")
            words.push_back(arg);
    }
    return words;
}

// Help for `tarvenor-tool help rules patch`, `rules patch --help` and the like.
int printHelp(const std::vector<std::string>& words)
{
    // Only the first two words count; any further words are ignored.
    const std::string group = words.empty() ? std::string() : words[0];
    const std::string command = words.size() > 1 ? words[1] : std::string();
    // An unknown group is a usage error (exit 2). No words at all means an empty group, which
    // gives the full usage with kGeneralUsage.
    if (!group.empty() && !isGroup(group))
        return cli::printUsageError(std::cerr, "no command '" + group + "'", "");
    // Example: ["rules", "patch"] selects only the patch entry, and ["gif"] with no command
    // selects every gif entry.
    std::string text = cli::usageText(group, command);
    if (text.empty())   // a group's unknown command: the group's usage
        text = cli::usageText(group);
    // Help that was asked for goes to standard output with exit status 0, unlike the usage errors,
    // which go to standard error.
    std::cout << text;
    return cli::kExitOk;
}

// Takes the arguments without the program name. The checks run in order: a lone --version, then
// any request for help, then no arguments, then the group.
int run(std::vector<std::string> args)
{
    // --version counts only as the sole argument; "--version rules" falls through to the later
    // checks.
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "tarvenor-tool " << TRE_VERSION << '\n';
        return cli::kExitOk;
    }
    // Help is looked at before the group is checked, so "help" works with no group, and so does
    // "--help" wherever asksForHelp finds it.
    if (cli::asksForHelp(args) || (!args.empty() && args[0] == "help"))
        return printHelp(commandWords(args));
    // A bare "tarvenor-tool" is wrong usage with exit status 2, not a request for help.
    if (args.empty())
        return cli::printUsageError(std::cerr, "a command is needed", "");
    // A copy, because the erase below removes args[0].
    const std::string group = args[0];
    if (!isGroup(group))
        return cli::printUsageError(std::cerr, "unknown command '" + group + "'", "");
    // With the group removed, each group runner finds its subcommand in args[0]; runRulesCommand
    // dispatches on it.
    args.erase(args.begin());
    // A UsageError thrown by a group runner, such as an unknown subcommand or a wrong operand
    // count, becomes exit status 2 with a hint to 'tarvenor-tool help GROUP'.
    try {
        if (group == "rules")
            return cli::runRulesCommand(args, std::cout, std::cerr);
        if (group == "gif")
            return cli::runGifCommand(args, std::cout, std::cerr);
        // Only "icons" can reach this line, because isGroup admitted only the groups in kCommands.
        return cli::runIconsCommand(args, std::cout, std::cerr);
    } catch (const cli::UsageError& e) {
        return cli::printUsageError(std::cerr, e.what(), group);
    }
}

} // namespace

// An empty group or command matches everything. Example: ("", "") gives every entry plus
// kGeneralUsage, ("gif", "") gives the three gif entries, and ("rules", "nope") gives "".
std::string cli::usageText(std::string_view group, std::string_view command)
{
    std::string text;
    for (const CommandUsage& c : kCommands) {
        if ((group.empty() || c.group == group) && (command.empty() || c.command == command))
            text += c.text;
    }
    // An empty result means nothing matched, and it is returned without the "Usage:" header so
    // that printHelp can detect it and fall back to the group's usage.
    if (text.empty())
        return text;
    if (group.empty())
        text += kGeneralUsage;
    return "Usage:\n" + text;
}

int main(int argc, char** argv)
{
    runtime::removeTemporaryFileOnInterrupt();
    // argv + 1 skips the program name.
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    // Returning through finishStandardOutput turns a success whose output could not be written
    // into status 1.
    return cli::finishStandardOutput(status);
}
