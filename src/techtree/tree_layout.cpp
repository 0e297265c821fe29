/*
 * Builds a cgraph graph from a TechTree and either runs dot on it for positions or writes it out
 * as Graphviz source. buildGraph serves both, creating nodes and edges in the tree's order so that
 * its vectors line up index for index with TechTree::nodes and edges. layoutTechTree converts
 * dot's results with Flip and assignLayers. techTreeDotSource adds a legend and writes the graph
 * to a string. Each entry point holds a MessageCollector so that Graphviz's errors reach the
 * thrown exception.
 */
#include "tree_layout.h"

#include "graphviz_library.h"
#include "runtime/exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace techtree {

namespace {

constexpr double kPointsPerInch = 72.0;

// Graphviz reports problems through a global hook; the messages of one call
// are collected here and handed to the exception. Graphviz itself is not
// thread-safe, so neither is this.
std::string g_graphvizMessages;

int collectMessage(char* message)
{
    g_graphvizMessages += message;
    return 0;
}

class MessageCollector {
public:
    // Installing the hook returns the previous one, which the destructor restores on every exit, a
    // throw included. Clearing here means text() holds only this collector's messages.
    MessageCollector() : m_previous(graphviz().agseterrf(collectMessage)) { g_graphvizMessages.clear(); }
    ~MessageCollector() { graphviz().agseterrf(m_previous); }
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    static std::string text()
    {
        std::string t = g_graphvizMessages;
        while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
            t.pop_back();
        return t;
    }

private:
    agusererrf m_previous;
};

// cgraph takes attribute names and values as char*, although it copies them.
void set(void* object, const char* name, const std::string& value)
{
    // agsafeset also declares the attribute, with an empty default, if the object's kind does not
    // have it yet.
    graphviz().agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

std::string inches(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", points / kPointsPerInch);
    return text;
}

// Index 0 gives "a1", the same number as the advance's record.
std::string nodeId(int index)
{
    return "a" + std::to_string(index + 1);
}

// A label for Graphviz: "\" starts an escape there (\N is the node's name), so
// it is doubled; lines are joined with "\n".
std::string escapedLabelLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

struct GraphCloser {
    void operator()(Agraph_t* g) const { graphviz().agclose(g); }
};
using GraphPtr = std::unique_ptr<Agraph_t, GraphCloser>;

// The graph both outputs share. For the layout every box has the fixed size
// the caller measured and no label; for the source file the boxes carry their
// labels and colours and Graphviz sizes them.
struct BuiltGraph {
    GraphPtr graph;
    std::vector<Agnode_t*> nodes;
    std::vector<Agedge_t*> edges;
    Agraph_t* apart = nullptr;
};

BuiltGraph buildGraph(const TechTree& tree, const std::vector<Size>* sizes, const LayoutSpacing& spacing)
{
    BuiltGraph built;
    built.graph.reset(graphviz().agopen(const_cast<char*>("techtree"), graphviz().directed, nullptr));
    Agraph_t* g = built.graph.get();
    set(g, "rankdir", "LR");
    set(g, "nodesep", inches(spacing.nodeGap));
    set(g, "ranksep", inches(spacing.layerGap));
    set(g, "charset", "latin1");   // names are the rules file's single bytes

    // The cluster exists only when some advance is set apart, so a null apart means no apart area.
    // Its name starting with "cluster" makes dot lay it out as a box of its own.
    const bool anyApart = std::any_of(tree.nodes.begin(), tree.nodes.end(),
                                      [](const TechNode& n) { return n.placement != Placement::Tree; });
    if (anyApart) {
        built.apart = graphviz().agsubg(g, const_cast<char*>("cluster_apart"), 1);
        set(built.apart, "label", kApartCaption);
        set(built.apart, "style", "dashed");
    }

    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const TechNode& node = tree.nodes[i];
        const bool apart = node.placement != Placement::Tree;
        // nodeId gives each node a distinct name, and the push_back below keeps built.nodes[i] the
        // node of tree.nodes[i].
        Agnode_t* n = graphviz().agnode(apart ? built.apart : g, const_cast<char*>(nodeId(static_cast<int>(i)).c_str()), 1);
        set(n, "shape", "box");
        // With sizes, each box is fixed at the caller's measurement with no label, so dot keeps
        // those dimensions. Without them, the label holds the name, the mark in brackets and the
        // allowed items, one per line.
        if (sizes) {
            set(n, "fixedsize", "true");
            set(n, "label", "");
            set(n, "width", inches((*sizes)[i].width));
            set(n, "height", inches((*sizes)[i].height));
        } else {
            std::string label = escapedLabelLine(node.name);
            if (!node.mark.empty())
                label += "\\n[" + escapedLabelLine(node.mark) + "]";
            for (const std::string& item : node.allows)
                label += "\\n" + escapedLabelLine(item);
            set(n, "label", label);
            set(n, "style", apart ? "filled,dashed" : "filled");
            set(n, "fillcolor", epochColor(node.epoch));
            set(n, "fontname", "Helvetica");
            if (node.inCycle)
                set(n, "color", "red");
        }
        built.nodes.push_back(n);
    }
    for (const TechEdge& e : tree.edges) {
        Agedge_t* edge = graphviz().agedge(g, built.nodes[static_cast<size_t>(e.from)], built.nodes[static_cast<size_t>(e.to)],
                                nullptr, 1);
        if (e.inCycle && !sizes)
            set(edge, "color", "red");
        built.edges.push_back(edge);
    }
    return built;
}

// Layout coordinates of Graphviz (points, y upwards) in ours (y downwards).
struct Flip {
    boxf bb;
    // Moves the origin to the bounding box's lower left and flips y against its top. With bb from
    // (0,0) to (200,100), the point (50,30) becomes (50,70).
    Point operator()(pointf p) const { return {p.x - bb.LL.x, bb.UR.y - p.y}; }
    Box box(boxf b) const { return {b.LL.x - bb.LL.x, bb.UR.y - b.UR.y, b.UR.x - b.LL.x, b.UR.y - b.LL.y}; }
};

// The layer of each box: boxes of one rank share their centre's x.
void assignLayers(TreeLayout& layout)
{
    // Centres closer than 0.5 count as one rank. Example: the centres 36, 36.2 and 132 give the
    // ranks 36 and 132. lower_bound of 35.7 then finds layer 0 for the first two, and lower_bound
    // of 131.5 finds layer 1.
    std::vector<double> centres;
    for (const NodeBox& n : layout.nodes)
        centres.push_back(n.box.x + n.box.width / 2);
    std::vector<double> ranks = centres;
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end(), [](double a, double b) { return std::abs(a - b) < 0.5; }),
                ranks.end());
    for (size_t i = 0; i < layout.nodes.size(); ++i) {
        const auto it = std::lower_bound(ranks.begin(), ranks.end(), centres[i] - 0.5);
        layout.nodes[i].layer = static_cast<int>(it - ranks.begin());
    }
}

} // namespace

