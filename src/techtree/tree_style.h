// How the tech tree looks, in one place for every picture of it (the SVG file,
// the Graphviz source and the window): the colour of each epoch's boxes, the
// colours of arrows, borders and marks, and the legend that explains them.
#pragma once

#include "tech_tree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace techtree {

// The fill colour of an epoch's boxes, as "#rrggbb"; a grey for other values.
std::string epochColor(std::int32_t epoch);

namespace palette {
inline constexpr const char* kBoxBorder = "#333333";
inline constexpr const char* kArrow = "#555555";
inline constexpr const char* kCycle = "#d00000";          // arrows and borders on a cycle
inline constexpr const char* kApartBorder = "#666666";    // dashed, around a set-apart advance
inline constexpr const char* kApartArea = "#f7f7f7";
inline constexpr const char* kApartAreaBorder = "#888888";
inline constexpr const char* kMarkText = "#800000";       // why an advance is set apart
// The window's highlight of an advance and of what it needs and opens.
inline constexpr const char* kSelected = "#000000";
inline constexpr const char* kNeeds = "#1f5fbf";
inline constexpr const char* kOpens = "#2b8a2b";
} // namespace palette

// The caption of the area that holds the set-apart advances.
inline constexpr const char* kApartCaption = "Not available";

struct LegendEntry {
    enum class Sample {
        EpochBox,     // a box filled with `color`
        CycleArrow,   // a red line
        ApartBox,     // a dashed, empty box
    };
    Sample sample;
    std::string color;
    std::string label;
};

// The lines of an advance's box below its name: why it is set apart, then
// the units and improvements it allows (when the tree holds them).
std::vector<std::string> detailLines(const TechNode& node);

// The four epochs, then what a red arrow and a dashed box mean.
std::vector<LegendEntry> legendEntries();

} // namespace techtree
