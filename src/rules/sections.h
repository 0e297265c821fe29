// The twelve sections of a rules file, in the order the writer writes them
// (which is also the order in which the reader tries their keywords).
#pragma once

#include <array>
#include <string_view>

namespace rules {

enum class Section {
    Cosmic,
    Advances,
    Improvements,
    WonderExpiry,
    Units,
    Terrain,
    Governments,
    Leaders,
    Caravan,
    Orders,
    Difficulty,
    Attitudes,
};

constexpr int kSectionCount = 12;

// "@COSMIC", "@CIVILIZE", ...: the keyword line that opens the section.
constexpr std::array<std::string_view, kSectionCount> kSectionKeywords = {
    "@COSMIC", "@CIVILIZE", "@IMPROVE", "@ENDWONDER", "@UNITS", "@TERRAIN",
    "@GOVERNMENTS", "@LEADERS", "@CARAVAN", "@ORDERS", "@DIFFICULTY", "@ATTITUDES",
};

constexpr std::string_view sectionKeyword(Section section)
{
    return kSectionKeywords[static_cast<std::size_t>(section)];
}

constexpr std::size_t sectionIndex(Section section)
{
    return static_cast<std::size_t>(section);
}

} // namespace rules
