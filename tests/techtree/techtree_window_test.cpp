// The Tech Tree window and the advances editor's "Tree" button: the window
// shows the editor's table as it is being edited, shares the selection with
// the editor's list, highlights what an advance needs and opens, zooms, pans,
// finds advances by name and saves the tree as SVG and PNG. It stays usable
// while the editor runs modally and closes with it.
#include "advance_rows.h"
#include "editors/editor_test_support.h"

#include "editors/advances_editor.h"
#include "techtree/window/tech_tree_window.h"
#include "techtree/window/tree_scene.h"
#include "techtree/window/tree_view.h"

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <expat.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>

using namespace techtree;
using namespace testsupport;

namespace {

// Runs the event loop until `done` holds (the tree follows edits after a short delay).
bool waitUntil(const std::function<bool()>& done)
{
    // Drives the advances editor (TFormCivilize) in-process with QTest and checks the
    // TechTreeWindow that its Tree button opens. TreeFixture extends EditorFixture and can reshape
    // the document and have the editor reload it before a test starts. It finds the window, its
    // TreeScene and its TreeView by object name. pointOf and clickOn scroll an advance into view
    // before clicking, so the clicks land on its box. The tests poll with waitUntil, because the
    // scene follows edits only after a delay. arrows, withEmphasis and xmlTexts turn scene state
    // and saved files into sets and lists that can be compared. Record numbers are 1-based, while
    // list rows and node indices are the record minus one.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        // Gives up after five seconds, so a tree that never catches up fails the check instead of
        // hanging the run.
        if (std::chrono::steady_clock::now() > until)
            return false;
        // qWait runs the event loop, which lets the delayed update fire.
        QTest::qWait(10);
    }
    return true;
}

// The arrows of the tree shown, as (prerequisite, advance) record numbers.
std::set<std::pair<int, int>> arrows(const TreeScene& scene)
{
    std::set<std::pair<int, int>> out;
    // Edges hold node indices, and +1 turns them into record numbers.
    for (const TechEdge& e : scene.tree().edges)
        out.emplace(e.from + 1, e.to + 1);
    return out;
}

std::set<std::pair<int, int>> arrows(const rules::RulesDocument& doc)
{
    std::set<std::pair<int, int>> out;
    // Gives the arrows of a tree built straight from the stored table, to compare with what the
    // window shows.
    for (const TechEdge& e : buildTechTree(doc).edges)
        out.emplace(e.from + 1, e.to + 1);
    return out;
}

struct TreeFixture : EditorFixture<editors::TFormCivilize> {
    explicit TreeFixture(std::function<void(rules::RulesDocument&)> prepare = {})
    {
        // prepare changes the fixture's document, and documentReloaded makes the editor take up
        // the changed table before any step of the test.
        if (prepare) {
            prepare(doc);
            form.documentReloaded();
        }
    }

    QPushButton* treeButton() { return button("TreeButton"); }
    TechTreeWindow* window() { return form.findChild<TechTreeWindow*>(QStringLiteral("TechTreeWindow")); }
    TreeScene& scene() { return *window()->scene(); }
    TreeView& view() { return *window()->view(); }

    TechTreeWindow* openTree()
    {
        // Opens the editor, clicks Tree, and waits until the window is exposed. It returns null
        // when no window was made, so callers ASSERT on the result.
        open();
        treeButton()->click();
        TechTreeWindow* w = window();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }

    // Where advance `record` shows in the view, after scrolling it into view.
    QPoint pointOf(int record)
    {
        const QRectF box = scene().boxOf(record);
        // Scrolls with a 10-pixel margin, so the box's centre maps to a point inside the viewport.
        view().ensureVisible(box, 10, 10);
        return view().mapFromScene(box.center());
    }
    void clickOn(int record) { QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, pointOf(record)); }
    bool shownInView(int record)
    {
        // Maps the viewport's rectangle into the scene. contains is true only when the whole box
        // is in sight.
        const QRectF visible = view().mapToScene(view().viewport()->rect()).boundingRect();
        return visible.contains(scene().boxOf(record));
    }
};

std::set<int> withEmphasis(const TreeScene& scene, Emphasis emphasis)
{
    std::set<int> records;
    for (const TechNode& n : scene.tree().nodes)
        if (scene.emphasisOf(n.record) == emphasis)
            records.insert(n.record);
    return records;
}

