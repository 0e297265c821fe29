#include "graphviz_library.h"

#include "runtime/exceptions.h"
#include "runtime/loaded_library.h"

#include <graphviz/gvplugin.h>

#include <string>

namespace techtree {

namespace {

// The names of the libraries as the loader knows them (their sonames). The
// dot layout plugin lives in Graphviz's own folder, outside the loader's
// search path, so it is opened by its full path.
constexpr const char* kGvcLibrary = "libgvc.so.6";
constexpr const char* kDotPlugin = TRE_GRAPHVIZ_PLUGIN_DIR "/libgvplugin_dot_layout.so.6";

GraphvizLibrary load()
{
    GraphvizLibrary g{};
    // cgraph's functions are found through gvc, which loads cgraph.
    const runtime::LoadedLibrary gvc(kGvcLibrary, "Graphviz");
    gvc.find("agopen", g.agopen);
    gvc.find("agclose", g.agclose);
    gvc.find("agwrite", g.agwrite);
    gvc.find("agnode", g.agnode);
    gvc.find("agedge", g.agedge);
    gvc.find("agsubg", g.agsubg);
    gvc.find("agsafeset", g.agsafeset);
    gvc.find("agseterrf", g.agseterrf);
    gvc.find("gvLayout", g.gvLayout);
    gvc.find("gvFreeLayout", g.gvFreeLayout);
    gvc.find("gvContextPlugins", g.gvContextPlugins);
    Agdesc_t* directed = nullptr;
    gvc.find("Agdirected", directed);
    g.directed = *directed;
    return g;
}

GVC_t* makeContext()
{
    // The one plugin the layout needs, handed to Graphviz as a built-in:
    // nothing else is loaded (no renderers, no font libraries), and the result
    // does not depend on which other plugins are installed.
    void* library = nullptr;
    runtime::LoadedLibrary(kDotPlugin, "Graphviz's dot layout").find("gvplugin_dot_layout_LTX_library", library);
    static lt_symlist_t builtins[] = {
        {"gvplugin_dot_layout_LTX_library", library},
        {nullptr, nullptr},
    };
    GVC_t* context = graphviz().gvContextPlugins(builtins, 0);
    if (!context)
        throw runtime::Exception("Graphviz could not be started");
    return context;
}

} // namespace

const GraphvizLibrary& graphviz()
{
    // A throw leaves it unset, so the next call tries again.
    static const GraphvizLibrary library = load();
    return library;
}

GVC_t* graphvizContext()
{
    static GVC_t* const context = makeContext();
    return context;
}

} // namespace techtree
