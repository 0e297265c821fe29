/*
 * Builds the Tech Tree window: a tool row (search, zoom buttons, the units check box, save), a
 * legend that wraps, a TreeView over a TreeScene and a status line. refresh pulls the table
 * through the source function, builds the tree and hands it to the scene only when it differs,
 * keeping the selected box in place on screen. tableChanged only restarts a single-shot timer, so
 * a burst of edits causes one refresh. find and exportTo first run a pending refresh so that they
 * act on the current table. A selection made in the window emits advanceSelected; one made by the
 * owner does not.
 */
#include "tech_tree_window.h"

#include "flow_layout.h"

#include "tree_scene.h"
#include "tree_view.h"

#include "techtree/tree_style.h"
#include "techtree/tree_svg.h"

#include "feedback/error_handler.h"
#include "runtime/file_io.h"

#include <QCheckBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShowEvent>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <exception>
#include <memory>

namespace techtree {

namespace {

// Debounce delay: each tableChanged restarts the timer, so the tree is rebuilt 250 ms after the
// last change.
constexpr int kRefreshDelayMs = 250;

QColor color(const char* hex)
{
    return QColor(QString::fromLatin1(hex));
}

QString nameOf(const TechNode& node)
{
    // Names are Latin-1 bytes, so each byte becomes one character.
    return QString::fromLatin1(node.name.data(), static_cast<qsizetype>(node.name.size()));
}

// A small picture for the legend: a filled box, a red line or a dashed box.
QPixmap swatch(LegendEntry::Sample sample, const QColor& c)
{
    // The swatch is 24 by 14 pixels; the box sample leaves a margin of about 3 pixels at each
    // side.
    QPixmap pixmap(24, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(3, 1.5, 18, 11);
    switch (sample) {
    case LegendEntry::Sample::EpochBox:
        p.setPen(color(palette::kBoxBorder));
        p.setBrush(c);
        p.drawRoundedRect(box, 2, 2);
        break;
    case LegendEntry::Sample::CycleArrow:
        p.setPen(QPen(c, 1.6));
        p.drawLine(QPointF(1, 7), QPointF(23, 7));
        break;
    case LegendEntry::Sample::ApartBox:
        p.setPen(QPen(c, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        break;
    }
    return pixmap;
}

// Used twice: as the window's own legend and, without a parent, for the PNG export.
QWidget* legendBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("Legend"));
    // A narrow window wraps the entries onto more rows rather than cut them.
    auto* flow = new FlowLayout(bar, 12, 2);
    for (const LegendEntry& entry : legendEntries()) {
        // A swatch and its words stay together on one row.
        auto* pair = new QWidget(bar);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* sample = new QLabel(pair);
        sample->setPixmap(swatch(entry.sample, QColor(QString::fromStdString(entry.color))));
        row->addWidget(sample);
        row->addWidget(new QLabel(QString::fromStdString(entry.label), pair));
        flow->addWidget(pair);
    }
    // Ignored width keeps the legend from forcing the window wider; height-for-width lets the
    // FlowLayout ask for more rows as the width shrinks.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    bar->setSizePolicy(policy);
    return bar;
}

QString defaultChooser(QWidget* parent)
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save the tech tree"),
                                                QStringLiteral("techtree.svg"),
                                                QStringLiteral("SVG picture (*.svg);;PNG picture (*.png)"), &filter);
    // A missing or unknown suffix is added from the chosen filter: "tree" with the PNG filter
    // becomes "tree.png", and "tree.txt" with the SVG filter becomes "tree.txt.svg". A cancelled
    // dialog returns an empty path, which is left as it is.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!path.isEmpty() && suffix != QLatin1String("svg") && suffix != QLatin1String("png"))
        path += filter.startsWith(QLatin1String("PNG")) ? QStringLiteral(".png") : QStringLiteral(".svg");
    return path;
}

} // namespace

