// The tech tree: which advances are set apart and which arrows lie on a cycle,
// the layout Graphviz makes of it (layers, boxes, arrows), the SVG picture and
// the Graphviz source, on the sample rules and on small hand-made tables.
#include "techtree/tech_tree.h"
#include "techtree/tree_layout.h"
#include "techtree/tree_svg.h"

#include "advance_rows.h"

#include "rules/rules_reader.h"
#include "runtime/file_io.h"

#include <expat.h>
#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace techtree;
using rules::AdvanceRef;

namespace {

// Builds TechTree values with buildTechTree from small hand-made advance tables and from the
// sample rules. It then checks the nodes, arrows, placements and marks. Each tree is laid out with
// estimatedNodeSizes and layoutTechTree, and laidOut runs the shared geometry checks on every
// layout it makes. The tree is also rendered with techTreeSvg and techTreeDotSource, and the
// output is parsed back with expat and with Graphviz's cgraph. Node and edge indices are record
// numbers minus one. kNo is the prerequisite reference that the cases below expect to make an
// advance NotUsed. The sample document is loaded once and shared by every test that uses it.
constexpr AdvanceRef kNo = rules::kAdvanceNever;

using testsupport::AdvanceRow;

// Each AdvanceRow is a name followed by up to two prerequisite references, given as 1-based record
// numbers: {"B", 1} means B needs A. The cases use 0 as "no prerequisite".
rules::RulesDocument document(const std::vector<AdvanceRow>& rows)
{
    return testsupport::withAdvances(rows);
}

const rules::RulesDocument& sampleDocument()
{
    // The sample is loaded in a function-local static, so it is read only on first use and then
    // reused.
    static const rules::RulesDocument doc =
        rules::loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", rules::RulesDocument{});
    return doc;
}

// Gives the distance from p to the nearest point of b, or 0 when p lies inside. Example: a box
// with x 10 and right 30, and a point at x 35 level with it, gives dx = max(-25, 0, 5) = 5 and a
// distance of 5.
double distanceToBox(const Point& p, const Box& b)
{
    const double dx = std::max({b.x - p.x, 0.0, p.x - b.right()});
    const double dy = std::max({b.y - p.y, 0.0, p.y - b.bottom()});
    return std::hypot(dx, dy);
}

// What every layout must show, whatever the table.
void checkLayout(const TechTree& tree, const std::vector<Size>& sizes, const TreeLayout& layout)
{
    // Per node, it checks the box against its requested size (within 1 unit) and against the
    // layout's bounds (0.5 slack). It compares every pair of boxes for overlap, keeps set-apart
    // advances inside apartArea and tree advances outside it. Per edge, it checks the curve's
    // shape and its ends.
    ASSERT_EQ(layout.nodes.size(), tree.nodes.size()) << "every advance has its box";
    ASSERT_EQ(layout.edges.size(), tree.edges.size());
    for (size_t i = 0; i < layout.nodes.size(); ++i) {
        const Box& b = layout.nodes[i].box;
        SCOPED_TRACE(tree.nodes[i].name);
        EXPECT_NEAR(b.width, sizes[i].width, 1.0);
        EXPECT_NEAR(b.height, sizes[i].height, 1.0);
        EXPECT_GE(b.x, -0.5);
        EXPECT_GE(b.y, -0.5);
        EXPECT_LE(b.right(), layout.width + 0.5);
        EXPECT_LE(b.bottom(), layout.height + 0.5);
        for (size_t j = i + 1; j < layout.nodes.size(); ++j)
            EXPECT_FALSE(b.overlaps(layout.nodes[j].box)) << "overlaps " << tree.nodes[j].name;
        const bool apart = tree.nodes[i].placement != Placement::Tree;
        // Any set-apart advance requires the layout to have an area for such advances.
        ASSERT_EQ(layout.hasApartArea || !apart, true);
        if (layout.hasApartArea) {
            const Box& a = layout.apartArea;
            if (apart)
                EXPECT_TRUE(b.x >= a.x && b.right() <= a.right() && b.y >= a.y && b.bottom() <= a.bottom())
                    << "a set-apart advance lies in the area of its own";
            else
                EXPECT_FALSE(b.overlaps(a)) << "an advance of the tree lies in the set-apart area";
        }
    }
    for (size_t k = 0; k < tree.edges.size(); ++k) {
        const TechEdge& e = tree.edges[k];
        const NodeBox& from = layout.nodes[static_cast<size_t>(e.from)];
        const NodeBox& to = layout.nodes[static_cast<size_t>(e.to)];
        SCOPED_TRACE(tree.nodes[static_cast<size_t>(e.from)].name + " -> " + tree.nodes[static_cast<size_t>(e.to)].name);
        const EdgePath& path = layout.edges[k];
        ASSERT_GE(path.points.size(), 4u);
        // A chain of cubic curves has one start point plus three points per segment: 4 points make
        // one segment and 7 make two.
        EXPECT_EQ((path.points.size() - 1) % 3, 0u) << "a chain of cubic segments";
        EXPECT_LT(distanceToBox(path.points.front(), from.box), 2.0) << "the arrow starts at the prerequisite";
        EXPECT_LT(distanceToBox(path.tip, to.box), 2.0) << "the arrow ends at the advance";
        // Arrows on a cycle are left out, because some arrow of a cycle has to run back against
        // the layer order.
        if (!e.inCycle) {
            EXPECT_LT(from.layer, to.layer) << "an arrow runs from a lower to a higher layer";
            // Layers run left to right, so a prerequisite's box ends before its advance's box
            // starts.
            EXPECT_LE(from.box.right(), to.box.x) << "the prerequisite stands left of the advance";
        }
    }
}

TreeLayout laidOut(const TechTree& tree)
{
    const std::vector<Size> sizes = estimatedNodeSizes(tree);
    TreeLayout layout = layoutTechTree(tree, sizes);
    checkLayout(tree, sizes, layout);
    return layout;
}

// Collects the cycle arrows as name pairs, so expectations can be written by name. A set ignores
// order and repeats.
std::set<std::pair<std::string, std::string>> cycleEdges(const TechTree& tree)
{
    std::set<std::pair<std::string, std::string>> edges;
    for (const TechEdge& e : tree.edges)
        if (e.inCycle)
            edges.emplace(tree.nodes[static_cast<size_t>(e.from)].name, tree.nodes[static_cast<size_t>(e.to)].name);
    return edges;
}

} // namespace

