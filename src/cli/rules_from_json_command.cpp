// tarvenor-tool rules from-json JSON OUT: writes the rules file a dump
// describes ("-": the dump on standard input).
#include "commands.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/rules_writer.h"
#include "runtime/exceptions.h"

#include <exception>
#include <ostream>

namespace cli {

using namespace rules_json;

int runRulesFromJson(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    if (args.size() != 3)
        return printUsageError(err, "rules from-json takes JSON (or -) and OUT");
    return runReportingFailures(err, [&] {
        const rules::RulesDocument doc = rulesFromJson(runtime::namingFile(args[1], [&] { return readJsonFile(args[1]); }));
        runtime::namingFile(args[2], [&] { rules::saveRulesFile(args[2], doc); });
        return kExitOk;
    });
}

} // namespace cli
