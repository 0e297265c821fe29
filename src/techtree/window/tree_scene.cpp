/*
 * Draws a laid-out tech tree in a Qt graphics scene. showTree takes a TechTree, measures each
 * advance's text in the scene's font, has layoutTechTree place the boxes and the arrow curves, and
 * adds an AdvanceItem per node and an ArrowItem per edge. Both are kept in m_boxes and m_arrows in
 * the order of the tree's nodes and edges. highlight gives every box an emphasis from the selected
 * advance's ancestors and descendants, and restyles the boxes and arrows with it. Records count
 * from 1, with 0 for none, while node and edge indexes count from 0; the remaining queries map
 * records back to boxes.
 */
#include "tree_scene.h"

#include "techtree/tree_style.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace techtree {

namespace {

// kPadding is the gap between a box's border and its text; measuredSizes and paint both use it, so
// the measured text fits. kMargin is the blank border around the layout in the scene rectangle.
constexpr double kPadding = 5;
constexpr double kMargin = 16;

QColor color(const std::string& hex)
{
    return QColor(QString::fromStdString(hex));
}

QString text(const std::string& latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

QFont nameFont(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}

QFont detailFont(const QFont& base)
{
    QFont f = base;
    // The detail lines use 85 percent of the base point size.
    f.setPointSizeF(base.pointSizeF() * 0.85);
    return f;
}

// The tool tip is rich text, one line each: the bold name, the epoch when it has a name, the mark,
// the prerequisites (found by scanning every edge that ends at this node), a cycle warning, then
// what the advance allows. Every name is HTML-escaped.
QString toolTipOf(const TechTree& tree, size_t index)
{
    const TechNode& node = tree.nodes[index];
    QStringList lines = {QStringLiteral("<b>%1</b>").arg(text(node.name).toHtmlEscaped())};
    if (const std::string epoch = epochName(node.epoch); !epoch.empty())
        lines << text(epoch);
    if (!node.mark.empty())
        lines << text(node.mark).toHtmlEscaped();
    QStringList needs;
    for (const TechEdge& e : tree.edges)
        if (e.to == static_cast<int>(index))
            needs << text(tree.nodes[static_cast<size_t>(e.from)].name).toHtmlEscaped();
    if (!needs.isEmpty())
        lines << QStringLiteral("Needs: %1").arg(needs.join(QStringLiteral(", ")));
    if (node.inCycle)
        lines << QStringLiteral("<font color=\"%1\">On a cycle: the game cannot resolve it</font>")
                     .arg(QString::fromLatin1(palette::kCycle));
    for (const std::string& item : node.allows)
        lines << text(item).toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

} // namespace

// One advance: its box in the epoch's colour with its name and marks.
class AdvanceItem : public QGraphicsItem {
public:
    AdvanceItem(const TechNode& node, const QRectF& box) : m_node(node), m_box(box)
    {
        // Taking no mouse buttons lets clicks and drags reach the view, which finds the clicked
        // advance through recordAt.
        setAcceptedMouseButtons(Qt::NoButton);   // a drag anywhere pans the view
    }

    // Grown by 2 at each side so that the widest border, 3 for Selected, half of which lies
    // outside the box, is repainted.
    QRectF boundingRect() const override { return m_box.adjusted(-2, -2, 2, 2); }
    const QRectF& box() const { return m_box; }

    Emphasis emphasis() const { return m_emphasis; }
    void setEmphasis(Emphasis emphasis)
    {
        if (emphasis == m_emphasis)
            return;
        m_emphasis = emphasis;
        setOpacity(emphasis == Emphasis::Faded ? 0.3 : 1.0);
        // Selected, ancestor and descendant boxes are raised above plain and faded ones, so their
        // thicker borders are not covered.
        setZValue(emphasis == Emphasis::Plain || emphasis == Emphasis::Faded ? 0 : 1);
        update();
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const bool apart = m_node.placement != Placement::Tree;
        QPen pen(color(palette::kBoxBorder), 1);
        // An emphasis border wins; only plain and faded boxes show the red cycle border or the
        // dashed set-apart border.
        switch (m_emphasis) {
        case Emphasis::Selected: pen = QPen(color(palette::kSelected), 3); break;
        case Emphasis::Ancestor: pen = QPen(color(palette::kNeeds), 2.5); break;
        case Emphasis::Descendant: pen = QPen(color(palette::kOpens), 2.5); break;
        default:
            if (m_node.inCycle)
                pen = QPen(color(palette::kCycle), 1.6);
            else if (apart)
                pen = QPen(color(palette::kApartBorder), 1, Qt::DashLine);
        }
        painter->setPen(pen);
        painter->setBrush(color(epochColor(m_node.epoch)));
        painter->drawRoundedRect(m_box, 3, 3);

        // Outside a scene the application font is used.
        const QFont base = scene() ? scene()->font() : QApplication::font();
        const QFont bold = nameFont(base), small = detailFont(base);
        double y = m_box.top() + kPadding;
        painter->setPen(Qt::black);
        painter->setFont(bold);
        const double nameHeight = QFontMetricsF(bold).height();
        painter->drawText(QRectF(m_box.left() + kPadding, y, m_box.width() - kPadding, nameHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, text(m_node.name));
        y += nameHeight;
        painter->setFont(small);
        const double lineHeight = QFontMetricsF(small).height();
        const std::vector<std::string> details = detailLines(m_node);
        for (size_t i = 0; i < details.size(); ++i) {
            // The code treats the first detail line as the mark whenever the node has one: italic
            // and in the mark colour. The other lines are black.
            const bool isMark = i == 0 && !m_node.mark.empty();
            QFont f = small;
            f.setItalic(isMark);
            painter->setFont(f);
            painter->setPen(isMark ? color(palette::kMarkText) : QColor(Qt::black));
            painter->drawText(QRectF(m_box.left() + kPadding, y, m_box.width() - kPadding, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, text(details[i]));
            y += lineHeight;
        }
    }

private:
    TechNode m_node;
    QRectF m_box;
    Emphasis m_emphasis = Emphasis::Plain;
};

// One arrow from a prerequisite to the advance it opens, along Graphviz's curve.
class ArrowItem : public QGraphicsItem {
public:
    ArrowItem(const EdgePath& path, bool inCycle) : m_inCycle(inCycle)
    {
        setAcceptedMouseButtons(Qt::NoButton);
        setZValue(-1);
        if (path.points.empty())
            return;
        m_curve.moveTo(path.points[0].x, path.points[0].y);
        for (size_t i = 1; i + 2 < path.points.size(); i += 3)
            m_curve.cubicTo(path.points[i].x, path.points[i].y, path.points[i + 1].x, path.points[i + 1].y,
                            path.points[i + 2].x, path.points[i + 2].y);
        // The head is a triangle from the curve's last point to the tip, 7 wide at its base (3.5
        // each side of the line). A tip less than 0.01 from that point gets no head, which also
        // avoids dividing by a near-zero length.
        const QPointF from(path.points.back().x, path.points.back().y), tip(path.tip.x, path.tip.y);
        const QPointF along = tip - from;
        const double length = std::hypot(along.x(), along.y());
        if (length > 0.01) {
            const QPointF normal(-along.y() / length * 3.5, along.x() / length * 3.5);
            m_head << tip << from + normal << from - normal;
        }
        // Three extra units at each side cover the pen, at most 2 wide. A path with no points
        // returns before this, leaving empty bounds and no head.
        m_bounds = m_curve.boundingRect().united(m_head.boundingRect()).adjusted(-3, -3, 3, 3);
    }

    QRectF boundingRect() const override { return m_bounds; }

    void setLook(bool standsOut, Emphasis towards)
    {
        m_standsOut = standsOut;
        m_towards = towards;
        // With no highlight every arrow is opaque; with one, the arrows that do not stand out fade
        // to 0.15.
        setOpacity(towards == Emphasis::Plain || standsOut ? 1.0 : 0.15);
        // Arrows that stand out are drawn above the other arrows but still below the boxes at 0.
        setZValue(standsOut ? -0.5 : -1);
        update();
    }
    bool standsOut() const { return m_standsOut; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QColor c = color(m_inCycle ? palette::kCycle : palette::kArrow);
        double width = m_inCycle ? 1.6 : 1;
        // Cycle arrows stay red even when they stand out.
        if (m_standsOut && !m_inCycle) {
            c = color(m_towards == Emphasis::Ancestor ? palette::kNeeds : palette::kOpens);
            width = 2;
        }
        painter->setPen(QPen(c, width));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(m_curve);
        painter->setPen(Qt::NoPen);
        painter->setBrush(c);
        painter->drawPolygon(m_head);
    }

private:
    QPainterPath m_curve;
    QPolygonF m_head;
    QRectF m_bounds;
    bool m_inCycle;
    bool m_standsOut = false;
    Emphasis m_towards = Emphasis::Plain;
};

TreeScene::TreeScene(QObject* parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);
}

TreeScene::~TreeScene() = default;

void TreeScene::clearTree()
{
    // clear() deletes every item, so the pointers in m_boxes and m_arrows must be dropped with it.
    clear();
    m_boxes.clear();
    m_arrows.clear();
    m_tree = TechTree{};
}

// Each size is the widest line plus padding at both sides plus 2, by the same height: the name in
// bold, one small line per detail line, and padding above and below. A widest line of 80.3 gives
// ceil(80.3 + 10 + 2) = 93. The first detail line is measured in italic when it is the mark.
std::vector<Size> TreeScene::measuredSizes() const
{
    const QFontMetricsF bold(nameFont(font())), small(detailFont(font()));
    QFont italic = detailFont(font());
    italic.setItalic(true);
    const QFontMetricsF mark(italic);
    std::vector<Size> sizes;
    for (const TechNode& node : m_tree.nodes) {
        double width = bold.horizontalAdvance(text(node.name));
        double height = bold.height();
        const std::vector<std::string> details = detailLines(node);
        for (size_t i = 0; i < details.size(); ++i) {
            const QFontMetricsF& metrics = i == 0 && !node.mark.empty() ? mark : small;
            width = std::max(width, metrics.horizontalAdvance(text(details[i])));
            height += small.height();
        }
        sizes.push_back(Size{std::ceil(width + 2 * kPadding + 2), std::ceil(height + 2 * kPadding)});
    }
    return sizes;
}

void TreeScene::showTree(TechTree tree)
{
    // The selection is reapplied after the rebuild; a record beyond the new tree's advances falls
    // back to none in highlight.
    const int keep = m_highlighted;
    clearTree();
    m_highlighted = 0;
    m_tree = std::move(tree);
    TreeLayout layout;
    // On a layout error the scene is left empty with an empty rectangle, and the exception goes on
    // to the caller.
    try {
        layout = layoutTechTree(m_tree, measuredSizes());
    } catch (...) {
        clearTree();
        setSceneRect(QRectF());
        throw;
    }

    if (layout.hasApartArea) {
        const Box& a = layout.apartArea;
        auto* area = addRect(QRectF(a.x, a.y, a.width, a.height),
                             QPen(color(palette::kApartAreaBorder), 1, Qt::DashLine), color(palette::kApartArea));
        // The set-apart area and its caption lie at -2, behind the arrows (-1) and the boxes (0
        // and above).
        area->setZValue(-2);
        QFont italic = font();
        italic.setItalic(true);
        auto* caption = addSimpleText(QString::fromLatin1(kApartCaption), italic);
        caption->setPos(a.x + 6, a.y + 3);
        caption->setZValue(-2);
    }
    // Both loops stop at the shorter of the tree's list and the layout's.
    for (size_t i = 0; i < m_tree.edges.size() && i < layout.edges.size(); ++i) {
        auto* arrow = new ArrowItem(layout.edges[i], m_tree.edges[i].inCycle);
        addItem(arrow);
        m_arrows.push_back(arrow);
    }
    for (size_t i = 0; i < m_tree.nodes.size() && i < layout.nodes.size(); ++i) {
        const Box& b = layout.nodes[i].box;
        auto* box = new AdvanceItem(m_tree.nodes[i], QRectF(b.x, b.y, b.width, b.height));
        box->setToolTip(toolTipOf(m_tree, i));
        addItem(box);
        m_boxes.push_back(box);
    }
    // A layout of 400 by 300 gives the scene rectangle (-16, -16, 432, 332).
    setSceneRect(QRectF(-kMargin, -kMargin, layout.width + 2 * kMargin, layout.height + 2 * kMargin));
    highlight(keep);
}

void TreeScene::highlight(int record)
{
    const bool valid = record >= 1 && static_cast<size_t>(record) <= m_boxes.size();
    m_highlighted = valid ? record : 0;
    // With a valid record every box starts faded and only those on a way to or from it are raised;
    // with none, all are plain.
    std::vector<Emphasis> emphasis(m_boxes.size(), valid ? Emphasis::Faded : Emphasis::Plain);
    if (valid) {
        // Descendants first, so that an advance on a cycle through the
        // highlighted one counts as needed by it.
        for (int n : descendantsOf(m_tree, record - 1))
            emphasis[static_cast<size_t>(n)] = Emphasis::Descendant;
        for (int n : ancestorsOf(m_tree, record - 1))
            emphasis[static_cast<size_t>(n)] = Emphasis::Ancestor;
        emphasis[static_cast<size_t>(record - 1)] = Emphasis::Selected;
    }
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setEmphasis(emphasis[i]);

    const auto is = [&emphasis](int node, std::initializer_list<Emphasis> kinds) {
        const Emphasis e = emphasis[static_cast<size_t>(node)];
        return std::find(kinds.begin(), kinds.end(), e) != kinds.end();
    };
    for (size_t i = 0; i < m_arrows.size(); ++i) {
        const TechEdge& e = m_tree.edges[i];
        // An arrow stands out when it lies on a way to or from the highlighted advance.
        const bool needed = valid && is(e.from, {Emphasis::Ancestor, Emphasis::Selected}) && is(e.to, {Emphasis::Ancestor, Emphasis::Selected});
        const bool opened = valid && is(e.from, {Emphasis::Selected, Emphasis::Descendant}) && is(e.to, {Emphasis::Descendant});
        // needed and opened exclude each other, since needed wants the arrow's end to be an
        // ancestor or the selected advance and opened wants a descendant. When neither holds,
        // Descendant is passed, but the arrow still fades because it does not stand out.
        m_arrows[i]->setLook(needed || opened,
                             !valid ? Emphasis::Plain : (needed ? Emphasis::Ancestor : Emphasis::Descendant));
    }
}

Emphasis TreeScene::emphasisOf(int record) const
{
    // An out-of-range record, 0 included, reads as plain.
    if (record < 1 || static_cast<size_t>(record) > m_boxes.size())
        return Emphasis::Plain;
    return m_boxes[static_cast<size_t>(record - 1)]->emphasis();
}

bool TreeScene::arrowStandsOut(int edge) const
{
    return edge >= 0 && static_cast<size_t>(edge) < m_arrows.size() && m_arrows[static_cast<size_t>(edge)]->standsOut();
}

QRectF TreeScene::boxOf(int record) const
{
    // An empty rectangle for no box; the window uses it to tell that there is no box to follow.
    if (record < 1 || static_cast<size_t>(record) > m_boxes.size())
        return {};
    return m_boxes[static_cast<size_t>(record - 1)]->box();
}

int TreeScene::recordAt(const QPointF& point) const
{
    // The first box in node order that contains the point wins; its record is the index plus 1.
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->box().contains(point))
            return static_cast<int>(i + 1);
    return 0;
}

} // namespace techtree
