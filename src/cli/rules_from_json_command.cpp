// tarvenor-tool rules from-json JSON OUT: writes the rules file a dump
// describes ("-": the dump on standard input).
#include "commands.h"
#include "rules_json.h"

#include "rules/rules_writer.h"

#include <exception>
#include <ostream>

namespace cli {

int runRulesFromJson(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    if (args.size() != 3) {
        err << "tarvenor-tool: rules from-json takes JSON (or -) and OUT\n" << usageText();
        return kExitUsage;
    }
    try {
        const rules::RulesDocument doc = rulesFromJson(readJsonFile(args[1]));
        rules::saveRulesFile(args[2], doc);
    } catch (const std::exception& e) {
        err << "tarvenor-tool: " << e.what() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace cli
