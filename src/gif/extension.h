// An extension block as read from a file. Nothing interprets it after reading;
// the writer drops extensions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gif {

enum ExtensionType : std::uint8_t {
    ekGraphicControl = 0, // label 0xF9: 6 raw bytes, no sub-blocks
    ekPlainText = 1,      // label 0x01: 13 raw bytes, then sub-blocks
    ekApplication = 2,    // label 0xFF: 12 raw bytes, then sub-blocks
    ekComment = 3,        // label 0xFE: sub-blocks only
};

struct TExtension {
    ExtensionType ExtensionKind = ekComment;
    // The kind's fixed bytes after the label, as they stand in the file.
    std::string RawBytes;
    // The data sub-blocks as they stand in the file, each a length byte and
    // that many bytes, without the terminating 0: one string for all of them,
    // so that a million one-byte sub-blocks cost two megabytes, not sixty.
    std::string SubBlockChain;

    // One string per data sub-block, without its length byte.
    std::vector<std::string> SubBlocks() const
    {
        std::vector<std::string> blocks;
        for (std::size_t at = 0; at < SubBlockChain.size(); at += 1 + static_cast<std::uint8_t>(SubBlockChain[at]))
            blocks.push_back(SubBlockChain.substr(at + 1, static_cast<std::uint8_t>(SubBlockChain[at])));
        return blocks;
    }
};

} // namespace gif
