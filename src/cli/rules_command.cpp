// tarvenor-tool rules dump|resave
#include "commands.h"
#include "rules_json.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <exception>
#include <ostream>

namespace cli {

int runRulesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty() && args[0] == "techtree")
        return runTechTreeCommand(args, err);
    const bool dump = args.size() == 2 && args[0] == "dump";
    const bool resave = args.size() == 3 && args[0] == "resave";
    if (!dump && !resave) {
        err << "tarvenor-tool: wrong use of 'rules'\n" << usageText();
        return kExitUsage;
    }
    try {
        const rules::RulesDocument doc = rules::loadRulesFile(args[1], rules::RulesDocument{});
        if (dump)
            out << rulesToJson(doc) << '\n';
        else
            rules::saveRulesFile(args[2], doc);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace cli
