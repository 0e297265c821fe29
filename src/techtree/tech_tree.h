// The advances of a rules document as a graph: one node per advance, an edge
// from each prerequisite to the advance it opens. Advances that can never be
// had ("Not used") or that need an advance the table does not hold are set
// apart, and edges that lie on a cycle are marked. Plain data, no drawing.
#pragma once

#include "rules/rules_document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace techtree {

enum class Placement {
    Tree,                  // in the layered tree
    NotUsed,               // a prerequisite is "no": never available
    MissingPrerequisite,   // a prerequisite names no advance of the table
};

struct TechNode {
    int record = 0;              // the advance's record number, from 1
    std::string name;
    std::int32_t epoch = 0;
    Placement placement = Placement::Tree;
    std::string mark;            // why the advance is set apart; empty in the tree
    bool inCycle = false;        // the advance needs itself through its prerequisites
    std::vector<std::string> allows;   // units and improvements it allows (when asked for)
    friend bool operator==(const TechNode&, const TechNode&) = default;
};

// `from` and `to` index TechTree::nodes. "Not used" advances have no incoming
// edges: they are never available, whatever the other prerequisite is. An
// advance set apart for a missing prerequisite has the edges of the
// prerequisites the table holds.
struct TechEdge {
    int from = 0;
    int to = 0;
    bool inCycle = false;        // the game cannot resolve it; drawn in red
    friend bool operator==(const TechEdge&, const TechEdge&) = default;
};

struct TechTree {
    std::vector<TechNode> nodes;   // node i is advance record i + 1
    std::vector<TechEdge> edges;
    friend bool operator==(const TechTree&, const TechTree&) = default;
};

struct TreeOptions {
    bool withAllowed = false;      // fill TechNode::allows
};

TechTree buildTechTree(const rules::RulesDocument& doc, const TreeOptions& options = {});

// Everything node `node` needs, directly or through other advances (its
// ancestors), and everything it opens (its descendants), as node indices in
// ascending order. The node itself is among them only when it lies on a cycle.
std::vector<int> ancestorsOf(const TechTree& tree, int node);
std::vector<int> descendantsOf(const TechTree& tree, int node);

// The label of an epoch ("Ancient" .. "Modern"); empty for a value outside 0..3.
std::string epochName(std::int32_t epoch);
constexpr int kEpochCount = 4;

} // namespace techtree
