// tarvenor-tool rules refs FILE ADVANCE [--json]: every field that refers to
// an advance, one a line as FILE:LINE: SECTION RECORD FIELD. Exit status as
// grep's: 0 found, 1 none, 2 trouble.
#include "commands.h"
#include "command_line.h"
#include "reporting.h"
#include "rules_json/rules_json.h"

#include "rules/references.h"
#include "rules/rules_reader.h"
#include "rules/rules_schema.h"
#include "runtime/file_io.h"

#include <ostream>

namespace cli {

using namespace rules_json;

// Exits with kExitUsage when the file cannot be read or the advance is unknown, kExitFailure when
// nothing refers to it, and kExitOk otherwise.
int runRulesRefs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments a = commandArguments(args, {{"--json"}}, 2, 2,
                                         "rules refs takes FILE, ADVANCE (a code or a name) and an optional --json");
    const std::vector<std::string>& rest = a.operands;
    const bool json = a.has("--json");
    // "-" still reads standard input through rest[0]; this is only the name that messages and
    // output show.
    const std::string file = rest[0] == "-" ? "<stdin>" : rest[0];
    rules::RulesDocument doc;
    rules::SourceLines lines;
    // Any failure here is trouble, not "nothing found".
    if (runReportingFailures(err, [&] {
            // The read is capped at kLargestRulesFile. Filling lines lets each found record be
            // mapped back to its line in the file.
            doc = rules::readRulesFileText(file, readInput(rest[0], rules::kLargestRulesFile), rules::RulesDocument{},
                                           &lines);
            return kExitOk;
        }) != kExitOk)
        return kExitUsage;
    // The command-line argument is UTF-8, but the document's texts are Latin-1 bytes. When the
    // conversion reports a problem, no lookup is made and the advance counts as unknown.
    const rules::Latin1Text advanceText = rules::utf8ToLatin1(rest[1]);
    const std::optional<rules::AdvanceRef> advance =
        advanceText.problem ? std::nullopt : rules::advanceNamed(doc, advanceText.bytes);
    if (!advance) {
        printError(err, file + ": no advance has the code or name '" + rest[1] + "'");
        return kExitUsage;
    }
    const std::vector<rules::FieldPlaceFound> found = rules::findReferences(doc, *advance);
    Json list = Json::array();
    for (const rules::FieldPlaceFound& place : found) {
        // recordLine takes 1-based record numbers and place.record is 0-based. A result of 0 or
        // less means no line is known, so text output drops ":LINE" and JSON gives null.
        const int line = lines.recordLine(place.section, static_cast<int>(place.record) + 1);
        const std::string section(rules::schema::sectionKey(place.section));
        const std::string record = latin1ToUtf8(rules::recordNameOf(doc, place.section, place.record));
        // A wonder's expiry is the wonder's one field.
        const std::string field = place.field.empty() ? "expiry" : place.field;
        if (json) {
            list.push_back(Json{{"file", file},
                                {"line", line > 0 ? Json(line) : Json(nullptr)},
                                {"section", section},
                                {"record", record},
                                {"recordNumber", place.record + 1},
                                {"field", field},
                                {"path", place.path}});
            continue;
        }
        out << file;
        if (line > 0)
            out << ':' << line;
        out << ": " << section << ' ' << record << ' ' << field << '\n';
    }
    if (json)
        out << list.dump(2) << '\n';
    // As with grep: some output means 0, no match means 1.
    return found.empty() ? kExitFailure : kExitOk;
}

} // namespace cli
