// The tech tree as a graphics scene: a box per advance where Graphviz placed
// it (sized for the scene's font), the arrows between them, and the area of
// the set-apart advances. One advance can be highlighted: then everything it
// needs and everything it opens stand out and the rest fades.
#pragma once

#include "techtree/tech_tree.h"
#include "techtree/tree_layout.h"

#include <QGraphicsScene>

#include <vector>

namespace techtree {

class AdvanceItem;
class ArrowItem;

enum class Emphasis {
    Plain,        // nothing is highlighted
    Selected,     // the highlighted advance
    Ancestor,     // needed by it
    Descendant,   // opened by it
    Faded,        // neither
};

class TreeScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit TreeScene(QObject* parent = nullptr);
    ~TreeScene() override;

    // Lays `tree` out and draws it; the highlighted advance stays highlighted
    // while the tree still has it. Throws runtime::Exception when Graphviz fails;
    // the scene is empty then.
    void showTree(TechTree tree);
    const TechTree& tree() const { return m_tree; }

    // Highlights advance `record` (from 1) with its ancestors and descendants;
    // 0 (or a record the tree lacks) highlights nothing.
    void highlight(int record);
    int highlighted() const { return m_highlighted; }
    Emphasis emphasisOf(int record) const;
    // Whether arrow `edge` (an index of tree().edges) lies on a path through
    // the highlighted advance.
    bool arrowStandsOut(int edge) const;

    // The box of advance `record` in scene coordinates; empty when there is none.
    QRectF boxOf(int record) const;
    // The advance whose box holds `point`, or 0.
    int recordAt(const QPointF& point) const;

private:
    void clearTree();
    std::vector<Size> measuredSizes() const;

    TechTree m_tree;
    std::vector<AdvanceItem*> m_boxes;   // as m_tree.nodes
    std::vector<ArrowItem*> m_arrows;    // as m_tree.edges
    int m_highlighted = 0;
};

} // namespace techtree
