// Graphviz, opened at its first use rather than linked. Graphviz is seven
// shared libraries, and loading them cost every run of tarvenor-tool (most of
// which never lay out a tree) and every start of the editor more than the rest
// of the program's start together. Only the functions the layout calls are
// looked up; the data access macros of Graphviz's headers (ND_coord, GD_bb ...)
// read the records directly and need nothing from here.
#pragma once

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

namespace techtree {

struct GraphvizLibrary {
    decltype(&::agopen) agopen;
    decltype(&::agclose) agclose;
    decltype(&::agwrite) agwrite;
    decltype(&::agnode) agnode;
    decltype(&::agedge) agedge;
    decltype(&::agsubg) agsubg;
    decltype(&::agsafeset) agsafeset;
    decltype(&::agseterrf) agseterrf;
    decltype(&::gvLayout) gvLayout;
    decltype(&::gvFreeLayout) gvFreeLayout;
    decltype(&::gvContextPlugins) gvContextPlugins;
    Agdesc_t directed;   // Agdirected
};

// Opens Graphviz on the first call; throws runtime::Exception naming what is
// missing when it cannot be loaded. Not thread-safe, as Graphviz itself is not.
const GraphvizLibrary& graphviz();

// The one context the program lays out with, made at the first layout, with
// the dot layout plugin as its only plugin. One context serves the whole
// program: Graphviz keeps state between layouts that a context freed in
// between leaves dangling. (A context also sets default attributes for the
// graphs made after it, so the source written without a layout does not ask
// for one.)
GVC_t* graphvizContext();

} // namespace techtree
