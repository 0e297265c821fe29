// Any input either loads or fails with one of the codec's exceptions.
#include "gif/gif_file.h"
#include "runtime/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gif::TGifFile file;
    try {
        file.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const runtime::Exception&) {
    }
    return 0;
}
