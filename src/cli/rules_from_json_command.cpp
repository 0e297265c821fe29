// tarvenor-tool rules from-json JSON OUT: writes the rules file a dump
// describes.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/rules_writer.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <exception>
#include <ostream>

namespace cli {

using namespace rules_json;

// The chain runs read, then parse, then conversion, then save. A failure at any step ends it with
// status 1 through runReportingFailures, before OUT is written.
int runRulesFromJson(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments a = commandArguments(args, {}, 2, 2, "rules from-json takes JSON (or -) and OUT");
    return runReportingFailures(err, [&] {
        const std::string& source = a.operands[0];
        // JSON may come from standard input with no size limit; inputName gives the parser the
        // name it uses in its messages.
        saveRules(a.operands[1], rulesFromJson(parseJson(readInput(source, runtime::kNoSizeLimit), inputName(source))), out, err);
        return kExitOk;
    });
}

} // namespace cli