// The texts of an XML document, or nothing when it is not well-formed.
std::optional<std::vector<std::string>> xmlTexts(const QByteArray& xml)
{
    // Collects the text between the most recent start tag and the next end tag, so a leaf such as
    // <text>Gunpowder</text> gives "Gunpowder". Empty texts are dropped. The parser reads the
    // bytes as UTF-8.
    std::vector<std::string> texts;
    std::string current;
    struct State {
        std::vector<std::string>* texts;
        std::string* current;
    } state{&texts, &current};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char**) {
        static_cast<State*>(data)->current->clear();
    });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int length) {
        static_cast<State*>(data)->current->append(s, static_cast<size_t>(length));
    });
    XML_SetEndElementHandler(parser, [](void* data, const XML_Char*) {
        auto* st = static_cast<State*>(data);
        if (!st->current->empty())
            st->texts->push_back(*st->current);
        st->current->clear();
    });
    const bool ok = XML_Parse(parser, xml.constData(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!ok)
        return std::nullopt;
    return texts;
}

// Notes whether a widget was pressed.
struct PressSpy : QObject {
    bool pressed = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only notes the press and returns false, so the event still reaches the widget.
        pressed |= e->type() == QEvent::MouseButtonPress;
        return false;
    }
};

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(TechTreeWindow, TreeButtonOpensTheTreeWithEveryAdvance)
{
    TreeFixture f;
    f.open();
    QPushButton* tree = f.treeButton();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->text(), "Tree");
    // In a free place: it covers no other control and lies inside the window.
    EXPECT_TRUE(f.form.rect().contains(tree->geometry()));
    // Only the form's direct children that are visible are compared with the button's place.
    for (QWidget* other : f.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != tree && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(tree->geometry())) << other->objectName().toStdString();
        }

    EXPECT_EQ(f.window(), nullptr) << "made when first asked for";
    // Record 36 is selected before the window exists, so that opening the window must pick it up.
    f.select(36);
    TechTreeWindow* w = f.openTree();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), "Tech Tree");
    const std::vector<TechNode>& nodes = f.scene().tree().nodes;
    ASSERT_EQ(nodes.size(), 93u);
    for (const TechNode& n : nodes) {
        // Each node's name is the table's name for its record, and each node has a non-empty box.
        EXPECT_EQ(n.name, f.doc.advances.names[static_cast<size_t>(n.record - 1)]);
        EXPECT_FALSE(f.scene().boxOf(n.record).isEmpty()) << n.name;
    }
    EXPECT_EQ(arrows(f.scene()), arrows(f.doc));
    EXPECT_EQ(w->selectedAdvance(), 36) << "the editor's advance is selected";
    EXPECT_TRUE(f.shownInView(36));

    // Enter on the focused button opens the tree too, and leaves the editor open.
    w->close();
    // The editor is activated and the button focused, so that the Return key reaches the button.
    f.form.activateWindow();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    // The same window object is shown again: w still points at the window that was closed.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(f.form.isVisible());
}

TEST(TechTreeWindow, StaysUsableBesideTheModalEditorAndClosesWithIt)
{
    TreeFixture f;
    QWidget unrelated;   // another window, which the modal editor blocks
    unrelated.resize(100, 100);
    bool ran = false;
    // A zero timer fires once exec below has started the modal loop, so its body runs while the
    // editor is modal.
    QTimer::singleShot(0, &f.form, [&] {
        ran = true;
        EXPECT_EQ(QApplication::activeModalWidget(), &f.form);
        f.treeButton()->click();
        TechTreeWindow* w = f.window();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // A click through the window system, which modality filters.
        const QPoint at = f.pointOf(48);
        // The click is sent to the window's QWindow, so it passes through the delivery where modal
        // blocking applies. The viewport point is mapped into window coordinates.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, f.view().viewport()->mapTo(w, at));
        EXPECT_EQ(w->selectedAdvance(), 48);
        // Row 47 is record 48.
        EXPECT_EQ(f.list()->currentRow(), 47) << "the editor's list follows";

        unrelated.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&unrelated));
        PressSpy spy;
        unrelated.installEventFilter(&spy);
        QTest::mouseClick(unrelated.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_FALSE(spy.pressed) << "the check itself: a window outside the editor is blocked";
        // Clicking BitBtn3 must end the modal run, or exec below would never return.
        f.button("BitBtn3")->click();
    });
    f.form.exec();
    // ran shows that the timer's body actually ran inside exec.
    ASSERT_TRUE(ran);
    ASSERT_NE(f.window(), nullptr);
    EXPECT_FALSE(f.window()->isVisible()) << "closing the editor closes the tree";
}

