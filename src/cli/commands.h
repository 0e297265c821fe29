// The sub-commands of tarvenor-tool. Each takes the arguments after its group
// name ("rules", "gif" or "icons") and returns the process exit status:
// 0 success, 1 failure (message on standard error), 2 wrong usage.
#pragma once

#include "rules/rules_document.h"

#include <iosfwd>
#include <string>
#include <vector>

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
int runRulesMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The arguments after the command's name, apart from an optional "--json"
// anywhere among them, which sets `json`. False when "--json" comes twice.
bool splitJsonFlag(const std::vector<std::string>& args, std::vector<std::string>& rest, bool& json);
// The rules file named on the command line; "/dev/null" stands for a file
// with no records, as git passes it for a file added or removed.
rules::RulesDocument loadRulesArgument(const std::string& path);

int runGifCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runIconsCommand(const std::vector<std::string>& args, std::ostream& err);
// `rules techtree`: args start with "techtree".
int runTechTreeCommand(const std::vector<std::string>& args, std::ostream& err);

// The usage text of the whole tool.
std::string usageText();

} // namespace cli
