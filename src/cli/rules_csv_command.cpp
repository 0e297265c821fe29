// tarvenor-tool rules export-csv FILE SECTION OUT.csv and
// rules import-csv FILE SECTION IN.csv OUT: a list section as a spreadsheet
// and back. "-" stands for standard output or input.
#include "commands.h"
#include "command_line.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/rules_csv.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/file_io.h"

#include <optional>
#include <ostream>

namespace cli {

namespace {

// The keys in csvSectionKeys order, joined by ", ", for the message about an unknown section.
std::string sectionChoices()
{
    std::string keys;
    for (std::string_view key : rules::csvSectionKeys())
        keys += (keys.empty() ? "" : ", ") + std::string(key);
    return keys;
}

// How a file appears in messages: standard input as compilers name it.
std::string shownName(const std::string& path)
{
    return path == "-" ? "<stdin>" : path;
}

} // namespace

int runRulesCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // runRulesCommand sends only "export-csv" and "import-csv" here, so args[0] is one of the two.
    const bool exporting = args[0] == "export-csv";
    const Arguments a =
        exporting ? commandArguments(args, {}, 3, 3, "rules export-csv takes FILE, SECTION and OUT.csv (or -)")
                  : commandArguments(args, {}, 4, 4, "rules import-csv takes FILE, SECTION, IN.csv (or -) and OUT (or -)");
    // The section is checked before any file is read, so an unknown section is wrong usage (status
    // 2) rather than a failure (status 1).
    const std::optional<rules::Section> section = rules::csvSectionOfKey(a.operands[1]);
    if (!section)
        throw UsageError("unknown section '" + a.operands[1] + "'; one of " + sectionChoices());
    return runReportingFailures(err, [&] {
        const rules::RulesDocument doc = loadRules(a.operands[0]);
        if (exporting) {
            // The whole CSV is built before writeOutput is called, so a failure while exporting
            // leaves OUT untouched.
            const std::string csv = rules::exportSectionCsv(doc, *section);
            writeOutput(a.operands[2], out, err, [&](std::ostream& file) { file << csv; });
            return kExitOk;
        }
        const std::string& in = a.operands[2];
        rules::RulesDocument imported;
        // CsvImportError is caught here, inside runReportingFailures, so that its refusals can be
        // printed one per cell; any other exception still reaches runReportingFailures.
        try {
            imported = rules::importSectionCsv(doc, *section, readInput(in, runtime::kNoSizeLimit));
        } catch (const rules::CsvImportError& e) {
            if (e.refusals.empty()) {
                printError(err, shownName(in) + ": " + e.what());
            } else {
                // One line per refused cell, as IN:ROW:COLUMN: error: MESSAGE, with standard input
                // shown as <stdin>.
                for (const rules::CsvRefusal& refusal : e.refusals)
                    err << shownName(in) << ':' << refusal.row << ':' << refusal.column << ": error: " << refusal.message
                        << '\n';
            }
            // Returns before saveRules, so OUT is not written when any row was refused.
            return kExitFailure;
        }
        saveRules(a.operands[3], imported, out, err);
        return kExitOk;
    });
}

} // namespace cli