bool Box::overlaps(const Box& other) const
{
    // Comparisons are strict, so boxes that only share a side do not overlap: (0,0,10,10) and
    // (10,0,10,10) give false.
    return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
}

TreeLayout layoutTechTree(const TechTree& tree, const std::vector<Size>& nodeSizes, const LayoutSpacing& spacing)
{
    // Both checks come before any Graphviz call, so a mismatch throws and an empty tree returns an
    // empty layout without loading Graphviz.
    if (nodeSizes.size() != tree.nodes.size())
        throw runtime::Exception("The tech tree needs one size for each advance");
    TreeLayout layout;
    if (tree.nodes.empty())
        return layout;

    MessageCollector messages;
    BuiltGraph built = buildGraph(tree, &nodeSizes, spacing);
    GVC_t* gvc = graphvizContext();
    // Every layout uses the program's one context. A nonzero result throws with whatever the
    // collector gathered.
    if (graphviz().gvLayout(gvc, built.graph.get(), "dot") != 0) {
        const std::string why = MessageCollector::text();
        throw runtime::Exception("Graphviz could not lay out the tech tree" + (why.empty() ? "" : ": " + why));
    }
    Agraph_t* g = built.graph.get();
    const Flip flip{GD_bb(g)};
    layout.width = GD_bb(g).UR.x - GD_bb(g).LL.x;
    layout.height = GD_bb(g).UR.y - GD_bb(g).LL.y;

    for (Agnode_t* n : built.nodes) {
        const double w = ND_width(n) * kPointsPerInch;
        const double h = ND_height(n) * kPointsPerInch;
        const Point centre = flip(ND_coord(n));
        layout.nodes.push_back(NodeBox{Box{centre.x - w / 2, centre.y - h / 2, w, h}, 0});
    }
    assignLayers(layout);

    for (Agedge_t* e : built.edges) {
        EdgePath path;
        const splines* spl = ED_spl(e);
        // The points of all beziers go into one path. tip ends as the last segment's arrow end
        // when it has one, else as its last point. A null spline leaves an empty path.
        for (int b = 0; spl && b < spl->size; ++b) {
            const bezier& bz = spl->list[b];
            for (int p = 0; p < bz.size; ++p)
                path.points.push_back(flip(bz.list[p]));
            path.tip = bz.eflag ? flip(bz.ep) : (path.points.empty() ? Point{} : path.points.back());
        }
        layout.edges.push_back(std::move(path));
    }
    if (built.apart) {
        layout.hasApartArea = true;
        layout.apartArea = flip.box(GD_bb(built.apart));
    }
    // Frees dot's layout data before the GraphPtr closes the graph. Every needed coordinate has
    // been copied out by now.
    graphviz().gvFreeLayout(gvc, g);
    return layout;
}

