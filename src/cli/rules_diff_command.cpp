// tarvenor-tool rules diff A B [--json]: what changes between two rules
// files, as changes to named records or as a JSON Patch between their dumps.
// Exit status as diff's: 0 the same tables, 1 different, 2 trouble (a
// file that cannot be read, or output that cannot be written).
#include "command_line.h"
#include "commands.h"
#include "reporting.h"
#include "rules/rules_diff.h"
#include "rules_json/rules_json.h"

#include "rules/rules_reader.h"
#include "rules/rules_schema.h"

#include <exception>
#include <ostream>

namespace cli {

using namespace rules_json;

int runRulesDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments arguments = commandArguments(args, {{"--json"}}, 2, 2, "rules diff takes A, B and an optional --json");
    checkStandardInputReadOnce(arguments.operands);
    // A file that cannot be read is trouble (2), as for diff; 1 means "different".
    rules::RulesDocument a;
    rules::RulesDocument b;
    if (runReportingFailures(err, [&] {
            a = loadRules(arguments.operands[0]);
            b = loadRules(arguments.operands[1]);
            return kExitOk;
        }) != kExitOk)
        return kExitUsage;
    rules::schema::canonicalizeUnknownCodes(a);
    rules::schema::canonicalizeUnknownCodes(b);
    if (arguments.has("--json")) {
        out << rulesJsonPatch(a, b).dump(2) << '\n';
    } else {
        for (const std::string& line : rules::describeDifferences(a, b))
            out << latin1ToUtf8(line) << '\n';
    }
    // Differences that could not be written are trouble, not "different":
    // git takes a failed external diff for a difference otherwise.
    if (!out.flush())
        return kExitUsage;
    return rulesToJsonValue(a) == rulesToJsonValue(b) ? kExitOk : kExitFailure;
}

} // namespace cli