TEST(TechTreeWindow, SelectingHighlightsExactlyTheAncestorsAndDescendants)
{
    // The fixture's document gets the branching table in place of its advances.
    TreeFixture f([](rules::RulesDocument& doc) { doc = testsupport::withAdvances(testsupport::branchingAdvances(), doc); });
    f.openTree();
    struct Case {
        int record;
        std::set<int> ancestors;
        std::set<int> descendants;
        std::set<std::pair<int, int>> standingOut;
    };
    // In each case, standingOut is the arrows among the selected advance, its ancestors and its
    // descendants. For record 4, that means the arrows into 4 from 1, 2 and 3 and the arrows down
    // to 6 and 7, including both directions of the 6–7 cycle.
    const Case cases[] = {
        {1, {}, {2, 3, 4, 5, 6, 7}, {{1, 2}, {1, 3}, {1, 5}, {2, 4}, {3, 4}, {4, 6}, {6, 7}, {7, 6}}},
        {4, {1, 2, 3}, {6, 7}, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 6}, {6, 7}, {7, 6}}},
        {5, {1}, {}, {{1, 5}}},
        // On a cycle: the other advance of the cycle is both; it counts as needed.
        {7, {1, 2, 3, 4, 6}, {}, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 6}, {6, 7}, {7, 6}}},
        {8, {}, {9}, {{8, 9}}},
        {10, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        f.clickOn(c.record);
        ASSERT_EQ(f.window()->selectedAdvance(), c.record);
        EXPECT_EQ(withEmphasis(f.scene(), Emphasis::Selected), std::set<int>{c.record});
        EXPECT_EQ(withEmphasis(f.scene(), Emphasis::Ancestor), c.ancestors);
        EXPECT_EQ(withEmphasis(f.scene(), Emphasis::Descendant), c.descendants);
        // Everything else of the ten advances is faded: for record 7 that is 10 − 1 − 5 − 0 = 4,
        // namely records 5, 8, 9 and 10.
        EXPECT_EQ(withEmphasis(f.scene(), Emphasis::Faded).size(),
                  10 - 1 - c.ancestors.size() - c.descendants.size());
        std::set<std::pair<int, int>> standing;
        const auto& edges = f.scene().tree().edges;
        for (size_t i = 0; i < edges.size(); ++i)
            if (f.scene().arrowStandsOut(static_cast<int>(i)))
                standing.emplace(edges[i].from + 1, edges[i].to + 1);
        EXPECT_EQ(standing, c.standingOut);
    }
    // A click beside every box clears the highlight; the editor keeps its record.
    const int row = f.list()->currentRow();
    // The click goes 2 units inside the scene's top-left corner, a point the test takes to lie
    // outside every box.
    const QPointF empty = f.scene().sceneRect().topLeft() + QPointF(2, 2);
    f.view().centerOn(empty);
    QTest::mouseClick(f.view().viewport(), Qt::LeftButton, {}, f.view().mapFromScene(empty));
    // 0 means that no advance is selected.
    EXPECT_EQ(f.window()->selectedAdvance(), 0);
    EXPECT_EQ(withEmphasis(f.scene(), Emphasis::Plain).size(), 10u);
    EXPECT_EQ(f.list()->currentRow(), row);
}

