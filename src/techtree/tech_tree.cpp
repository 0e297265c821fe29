/*
 * Turns a rules document's advance table into a TechTree and answers reachability questions on it.
 * buildTechTree makes one node per record. It adds an edge from each prerequisite the table holds,
 * sets apart advances that are never available or need a missing advance, and then runs markCycles
 * over the finished edges. ancestorsOf and descendantsOf walk those same edges backwards or
 * forwards.
 */
#include "tech_tree.h"

#include <algorithm>
#include <array>
#include <functional>

namespace techtree {

namespace {

using rules::AdvanceRef;

// Marks the edges that lie on a cycle: those whose ends share a strongly
// connected component of more than one node, and an advance that is its own
// prerequisite (Tarjan's algorithm, iterative over the small graph).
void markCycles(TechTree& tree)
{
    // Adjacency lists indexed by source node, built from the edge list.
    const int count = static_cast<int>(tree.nodes.size());
    std::vector<std::vector<int>> next(static_cast<size_t>(count));
    for (const TechEdge& e : tree.edges)
        next[static_cast<size_t>(e.from)].push_back(e.to);

    std::vector<int> index(static_cast<size_t>(count), -1), low(static_cast<size_t>(count), 0),
        component(static_cast<size_t>(count), -1);
    std::vector<bool> onStack(static_cast<size_t>(count), false);
    std::vector<int> stack;
    int counter = 0, components = 0;
    // Recursive depth-first visit. index is the visit order, and low is the smallest index
    // reachable while still on the stack. A node whose low equals its own index is a component's
    // root, so the stack is popped down to it and each popped node gets that component number.
    std::function<void(int)> visit = [&](int v) {
        const auto sv = static_cast<size_t>(v);
        index[sv] = low[sv] = counter++;
        stack.push_back(v);
        onStack[sv] = true;
        for (int w : next[sv]) {
            const auto sw = static_cast<size_t>(w);
            if (index[sw] < 0) {
                visit(w);
                low[sv] = std::min(low[sv], low[sw]);
            } else if (onStack[sw]) {
                low[sv] = std::min(low[sv], index[sw]);
            }
        }
        if (low[sv] == index[sv]) {
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[static_cast<size_t>(w)] = false;
                component[static_cast<size_t>(w)] = components;
            } while (w != v);
            ++components;
        }
    };
    // Every unvisited node starts a new search, so disconnected parts of the graph also get
    // components.
    for (int v = 0; v < count; ++v)
        if (index[static_cast<size_t>(v)] < 0)
            visit(v);

    // A component of size 1 is one node, whose edge can lie on a cycle only as a self loop, which
    // the e.from == e.to test covers. Example: edges 0→1, 1→0, 1→2 give the components {0,1} and
    // {2}. The first two edges are marked; 1→2 is not.
    std::vector<int> size(static_cast<size_t>(components), 0);
    for (int c : component)
        ++size[static_cast<size_t>(c)];
    for (TechEdge& e : tree.edges) {
        const int c = component[static_cast<size_t>(e.from)];
        e.inCycle = e.from == e.to || (c == component[static_cast<size_t>(e.to)] && size[static_cast<size_t>(c)] > 1);
        if (e.inCycle) {
            tree.nodes[static_cast<size_t>(e.from)].inCycle = true;
            tree.nodes[static_cast<size_t>(e.to)].inCycle = true;
        }
    }
}

// Scans only indices that have both a name and a record, tagging each unit or improvement whose
// preq equals the record number.
std::vector<std::string> allowedBy(const rules::RulesDocument& doc, int record)
{
    std::vector<std::string> allows;
    for (size_t i = 0; i < doc.units.names.size() && i < doc.units.records.size(); ++i)
        if (doc.units.records[i].preq == record)
            allows.push_back(doc.units.names[i] + " (unit)");
    for (size_t i = 0; i < doc.improvements.names.size() && i < doc.improvements.records.size(); ++i)
        if (doc.improvements.records[i].preq == record)
            allows.push_back(doc.improvements.names[i] + " (improvement)");
    return allows;
}

// The nodes reachable from `start` along the edges, forwards or backwards.
std::vector<int> reachable(const TechTree& tree, int start, bool forwards)
{
    // start is not marked seen up front, so it enters the result only when an edge leads back to
    // it, that is when it lies on a cycle. Each popped node scans every edge.
    std::vector<bool> seen(tree.nodes.size(), false);
    std::vector<int> pending = {start};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (const TechEdge& e : tree.edges) {
            const int from = forwards ? e.from : e.to;
            const int to = forwards ? e.to : e.from;
            if (from == at && !seen[static_cast<size_t>(to)]) {
                seen[static_cast<size_t>(to)] = true;
                pending.push_back(to);
            }
        }
    }
    std::vector<int> nodes;
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i])
            nodes.push_back(static_cast<int>(i));
    return nodes;
}

} // namespace

