// A file that loads is saved and loaded again: the second load must succeed
// and give the same pixels, and saving again must give the same bytes.
#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "runtime/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gif::TGifFile file;
    try {
        file.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const runtime::Exception&) {
        return 0;
    }
    std::string saved;
    try {
        saved = file.SaveToMemory();
    } catch (const gif::EGifException&) {
        return 0; // colour indices beyond the code size
    } catch (const gif::EIndexOutOfBounds&) {
        return 0; // an image without pixels cannot be encoded
    }
    gif::TGifFile again;
    again.LoadFromMemory(saved); // must not throw
    if (again.Images.size() != file.Images.size())
        std::abort();
    for (std::size_t i = 0; i < file.Images.size(); ++i) {
        const auto& a = file.Images[i]->Pixels;
        const auto& b = again.Images[i]->Pixels;
        if (a.Columns() != b.Columns() || a.Rows() != b.Rows()
            || std::memcmp(a.Cells().Memory(), b.Cells().Memory(), static_cast<std::size_t>(a.Cells().Count())) != 0)
            std::abort();
    }
    if (again.SaveToMemory() != saved)
        std::abort();
    return 0;
}
