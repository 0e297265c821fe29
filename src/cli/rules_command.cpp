// tarvenor-tool rules dump|resave, and the dispatch to the other rules commands
#include "command_line.h"
#include "commands.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/field_labels.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"

#include <ostream>

namespace cli {

using namespace rules_json;

// "/dev/null" gives an empty document without reading anything, so a diff against an added or
// deleted file works. A named file is read through namingFile so that its failures name it. "-"
// reads standard input up to kLargestRulesFile.
rules::RulesDocument loadRules(const std::string& path)
{
    if (path == "/dev/null")
        return rules::RulesDocument{};
    if (path != "-")
        return runtime::namingFile(path, [&] { return rules::loadRulesFile(path, rules::RulesDocument{}); });
    return rules::readRulesFileText(inputName(path), readInput(path, rules::kLargestRulesFile), rules::RulesDocument{});
}

// "-" writes the rules text to `out`; any other path goes through saveFile, which gets `err`.
void saveRules(const std::string& path, const rules::RulesDocument& doc, std::ostream& out, std::ostream& err)
{
    if (path == "-")
        out << rules::rulesText(doc);
    else
        saveFile(path, err, [&] { return rules::saveRulesFile(path, doc); });
}

// args[0] is the subcommand, because run has already removed the group. Most subcommands get the
// full args, their own name included; export-csv and import-csv share runRulesCsv, which tells
// them apart by args[0].
int runRulesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "check") return runRulesCheck(args, out, err);
    if (command == "diff") return runRulesDiff(args, out, err);
    if (command == "patch") return runRulesPatch(args, out, err);
    if (command == "from-json") return runRulesFromJson(args, out, err);
    if (command == "merge") return runRulesMerge(args, out, err);
    if (command == "techtree") return runTechTreeCommand(args, out, err);
    if (command == "export-csv" || command == "import-csv") return runRulesCsv(args, out, err);
    if (command == "refs") return runRulesRefs(args, out, err);
    if (command == "dump") {
        // Exactly one operand, plus an optional --lines.
        const Arguments a = commandArguments(args, {{"--lines"}}, 1, 1, "rules dump takes one FILE and an optional --lines");
        return runReportingFailures(err, [&] {
            const rules::RulesDocument doc = loadRules(a.operands[0]);
            if (a.has("--lines")) {
                // git's textconv runs it on /dev/null's stand-in for an added file too
                for (const std::string& line : rules::fieldLines(doc))
                    out << latin1ToUtf8(line) << '\n';
            } else {
                // Without --lines, the output is the compact JSON dump from rulesToJson on one
                // line.
                out << rulesToJson(doc) << '\n';
            }
            return kExitOk;
        });
    }
    if (command == "resave") {
        const Arguments a = commandArguments(args, {}, 2, 2, "rules resave takes IN and OUT");
        return runReportingFailures(err, [&] {
            // IN is loaded completely before OUT is written; an OUT of "-" sends the text to
            // `out`.
            saveRules(a.operands[1], loadRules(a.operands[0]), out, err);
            return kExitOk;
        });
    }
    // The UsageError reaches run in main.cpp, which gives exit status 2 with the hint 'help
    // rules'.
    throw UsageError(command.empty() ? "rules needs a command" : "unknown rules command '" + command + "'");
}

} // namespace cli