std::string techTreeDotSource(const TechTree& tree)
{
    MessageCollector messages;
    BuiltGraph built = buildGraph(tree, nullptr, LayoutSpacing{});
    Agraph_t* g = built.graph.get();

    // The legend: one box per epoch colour, and a note of what red and dashed mean.
    Agraph_t* legend = graphviz().agsubg(g, const_cast<char*>("cluster_legend"), 1);
    set(legend, "label", "Legend");
    std::string note;
    int swatch = 0;
    // Epoch entries become filled boxes, and the remaining entries are joined into one note node
    // with Graphviz's \n line escape.
    for (const LegendEntry& entry : legendEntries()) {
        if (entry.sample != LegendEntry::Sample::EpochBox) {
            note += (note.empty() ? "" : "\\n") + entry.label;
            continue;
        }
        const std::string id = "legend_epoch" + std::to_string(swatch++);
        Agnode_t* n = graphviz().agnode(legend, const_cast<char*>(id.c_str()), 1);
        set(n, "shape", "box");
        set(n, "fontname", "Helvetica");
        set(n, "label", entry.label);
        set(n, "style", "filled");
        set(n, "fillcolor", entry.color);
    }
    Agnode_t* marks = graphviz().agnode(legend, const_cast<char*>("legend_marks"), 1);
    set(marks, "fontname", "Helvetica");
    set(marks, "label", note);
    set(marks, "shape", "note");

    char* buffer = nullptr;
    size_t length = 0;
    // The buffer and length are valid only after fclose, so the string is copied after closing,
    // and the buffer is freed before any throw.
    FILE* stream = open_memstream(&buffer, &length);
    if (!stream)
        throw runtime::Exception("Out of memory");
    const int status = graphviz().agwrite(g, stream);
    std::fclose(stream);
    std::string source(buffer, length);
    std::free(buffer);
    if (status != 0)
        throw runtime::Exception("Graphviz could not write the tech tree" +
                             (MessageCollector::text().empty() ? "" : ": " + MessageCollector::text()));
    return source;
}

} // namespace techtree
