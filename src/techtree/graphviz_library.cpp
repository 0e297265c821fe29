#include "graphviz_library.h"

#include "runtime/exceptions.h"

#include <graphviz/gvplugin.h>

#include <dlfcn.h>

#include <string>

namespace techtree {

namespace {

// The names of the libraries as the loader knows them (their sonames). The
// dot layout plugin lives in Graphviz's own folder, outside the loader's
// search path, so it is opened by its full path.
constexpr const char* kGvcLibrary = "libgvc.so.6";
constexpr const char* kDotPlugin = TRE_GRAPHVIZ_PLUGIN_DIR "/libgvplugin_dot_layout.so.6";

[[noreturn]] void cannotLoad(const std::string& what)
{
    const char* why = dlerror();
    throw runtime::Exception(what + " cannot be loaded" + (why ? ": " + std::string(why) : ""));
}

void* open(const char* path, const std::string& what)
{
    // Never closed: Graphviz stays loaded for the rest of the program.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        cannotLoad(what);
    return handle;
}

// A symbol of the library or of the libraries it loaded (cgraph's functions
// are found through gvc, which needs cgraph).
template <class Pointer>
void find(void* library, const char* name, Pointer& into)
{
    into = reinterpret_cast<Pointer>(dlsym(library, name));
    if (!into)
        cannotLoad(std::string("Graphviz's ") + name);
}

GraphvizLibrary load()
{
    GraphvizLibrary g{};
    void* gvc = open(kGvcLibrary, "Graphviz");
    find(gvc, "agopen", g.agopen);
    find(gvc, "agclose", g.agclose);
    find(gvc, "agwrite", g.agwrite);
    find(gvc, "agnode", g.agnode);
    find(gvc, "agedge", g.agedge);
    find(gvc, "agsubg", g.agsubg);
    find(gvc, "agsafeset", g.agsafeset);
    find(gvc, "agseterrf", g.agseterrf);
    find(gvc, "gvLayout", g.gvLayout);
    find(gvc, "gvFreeLayout", g.gvFreeLayout);
    find(gvc, "gvContextPlugins", g.gvContextPlugins);
    Agdesc_t* directed = nullptr;
    find(gvc, "Agdirected", directed);
    g.directed = *directed;
    return g;
}

GVC_t* makeContext()
{
    // The one plugin the layout needs, handed to Graphviz as a built-in:
    // nothing else is loaded (no renderers, no font libraries), and the result
    // does not depend on which other plugins are installed.
    void* plugin = open(kDotPlugin, "Graphviz's dot layout");
    void* library = dlsym(plugin, "gvplugin_dot_layout_LTX_library");
    if (!library)
        cannotLoad("Graphviz's dot layout");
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
