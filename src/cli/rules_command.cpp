// tarvenor-tool rules ...: not built yet.
#include "commands.h"

#include <ostream>

int cli::runRulesCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err)
{
    err << usageText();
    return kExitUsage;
}
