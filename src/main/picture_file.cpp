#include "picture_file.h"

#include "gif/gif_qt.h"

#include <algorithm>
#include <cstring>

namespace mainwin {

LoadedPicture loadPicture(const std::string& path)
{
    LoadedPicture loaded;
    loaded.file = std::make_unique<gif::TGifFile>();
    loaded.file->LoadFromFile(path);
    loaded.bitmap = gif::AsBitmap(*loaded.file);
    return loaded;
}

namespace {

gif::TByteArray2D copyMatrix(const gif::TByteArray2D& from)
{
    gif::TByteArray2D to(from.Columns(), from.Rows());
    const auto bytes = static_cast<size_t>(from.Cells().Count());
    if (bytes > 0)
        std::memcpy(to.Cells().Memory(), from.Cells().Memory(), bytes);
    return to;
}

} // namespace

std::unique_ptr<gif::TGifFile> clonePicture(const gif::TGifFile& picture)
{
    auto copy = std::make_unique<gif::TGifFile>();
    copy->Signature = picture.Signature;
    copy->Version = picture.Version;
    copy->ScreenWidth = picture.ScreenWidth;
    copy->ScreenHeight = picture.ScreenHeight;
    copy->ScreenFlags = picture.ScreenFlags;
    copy->BackgroundIndex = picture.BackgroundIndex;
    copy->AspectRatio = picture.AspectRatio;
    copy->HasGlobalColorTable = picture.HasGlobalColorTable;
    copy->GlobalColorTable = picture.GlobalColorTable;
    copy->GlobalBits = picture.GlobalBits;
    for (const auto& image : picture.Images) {
        auto clone = std::make_unique<gif::TGifSubImage>(2, copy.get());
        clone->CodeSize = image->CodeSize;
        clone->Data = image->Data;
        clone->Left = image->Left;
        clone->Top = image->Top;
        clone->Width = image->Width;
        clone->Height = image->Height;
        clone->ImageFlags = image->ImageFlags;
        clone->Interlaced = image->Interlaced;
        clone->HasLocalColorTable = image->HasLocalColorTable;
        clone->Extensions = image->Extensions;
        clone->Bits = image->Bits;
        clone->Pixels = copyMatrix(image->Pixels);
        clone->LocalColorTable = image->LocalColorTable;
        copy->Images.push_back(std::move(clone));
    }
    return copy;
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

    auto result = clonePicture(picture);
    if (colorsAdded) {
        result->GlobalColorTable = table;
        result->HasGlobalColorTable = true;
        result->GlobalBits = gif::ColorTableBits(table.Count);
    }
    result->ReplaceFirstImage(table, std::move(pixels));
    return result;
}

} // namespace mainwin
