#include "extension_summary.h"

#include <array>
#include <functional>
#include <string_view>

namespace gif {

namespace {

// Every extension of the file, in file order.
void forEachExtension(const TGifFile& file, const std::function<void(const TExtension&)>& visit)
{
    for (const auto& image : file.Images)
        for (const auto& extension : image->Extensions)
            visit(extension);
    for (const auto& extension : file.TrailingExtensions)
        visit(extension);
}

// Each data sub-block of `extension`, without its length byte, in place: a
// hostile file's millions of one-byte sub-blocks cost no copies.
void forEachSubBlock(const TExtension& extension, const std::function<bool(std::string_view)>& visit)
{
    const std::string& chain = extension.SubBlockChain;
    for (std::size_t at = 0; at < chain.size(); at += 1 + static_cast<std::uint8_t>(chain[at]))
        if (!visit(std::string_view(chain).substr(at + 1, static_cast<std::uint8_t>(chain[at]))))
            return;
}

std::uint8_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

// RawBytes of an application extension: the block size, then the 8-byte
// identifier and the 3-byte authentication code.
bool isLoopingApplication(const TExtension& extension)
{
    if (extension.ExtensionKind != ekApplication || extension.RawBytes.size() < 12)
        return false;
    const std::string id = extension.RawBytes.substr(1, 11);
    return id == "NETSCAPE2.0" || id == "ANIMEXTS1.0";
}

} // namespace

std::optional<GraphicControl> GraphicControlOf(const TGifSubImage& image)
{
    std::optional<GraphicControl> found;
    for (const auto& extension : image.Extensions) {
        // RawBytes: block size, packed byte, delay (low byte first), transparent index, terminator.
        const std::string& raw = extension.RawBytes;
        if (extension.ExtensionKind != ekGraphicControl || raw.size() < 5)
            continue;
        GraphicControl control;
        const std::uint8_t packed = byteAt(raw, 1);
        control.Disposal = (packed >> 2) & 7;
        if (packed & 1)
            control.TransparentIndex = byteAt(raw, 4);
        control.Delay = static_cast<std::uint16_t>(byteAt(raw, 2) | (byteAt(raw, 3) << 8));
        found = control;
    }
    return found;
}

std::optional<int> LoopCountOf(const TGifFile& file)
{
    std::optional<int> count;
    forEachExtension(file, [&](const TExtension& extension) {
        if (count || !isLoopingApplication(extension))
            return;
        // Sub-block 1 holds the count: 1, then a 16-bit word.
        forEachSubBlock(extension, [&](std::string_view block) {
            if (block.size() < 3 || block[0] != 1)
                return true;
            count = byteAt(block, 1) | (byteAt(block, 2) << 8);
            return false;
        });
    });
    return count;
}

std::vector<std::string> CommentsOf(const TGifFile& file)
{
    std::vector<std::string> comments;
    forEachExtension(file, [&](const TExtension& extension) {
        if (extension.ExtensionKind != ekComment)
            return;
        std::string text;
        forEachSubBlock(extension, [&](std::string_view block) {
            text += block;
            return true;
        });
        comments.push_back(std::move(text));
    });
    return comments;
}

std::vector<std::string> DroppedExtensions(const TGifFile& file)
{
    // In the order of ExtensionType.
    struct Kind {
        const char* name;
        const char* lost;
    };
    static constexpr std::array<Kind, 4> kinds{{
        {"graphic control", "delays and transparency are lost"},
        {"plain text", "the text they show is lost"},
        {"application", "the loop count and application data are lost"},
        {"comment", "the comment text is lost"},
    }};
    std::array<std::size_t, 4> counts{};
    forEachExtension(file, [&](const TExtension& extension) {
        if (extension.ExtensionKind < counts.size())
            ++counts[extension.ExtensionKind];
    });
    std::vector<std::string> lines;
    // Graphic control first, then application, comment and plain text: the
    // order of what a viewer misses most.
    for (ExtensionType kind : {ekGraphicControl, ekApplication, ekComment, ekPlainText}) {
        const std::size_t count = counts[kind];
        if (count == 0)
            continue;
        lines.push_back("dropped " + std::to_string(count) + " " + kinds[kind].name + " extension" +
                        (count == 1 ? "" : "s") + ": " + kinds[kind].lost);
    }
    return lines;
}

} // namespace gif