// An advance with a prerequisite code the game does not know still shows the
// one it has: Astronomy needs Mysticism and, through it, Root.
TEST(TechTreeWindow, AnAdvanceWithAnUnknownPrerequisiteNeedsTheKnownOne)
{
    TreeFixture f([](rules::RulesDocument& doc) {
        // Astronomy's second prerequisite is the first unknown-code reference, and its text is
        // "Zzz".
        doc = testsupport::withAdvances({{"Root"}, {"Mysticism", 1}, {"Astronomy", 2, rules::kFirstUnknownAdvance}}, doc);
        doc.unknownAdvanceCodes = {"Zzz"};
    });
    f.openTree();
    f.clickOn(3);
    ASSERT_EQ(f.window()->selectedAdvance(), 3);
    EXPECT_EQ(withEmphasis(f.scene(), Emphasis::Ancestor), (std::set<int>{1, 2}));
    // The "Status" label is rich text: the count of needed advances sits inside a font tag.
    const QString status = f.window()->findChild<QLabel*>("Status")->text();
    EXPECT_TRUE(status.contains("needs <font color=\"")) << status.toStdString();
    EXPECT_TRUE(status.contains(">2 advances</font> and opens")) << status.toStdString();
}

TEST(TechTreeWindow, SelectionFollowsBothWays)
{
    TreeFixture f;
    f.openTree();
    // Tree to editor: the list and the fields show the advance.
    f.clickOn(36);
    // Row 35 is record 36, and Edit1 shows its name.
    EXPECT_EQ(f.list()->currentRow(), 35);
    EXPECT_EQ(f.edit("Edit1")->text(), "Gunpowder");
    // Editor to tree: selected and scrolled into view.
    for (int record : {1, 93, 47}) {
        f.select(record);
        EXPECT_EQ(f.window()->selectedAdvance(), record);
        EXPECT_TRUE(f.shownInView(record)) << record;
    }
    // A record whose fields cannot be written back keeps the editor on it, and the tree too.
    CollectedErrors errors;
    // "-" in Edit2 cannot be written back, so the move to record 12 is refused with one error. The
    // list stays on row 46 (record 47, the last one selected), and the tree stays there too.
    f.number("Edit2")->setText("-");
    f.clickOn(12);
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(f.list()->currentRow(), 46);
    EXPECT_EQ(f.window()->selectedAdvance(), 47);
}

TEST(TechTreeWindow, FollowsEditsOfTheShownRecordWithoutStoringThem)
{
    TreeFixture f;
    f.select(36);   // Gunpowder
    f.openTree();
    // A copy of record 36 as stored, to prove later that the edits never reached the table.
    const rules::Advance stored = f.doc.advances.records[35];
    ASSERT_NE(stored.preq2, 48);
    ASSERT_EQ(arrows(f.scene()).count({48, 36}), 0u);

    // The indices in the prerequisite boxes match record numbers, as the arrow {48, 36} shows.
    // Index 94, one past the last advance, is Not used.
    f.choice("ComboBox2")->setCurrentIndex(48);   // Masonry
    EXPECT_TRUE(waitUntil([&] { return arrows(f.scene()).count({48, 36}) == 1; })) << "the new arrow";
    // The old second prerequisite's arrow is gone, unless the first prerequisite names the same
    // advance.
    EXPECT_EQ(arrows(f.scene()).count({stored.preq2, 36}), stored.preq2 == stored.preq1 ? 1u : 0u);
    f.edit("Edit1")->setText("Black Powder");
    EXPECT_TRUE(waitUntil([&] { return f.scene().tree().nodes[35].name == "Black Powder"; }));
    f.choice("ComboBox1")->setCurrentIndex(94);   // Not used
    EXPECT_TRUE(waitUntil([&] { return f.scene().tree().nodes[35].placement == Placement::NotUsed; }));
    EXPECT_EQ(f.window()->selectedAdvance(), 36) << "the selection survives the new layout";
    EXPECT_EQ(f.doc.advances.records[35], stored) << "the table changes only when the editor writes back";
    EXPECT_EQ(f.doc.advances.names[35], "Gunpowder");

    // A field that holds no number: the tree shows the table as stored.
    f.number("Edit2")->setText("-");
    // While Edit2 holds no number, this further change does not reach the tree, and the tree falls
    // back to the stored record: its name is Gunpowder again.
    f.choice("ComboBox3")->setCurrentIndex(3);
    EXPECT_TRUE(waitUntil([&] { return f.scene().tree().nodes[35].name == "Gunpowder"; }));
    f.number("Edit2")->setText("3");   // the number's edit alone brings the edits back
    // Epoch 3 is the value chosen in ComboBox3 while Edit2 was invalid. It arrives only once Edit2
    // holds a number again.
    EXPECT_TRUE(waitUntil([&] { return f.scene().tree().nodes[35].epoch == 3; }));
}