TEST(TechTree, LayoutsOfHandMadeTablesAndTheSample)
{
    struct Case {
        const char* what;
        rules::RulesDocument doc;
        std::set<std::pair<std::string, std::string>> cycle;
        std::map<std::string, Placement> apart;   // the set-apart advances
    };
    // Odd's prerequisite is the first unknown-code reference, and unknownAdvanceCodes supplies its
    // text, "Xyz". Leaf needs Odd and Root.
    rules::RulesDocument unknownCode = document({{"Root"}, {"Odd", rules::kFirstUnknownAdvance, 0}, {"Leaf", 2, 1}});
    unknownCode.unknownAdvanceCodes = {"Xyz"};
    // In the cycle case, B needs A and D, C needs B, and D needs C, so B→C→D→B is a cycle while
    // A→B is not. E names itself. In the next case, Never too is NotUsed even though its first
    // prerequisite is real. Gone refers to record 40 of a 7-row table. After gone still stays in
    // the tree although its prerequisite is set apart.
    std::vector<Case> cases = {
        {"a diamond", document({{"A"}, {"B", 1}, {"C", 1}, {"D", 2, 3}}), {}, {}},
        {"a cycle and an advance that needs itself",
         document({{"A"}, {"B", 1, 4}, {"C", 2}, {"D", 3}, {"E", 5}, {"F", 4}}),
         {{"B", "C"}, {"C", "D"}, {"D", "B"}, {"E", "E"}}, {}},
        {"not used and missing prerequisites",
         document({{"A"}, {"Never", kNo}, {"Never too", 1, kNo}, {"Gone", 40}, {"Empty", rules::kAdvanceEmpty},
                   {"After gone", 4, 1}, {"Fine", 1}}),
         {}, {{"Never", Placement::NotUsed}, {"Never too", Placement::NotUsed},
              {"Gone", Placement::MissingPrerequisite}, {"Empty", Placement::MissingPrerequisite}}},
        {"an unknown code as prerequisite", unknownCode, {}, {{"Odd", Placement::MissingPrerequisite}}},
        {"both prerequisites the same", document({{"A"}, {"B", 1, 1}}), {}, {}},
        {"a single advance", document({{"Alone"}}), {}, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TechTree tree = buildTechTree(c.doc);
        ASSERT_EQ(tree.nodes.size(), c.doc.advances.names.size());
        EXPECT_EQ(cycleEdges(tree), c.cycle);
        for (const TechNode& n : tree.nodes) {
            const auto it = c.apart.find(n.name);
            EXPECT_EQ(n.placement, it == c.apart.end() ? Placement::Tree : it->second) << n.name;
            // A mark is present exactly when the advance is set apart.
            EXPECT_EQ(n.mark.empty(), n.placement == Placement::Tree) << n.name;
            for (const TechEdge& e : tree.edges)
                EXPECT_FALSE(e.to == n.record - 1 && n.placement == Placement::NotUsed) << "no arrow into " << n.name;
        }
        laidOut(tree);
    }
}

TEST(TechTree, DiamondLayersAndEdges)
{
    // The expected layers trace as: A has none, so layer 0. B, C and E need only A, so layer 1. D
    // needs B and C, so layer 2.
    const TechTree tree = buildTechTree(document({{"A"}, {"B", 1}, {"C", 1}, {"D", 2, 3}, {"E", 1, 1}}));
    ASSERT_EQ(tree.edges.size(), 5u) << "A-B, A-C, B-D, C-D and one arrow for E's twice-named A";
    const TreeLayout layout = laidOut(tree);
    std::vector<int> layers;
    for (const NodeBox& n : layout.nodes)
        layers.push_back(n.layer);
    EXPECT_EQ(layers, (std::vector<int>{0, 1, 1, 2, 1}));
}

// A prerequisite the table lacks is marked on the box; the one it holds is
// still drawn, and counts among what the advance needs.
TEST(TechTree, KnownPrerequisitesOfAnAdvanceWithAMissingOneAreDrawn)
{
    struct Case {
        const char* what;
        rules::AdvanceRef preq1, preq2;
        std::vector<std::string> unknownCodes;
        std::string mark;
    };
    // Record 40 lies beyond this three-row table. The expected mark quotes the code that the marks
    // give for that reference.
    const std::vector<Case> cases = {
        {"an unknown code second", 2, rules::kFirstUnknownAdvance, {"Zzz"}, "Missing prerequisite \"Zzz\""},
        {"an unknown code first", rules::kFirstUnknownAdvance, 2, {"Zzz"}, "Missing prerequisite \"Zzz\""},
        {"an advance beyond the table", 2, 40, {}, "Missing prerequisite \"Iro\""},
        {"an empty code", 2, rules::kAdvanceEmpty, {}, "Missing prerequisite (empty code)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules::RulesDocument doc = document({{"Root"}, {"Mysticism", 1}, {"Astronomy", c.preq1, c.preq2}});
        doc.unknownAdvanceCodes = c.unknownCodes;
        const TechTree tree = buildTechTree(doc);
        EXPECT_EQ(tree.nodes[2].placement, Placement::MissingPrerequisite);
        EXPECT_EQ(tree.nodes[2].mark, c.mark);
        // ancestorsOf returns node indices: 0 and 1 are Root and Mysticism. The missing
        // prerequisite does not cut off the known chain.
        EXPECT_EQ(ancestorsOf(tree, 2), (std::vector<int>{0, 1}));
        // TechEdge is {from, to, inCycle}: a plain arrow from Mysticism to Astronomy.
        EXPECT_NE(std::find(tree.edges.begin(), tree.edges.end(), TechEdge{1, 2, false}), tree.edges.end());
        laidOut(tree);
    }
}

TEST(TechTree, MarksNameWhyAnAdvanceIsApart)
{
    // A is never used. B's prerequisite is an unknown code, whose text comes from
    // unknownAdvanceCodes. C's second prerequisite, 7, lies beyond the three rows and is quoted as
    // a code.
    rules::RulesDocument doc = document({{"A", kNo}, {"B", rules::kFirstUnknownAdvance}, {"C", 0, 7}});
    doc.unknownAdvanceCodes = {"Xyz"};
    const TechTree tree = buildTechTree(doc);
    EXPECT_EQ(tree.nodes[0].mark, "Not used");
    EXPECT_EQ(tree.nodes[1].mark, "Missing prerequisite \"Xyz\"");
    EXPECT_EQ(tree.nodes[2].mark, "Missing prerequisite \"Ban\"");
}

TEST(TechTree, SampleRules)
{
    const rules::RulesDocument& doc = sampleDocument();
    const TechTree tree = buildTechTree(doc, TreeOptions{true});
    ASSERT_EQ(tree.nodes.size(), 93u);
    EXPECT_TRUE(cycleEdges(tree).empty());
    // The three user-defined advances wait for "no".
    for (int record : {91, 92, 93})
        EXPECT_EQ(tree.nodes[static_cast<size_t>(record - 1)].placement, Placement::NotUsed);
    // The expected arrow count comes from the prerequisites of the first 90 records. Each non-zero
    // one counts, and the second counts only when it differs from the first. Records 91–93 are
    // NotUsed and take no arrows in.
    size_t edges = 0;
    for (size_t i = 0; i < 90; ++i) {
        const rules::Advance& a = doc.advances.records[i];
        edges += (a.preq1 != 0) + (a.preq2 != 0 && a.preq2 != a.preq1);
    }
    EXPECT_EQ(tree.edges.size(), edges);

    // Every unit and improvement with an advance as prerequisite is listed under it.
    for (size_t u = 0; u < doc.units.names.size(); ++u) {
        const AdvanceRef preq = doc.units.records[u].preq;
        // Only references that name one of the 93 advances are checked. Other values are skipped.
        if (preq >= 1 && preq <= 93) {
            const auto& allows = tree.nodes[static_cast<size_t>(preq - 1)].allows;
            EXPECT_NE(std::find(allows.begin(), allows.end(), doc.units.names[u] + " (unit)"), allows.end());
        }
    }
    for (size_t i = 0; i < doc.improvements.names.size(); ++i) {
        const AdvanceRef preq = doc.improvements.records[i].preq;
        if (preq >= 1 && preq <= 93) {
            const auto& allows = tree.nodes[static_cast<size_t>(preq - 1)].allows;
            EXPECT_NE(std::find(allows.begin(), allows.end(), doc.improvements.names[i] + " (improvement)"),
                      allows.end());
        }
    }
    EXPECT_TRUE(buildTechTree(doc).nodes[0].allows.empty()) << "listed only when asked for";
    laidOut(tree);
    laidOut(buildTechTree(doc));
}

TEST(TechTree, AncestorsAndDescendants)
{
    const TechTree tree = buildTechTree(document(testsupport::branchingAdvances()));
    struct Case {
        int record;
        std::vector<int> ancestors;     // record numbers
        std::vector<int> descendants;
    };
    const Case cases[] = {
        {1, {}, {2, 3, 4, 5, 6, 7}},
        {2, {1}, {4, 6, 7}},
        {4, {1, 2, 3}, {6, 7}},
        {5, {1}, {}},
        {6, {1, 2, 3, 4, 6, 7}, {6, 7}},   // on a cycle: its own ancestor and descendant
        {8, {}, {9}},                      // set apart, yet what it would open is known
        {9, {8}, {}},
        {10, {}, {}},
    };
    // Turns node indices into record numbers, so the cases read as records.
    const auto records = [](const std::vector<int>& nodes) {
        std::vector<int> out;
        for (int n : nodes)
            out.push_back(n + 1);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tree.nodes[static_cast<size_t>(c.record - 1)].name);
        EXPECT_EQ(records(ancestorsOf(tree, c.record - 1)), c.ancestors);
        EXPECT_EQ(records(descendantsOf(tree, c.record - 1)), c.descendants);
    }
}

TEST(TechTree, EmptyTableGivesAnEmptyLayout)
{
    // An empty table gives an empty tree, so no sizes are passed in.
    const TechTree tree = buildTechTree(rules::RulesDocument{});
    const TreeLayout layout = layoutTechTree(tree, {});
    EXPECT_TRUE(layout.nodes.empty());
    EXPECT_FALSE(layout.hasApartArea);
}

// ---------------------------------------------------------------------------
// The SVG picture, read with a strict XML parser

namespace {

// Holds what parseSvg extracted from a document: the texts, the class attributes and the root
// element's name.
struct SvgContent {
    bool wellFormed = false;
    std::string error;
    std::vector<std::string> texts;       // the content of every <text>
    std::multiset<std::string> classes;   // the class of every element that has one
    std::string root;
};

SvgContent parseSvg(const std::string& svg)
{
    // The three expat callbacks share this State through the parser's user data. depth finds the
    // root element, and textDepth limits text collection to <text> elements.
    struct State {
        SvgContent content;
        int textDepth = 0;
        std::string text;
        int depth = 0;
    } state;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& s = *static_cast<State*>(data);
            // The post-increment means that only the first start tag sees depth 0, and that tag is
            // the root.
            if (s.depth++ == 0)
                s.content.root = name;
            // expat passes the attributes as a null-terminated array of name/value pairs.
            for (int i = 0; attributes[i]; i += 2)
                if (std::string(attributes[i]) == "class")
                    s.content.classes.insert(attributes[i + 1]);
            if (std::string(name) == "text") {
                ++s.textDepth;
                // Each <text> starts empty, and its collected content is pushed when its end tag
                // arrives.
                s.text.clear();
            }
        },
        [](void* data, const XML_Char* name) {
            auto& s = *static_cast<State*>(data);
            --s.depth;
            if (std::string(name) == "text") {
                --s.textDepth;
                s.content.texts.push_back(s.text);
            }
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
        auto& s = *static_cast<State*>(data);
        // Character data can arrive in several pieces, so it is appended rather than assigned.
        if (s.textDepth > 0)
            s.text.append(chars, static_cast<size_t>(length));
    });
    state.content.wellFormed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
    if (!state.content.wellFormed)
        state.content.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return state.content;
}

