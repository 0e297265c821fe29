// tarvenor-tool rules dump|resave, and the dispatch to the other rules commands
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

bool splitJsonFlag(const std::vector<std::string>& args, std::vector<std::string>& rest, bool& json)
{
    json = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--json")
            rest.push_back(args[i]);
        else if (json)
            return false;
        else
            json = true;
    }
    return true;
}

rules::RulesDocument loadRulesArgument(const std::string& path)
{
    if (path == "/dev/null")
        return rules::RulesDocument{};
    return runtime::namingFile(path, [&] { return rules::loadRulesFile(path, rules::RulesDocument{}); });
}

int runRulesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "check") return runRulesCheck(args, out, err);
    if (command == "diff") return runRulesDiff(args, out, err);
    if (command == "patch") return runRulesPatch(args, out, err);
    if (command == "from-json") return runRulesFromJson(args, out, err);
    if (command == "merge") return runRulesMerge(args, out, err);
    if (command == "techtree") return runTechTreeCommand(args, err);
    if (command == "export-csv" || command == "import-csv") return runRulesCsv(args, out, err);
    if (command == "refs") return runRulesRefs(args, out, err);
    const bool dumpLines = args.size() == 3 && args[0] == "dump" && args[1] == "--lines";
    const bool dump = args.size() == 2 && args[0] == "dump";
    const bool resave = args.size() == 3 && args[0] == "resave";
    if (!dump && !dumpLines && !resave)
        return printUsageError(err, "wrong use of 'rules'");
    return runReportingFailures(err, [&] {
        if (dumpLines) {
            // git's textconv runs it on /dev/null's stand-in for an added file too
            for (const std::string& line : rules::fieldLines(loadRulesArgument(args[2])))
                out << latin1ToUtf8(line) << '\n';
            return kExitOk;
        }
        const rules::RulesDocument doc =
            runtime::namingFile(args[1], [&] { return rules::loadRulesFile(args[1], rules::RulesDocument{}); });
        if (dump)
            out << rulesToJson(doc) << '\n';
        else
            runtime::namingFile(args[2], [&] { rules::saveRulesFile(args[2], doc); });
        return kExitOk;
    });
}

} // namespace cli
