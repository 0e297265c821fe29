/*
 * Maps epochs to fill colours and builds the detail lines and legend that every picture of the
 * tree shares. Epochs 0..3 get their own colour and anything else gets grey.
 */
#include "tree_style.h"

#include <array>

namespace techtree {

std::string epochColor(std::int32_t epoch)
{
    static const std::array<const char*, kEpochCount> colors = {"#f3d9a4", "#b8dca6", "#a9c8ec", "#dcb5e0"};
    return epoch >= 0 && epoch < kEpochCount ? colors[static_cast<size_t>(epoch)] : "#d9d9d9";
}

std::vector<std::string> detailLines(const TechNode& node)
{
    std::vector<std::string> lines;
    if (!node.mark.empty())
        lines.push_back(node.mark);
    lines.insert(lines.end(), node.allows.begin(), node.allows.end());
    return lines;
}

std::vector<LegendEntry> legendEntries()
{
    std::vector<LegendEntry> entries;
    // Swatches use epochColor, so the legend always matches the boxes.
    for (int epoch = 0; epoch < kEpochCount; ++epoch)
        entries.push_back({LegendEntry::Sample::EpochBox, epochColor(epoch), epochName(epoch)});
    entries.push_back({LegendEntry::Sample::CycleArrow, palette::kCycle, "red arrow: a cycle the game cannot resolve"});
    entries.push_back({LegendEntry::Sample::ApartBox, palette::kApartBorder, "dashed box: never available"});
    return entries;
}

} // namespace techtree
