// tarvenor-tool rules patch IN PATCH.json OUT [--force]: applies a JSON Patch
// (RFC 6902) to the dump of IN and writes the result as OUT. A patch that does
// not apply, or leaves JSON that does not fit the dump's schema, writes
// nothing. The patch sees the codes the game lacks by their text, so that it
// cannot change another file's code that has the same number by chance.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/field_changes.h"
#include "rules/field_labels.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <ostream>
#include <stdexcept>

namespace cli {

using namespace rules_json;

namespace {

// A value as the diff's lines show it: a text as itself, an advance
// reference by its code.
std::string shown(const Json& value, const rules::RulesDocument& base, bool reference)
{
    if (reference && value.is_number_integer()) {
        const auto code = rules::advanceCode(base, value.get<rules::AdvanceRef>());
        return code.empty() ? "(empty code)" : latin1ToUtf8(code);
    }
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// "@UNITS Clubmen.att is 3 here, the patch expects 1", with the record named
// as it is in the file the patch is applied to.
std::string describeFailedTest(const rules::RulesDocument& base, const FailedTest& failure)
{
    std::string field = failure.path;
    try {
        field = latin1ToUtf8(rules::fieldLabel(base, failure.path));
    } catch (const rules::FieldError&) {
        // a test of something that is no field (a whole record): its pointer names it
    }
    if (failure.missing)
        return field + " does not exist here";
    const bool reference = rules::isAdvanceReference(base, failure.path);
    return field + " is " + shown(failure.here, base, reference) + " here, the patch expects " +
           shown(failure.expected, base, reference);
}

std::string operationName(const std::string& patchName, const FailedTest& failure)
{
    return patchName + ": /" + std::to_string(failure.operation) + " (\"test\" " + Json(failure.path).dump() + ")";
}

} // namespace

int runRulesPatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments a = commandArguments(args, {{"--force"}}, 3, 3, "rules patch takes IN, PATCH and OUT, and --force");
    return runReportingFailures(err, [&] {
        const rules::RulesDocument base = loadRules(a.operands[0]);
        const std::string patchName = inputName(a.operands[1]);
        const Json patch = parseJson(readInput(a.operands[1], runtime::kNoSizeLimit), patchName);
        Json patched = rulesToJsonValue(base, UnknownCodes::AsText);
        const bool force = a.has("--force");
        std::vector<FailedTest> skipped;
        try {
            skipped = applyJsonPatch(patched, patch, patchName, force ? PatchTests::Skip : PatchTests::MustPass);
        } catch (const JsonPatchTestFailed& e) {
            throw std::runtime_error(operationName(patchName, e.failure) + ": " + describeFailedTest(base, e.failure) +
                                     " (--force applies the patch all the same)");
        }
        for (const FailedTest& failure : skipped)
            printError(err, "warning: " + operationName(patchName, failure) + ": " + describeFailedTest(base, failure) +
                                "; applied all the same");
        rules::RulesDocument doc;
        try {
            doc = rulesFromJson(patched);
        } catch (const JsonSchemaError& e) {
            throw std::runtime_error(patchName + ": the patched dump does not fit: " + e.what());
        }
        saveRules(a.operands[2], doc, out, err);
        return kExitOk;
    });
}

} // namespace cli
