// tarvenor-tool rules techtree [--with-units] FILE OUT
// The advances of FILE as a tree: SVG for OUT.svg, Graphviz source for OUT.dot.
#include "commands.h"
#include "reporting.h"

#include "rules/rules_reader.h"

#ifdef TRE_TECHTREE
#include "runtime/exceptions.h"
#include "runtime/file_io.h"
#include "techtree/tech_tree.h"
#include "techtree/tree_layout.h"
#include "techtree/tree_svg.h"
#endif

#include <algorithm>
#include <cctype>
#include <ostream>

namespace cli {

namespace {

enum class TreeFormat { None, Svg, Dot };

TreeFormat formatOf(const std::string& path)
{
    auto endsWith = [&path](const std::string& suffix) {
        if (path.size() <= suffix.size())
            return false;
        return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        });
    };
    if (endsWith(".svg"))
        return TreeFormat::Svg;
    if (endsWith(".dot"))
        return TreeFormat::Dot;
    return TreeFormat::None;
}

} // namespace

int runTechTreeCommand(const std::vector<std::string>& args, std::ostream& err)
{
    std::vector<std::string> files;
    bool withUnits = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--with-units")
            withUnits = true;
        else
            files.push_back(args[i]);
    }
    if (files.size() != 2 || (!files[0].empty() && files[0][0] == '-' && files[0] != "-"))
        return printUsageError(err, "wrong use of 'rules techtree'");
    const TreeFormat format = formatOf(files[1]);
    if (format == TreeFormat::None)
        return printUsageError(err, "the tech tree is written as OUT.svg or OUT.dot, not as '" + files[1] + "'");
#ifdef TRE_TECHTREE
    return runReportingFailures(err, [&] {
        const rules::RulesDocument doc =
            runtime::namingFile(files[0], [&] { return rules::loadRulesFile(files[0], rules::RulesDocument{}); });
        const techtree::TechTree tree = techtree::buildTechTree(doc, techtree::TreeOptions{withUnits});
        std::string text;
        if (format == TreeFormat::Dot) {
            text = techtree::techTreeDotSource(tree);
        } else {
            const techtree::TreeLayout layout = techtree::layoutTechTree(tree, techtree::estimatedNodeSizes(tree));
            text = techtree::techTreeSvg(tree, layout);
        }
        runtime::namingFile(files[1], [&] {
            runtime::writeFileAtomically(files[1], [&text](std::ostream& out) {
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
            });
        });
        return kExitOk;
    });
#else
    (void)withUnits;
    printError(err, "this tarvenor-tool was built without Graphviz and cannot draw the tech tree");
    return kExitFailure;
#endif
}

} // namespace cli
