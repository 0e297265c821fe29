// tarvenor-tool: the rules reader and writer and the GIF codec from the
// command line, for modders' scripts and for our own tests.
#include "commands.h"
#include "reporting.h"

#include "runtime/file_io.h"

#include <iostream>

std::string cli::usageText()
{
    return "Usage:\n"
           "  tarvenor-tool rules dump FILE          print the rules file as JSON\n"
           "  tarvenor-tool rules resave IN OUT      read IN and write it again as OUT\n"
           "  tarvenor-tool gif info FILE            print the GIF file's structure as JSON\n"
           "  tarvenor-tool gif pixels FILE [N]      write image N's colour indices (default 1)\n"
           "  tarvenor-tool gif resave IN OUT        read IN and write it again as OUT\n"
           "  tarvenor-tool --help                   show this text\n"
           "Exit status: 0 success, 1 failure (message on standard error), 2 wrong usage.\n";
}

namespace {

int run(std::vector<std::string> args)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::cout << cli::usageText();
        return cli::kExitOk;
    }
    if (args.empty())
        return cli::printUsageError(std::cerr, "a command is needed");
    const std::string group = args[0];
    args.erase(args.begin());
    if (group == "rules")
        return cli::runRulesCommand(args, std::cout, std::cerr);
    if (group == "gif")
        return cli::runGifCommand(args, std::cout, std::cerr);
    return cli::printUsageError(std::cerr, "unknown command '" + group + "'");
}

} // namespace

int main(int argc, char** argv)
{
    tre::removeTemporaryFileOnInterrupt();
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    return cli::finishStandardOutput(status);
}