// The Qt::Window flag makes the widget top-level even when it has a parent.
TechTreeWindow::TechTreeWindow(TableSource source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source)), m_chooseFile(defaultChooser),
      m_scene(new TreeScene(this)), m_view(new TreeView(this)), m_search(new QLineEdit(this)),
      m_allows(new QCheckBox(QStringLiteral("Units and improvements"), this)), m_status(new QLabel(this)), m_refreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("TechTreeWindow"));
    setWindowTitle(QStringLiteral("Tech Tree"));
    resize(1000, 640);

    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setPlaceholderText(QStringLiteral("Find an advance by name"));
    m_search->setClearButtonEnabled(true);
    // The completer's model starts empty; refresh fills it with the names of the advances drawn,
    // and any name containing the typed text, in any case, is offered.
    auto* completer = new QCompleter(new QStringListModel(this), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    m_search->setCompleter(completer);
    // Picking an offered name searches at once, as Enter does.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) { find(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { find(m_search->text()); });
    // Typing removes the red background left by a failed find.
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_search->setStyleSheet({}); });

    // Makes a flat tool button whose click calls the given TreeView slot.
    const auto toolButton = [this](const QString& text, const QString& tip, auto action) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, m_view, action);
        return b;
    };
    m_allows->setObjectName(QStringLiteral("Allows"));
    m_allows->setToolTip(QStringLiteral("List under each advance the units and improvements it allows"));
    // The option changes the tree itself, so toggling it rebuilds at once instead of waiting for
    // the timer.
    connect(m_allows, &QCheckBox::toggled, this, &TechTreeWindow::refresh);
    auto* save = new QPushButton(QStringLiteral("Save as SVG/PNG..."), this);
    save->setObjectName(QStringLiteral("SaveAs"));
    connect(save, &QPushButton::clicked, this, &TechTreeWindow::exportClicked);

    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("Find:"), this));
    tools->addWidget(m_search, 1);
    tools->addSpacing(12);
    tools->addWidget(toolButton(QStringLiteral("\u2212"), QStringLiteral("Zoom out (-, the wheel)"), &TreeView::zoomOut));
    tools->addWidget(toolButton(QStringLiteral("+"), QStringLiteral("Zoom in (+, the wheel)"), &TreeView::zoomIn));
    tools->addWidget(toolButton(QStringLiteral("Fit"), QStringLiteral("The whole tree (0)"), &TreeView::fitAll));
    tools->addSpacing(12);
    tools->addWidget(m_allows);
    tools->addStretch(2);
    tools->addWidget(save);

    m_view->setScene(m_scene);
    m_view->setObjectName(QStringLiteral("TreeView"));
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setTextFormat(Qt::RichText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 6);
    column->setSpacing(6);
    column->addLayout(tools);
    column->addWidget(legendBar(this));
    column->addWidget(m_view, 1);
    column->addWidget(m_status);

    // A click on empty space gives record 0, which clears the highlight without emitting
    // advanceSelected.
    connect(m_view, &TreeView::clicked, this, [this](const QPointF& point) {
        userSelects(m_scene->recordAt(point), false);
    });
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &TechTreeWindow::refresh);
    setTabOrder(m_search, m_view);
}

TechTreeWindow::~TechTreeWindow() = default;

void TechTreeWindow::tableChanged()
{
    // A hidden window reads the table when it is shown again.
    if (isVisible())
        m_refreshTimer->start();
}