TEST(TechTreeWindow, CancelAndTheCloseBoxLeaveTheTreeWithWhatTheTableHolds)
{
    // The same steps run once ending with Cancel (BitBtn1) and once ending with the form's close
    // box.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "close box");
        TreeFixture f;
        const rules::RulesDocument original = f.doc;
        f.select(36);
        f.openTree();
        f.choice("ComboBox2")->setCurrentIndex(48);   // Gunpowder needs Masonry ...
        // Moving to record 40 writes record 36's edit back into the table.
        f.select(40);                                 // ... written back
        f.choice("ComboBox1")->setCurrentIndex(2);    // Iron Working needs Alphabet, still shown
        EXPECT_TRUE(waitUntil([&] { return arrows(f.scene()).count({2, 40}) == 1; }));
        EXPECT_EQ(arrows(f.scene()).count({48, 36}), 1u);

        if (cancel)
            f.button("BitBtn1")->click();
        else
            f.form.close();
        EXPECT_FALSE(f.window()->isVisible());
        f.openTree();
        EXPECT_EQ(arrows(f.scene()), arrows(f.doc)) << "the tree shows the table";
        EXPECT_EQ(arrows(f.scene()).count({2, 40}), 0u) << "the shown record's edit is gone either way";
        EXPECT_EQ(arrows(f.scene()).count({48, 36}), cancel ? 0u : 1u)
            << "Cancel restores the record written back; the close box keeps it";
        if (cancel) {
            // Cancel puts the whole document back as it was before the editor opened.
            EXPECT_EQ(f.doc, original);
        }
    }
}

TEST(TechTreeWindow, SearchFindsAnAdvanceByName)
{
    TreeFixture f;
    f.openTree();
    struct Case {
        const char* typed;
        int found;   // 0: none
    };
    const Case cases[] = {
        {"Gunpowder", 36},
        {"The", 20},           // "The Corporation", the first name starting so
        {"The", 42},           // Enter again: the next fitting advance ("The Laser")
        {"gunp", 36},          // the start of a name, any case
        {"  theory of gravity ", 84},
        {"laser", 42},         // a part of a name
        {"xyzzy", 0},
    };
    // The cases depend on their order: the second "The" continues from the advance that the first
    // one found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = f.window()->selectedAdvance();
        QLineEdit* search = f.window()->searchField();
        search->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(search, Qt::Key_Return);
        if (c.found == 0) {
            // A search that finds nothing leaves the selection as it was.
            EXPECT_EQ(f.window()->selectedAdvance(), before);
            continue;
        }
        EXPECT_EQ(f.window()->selectedAdvance(), c.found);
        EXPECT_EQ(f.list()->currentRow(), c.found - 1);
        const QPointF centre = f.view().mapToScene(f.view().viewport()->rect().center());
        const QRectF box = f.scene().boxOf(c.found);
        EXPECT_TRUE(f.shownInView(c.found));
        // Centred, unless the view is at the edge of the tree.
        const bool atEdge = f.view().horizontalScrollBar()->value() == f.view().horizontalScrollBar()->minimum() ||
                            f.view().horizontalScrollBar()->value() == f.view().horizontalScrollBar()->maximum();
        if (!atEdge) {
            EXPECT_NEAR(centre.x(), box.center().x(), 2.0);
        }
    }
    // find with empty text finds nothing and returns false.
    EXPECT_FALSE(f.window()->find(QString()));
}