std::string utf8FromLatin1(const std::string& latin1)
{
    // Converts a name's Latin-1 bytes into the UTF-8 expected in the SVG. Bytes from 0x80 up
    // become two bytes: for example, 0xE9 becomes 0xC3 0xA9. Bytes below 0x20 become U+FFFD (EF BF
    // BD). ASCII is kept.
    std::string out;
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20)
            out += "\xEF\xBF\xBD";
        else if (c < 0x80)
            out += ch;
        else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void checkSvg(const TechTree& tree)
{
    // Every node name and every allows line must appear as a whole text. There must be one
    // "advance" class per node, the arrows split between "edge" and "edge cycle", one legend, and
    // every epoch name.
    const std::string svg = techTreeSvg(tree, layoutTechTree(tree, estimatedNodeSizes(tree)));
    const SvgContent content = parseSvg(svg);
    ASSERT_TRUE(content.wellFormed) << content.error;
    EXPECT_EQ(content.root, "svg");
    for (const TechNode& n : tree.nodes) {
        EXPECT_NE(std::find(content.texts.begin(), content.texts.end(), utf8FromLatin1(n.name)), content.texts.end())
            << n.name;
        for (const std::string& line : n.allows)
            EXPECT_NE(std::find(content.texts.begin(), content.texts.end(), utf8FromLatin1(line)),
                      content.texts.end())
                << line;
    }
    EXPECT_EQ(content.classes.count("advance"), tree.nodes.size());
    // Every arrow carries exactly one of the two edge classes, and the cycle ones match
    // cycleEdges.
    EXPECT_EQ(content.classes.count("edge") + content.classes.count("edge cycle"), tree.edges.size());
    EXPECT_EQ(content.classes.count("edge cycle"), cycleEdges(tree).size());
    EXPECT_EQ(content.classes.count("legend"), 1u);
    for (int epoch = 0; epoch < kEpochCount; ++epoch)
        EXPECT_NE(std::find(content.texts.begin(), content.texts.end(), epochName(epoch)), content.texts.end());
}

} // namespace

