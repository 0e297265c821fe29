// A library opened at its first use: what it has is found, and what cannot
// be had is refused with a message that names the part of the program that
// needed it, never a crash through a null pointer.
#include "runtime/exceptions.h"
#include "runtime/loaded_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(LoadedLibrary, FindsWhatItHasAndNamesWhatIsMissing)
{
    const runtime::LoadedLibrary libc("libc.so.6", "The C library");
    decltype(&std::strlen) length = nullptr;
    libc.find("strlen", length);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);

    const struct {
        const char* what;
        const char* file;
        const char* symbol;
    } refusals[] = {
        {"a library the system lacks", "libtarvenor-no-such-library.so.9", nullptr},
        {"a symbol the library lacks", "libc.so.6", "tarvenor_no_such_function"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        try {
            const runtime::LoadedLibrary library(r.file, "PNG support");
            void* found = nullptr;
            library.find(r.symbol, found);
            ADD_FAILURE() << "nothing was refused";
        } catch (const runtime::Exception& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("PNG support cannot be loaded: ", 0), 0u) << message;
            EXPECT_NE(message.find(r.symbol ? r.symbol : r.file), std::string::npos) << message;
        }
    }
}
