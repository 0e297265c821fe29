/*
 * A colour picker built on QComboBox. Each entry keeps its name as display text and its colour
 * value as item data under kColorRole. ColorEntryDelegate draws the open list and paintEvent draws
 * the closed box, and both go through drawEntry, so the two look the same. addColor inserts each
 * new entry at the place the current sort order gives it. setSortBy reorders the existing entries
 * by rewriting their text and data in place, then selects the remembered colour again.
 */
#include "controls/color_combo_box.h"

#include <QAbstractItemView>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <utility>
#include <vector>

namespace controls {

namespace {

// The colour value is kept next to the display text, so reordering has to move both together.
constexpr int kColorRole = Qt::UserRole;

// Names compare after locale lowercasing, so "Blue" and "blue" get equal keys and keep the order
// they were added in.
QString sortKey(const QString& text)
{
    return QLocale().toLower(text);
}

// Draws the entries of the drop-down list through the combo box's own
// entry drawing, so the list and the closed box look alike.
class ColorEntryDelegate : public QStyledItemDelegate {
public:
    explicit ColorEntryDelegate(TVelComboColor* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->save();
        painter->setPen(QPen(Qt::black, 0));
        combo_->drawEntry(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                          index.data(kColorRole).toInt(),
                          pal.color(selected ? QPalette::Highlight : QPalette::Base),
                          pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width is the plain text width plus the swatch column and the 4-pixel gap drawEntry
        // leaves. The height is always itemHeight, whatever the font.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + combo_->colorWidth() + 4,
                     combo_->itemHeight());
    }

private:
    TVelComboColor* combo_;
};

} // namespace

TVelComboColor::TVelComboColor(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new ColorEntryDelegate(this));
}

// Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor TVelComboColor::colorFromValue(qint32 colorValue)
{
    const auto v = static_cast<quint32>(colorValue);
    return QColor(static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff),
                  static_cast<int>((v >> 16) & 0xff));
}

qint32 TVelComboColor::colorAt(int index) const
{
    return itemData(index, kColorRole).toInt();
}

bool TVelComboColor::sortsBefore(const QString& text, qint32 color, int index) const
{
    // Colours compare as signed qint32, so a value with the high bit set sorts before all others.
    if (sortBy_ == TSortBy::ccsColor)
        return color < colorAt(index);
    // QString compares code unit by code unit, a prefix before the longer text.
    return sortKey(text) < sortKey(itemText(index));
}

void TVelComboColor::addColor(const QString& text, qint32 colorValue)
{
    int at = count();
    // The entry goes before the first existing entry it sorts strictly before, so ties go after.
    // Example sorted by colour [1,3,3,5]: adding 3 first sorts before index 3, so it lands just
    // before 5.
    if (sortBy_ != TSortBy::ccsUnsorted) {
        for (int i = 0; i < count(); ++i) {
            if (sortsBefore(text, colorValue, i)) {
                at = i;
                break;
            }
        }
    }
    // A plain combo box selects the first entry added to an empty list; this
    // one leaves "no selection" alone, as selectedColor() reports it.
    if (currentIndex() < 0) {
        // The blocker hides the current-index change that inserting into an empty list causes, and
        // also the reset to -1 that follows.
        const QSignalBlocker blocker(this);
        insertItem(at, text, QVariant(colorValue));
        setCurrentIndex(-1);
    } else {
        insertItem(at, text, QVariant(colorValue));
    }
}

qint32 TVelComboColor::selectedColor() const
{
    return currentIndex() < 0 ? -1 : colorAt(currentIndex());
}

void TVelComboColor::selectColor(qint32 colorValue)
{
    for (int i = 0; i < count(); ++i) {
        if (colorAt(i) == colorValue) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TVelComboColor::setColorWidth(int width)
{
    if (width < 5 || width == colorWidth_)
        return;
    colorWidth_ = width;
    refreshList();
}

void TVelComboColor::setItemHeight(int height)
{
    if (height < 1 || height == itemHeight_)
        return;
    itemHeight_ = height;
    refreshList();
}

void TVelComboColor::refreshList()
{
    // Relaying out the list makes it ask the delegate's sizeHint again, so a new width or height
    // shows at once.
    if (view())
        view()->doItemsLayout();
    update();
}

void TVelComboColor::setSortBy(TSortBy sortBy)
{
    sortBy_ = sortBy;
    if (sortBy == TSortBy::ccsUnsorted)
        return;
    // The colour is remembered rather than the index because entries move. If several entries
    // share that colour, the first one after sorting gets selected.
    const qint32 remembered = selectedColor();

    struct Entry {
        QString text;
        qint32 color;
        QString key;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < count(); ++i)
        entries.push_back({itemText(i), colorAt(i), sortKey(itemText(i))});
    auto less = [&](const Entry& a, const Entry& b) {
        return sortBy == TSortBy::ccsColor ? a.color < b.color : a.key < b.key;
    };
    // Bubble sort, exchanging only strictly smaller neighbours: stable.
    const int n = static_cast<int>(entries.size());
    for (int i = 0; i < n - 1; ++i)
        for (int j = n - 1; j > i; --j)
            if (less(entries[j], entries[j - 1]))
                std::swap(entries[j], entries[j - 1]);

    // Entries are rewritten in place, so the number of items never changes during the reorder.
    for (int i = 0; i < n; ++i) {
        setItemText(i, entries[i].text);
        setItemData(i, QVariant(entries[i].color), kColorRole);
    }
    selectColor(remembered);
    update();
}

void TVelComboColor::drawEntry(QPainter& painter, const QRect& rect, const QString& text, qint32 colorValue,
                               const QColor& background, const QColor& textColor) const
{
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width(); // exclusive
    const int bottom = rect.top() + rect.height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, background);

    // The swatch: pixels left + 1 .. left + colorWidth - 2 across and
    // top + 1 .. top + itemHeight - 2 down, the outermost ones the outline.
    const int swatchW = colorWidth_ - 2;
    const int swatchH = itemHeight_ - 2;
    if (swatchW > 0 && swatchH > 0) {
        painter.fillRect(QRect(left + 1, top + 1, swatchW, swatchH), colorFromValue(colorValue));
        QPen outline = painter.pen();
        outline.setWidth(0); // one pixel whatever the transformation
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // A zero-width pen draws a rectangle one pixel wider and taller than its size. With width
        // swatchW - 1 the outline covers the fill's outermost pixels. Example: colorWidth 18 fills
        // and outlines columns left+1 to left+16.
        painter.drawRect(QRect(left + 1, top + 1, swatchW - 1, swatchH - 1));
    }

    // A QRect made from two points includes both corners, so right - 1 is the last text column.
    const QRect textRect(QPoint(left + colorWidth_ + 4, top + 1), QPoint(right - 1, bottom - 2));
    painter.setPen(textColor);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void TVelComboColor::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // With the text and icon cleared, the style draws only the frame and arrow. drawEntry then
    // paints the edit field over them.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);

    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // A focused box shows its entry in highlight colours, the way a selected list entry looks.
    const bool focused = hasFocus();
    painter.setPen(QPen(Qt::black, 0));
    drawEntry(painter, field, itemText(currentIndex()), colorAt(currentIndex()),
              palette().color(focused ? QPalette::Highlight : QPalette::Base),
              palette().color(focused ? QPalette::HighlightedText : QPalette::Text));
}

} // namespace controls
