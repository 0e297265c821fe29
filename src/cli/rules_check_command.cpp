// tarvenor-tool rules check FILE [--json]: the rules check, one finding a
// line as compilers print them; a clean file prints nothing.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/rules_check.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <exception>
#include <ostream>

namespace cli {

using namespace rules_json;

namespace {

// Severity::Error maps to "error"; every other severity is printed as "warning".
const char* severityName(rules::Finding::Severity severity)
{
    return severity == rules::Finding::Severity::Error ? "error" : "warning";
}

// One object per finding, keys in this order. A line or record number of 0 or below becomes null,
// and record names and messages go from Latin-1 to UTF-8.
Json findingsJson(const std::vector<rules::Finding>& findings)
{
    Json list = Json::array();
    for (const rules::Finding& f : findings) {
        list.push_back(Json{
            {"line", f.line > 0 ? Json(f.line) : Json(nullptr)},
            {"severity", severityName(f.severity)},
            {"section", std::string(rules::sectionKeyword(f.section))},
            {"record", latin1ToUtf8(f.recordName)},
            {"recordNumber", f.record > 0 ? Json(f.record) : Json(nullptr)},
            {"message", latin1ToUtf8(f.message)},
            {"path", f.path},
        });
    }
    return list;
}

} // namespace

int runRulesCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Exactly one operand, plus an optional --json.
    const Arguments a = commandArguments(args, {{"--json"}}, 1, 1, "rules check takes FILE and an optional --json");
    const std::string& file = a.operands[0];
    // An empty FILE operand is wrong usage (status 2), not a file that cannot be read.
    if (file.empty())
        throw UsageError("rules check takes FILE and an optional --json");
    std::vector<rules::Finding> findings;
    // The read and the check run inside runReportingFailures, so a file that cannot be read
    // returns 1 before any finding is printed.
    if (const int status = runReportingFailures(err, [&] {
            findings = rules::checkRulesText(readInput(file, runtime::kNoSizeLimit));
            return kExitOk;
        });
        status != kExitOk)
        return status;
    if (a.has("--json")) {
        out << findingsJson(findings).dump(2) << '\n';
    } else {
        // As compilers name standard input in their messages.
        const std::string where = file == "-" ? "<stdin>" : file;
        for (const rules::Finding& f : findings) {
            out << where;
            if (f.line > 0)
                out << ':' << f.line;
            out << ": " << severityName(f.severity) << ": " << latin1ToUtf8(f.message) << '\n';
        }
    }
    // Warnings alone give 0; any error finding gives 1, in the text and the JSON form alike.
    return rules::hasErrors(findings) ? kExitFailure : kExitOk;
}

} // namespace cli