TEST(TechTreeWindow, ZoomAndPan)
{
    TreeFixture f;
    TechTreeWindow* w = f.openTree();
    TreeView& view = f.view();
    view.setFocus();
    const double start = view.zoom();
    QTest::keyClick(&view, Qt::Key_Plus);
    // Each + multiplies the zoom by 1.25 and each − divides it, so +, −, − leaves start / 1.25.
    EXPECT_NEAR(view.zoom(), start * 1.25, 1e-6);
    QTest::keyClick(&view, Qt::Key_Minus);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_NEAR(view.zoom(), start / 1.25, 1e-6);
    QTest::keyClick(&view, Qt::Key_0);
    QApplication::processEvents();   // the scroll bars go
    const QRectF visible = view.mapToScene(view.viewport()->rect()).boundingRect();
    EXPECT_TRUE(visible.adjusted(-1, -1, 1, 1).contains(f.scene().sceneRect())) << "0 shows the whole tree";
    // Forty steps of ÷1.25 would go far below kMinZoom, so the zoom must stop at that floor.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_NEAR(view.zoom(), TreeView::kMinZoom, 1e-6);

    // The wheel zooms about the pointer.
    view.setTransform(QTransform());
    const QPoint at = f.pointOf(36);
    const QPointF under = view.mapToScene(at);
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_NEAR(view.zoom(), 1.25, 1e-6);
    // The scene point under the pointer stays within 2 pixels of where it was before the zoom.
    EXPECT_LT(QLineF(view.mapToScene(at), under).length(), 2.0);

    // A drag moves the tree and selects nothing; a click selects.
    view.setTransform(QTransform::fromScale(1.5, 1.5));
    view.centerOn(f.scene().boxOf(36).center());
    const int selected = w->selectedAdvance();
    const QPoint from = view.mapFromScene(f.scene().boxOf(36).center());
    const int h = view.horizontalScrollBar()->value(), v = view.verticalScrollBar()->value();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    // The left button is held during the move, which makes it a drag from the press point 60
    // pixels left and 40 pixels up.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(-60, -40)), view.viewport()->mapToGlobal(QPointF(from + QPoint(-60, -40))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, from + QPoint(-60, -40));
    // Dragging the pointer up and left raises both scroll values by the same distance, so the tree
    // moves with the pointer.
    EXPECT_EQ(view.horizontalScrollBar()->value(), h + 60);
    EXPECT_EQ(view.verticalScrollBar()->value(), v + 40);
    EXPECT_EQ(w->selectedAdvance(), selected);
}

