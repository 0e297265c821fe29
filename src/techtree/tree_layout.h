// Where each advance of a TechTree goes: a layered layout from left to right
// made by Graphviz's dot, with every advance to the right of its prerequisites
// (but for arrows on a cycle) and few crossings. The set-apart advances are
// laid out together in an area of their own. Coordinates are in points with
// the origin at the top left and y growing downwards, as screens and SVG have
// them. The caller gives each node's size, measured with the font it draws in.
#pragma once

#include "tech_tree.h"

#include <string>
#include <vector>

namespace techtree {

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Box {
    double x = 0;   // left
    double y = 0;   // top
    double width = 0;
    double height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool overlaps(const Box& other) const;
};

struct NodeBox {
    Box box;
    int layer = 0;   // 0 for the leftmost column of boxes, counting rightwards
};

// A chain of cubic Bézier segments: points[0], then three points per segment
// (two control points and the segment's end). The arrow head runs from the
// last point to `tip`.
struct EdgePath {
    std::vector<Point> points;
    Point tip;
};

struct TreeLayout {
    std::vector<NodeBox> nodes;   // as TechTree::nodes
    std::vector<EdgePath> edges;  // as TechTree::edges
    double width = 0;
    double height = 0;
    bool hasApartArea = false;
    Box apartArea;                // around the set-apart advances, room for a caption on top
};

struct LayoutSpacing {
    double nodeGap = 14;     // between boxes of one layer
    double layerGap = 60;    // between layers
};

// Throws runtime::Exception with Graphviz's message when it cannot lay the graph out.
TreeLayout layoutTechTree(const TechTree& tree, const std::vector<Size>& nodeSizes,
                          const LayoutSpacing& spacing = {});

// The tree as Graphviz source, for `dot` and the other Graphviz tools: labels,
// epoch colours, the set-apart cluster, red cycle arrows and a legend.
std::string techTreeDotSource(const TechTree& tree);

// The fill colour of an epoch's boxes, as "#rrggbb"; a grey for other values.
std::string epochColor(std::int32_t epoch);

} // namespace techtree