void TechTreeWindow::refresh()
{
    // Stopping the timer keeps a refresh already pending from running a second time.
    m_refreshTimer->stop();
    // The early return below also requires that no earlier drawing failed and that the scene has a
    // rectangle, so the first show, and a retry after an error, always reach showTree.
    TechTree tree = buildTechTree(m_source(), TreeOptions{m_allows->isChecked()});
    // Most edits (a value, a category) leave the tree as it is: no new layout then.
    if (tree == m_scene->tree() && m_problem.isEmpty() && !m_scene->sceneRect().isEmpty())
        return;
    const int selected = m_scene->highlighted();
    // Keep the selected advance (or else the middle of the view) where it is on the screen.
    const QRectF before = m_scene->boxOf(selected);
    // The scene point at the middle of the viewport, kept when there is no box to follow.
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center());

    m_problem.clear();
    // showTree leaves the scene empty when the layout throws; the reason is then kept in m_problem
    // for the status line.
    try {
        m_scene->showTree(std::move(tree));
    } catch (const std::exception& e) {
        m_problem = QStringLiteral("The tree cannot be drawn: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    const QRectF after = m_scene->boxOf(selected);
    // The view is shifted by as much as the selected box moved: a box whose centre goes from (100,
    // 50) to (130, 50) makes the view centre 30 further right, so the box stays at the same spot
    // on the screen.
    m_view->centerOn(before.isEmpty() || after.isEmpty() ? centre : centre + (after.center() - before.center()));

    // After a failure the tree is empty, so the search offers no names.
    QStringList names;
    for (const TechNode& node : m_scene->tree().nodes)
        names << nameOf(node);
    static_cast<QStringListModel*>(m_search->completer()->model())->setStringList(names);
    showStatus();
}

void TechTreeWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, as it closes the editors and the report; the
    // search field's completer and the view use it first when they have a use.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TechTreeWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only shows asked for by the program place the window and refresh the tree.
    if (event->spontaneous())
        return;
    if (!m_placed) {
        m_placed = true;
        // Beside the window that opened it, as far as the screen allows,
        // unless it was given a place (the one it had in an earlier run).
        if (QWidget* owner = parentWidget(); owner && owner->isVisible() && !testAttribute(Qt::WA_Moved)) {
            // The clamps keep the window on the owner's screen; std::max keeps each lower bound at
            // or below the upper one, as std::clamp requires, so a window larger than the screen
            // is pinned to its left or top edge. With a screen 1920 wide, an owner ending at x
            // 1500 and a window 1000 wide, x becomes 1919 - 1000 = 919.
            const QRect room = owner->screen()->availableGeometry();
            const QRect beside(owner->frameGeometry().right() + 8, owner->frameGeometry().top(), width(), height());
            move(std::clamp(beside.left(), room.left(), std::max(room.left(), room.right() - width())),
                 std::clamp(beside.top(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
    }
    // Every show by the program rereads the table, since tableChanged does nothing while the
    // window is hidden.
    refresh();
}

void TechTreeWindow::selectAdvance(int record)
{
    m_scene->highlight(record);
    // highlight turns a record out of range into 0, so the check reads the scene's value rather
    // than `record`; the box is then scrolled in with a 40-pixel margin.
    if (m_scene->highlighted() != 0)
        m_view->ensureVisible(m_scene->boxOf(record), 40, 40);
    showStatus();
}

int TechTreeWindow::selectedAdvance() const
{
    return m_scene->highlighted();
}

void TechTreeWindow::userSelects(int record, bool centre)
{
    m_scene->highlight(record);
    // Only find centres the box; a click leaves the view where it is.
    if (record != 0 && centre)
        m_view->centerOn(m_scene->boxOf(record).center());
    showStatus();
    // Nothing is emitted when the selection ends up empty, as after a click on empty space.
    if (m_scene->highlighted() != 0)
        emit advanceSelected(m_scene->highlighted());
}

bool TechTreeWindow::find(const QString& text)
{
    // A pending refresh runs first, so the names searched are those of the current table.
    if (m_refreshTimer->isActive())
        refresh();
    const QString wanted = text.trimmed();
    const std::vector<TechNode>& nodes = m_scene->tree().nodes;
    // The fitting advances, the best fits first: whole name, start, part.
    std::vector<int> fits;
    // Three passes over all advances (exact name, start, any part), skipping records already
    // found, so fits are ranked by pass: for "ab" an advance "Ab" comes before "Abc" and that
    // before "Xab". Blank text finds nothing.
    for (int rank = 0; rank < 3 && !wanted.isEmpty(); ++rank) {
        for (const TechNode& node : nodes) {
            const QString name = nameOf(node);
            const bool fitsHere = rank == 0   ? name.compare(wanted, Qt::CaseInsensitive) == 0
                                  : rank == 1 ? name.startsWith(wanted, Qt::CaseInsensitive)
                                              : name.contains(wanted, Qt::CaseInsensitive);
            if (fitsHere && std::find(fits.begin(), fits.end(), node.record) == fits.end())
                fits.push_back(node.record);
        }
    }
    if (fits.empty()) {
        m_search->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd8d8; }"));
        // The status label shows rich text, so the whole message is escaped.
        m_status->setText(QStringLiteral("No advance is called \"%1\".").arg(wanted).toHtmlEscaped());
        return false;
    }
    m_search->setStyleSheet({});
    auto at = std::find(fits.begin(), fits.end(), selectedAdvance());
    // Repeated searches step through the fits and wrap round: with fits 4, 9 and 2, a selected 9
    // gives 2, a selected 2 gives 4, and a selection not among them gives 4.
    const int record = at == fits.end() || std::next(at) == fits.end() ? fits.front() : *std::next(at);
    userSelects(record, true);
    return true;
}

void TechTreeWindow::showStatus()
{
    // A drawing error hides every other status.
    if (!m_problem.isEmpty()) {
        m_status->setText(m_problem.toHtmlEscaped());
        return;
    }
    const TechTree& tree = m_scene->tree();
    const int record = m_scene->highlighted();
    if (record == 0) {
        // Counts the advances placed anywhere other than the tree proper.
        const auto apart = std::count_if(tree.nodes.begin(), tree.nodes.end(),
                                         [](const TechNode& n) { return n.placement != Placement::Tree; });
        m_status->setText(QStringLiteral("%1 advances, %2 of them not available. Click an advance to see what it "
                                         "needs and what it opens; drag to move, the wheel or +, - and 0 to zoom.")
                              .arg(tree.nodes.size())
                              .arg(apart));
        return;
    }
    const auto plural = [](size_t n) { return n == 1 ? QStringLiteral("1 advance") : QStringLiteral("%1 advances").arg(n); };
    // Records count from 1 and node indexes from 0, hence record - 1.
    m_status->setText(QStringLiteral("<b>%1</b> needs <font color=\"%2\">%3</font> and opens "
                                     "<font color=\"%4\">%5</font> (framed in their colour).")
                          .arg(nameOf(tree.nodes[static_cast<size_t>(record - 1)]).toHtmlEscaped(),
                               QString::fromLatin1(palette::kNeeds), plural(ancestorsOf(tree, record - 1).size()),
                               QString::fromLatin1(palette::kOpens), plural(descendantsOf(tree, record - 1).size())));
}

void TechTreeWindow::exportClicked()
{
    const QString path = m_chooseFile(this);
    // An empty path means the user chose no file.
    if (!path.isEmpty())
        exportTo(path);
}

bool TechTreeWindow::exportTo(const QString& path)
{
    // A pending refresh runs first, so the file shows the current table.
    if (m_refreshTimer->isActive())
        refresh();
    // The format follows the suffix alone, ignoring case; any other name is reported and nothing
    // is written.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return writeSvg(path);
    if (suffix == QLatin1String("png"))
        return writePng(path);
    feedback::ErrorHandler::report(this, QStringLiteral("The tech tree is saved as .svg or .png, not as %1").arg(path));
    return false;
}

bool TechTreeWindow::writeSvg(const QString& path)
{
    // The picture `tarvenor-tool rules techtree` draws, of the tree shown.
    return feedback::ErrorHandler::run(this, [&] {
        const TechTree& tree = m_scene->tree();
        const std::string svg = techTreeSvg(tree, layoutTechTree(tree, estimatedNodeSizes(tree)));
        // The path reaches writeFileAtomically as UTF-8, which toStdString produces.
        runtime::writeFileAtomically(path.toStdString(), [&svg](std::ostream& out) {
            out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
        });
    });
}

bool TechTreeWindow::writePng(const QString& path)
{
    // The legend, whole, above the whole tree, as the window draws them.
    const std::unique_ptr<QWidget> legend(legendBar(nullptr));
    // The window's font makes the legend match the one on screen. The FlowLayout's size hint is
    // every entry in one row, so the picture's legend is a single row.
    legend->setFont(font());
    legend->adjustSize();
    legend->resize(legend->sizeHint());
    const QRectF tree = m_scene->sceneRect();
    const int legendHeight = legend->height() + 8;
    // The image is as wide as the wider of the tree and the legend with 8 pixels each side, and as
    // tall as the tree plus the legend and 8 pixels. A tree of 800.4 by 500.2 and a legend of 900
    // by 20 give 916 by 529.
    QImage image(std::max(qCeil(tree.width()), legend->width() + 16), qCeil(tree.height()) + legendHeight,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Only the children are drawn, without the widget's background, so the legend sits on the
        // white image.
        legend->render(&painter, QPoint(8, 4), QRegion(), QWidget::DrawChildren);
        // The whole scene rectangle, its margins included, is drawn below the legend.
        m_scene->render(&painter, QRectF(0, legendHeight, tree.width(), tree.height()), tree);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        feedback::ErrorHandler::report(this, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace techtree
