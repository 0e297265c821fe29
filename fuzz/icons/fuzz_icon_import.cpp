// libFuzzer target: the PNG import path of tarvenor-tool icons import. The
// input is read as a PNG icon; one that reads is put onto a sheet whose table
// has room and onto one whose table is full (with and without the nearest
// colours), and each sheet is written and read back. Every failure must be a
// clean EGifException; the icon read back must be the one put in when it fit.
#include "gif/gif_file.h"
#include "gif/icon_png.h"
#include "gif/icon_sheet.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

std::unique_ptr<gif::TGifFile> sheet(int colours)
{
    auto file = std::make_unique<gif::TGifFile>();
    gif::TColorTable table;
    InitColorTable(table, colours);
    file->GlobalColorTable = table;
    file->GlobalBits = colours == 16 ? 4 : 8;
    file->Images.push_back(std::make_unique<gif::TGifSubImage>(colours, file.get()));
    gif::TByteArray2D pixels(gif::kSheetWidth, gif::kSheetHeight);
    std::uint8_t* cells = pixels.Cells().Memory();
    for (std::int64_t i = 0; i < pixels.Cells().Count(); ++i)
        cells[i] = static_cast<std::uint8_t>((i / 7) % colours);
    file->ReplaceFirstImage(table, std::move(pixels));
    return file;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string roomy = sheet(16)->SaveToMemory();
    static const std::string full = sheet(256)->SaveToMemory();
    gif::IconPixels icon;
    try {
        icon = gif::decodeIconPng(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const gif::EGifException&) {
        return 0;
    }
    check(icon.size() == std::size_t(gif::kIconWidth) * gif::kIconHeight);
    check(gif::decodeIconPng(gif::encodeIconPng(icon)) == icon);

    for (const std::string* bytes : {&roomy, &full}) {
        for (bool nearest : {false, true}) {
            gif::TGifFile file;
            file.LoadFromMemory(*bytes);
            gif::IconSheet target(file);
            const gif::TColorTable table = file.GlobalColorTable;
            const gif::TBigByteArray& cells = file.Images.front()->Pixels.Cells();
            const std::vector<std::uint8_t> before(cells.Memory(), cells.Memory() + cells.Count());
            try {
                target.put({{7, icon}, {54, icon}}, nearest);
            } catch (const gif::EColoursDoNotFit& e) {
                // Nothing changes when the colours do not fit.
                check(!nearest && e.count() > 0);
                check(file.GlobalColorTable == table);
                check(std::equal(before.begin(), before.end(), cells.Memory()));
                continue;
            }
            // Without the nearest colours nothing is drawn in other colours.
            if (!nearest)
                check(target.icon(54) == icon && target.icon(7) == icon);
            else {
                // Written and read back, the grown table says the same.
                gif::TGifFile reread;
                reread.LoadFromMemory(file.SaveToMemory());
                gif::IconSheet back(reread);
                check(back.icon(54) == target.icon(54));
                check(back.icon(7) == target.icon(54));
                check(back.icon(1) == target.icon(1));
            }
        }
    }
    return 0;
}
