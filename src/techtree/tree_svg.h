// The tech tree as an SVG picture: each advance a box coloured by its epoch
// with its name (and, when the tree holds them, the units and improvements it
// allows), arrows from prerequisites, red arrows on cycles, the set-apart
// advances in a dashed area of their own, and a legend above.
#pragma once

#include "tech_tree.h"
#include "tree_layout.h"

#include <string>
#include <vector>

namespace techtree {

// Text sizes of the picture, in points; box sizes are estimated from them.
struct SvgStyle {
    double fontSize = 11;        // advance names
    double smallFontSize = 9;    // marks and allowed units and improvements
    double padding = 5;
};

// The size each box needs for its text in the picture, for layoutTechTree.
std::vector<Size> estimatedNodeSizes(const TechTree& tree, const SvgStyle& style = {});

// The whole picture as UTF-8 SVG text; names are the rules file's Latin-1 bytes.
std::string techTreeSvg(const TechTree& tree, const TreeLayout& layout, const SvgStyle& style = {});

} // namespace techtree
