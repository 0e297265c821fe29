/*
 * Opens a shared library and looks up its symbols by name. A failure of either throws an Exception
 * that names the library and adds the loader's reason where it gives one.
 */
#include "loaded_library.h"

#include "exceptions.h"

#include <dlfcn.h>

#include <utility>

namespace runtime {

namespace {

[[noreturn]] void cannotLoad(const std::string& what)
{
    // dlerror holds the reason for the last failed dlopen or dlsym, or null when it has none.
    const char* why = dlerror();
    throw Exception(what + " cannot be loaded" + (why ? ": " + std::string(why) : ""));
}

} // namespace

LoadedLibrary::LoadedLibrary(const char* file, std::string what)
    : m_handle(dlopen(file, RTLD_NOW | RTLD_LOCAL)), m_what(std::move(what))
{
    if (!m_handle)
        cannotLoad(m_what);
}

void* LoadedLibrary::address(const char* symbol) const
{
    void* found = dlsym(m_handle, symbol);
    if (!found)
        cannotLoad(m_what);
    return found;
}

} // namespace runtime
