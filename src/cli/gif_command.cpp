// tarvenor-tool gif ...: not built yet.
#include "commands.h"

#include <ostream>

int cli::runGifCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err)
{
    err << "tarvenor-tool: the gif commands are not available yet\n" << usageText();
    return kExitUsage;
}
