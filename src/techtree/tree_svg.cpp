/*
 * Writes a TechTree and its TreeLayout as one SVG document, and estimates box sizes from character
 * counts. techTreeSvg puts a legend on top and shifts every layout coordinate below it. It draws
 * the apart area, then the edges, then the advances, so later elements paint over earlier ones.
 * Tree and layout are matched by index, and drawing stops at the shorter vector. Text goes through
 * xmlText, which turns the rules file's Latin-1 bytes into UTF-8.
 */
#include "tree_svg.h"

#include "tree_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace techtree {

namespace {

// Average glyph widths of a sans-serif font as a share of its size; on the
// wide side, so that text stays inside its box.
constexpr double kBoldCharWidth = 0.64;
constexpr double kCharWidth = 0.58;
constexpr double kLineHeight = 1.3;
constexpr double kMargin = 12;

// One decimal place: 12.36 is written as "12.4".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Latin-1 bytes as UTF-8 with XML's special characters escaped. Control
// characters, which XML 1.0 cannot hold, become U+FFFD.
std::string xmlText(const std::string& latin1)
{
    std::string out;
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // A byte from 0x80 up becomes two UTF-8 bytes with its top two bits in the lead byte,
            // so 0xE9 gives 0xC3 0xA9.
            if (c < 0x20 || c == 0x7f)
                out += "\xEF\xBF\xBD";
            else if (c < 0x80)
                out += static_cast<char>(c);
            else {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    return out;
}

class SvgText {
public:
    void add(const std::string& text) { m_text += text; }
    void text(double x, double y, double size, const std::string& attributes, const std::string& content)
    {
        m_text += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) + "\"" +
                  attributes + ">" + xmlText(content) + "</text>\n";
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

void drawEdge(SvgText& svg, const EdgePath& path, bool inCycle, double dx, double dy)
{
    // A path with no points, such as an edge dot gave no spline, draws nothing, arrow head
    // included.
    if (path.points.empty())
        return;
    const std::string color = inCycle ? palette::kCycle : palette::kArrow;
    std::string d = "M" + number(path.points[0].x + dx) + "," + number(path.points[0].y + dy);
    // Points after the first are taken three per cubic segment, and a trailing group shorter than
    // three is left out.
    for (size_t i = 1; i + 2 < path.points.size(); i += 3) {
        d += " C";
        for (size_t k = i; k < i + 3; ++k)
            d += " " + number(path.points[k].x + dx) + "," + number(path.points[k].y + dy);
    }
    svg.add("<path class=\"" + std::string(inCycle ? "edge cycle" : "edge") + "\" d=\"" + d +
            "\" fill=\"none\" stroke=\"" + color + "\" stroke-width=\"" + (inCycle ? "1.6" : "1") + "\"/>\n");

    // The head is a triangle from tip to two corners 3.5 points either side of the last point.
    // Example: last point (0,0) and tip (10,0) give length 10, normal (0,3.5), and corners (0,3.5)
    // and (0,-3.5). Near-zero lengths are skipped, since they would divide by zero.
    const Point from = path.points.back();
    const double ux = path.tip.x - from.x, uy = path.tip.y - from.y;
    const double length = std::hypot(ux, uy);
    if (length < 0.01)
        return;
    const double nx = -uy / length * 3.5, ny = ux / length * 3.5;
    svg.add("<polygon points=\"" + number(path.tip.x + dx) + "," + number(path.tip.y + dy) + " " +
            number(from.x + nx + dx) + "," + number(from.y + ny + dy) + " " + number(from.x - nx + dx) + "," +
            number(from.y - ny + dy) + "\" fill=\"" + color + "\"/>\n");
}

void drawNode(SvgText& svg, const TechNode& node, const Box& b, const SvgStyle& style)
{
    const bool apart = node.placement != Placement::Tree;
    // A cycle's red border takes precedence over the dashed grey of a set-apart advance.
    const std::string stroke = node.inCycle ? palette::kCycle : (apart ? palette::kApartBorder : palette::kBoxBorder);
    svg.add("<g class=\"advance\" id=\"advance-" + std::to_string(node.record) + "\">\n");
    svg.add("<rect x=\"" + number(b.x) + "\" y=\"" + number(b.y) + "\" width=\"" + number(b.width) + "\" height=\"" +
            number(b.height) + "\" rx=\"3\" fill=\"" + epochColor(node.epoch) + "\" stroke=\"" + stroke + "\"" +
            (apart ? " stroke-dasharray=\"4,2\"" : "") + (node.inCycle ? " stroke-width=\"1.6\"" : "") + "/>\n");
    // y is a text baseline. The name's baseline is one font size below the padding, and each
    // detail line adds smallFontSize × kLineHeight, the spacing estimatedNodeSizes allows for.
    double y = b.y + style.padding + style.fontSize;
    svg.text(b.x + style.padding, y, style.fontSize, " font-weight=\"bold\"", node.name);
    const std::vector<std::string> details = detailLines(node);
    for (size_t i = 0; i < details.size(); ++i) {
        y += style.smallFontSize * kLineHeight;
        const bool isMark = i == 0 && !node.mark.empty();
        svg.text(b.x + style.padding, y, style.smallFontSize, isMark ? std::string(" font-style=\"italic\" fill=\"") + palette::kMarkText + "\"" : "",
                 details[i]);
    }
    svg.add("</g>\n");
}

} // namespace

std::vector<Size> estimatedNodeSizes(const TechTree& tree, const SvgStyle& style)
{
    std::vector<Size> sizes;
    for (const TechNode& node : tree.nodes) {
        // Width counts bytes, one per Latin-1 character, and takes the widest of the name and the
        // detail lines. Example with fontSize 12, padding 6 and no details: a 10-character name
        // gives 10 × 12 × 0.64 = 76.8, so the width is ceil(88.8) = 89. The height is 12 × 1.3 =
        // 15.6, so ceil(27.6) = 28.
        double width = static_cast<double>(node.name.size()) * style.fontSize * kBoldCharWidth;
        const std::vector<std::string> details = detailLines(node);
        for (const std::string& line : details)
            width = std::max(width, static_cast<double>(line.size()) * style.smallFontSize * kCharWidth);
        const double height = style.fontSize * kLineHeight +
                              static_cast<double>(details.size()) * style.smallFontSize * kLineHeight;
        sizes.push_back(Size{std::ceil(width + 2 * style.padding), std::ceil(height + 2 * style.padding)});
    }
    return sizes;
}

std::string techTreeSvg(const TechTree& tree, const TreeLayout& layout, const SvgStyle& style)
{
    // The legend: a title line, then a row of epoch swatches and what the marks mean.
    const double row = style.fontSize * kLineHeight + 4;
    // Two rows, the title and the swatches, plus 10 points before the tree.
    const double legendHeight = 2 * row + 10;
    const std::vector<LegendEntry> legend = legendEntries();
    // The drawing loop advances x by this same width, so the entries fill exactly legendWidth.
    const auto entryWidth = [&style](const LegendEntry& entry) {
        const double sample = entry.sample == LegendEntry::Sample::CycleArrow ? 28 : 22;
        return sample + static_cast<double>(entry.label.size()) * style.fontSize * kCharWidth + 14;
    };
    double legendWidth = 0;
    for (const LegendEntry& entry : legend)
        legendWidth += entryWidth(entry);

    // The picture is as wide as the wider of the layout and the legend.
    const double dx = kMargin, dy = kMargin + legendHeight;
    const double width = std::ceil(std::max(layout.width, legendWidth) + 2 * kMargin);
    const double height = std::ceil(layout.height + legendHeight + 2 * kMargin);

    SvgText svg;
    svg.add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg.add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
            "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
            "\" font-family=\"Helvetica, Arial, sans-serif\">\n");
    svg.add("<title>Tech tree</title>\n");
    svg.add("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");

    svg.add("<g class=\"legend\">\n");
    svg.text(kMargin, kMargin + style.fontSize, style.fontSize, " font-weight=\"bold\"",
             "Tech tree: " + std::to_string(tree.nodes.size()) + " advances");
    double x = kMargin;
    const double swatchY = kMargin + row + 2;
    const double textY = swatchY + style.fontSize - 1;
    for (const LegendEntry& entry : legend) {
        switch (entry.sample) {
        case LegendEntry::Sample::EpochBox:
            svg.add("<rect x=\"" + number(x) + "\" y=\"" + number(swatchY) + "\" width=\"16\" height=\"" +
                    number(style.fontSize) + "\" fill=\"" + entry.color + "\" stroke=\"" + palette::kBoxBorder + "\"/>\n");
            svg.text(x + 22, textY, style.fontSize, "", entry.label);
            break;
        case LegendEntry::Sample::CycleArrow: {
            const double lineY = swatchY + style.fontSize / 2;
            svg.add("<line x1=\"" + number(x) + "\" y1=\"" + number(lineY) + "\" x2=\"" + number(x + 22) + "\" y2=\"" +
                    number(lineY) + "\" stroke=\"" + entry.color + "\" stroke-width=\"1.6\"/>\n");
            svg.text(x + 28, textY, style.fontSize, "", entry.label);
            break;
        }
        case LegendEntry::Sample::ApartBox:
            svg.add("<rect x=\"" + number(x) + "\" y=\"" + number(swatchY) + "\" width=\"16\" height=\"" +
                    number(style.fontSize) + "\" fill=\"none\" stroke=\"" + entry.color +
                    "\" stroke-dasharray=\"4,2\"/>\n");
            svg.text(x + 22, textY, style.fontSize, "", entry.label);
            break;
        }
        x += entryWidth(entry);
    }
    svg.add("</g>\n");

    // Drawn first so that it lies behind the edges and advances. The caption sits in the room the
    // layout leaves at the area's top.
    if (layout.hasApartArea) {
        const Box& a = layout.apartArea;
        svg.add("<g class=\"apart\">\n<rect x=\"" + number(a.x + dx) + "\" y=\"" + number(a.y + dy) + "\" width=\"" +
                number(a.width) + "\" height=\"" + number(a.height) +
                "\" fill=\"" + palette::kApartArea + "\" stroke=\"" + palette::kApartAreaBorder +
                "\" stroke-dasharray=\"6,3\"/>\n");
        svg.text(a.x + dx + 6, a.y + dy + style.fontSize + 4, style.fontSize, " font-style=\"italic\"",
                 kApartCaption);
        svg.add("</g>\n");
    }

    // Edges come before the boxes, so each box paints over any part of an arrow inside it.
    svg.add("<g class=\"edges\">\n");
    for (size_t i = 0; i < tree.edges.size() && i < layout.edges.size(); ++i)
        drawEdge(svg, layout.edges[i], tree.edges[i].inCycle, dx, dy);
    svg.add("</g>\n");

    svg.add("<g class=\"advances\">\n");
    for (size_t i = 0; i < tree.nodes.size() && i < layout.nodes.size(); ++i) {
        Box b = layout.nodes[i].box;
        b.x += dx;
        b.y += dy;
        drawNode(svg, tree.nodes[i], b, style);
    }
    svg.add("</g>\n</svg>\n");
    return svg.take();
}

} // namespace techtree
