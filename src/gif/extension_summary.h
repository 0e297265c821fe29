// What a picture's extension blocks say, for a reader who otherwise sees only
// colour indices: each image's graphic control (transparent index, delay),
// the loop count and the comments; and what a save, which writes no
// extension, leaves out.
#pragma once

#include "gif_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gif {

struct GraphicControl {
    int Disposal = 0;                              // 0 to 7, as the file gives it
    std::optional<std::uint8_t> TransparentIndex;  // none unless the transparency flag is set
    std::uint16_t Delay = 0;                       // in hundredths of a second
};

// The last graphic control extension before `image`, which is the one that
// governs it; none if it has none.
std::optional<GraphicControl> GraphicControlOf(const TGifSubImage& image);

// The loop count of a NETSCAPE2.0 (or ANIMEXTS1.0) application extension, 0
// meaning forever; none if the file has none.
std::optional<int> LoopCountOf(const TGifFile& file);

// The text of every comment extension, in file order.
std::vector<std::string> CommentsOf(const TGifFile& file);

// One line for each kind of extension the file holds, saying how many a save
// drops and what is lost with them: "dropped 380 graphic control extensions:
// delays and transparency are lost". Empty when the file has none.
std::vector<std::string> DroppedExtensions(const TGifFile& file);

} // namespace gif
