#include "picture_file.h"

#include "gif/gif_qt.h"

#include <algorithm>

namespace mainwindow {

LoadedPicture loadPicture(const std::string& path)
{
    LoadedPicture loaded;
    loaded.file = std::make_unique<gif::TGifFile>();
    loaded.file->LoadFromFile(path);
    loaded.bitmap = gif::AsBitmap(*loaded.file);
    return loaded;
}

std::unique_ptr<gif::TGifFile> pictureWithBitmap(const gif::TGifFile& picture, const QImage& bitmap)
{
    gif::TColorTable table = picture.GlobalColorTable;
    const std::int32_t loadedCount = table.Count;
    gif::TByteArray2D pixels = gif::BitmapToPixels(bitmap, table);

    // A pixel whose index lies at or beyond the loaded count has a colour that
    // was appended to the table.
    const std::uint8_t* cells = pixels.Cells().Memory();
    const auto cellCount = static_cast<size_t>(pixels.Cells().Count());
    const bool colorsAdded = cellCount > 0
                             && std::any_of(cells, cells + cellCount,
                                            [loadedCount](std::uint8_t index) { return index >= loadedCount; });

    auto result = std::make_unique<gif::TGifFile>(picture);
    if (colorsAdded) {
        result->GlobalColorTable = table;
        result->HasGlobalColorTable = true;
        result->GlobalBits = gif::ColorTableBits(table.Count);
    }
    result->ReplaceFirstImage(table, std::move(pixels));
    return result;
}

} // namespace mainwindow
