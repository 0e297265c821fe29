// The sub-commands of tarvenor-tool. Each takes the arguments after its group
// name ("rules" or "gif") and returns the process exit status:
// 0 success, 1 failure (message on standard error), 2 wrong usage.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int runRulesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runGifCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `rules techtree`: args start with "techtree".
int runTechTreeCommand(const std::vector<std::string>& args, std::ostream& err);

// The usage text of the whole tool.
std::string usageText();

} // namespace cli
