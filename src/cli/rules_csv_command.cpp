// tarvenor-tool rules export-csv FILE SECTION OUT.csv and
// rules import-csv FILE SECTION IN.csv OUT: a list section as a spreadsheet
// and back. "-" stands for standard output or input.
#include "commands.h"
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
    const bool exporting = args[0] == "export-csv";
    if (args.size() != (exporting ? 4u : 5u))
        return printUsageError(err, exporting ? "rules export-csv takes FILE, SECTION and OUT.csv (or -)"
                                              : "rules import-csv takes FILE, SECTION, IN.csv (or -) and OUT (or -)");
    const std::optional<rules::Section> section = rules::csvSectionOfKey(args[2]);
    if (!section)
        return printUsageError(err, "unknown section '" + args[2] + "'; one of " + sectionChoices());
    return runReportingFailures(err, [&] {
        const rules::RulesDocument doc = rules::loadRulesFile(args[1], rules::RulesDocument{});
        if (exporting) {
            const std::string csv = rules::exportSectionCsv(doc, *section);
            if (args[3] == "-")
                out << csv;
            else
                runtime::writeFileAtomically(args[3], [&](std::ostream& file) { file << csv; });
            return kExitOk;
        }
        const std::string& in = args[3];
        rules::RulesDocument imported;
        try {
            imported = rules::importSectionCsv(doc, *section, rules_json::readInputFile(in));
        } catch (const rules::CsvImportError& e) {
            if (e.refusals.empty()) {
                printError(err, shownName(in) + ": " + e.what());
            } else {
                for (const rules::CsvRefusal& refusal : e.refusals)
                    err << shownName(in) << ':' << refusal.row << ':' << refusal.column << ": error: " << refusal.message
                        << '\n';
            }
            return kExitFailure;
        }
        if (args[4] == "-")
            rules::writeRules(out, imported);
        else
            rules::saveRulesFile(args[4], imported);
        return kExitOk;
    });
}

} // namespace cli
