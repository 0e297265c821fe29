// tarvenor-tool rules patch IN PATCH.json OUT: applies a JSON Patch (RFC 6902)
// to the dump of IN and writes the result as OUT. A patch that does not apply,
// or leaves JSON that does not fit the dump's schema, writes nothing.
#include "commands.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"

#include <stdexcept>
#include <ostream>

namespace cli {

using namespace rules_json;

int runRulesPatch(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    if (args.size() != 4)
        return printUsageError(err, "rules patch takes IN, PATCH.json and OUT");
    return runReportingFailures(err, [&] {
        const rules::RulesDocument base =
            runtime::namingFile(args[1], [&] { return rules::loadRulesFile(args[1], rules::RulesDocument{}); });
        const Json patch = runtime::namingFile(args[2], [&] { return readJsonFile(args[2]); });
        const Json patched = applyJsonPatch(rulesToJsonValue(base), patch, args[2]);
        rules::RulesDocument doc;
        try {
            doc = rulesFromJson(patched);
        } catch (const JsonSchemaError& e) {
            throw std::runtime_error(args[2] + ": the patched dump does not fit: " + e.what());
        }
        runtime::namingFile(args[3], [&] { rules::saveRulesFile(args[3], doc); });
        return kExitOk;
    });
}

} // namespace cli