TEST(TechTreeWindow, SavesSvgAndPng)
{
    TreeFixture f;
    f.select(36);
    TechTreeWindow* w = f.openTree();
    // The name is edited but not written back. The saved SVG must show it all the same.
    f.edit("Edit1")->setText("Black Powder");   // shown, not yet written back
    QTemporaryDir dir;
    QString answer;
    // The file dialog is replaced by a function that returns answer. An empty answer stands for a
    // cancelled dialog.
    w->setFileChooser([&answer](QWidget*) { return answer; });
    auto* save = w->findChild<QPushButton*>(QStringLiteral("SaveAs"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Save as SVG/PNG...");

    answer = dir.filePath(QStringLiteral("tree.svg"));
    save->click();
    QFile svg(answer);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const auto texts = xmlTexts(svg.readAll());
    ASSERT_TRUE(texts.has_value()) << "well-formed XML";
    for (size_t i = 0; i < 93; ++i) {
        const std::string name = i == 35 ? "Black Powder" : f.doc.advances.names[i];
        // Table names are Latin-1, so they are converted to UTF-8 before being compared with
        // expat's texts.
        EXPECT_TRUE(contains(*texts, QString::fromLatin1(name.c_str()).toStdString())) << name;
    }
    EXPECT_FALSE(contains(*texts, "Gunpowder")) << "the tree as edited";

    // The upper-case ".PNG" must still select PNG.
    answer = dir.filePath(QStringLiteral("tree.PNG"));
    save->click();
    QImage png;
    ASSERT_TRUE(png.load(answer, "PNG"));
    EXPECT_GT(png.width(), 500);
    EXPECT_GT(png.height(), 300);
    // The boxes are there in their epochs' colours.
    std::set<QRgb> colours;
    // Every second pixel in each direction is sampled, with alpha masked off. Each epoch's colour
    // must be among them.
    for (int y = 0; y < png.height(); y += 2)
        for (int x = 0; x < png.width(); x += 2)
            colours.insert(png.pixel(x, y) & 0xffffff);
    for (int epoch = 0; epoch < kEpochCount; ++epoch)
        EXPECT_EQ(colours.count(QColor(QString::fromStdString(epochColor(epoch))).rgb() & 0xffffff), 1u) << epoch;

    // Failures are reported, and nothing is written.
    CollectedErrors errors;
    // Two of these files go into a folder that does not exist, and ".jpg" is not a format the
    // window saves. Each attempt must give one error and create no file.
    for (const QString& bad : {dir.filePath(QStringLiteral("missing/tree.svg")), dir.filePath(QStringLiteral("missing/tree.png")),
                               dir.filePath(QStringLiteral("tree.jpg"))}) {
        answer = bad;
        save->click();
        EXPECT_FALSE(QFile::exists(bad)) << bad.toStdString();
    }
    EXPECT_EQ(errors.messages.size(), 3);
    answer.clear();
    // An empty answer writes nothing and adds no error.
    save->click();   // the file dialog cancelled
    EXPECT_EQ(errors.messages.size(), 3);
}

TEST(TechTreeWindow, ListsUnitsAndImprovementsWhenAsked)
{
    TreeFixture f;
    TechTreeWindow* w = f.openTree();
    // The first unit that needs an advance, and that advance.
    size_t unit = 0;
    // Finds the first unit whose prerequisite is one of the 93 advances. The ASSERT requires the
    // table to have such a unit.
    while (unit < f.doc.units.names.size() &&
           (f.doc.units.records[unit].preq < 1 || f.doc.units.records[unit].preq > 93))
        ++unit;
    ASSERT_LT(unit, f.doc.units.names.size());
    const int advance = f.doc.units.records[unit].preq;
    const std::string line = f.doc.units.names[unit] + " (unit)";
    const double plainHeight = f.scene().boxOf(advance).height();
    EXPECT_TRUE(f.scene().tree().nodes[static_cast<size_t>(advance - 1)].allows.empty());

    // allowsBox switches the lists on. The second click at the end switches them off again.
    w->allowsBox()->click();
    const auto& allows = f.scene().tree().nodes[static_cast<size_t>(advance - 1)].allows;
    EXPECT_NE(std::find(allows.begin(), allows.end(), line), allows.end());
    EXPECT_GT(f.scene().boxOf(advance).height(), plainHeight) << "the box makes room for the list";

    QTemporaryDir dir;
    // exportTo saves without the dialog and returns true when it succeeds.
    ASSERT_TRUE(w->exportTo(dir.filePath(QStringLiteral("tree.svg"))));
    QFile svg(dir.filePath(QStringLiteral("tree.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const auto texts = xmlTexts(svg.readAll());
    ASSERT_TRUE(texts.has_value());
    EXPECT_TRUE(contains(*texts, QString::fromLatin1(line.c_str()).toStdString())) << "the picture lists them too";

    w->allowsBox()->click();
    // Without the list, the box returns to exactly its earlier height.
    EXPECT_DOUBLE_EQ(f.scene().boxOf(advance).height(), plainHeight);
}

// In a narrow window the legend wraps onto more rows: every entry stays whole
// and in sight, none cut at the window's edge.
TEST(TechTreeWindow, TheLegendWrapsInANarrowWindow)
{
    TreeFixture f;
    TechTreeWindow* w = f.openTree();
    ASSERT_NE(w, nullptr);
    QWidget* legend = w->findChild<QWidget*>(QStringLiteral("Legend"));
    ASSERT_NE(legend, nullptr);
    // Counts the legend's labels that lie wholly inside the legend, and reports each label that is
    // cut as a failure.
    const auto entriesInside = [legend] {
        int inside = 0;
        for (QLabel* label : legend->findChildren<QLabel*>()) {
            const QRect box(label->mapTo(legend, QPoint(0, 0)), label->size());
            if (legend->rect().contains(box))
                ++inside;
            else
                ADD_FAILURE() << "cut: " << label->text().toStdString();
        }
        return inside;
    };
    // A wide window first, to measure the one-row height and count the entries.
    w->resize(1000, 640);
    QApplication::processEvents();
    const int oneRow = legend->height();
    const int all = entriesInside();
    EXPECT_GT(all, 4);
    // At 420 pixels wide, the legend must grow taller and still hold every entry whole.
    w->resize(420, 640);
    QApplication::processEvents();
    EXPECT_GT(legend->height(), oneRow) << "more rows";
    EXPECT_EQ(entriesInside(), all);
}
