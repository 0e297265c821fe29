// A shared library opened while the program runs rather than linked, for the
// parts only some runs need (Graphviz for the tech tree, lodepng for PNG
// icons): a program that never uses them does not load them at start. POSIX
// only. A library opened is never closed: what it hands out stays valid for
// the rest of the program.
#pragma once

#include <string>

namespace runtime {

class LoadedLibrary {
public:
    // Opens `file` (a soname or a full path); throws runtime::Exception
    // "WHAT cannot be loaded: ..." with the loader's reason.
    LoadedLibrary(const char* file, std::string what);

    // The function or variable `symbol` of the library or of those it loaded
    // with it; throws as above when it has none.
    template <class Pointer>
    void find(const char* symbol, Pointer& into) const
    {
        into = reinterpret_cast<Pointer>(address(symbol));
    }

private:
    void* address(const char* symbol) const;

    void* m_handle;
    std::string m_what;
};

} // namespace runtime
