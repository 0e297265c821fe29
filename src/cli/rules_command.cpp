// tarvenor-tool rules dump|resave
#include "commands.h"
#include "reporting.h"
#include "rules_json.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <ostream>

namespace cli {

int runRulesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const bool dump = args.size() == 2 && args[0] == "dump";
    const bool resave = args.size() == 3 && args[0] == "resave";
    if (!dump && !resave)
        return printUsageError(err, "wrong use of 'rules'");
    return runReportingFailures(err, [&] {
        const rules::RulesDocument doc = rules::loadRulesFile(args[1], rules::RulesDocument{});
        if (dump)
            out << rulesToJson(doc) << '\n';
        else
            rules::saveRulesFile(args[2], doc);
        return kExitOk;
    });
}

} // namespace cli
