// A drop-down list of colours: every entry is a small swatch followed by its
// name. Entries keep the order in which they were added or are kept ordered
// by colour value or by name. The leaders editor picks a nation's colour set
// with one.
#pragma once

#include <QComboBox>
#include <QtGlobal>

namespace controls {

// How the entries are ordered.
enum class TSortBy { ccsUnsorted, ccsColor, ccsText };

class TVelComboColor : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kDefaultColorWidth = 18;
    static constexpr int kDefaultItemHeight = 16;

    explicit TVelComboColor(QWidget* parent = nullptr);

    // Adds an entry where the present order puts it: at the end when
    // unsorted, else after all entries that do not sort after it, so that
    // entries with equal keys stay in the order of adding.
    void addColor(const QString& text, qint32 colorValue);

    // The colour value of the selected entry, -1 when none is selected.
    qint32 selectedColor() const;
    // Selects the first entry with this colour value; with none the
    // selection stays as it is.
    void selectColor(qint32 colorValue);
    // The colour value of entry index.
    qint32 colorAt(int index) const;

    // Width of the swatch column; values below 5 are ignored.
    int colorWidth() const { return colorWidth_; }
    void setColorWidth(int width);

    // Changing the order sorts the entries at once (a stable sort) and keeps
    // the selected colour selected; going back to unsorted keeps the order
    // the last sort left.
    TSortBy sortBy() const { return sortBy_; }
    void setSortBy(TSortBy sortBy);

    // Height of every entry in the drop-down list.
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int height);

    QString version() const { return QStringLiteral("1.00.00"); }

    // Colour values are 32-bit with red in the low byte, then green, then
    // blue (0x00BBGGRR); the high byte is ignored.
    static QColor colorFromValue(qint32 colorValue);

    // Draws one entry into rect on any painter: the rectangle filled with
    // background, a swatch outlined with the painter's pen from
    // (left + 1, top + 1) up to (left + colorWidth - 1, top + itemHeight - 1),
    // and the text from left + colorWidth + 4, on one line, vertically centred.
    void drawEntry(QPainter& painter, const QRect& rect, const QString& text, qint32 colorValue,
                   const QColor& background, const QColor& textColor) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool sortsBefore(const QString& text, qint32 color, int index) const;
    void refreshList();

    int colorWidth_ = kDefaultColorWidth;
    int itemHeight_ = kDefaultItemHeight;
    TSortBy sortBy_ = TSortBy::ccsUnsorted;
};

} // namespace controls
