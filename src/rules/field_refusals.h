// What a rules file cannot hold in a text field, worded once for every place
// that takes texts from a person or another program (JSON, spreadsheets, the
// editors' tables): such a value is refused rather than stored, because the
// next save would split, cut or lose it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Why the Latin-1 `bytes` cannot stand in a field of `width` characters
// (0: any length), or nothing when they can.
std::optional<std::string> textRefusal(std::string_view bytes, std::size_t width);

// What the editors' text fields refuse, typed or pasted: what textRefusal
// refuses, and a ';' or '@' at the start, which starts a comment or a section
// when the text stands first on its record line.
std::optional<std::string> typedTextRefusal(std::string_view bytes, std::size_t width);

// The file keeps a leader's title pair only by its male title, so a female
// title beside an empty (or blank) male one would be lost at the next save.
bool titlePairIsLost(std::string_view male, std::string_view female);
// The refusal of such a pair; `government` names its row (UTF-8).
std::string titlePairRefusal(std::string_view government);

} // namespace rules
