// tarvenor-tool rules techtree FILE OUT [--with-units] [--format svg|dot]
// The advances of FILE as a tree: SVG for OUT.svg, Graphviz source for OUT.dot.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"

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

// None means neither the OUT name nor --format chose a format.
enum class TreeFormat { None, Svg, Dot };

TreeFormat formatOf(const std::string& path)
{
    // Only the path is lowercased before comparing, so the suffixes must be written in lowercase.
    // "Tree.SVG" matches, but a path that is just ".svg" does not, since it must be longer than
    // the suffix.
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

int runTechTreeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments a = commandArguments(args, {{"--with-units"}, {"--format", true}}, 2, 2,
                                         "rules techtree takes FILE and OUT, --with-units and --format svg|dot");
    const std::string& target = a.operands[1];
    TreeFormat format = formatOf(target);
    // --format overrides the name. OUT "tree.svg" with --format dot writes Graphviz source into
    // tree.svg.
    if (const auto name = a.value("--format")) {
        format = *name == "svg" ? TreeFormat::Svg : *name == "dot" ? TreeFormat::Dot : TreeFormat::None;
        if (format == TreeFormat::None)
            throw UsageError("--format is svg or dot, not '" + *name + "'");
    }
    // Standard output, "-", has no suffix to go by, so it always needs --format.
    if (format == TreeFormat::None)
        throw UsageError(target == "-" ? "the tech tree on standard output needs --format svg or --format dot"
                                       : "the tech tree is written as OUT.svg or OUT.dot (or with --format), not as '" +
                                             target + "'");
#ifdef TRE_TECHTREE
    return runReportingFailures(err, [&] {
        const rules::RulesDocument doc = loadRules(a.operands[0]);
        const techtree::TechTree tree = techtree::buildTechTree(doc, techtree::TreeOptions{a.has("--with-units")});
        std::string text;
        if (format == TreeFormat::Dot) {
            text = techtree::techTreeDotSource(tree);
        } else {
            // Only SVG needs a layout, built from node sizes estimated from the tree; Dot source
            // is left for Graphviz to lay out.
            const techtree::TreeLayout layout = techtree::layoutTechTree(tree, techtree::estimatedNodeSizes(tree));
            text = techtree::techTreeSvg(tree, layout);
        }
        // The text is written as raw bytes of its exact length.
        writeOutput(target, out, err, [&text](std::ostream& file) {
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
        });
        return kExitOk;
    });
#else
    (void)out;
    // Arguments are still checked above, so a usage error reports the same in this build. Here
    // only the missing drawing support fails, with exit status kExitFailure.
    printError(err, "this tarvenor-tool was built without Graphviz and cannot draw the tech tree");
    return kExitFailure;
#endif
}

} // namespace cli
