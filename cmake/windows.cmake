# What the MinGW-w64 build of the Qt-free core and tarvenor-tool needs beyond
# the toolchain file: Debian ships the header-only and source-only libraries
# for the build machine, and they serve the Windows build as they are.

enable_language(RC) # the manifest of tarvenor-tool.exe

# One .exe with no DLLs beside it: the C++ and threads run-times linked in.
add_link_options(-static)

# nlohmann-json: its headers alone, without the rest of /usr/include.
set(tre_json_include ${CMAKE_BINARY_DIR}/windows-include)
file(MAKE_DIRECTORY ${tre_json_include})
file(CREATE_LINK /usr/include/nlohmann ${tre_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${tre_json_include})

# GoogleTest from the sources that libgtest-dev ships.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
