// tarvenor-tool rules merge BASE OURS THEIRS OUT [--json] [--ours|--theirs]:
// a three-way merge of two rules files made from the same base, field by
// field, written as OUT (which may be OURS, as for git's merge drivers).
// Exit status as git merge-file's: 0 merged cleanly, 1 conflicts (our value
// kept in OUT), 2 trouble.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"
#include "runtime/exceptions.h"
#include "rules_json/rules_json.h"

#include "rules/field_labels.h"
#include "rules/rules_merge.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "rules/source_lines.h"

#include <ostream>

namespace cli {

using namespace rules_json;

namespace {

enum class Resolution { None, Ours, Theirs };

// The line of the conflicted field's record in the written file; for a
// list's count, its section's keyword line.
int lineOf(const rules::SourceLines& lines, const rules::MergeConflict& conflict)
{
    const rules::FieldPlace place = rules::placeOf(conflict.path);
    if (!place.record)
        return lines.keywordLine[rules::sectionIndex(place.section)];
    const int line = lines.recordLine(place.section, static_cast<int>(*place.record) + 1);
    return line > 0 ? line : lines.keywordLine[rules::sectionIndex(place.section)];
}

std::string shown(const std::string& text)
{
    return text.empty() ? "\"\"" : latin1ToUtf8(text);
}

const char* takenName(Resolution resolution)
{
    return resolution == Resolution::Theirs ? "theirs" : "ours";
}

} // namespace

int runRulesMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments arguments = commandArguments(args, {{"--json"}, {"--ours"}, {"--theirs"}}, 4, 4,
                                                 "rules merge takes BASE, OURS, THEIRS, OUT, an optional --json "
                                                 "and one of --ours or --theirs");
    if (arguments.has("--ours") && arguments.has("--theirs"))
        throw UsageError("rules merge takes one of --ours or --theirs, not both");
    const Resolution resolution = arguments.has("--ours")     ? Resolution::Ours
                                  : arguments.has("--theirs") ? Resolution::Theirs
                                                              : Resolution::None;
    const std::vector<std::string>& files = arguments.operands;
    checkStandardInputReadOnce({files[0], files[1], files[2]});
    const std::string& outFile = files[3];
    rules::MergeResult merge;
    rules::SourceLines lines;
    // Trouble is 2, as for git merge-file: 1 means conflicts.
    if (runReportingFailures(err, [&] {
            const rules::RulesDocument base = loadRules(files[0]);
            const rules::RulesDocument ours = loadRules(files[1]);
            const rules::RulesDocument theirs = loadRules(files[2]);
            merge = rules::mergeRules(base, ours, theirs);
            if (resolution == Resolution::Theirs) {
                for (const rules::MergeConflict& conflict : merge.conflicts)
                    rules::takeTheirs(merge.merged, conflict);
            }
            saveFile(outFile, err, [&] { return rules::saveRulesFile(outFile, merge.merged); });
            // Only a conflict's message needs the lines of the written file.
            if (!merge.conflicts.empty()) {
                rules::RulesDocument written;
                rules::readRules(rules::rulesText(merge.merged), written, &lines);
            }
            return kExitOk;
        }) != kExitOk)
        return kExitUsage;

    const bool resolved = resolution != Resolution::None;
    const rules::FieldLabels label(merge.merged);
    if (arguments.has("--json")) {
        Json list = Json::array();
        for (const rules::MergeConflict& c : merge.conflicts) {
            const int line = lineOf(lines, c);
            list.push_back(Json{
                {"path", c.path},
                {"field", latin1ToUtf8(label(c.path))},
                {"line", line > 0 ? Json(line) : Json(nullptr)},
                {"base", latin1ToUtf8(c.base)},
                {"ours", latin1ToUtf8(c.ours)},
                {"theirs", latin1ToUtf8(c.theirs)},
                {"taken", resolved ? Json(takenName(resolution)) : Json(nullptr)},
            });
        }
        out << list.dump(2) << '\n';
    } else {
        for (const rules::MergeConflict& c : merge.conflicts) {
            err << outFile << ':' << lineOf(lines, c) << ": "
                << (resolved ? std::string("conflict, took ") + takenName(resolution) : "conflict") << ": "
                << latin1ToUtf8(label(c.path)) << ": base " << shown(c.base)
                << ", ours " << shown(c.ours) << ", theirs " << shown(c.theirs) << '\n';
        }
    }
    return merge.conflicts.empty() || resolved ? kExitOk : kExitFailure;
}

} // namespace cli
