// A whole GIF file in memory: the logical screen, the global colour table and
// the images, each decoded into a pixel matrix. Writing encodes every image
// anew; extension blocks are read and kept but never written.
#pragma once

#include "byte_buffer.h"
#include "codec_options.h"
#include "color_table.h"
#include "pixel_arrays.h"
#include "extension.h"
#include "lzw_encoder.h"

#include "runtime/file_io.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gif {

class TGifFile;

class TGifSubImage {
public:
    // `colorCount` a table size GIF allows (2, 4, 8, ... 256); anything else
    // throws EGifException. CodeSize is the smallest that fits the count.
    TGifSubImage(std::int32_t colorCount, TGifFile* owner);
    // A copy of every field, belonging to `owner`.
    TGifSubImage(const TGifSubImage& other, TGifFile* owner);

    TGifFile* Owner;
    std::uint8_t CodeSize = 0;
    TByteBuffer Data;
    std::uint16_t Left = 0;
    std::uint16_t Top = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t ImageFlags = 0;
    bool Interlaced = false;
    bool HasLocalColorTable = false;
    std::vector<TExtension> Extensions;
    std::uint8_t Bits = 0;
    TByteArray2D Pixels;
    // Held where the image has a table of its own (and after ReplaceFirstImage,
    // which keeps the table it was given); none otherwise.
    OptionalColorTable LocalColorTable;

    // The table the image is shown and written with: its own, or the file's.
    const TColorTable& ColorTable() const;

    // Fills Pixels from Data and CodeSize.
    void Decode(const CodecOptions& options = {});
    // Replaces Data with the encoding of Pixels at CodeSize, with a table of
    // its own or with `table` (one for all images of a save).
    void Encode(const CodecOptions& options = {});
    void Encode(TCodeTable& table, const CodecOptions& options);
    void PackImageFlags();
};

class TGifFile {
public:
    TGifFile();
    // A copy of the whole picture, every image and field included.
    TGifFile(const TGifFile& other);
    TGifFile& operator=(const TGifFile& other);
    TGifFile& operator=(TGifFile&& other) noexcept;

    std::string Signature = "GIF";
    std::string Version = "87a";
    std::uint16_t ScreenWidth = 0;
    std::uint16_t ScreenHeight = 0;
    std::uint8_t ScreenFlags = 0;
    std::uint8_t BackgroundIndex = 0;
    std::uint8_t AspectRatio = 0;
    bool HasGlobalColorTable = true;
    TColorTable GlobalColorTable;
    std::uint8_t GlobalBits = 1;
    std::vector<std::unique_ptr<TGifSubImage>> Images;
    // Extension blocks after the last image, before the trailer: read so that
    // a caller can tell what a save leaves out, never written.
    std::vector<TExtension> TrailingExtensions;

    // What one file may hold; no real picture comes near. A file beyond them
    // is refused with a message naming the limit, before its memory is taken.
    static constexpr std::int64_t kMaxImages = 65536;
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 27; // in all images together
    static constexpr std::int64_t kMaxExtensions = 65536;
    static constexpr std::int64_t kMaxExtensionBytes = std::int64_t(16) << 20;

    // Reads a GIF file into this object, starting a new, empty image list.
    // On failure the object keeps what was read before it (whole images only).
    void LoadFromFile(const std::string& fileName, const CodecOptions& options = {});
    void LoadFromMemory(std::string_view bytes, const CodecOptions& options = {});

    // Writes the file through a temporary file beside it, renamed over it only
    // when complete: a failed save leaves the old file as it was.
    runtime::SaveOutcome SaveToFile(const std::string& fileName, const CodecOptions& options = {});
    void SaveToStream(std::ostream& out, const CodecOptions& options = {});
    std::string SaveToMemory(const CodecOptions& options = {});

    // Puts a new image made of `table` and `pixels` in place of the first one.
    void ReplaceFirstImage(const TColorTable& table, TByteArray2D pixels);

    void PackScreenFlags();
};

} // namespace gif
