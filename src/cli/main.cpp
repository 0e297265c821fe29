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
           "  tarvenor-tool rules dump --lines FILE  print one line per field: @UNITS Clubmen.att = 1\n"
           "  tarvenor-tool rules resave IN OUT      read IN and write it again as OUT\n"
           "  tarvenor-tool rules check FILE [--json]\n"
           "                                         report what would make the game or editor misbehave\n"
           "  tarvenor-tool rules diff A B [--json]  the changes from A to B (--json: a JSON Patch)\n"
           "  tarvenor-tool rules patch IN PATCH OUT\n"
           "                                         apply a JSON Patch to the dump of IN, write OUT\n"
           "  tarvenor-tool rules merge BASE OURS THEIRS OUT [--json] [--ours|--theirs]\n"
           "                                         merge the changes from BASE to OURS and to THEIRS field\n"
           "                                         by field; a conflict keeps ours (--theirs: theirs)\n"
           "  tarvenor-tool rules from-json JSON OUT\n"
           "                                         write the rules file a dump describes (JSON -: stdin)\n"
           "  tarvenor-tool rules techtree [--with-units] FILE OUT\n"
           "                                         draw the advances as a tree: SVG for OUT.svg,\n"
           "                                         Graphviz source for OUT.dot; --with-units lists\n"
           "                                         the units and improvements each advance allows\n"
           "  tarvenor-tool gif info FILE            print the GIF file's structure as JSON\n"
           "  tarvenor-tool gif pixels FILE [N]      write image N's colour indices (default 1)\n"
           "  tarvenor-tool gif resave IN OUT        read IN and write it again as OUT\n"
           "  tarvenor-tool icons export SHEET.GIF DIR [--rules FILE] [--force]\n"
           "                                         write the 54 unit icons as unit-01.png .. unit-54.png\n"
           "                                         (with --rules, named after the units: 01-NAME.png;\n"
           "                                         --force replaces icon files that exist)\n"
           "  tarvenor-tool icons import SHEET.GIF DIR OUT.GIF [--nearest] [--ignore-others]\n"
           "                                         put the icons found in DIR into their cells, write OUT\n"
           "                                         (--nearest: colours the table cannot hold take the nearest;\n"
           "                                         --ignore-others: other files in DIR are no failure)\n"
           "  tarvenor-tool --help                   show this text\n"
           "Exit status: 0 success, 1 failure (message on standard error), 2 wrong usage;\n"
           "check: 1 when it found errors; diff: 1 when the files differ, 2 on trouble;\n"
           "merge: 1 when conflicts remain, 2 on trouble. /dev/null stands for an empty rules file.\n";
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
    if (group == "icons")
        return cli::runIconsCommand(args, std::cerr);
    return cli::printUsageError(std::cerr, "unknown command '" + group + "'");
}

} // namespace

int main(int argc, char** argv)
{
    runtime::removeTemporaryFileOnInterrupt();
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    return cli::finishStandardOutput(status);
}
