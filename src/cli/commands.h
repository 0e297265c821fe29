// The sub-commands of tarvenor-tool. Each takes the arguments after its group
// name ("rules", "gif" or "icons") and returns the process exit status:
// 0 success, 1 failure (message on standard error), 2 wrong usage.
#pragma once

#include "gif/codec_options.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace gif {
class TGifFile;
}
namespace rules {
struct RulesDocument;
}

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int runRulesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The modder's toolkit: `rules check`, `rules diff`, `rules patch` and
// `rules from-json`; `args` starts with the command's own name.
int runRulesCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRulesDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRulesPatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRulesFromJson(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `rules export-csv` and `rules import-csv`; `rules refs` (exit 0 found, 1 none, 2 trouble).
int runRulesCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRulesRefs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRulesMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int runGifCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Reads the picture at `path`, or on standard input for "-", into `file`.
void loadPicture(gif::TGifFile& file, const std::string& path);
int runIconsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `rules techtree`: args start with "techtree".
int runTechTreeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The rules file at `path`, or on standard input for "-"; "/dev/null" stands
// for a file with no records, as git passes it for a file added or removed.
rules::RulesDocument loadRules(const std::string& path);
// Saves the rules file at `path` as rules::saveRulesFile does (through
// saveFile, which warns on `err`), or writes it to `out` for "-".
void saveRules(const std::string& path, const rules::RulesDocument& doc, std::ostream& out, std::ostream& err);

// The usage of one command ("rules", "patch"), of a group of commands
// ("rules"), or of the whole tool (both empty); empty when there is no such
// command.
std::string usageText(std::string_view group = {}, std::string_view command = {});

} // namespace cli