TEST(TechTreeSvg, IsWellFormedXmlWithEveryAdvanceName)
{
    checkSvg(buildTechTree(sampleDocument()));
    checkSvg(buildTechTree(sampleDocument(), TreeOptions{true}));
    // Names with XML's special characters, Latin-1 letters and a control character.
    checkSvg(buildTechTree(document({{"Fish & <Chips>"}, {"Caf\xe9 \"Noir\"", 1, 3}, {"It's\x01", 2}, {"Back\\slash", kNo}})));
    // An empty table must still produce a well-formed picture with its legend.
    checkSvg(buildTechTree(rules::RulesDocument{}));
}

// ---------------------------------------------------------------------------
// The Graphviz source, read back with Graphviz's own parser

TEST(TechTreeDot, ReadsBackWithEveryAdvanceAndArrow)
{
    const rules::RulesDocument docs[] = {
        sampleDocument(),
        document({{"A"}, {"B", 1, 3}, {"C", 2}, {"Never", kNo}, {"Back\\slash \"q\"", 1}}),
    };
    for (const rules::RulesDocument& doc : docs) {
        const TechTree tree = buildTechTree(doc, TreeOptions{true});
        const std::string source = techTreeDotSource(tree);
        // agmemread parses the source from memory and returns null if it does not parse.
        Agraph_t* g = agmemread(source.c_str());
        ASSERT_NE(g, nullptr);
        for (const TechNode& n : tree.nodes) {
            // Nodes are looked up by the name "a" plus their record number. A last argument of 0
            // finds a node without creating one.
            Agnode_t* node = agnode(g, const_cast<char*>(("a" + std::to_string(n.record)).c_str()), 0);
            ASSERT_NE(node, nullptr) << n.name;
            const std::string label = agget(node, const_cast<char*>("label"));
            std::string escaped;
            // The expected label start is the name with each backslash doubled, which is how the
            // label reads back through agget.
            for (char c : n.name)
                escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
            EXPECT_EQ(label.substr(0, escaped.size()), escaped);
            // A node's fill colour is its epoch's colour.
            EXPECT_EQ(agget(node, const_cast<char*>("fillcolor")), epochColor(n.epoch));
        }
        int edges = 0, red = 0;
        for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n))
            for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e)) {
                ++edges;
                const char* color = agget(e, const_cast<char*>("color"));
                // Red arrows are counted so that their number can be compared with the cycle
                // arrows.
                red += color && std::string(color) == "red";
            }
        EXPECT_EQ(edges, static_cast<int>(tree.edges.size()));
        EXPECT_EQ(red, static_cast<int>(cycleEdges(tree).size()));
        // agclose frees the graph read above.
        agclose(g);
    }
}
