// An extension block as read from a file. Nothing interprets it after reading;
// the writer drops extensions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gif {

enum TExtensionKind : std::uint8_t {
    ekGraphicControl = 0, // label 0xF9: 6 raw bytes, no sub-blocks
    ekPlainText = 1,      // label 0x01: 13 raw bytes, then sub-blocks
    ekApplication = 2,    // label 0xFF: 12 raw bytes, then sub-blocks
    ekComment = 3,        // label 0xFE: sub-blocks only
};

struct TExtension {
    TExtensionKind ExtensionKind = ekComment;
    // The kind's fixed bytes after the label, as they stand in the file.
    std::string RawBytes;
    // One string per data sub-block, without its length byte.
    std::vector<std::string> SubBlocks;
};

} // namespace gif