std::vector<int> ancestorsOf(const TechTree& tree, int node)
{
    return reachable(tree, node, false);
}

std::vector<int> descendantsOf(const TechTree& tree, int node)
{
    return reachable(tree, node, true);
}

std::string epochName(std::int32_t epoch)
{
    static const std::array<const char*, kEpochCount> names = {"Ancient", "Renaissance", "Industrial Revolution",
                                                               "Modern"};
    return epoch >= 0 && epoch < kEpochCount ? names[static_cast<size_t>(epoch)] : "";
}

TechTree buildTechTree(const rules::RulesDocument& doc, const TreeOptions& options)
{
    TechTree tree;
    // Only indices with both a name and a record become nodes. A reference is therefore valid only
    // in 1..count, and node index = record - 1.
    const size_t count = std::min(doc.advances.names.size(), doc.advances.records.size());
    const auto exists = [count](AdvanceRef ref) { return ref >= 1 && static_cast<size_t>(ref) <= count; };

    for (size_t i = 0; i < count; ++i) {
        const rules::Advance& a = doc.advances.records[i];
        TechNode node;
        node.record = static_cast<int>(i + 1);
        node.name = doc.advances.names[i];
        node.epoch = a.epoch;
        const std::array<AdvanceRef, 2> preqs = {a.preq1, a.preq2};
        // The never value in either slot takes precedence over a missing prerequisite in the
        // other.
        if (a.preq1 == rules::kAdvanceNever || a.preq2 == rules::kAdvanceNever) {
            node.placement = Placement::NotUsed;
            node.mark = "Not used";
        } else {
            // The nil value means no prerequisite and is not missing. Only the first missing
            // reference is named in the mark.
            for (AdvanceRef p : preqs) {
                if (p != rules::kAdvanceNil && !exists(p)) {
                    node.placement = Placement::MissingPrerequisite;
                    const std::string code(rules::advanceCode(doc, p));
                    node.mark = "Missing prerequisite " + (code.empty() ? std::string("(empty code)") : "\"" + code + "\"");
                    break;
                }
            }
        }
        // An advance that is never available has no arrows in; one whose other
        // prerequisite the table lacks keeps those it has, so that what it
        // needs still shows (and its mark names what is missing).
        if (node.placement != Placement::NotUsed) {
            // A second prerequisite equal to the first is skipped, so the pair yields one edge.
            // For node index 4 with preq1 = preq2 = 2, only the edge 1 → 4 is added.
            for (size_t k = 0; k < preqs.size(); ++k) {
                if (!exists(preqs[k]) || (k == 1 && preqs[1] == preqs[0]))
                    continue;
                tree.edges.push_back(TechEdge{preqs[k] - 1, static_cast<int>(i), false});
            }
        }
        if (options.withAllowed)
            node.allows = allowedBy(doc, node.record);
        tree.nodes.push_back(std::move(node));
    }
    // Runs after every edge exists, since an edge closing a cycle may come from a later record.
    markCycles(tree);
    return tree;
}

} // namespace techtree
