/*
 * Tests the TGauge progress control in two groups. The setter-rule table replays a list of Steps
 * on a fresh gauge. It then checks the stored minimum, maximum and progress, the derived
 * percentage, how many repaints the final action caused, and the message of any EInvalidOperation
 * it threw. The pixel tests build a gauge through render with a red foreground, a white background
 * and a blue surrounding colour, take its image from renderImage, and check colours at chosen
 * points, or diff two renders to isolate what one setting adds. A last test reads the value, range
 * and percentage text through the accessibility interface.
 */
#include "controls/gauge.h"
#include "runtime/exceptions.h"

#include <QAccessible>
#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Setter rules --------------------------------------------------------

enum class Op { SetMin, SetMax, SetProgress, BeginSetup, EndSetup };

// One scripted call: which gauge method to invoke and its argument; value is unused for BeginSetup
// and EndSetup.
struct Step {
    Op op;
    int value = 0;
};

// Dispatches one Step to the matching gauge method, so the cases below can be written as data.
void run(controls::TGauge& g, const Step& s)
{
    switch (s.op) {
    case Op::SetMin: g.setMinValue(s.value); break;
    case Op::SetMax: g.setMaxValue(s.value); break;
    case Op::SetProgress: g.setProgress(s.value); break;
    case Op::BeginSetup: g.beginSetup(); break;
    case Op::EndSetup: g.endSetup(); break;
    }
}

// before brings the gauge into the case's starting state; only action is measured for repaints and
// exceptions, and min to percentage are the expected state afterwards, whether or not the action
// threw.
struct SetterCase {
    const char* name;
    std::vector<Step> before;
    Step action;
    int min, max, progress, percentage;
    int repaints;       // during the action
    const char* error;  // "" when the action succeeds
};

const std::vector<SetterCase>& setterCases()
{
    // Progress is clamped into the range instead of refused, and a repaint happens only when
    // something visible changes: 505 of 1000 still shows 50 percent and costs no repaint, while
    // 510 shows 51 and repaints once. A refused minimum or maximum leaves every value and the
    // repaint count as they were, but between beginSetup and endSetup the check is suspended, so a
    // minimum of 200 above a maximum of 100 is stored and progress is pulled up to it.
    static const std::vector<SetterCase> cases = {
        {"progress above the range stores the maximum", {}, {Op::SetProgress, 150}, 0, 100, 100, 100, 1, ""},
        {"progress below the range stores the minimum", {{Op::SetProgress, 50}}, {Op::SetProgress, -5}, 0, 100, 0, 0, 1, ""},
        {"progress clamped to its present value does nothing", {}, {Op::SetProgress, -5}, 0, 100, 0, 0, 0, ""},
        {"equal ends give 0 percent", {{Op::SetMin, 50}, {Op::SetMax, 50}}, {Op::SetProgress, 70}, 50, 50, 50, 0, 0, ""},
        {"minimum above the maximum is refused", {{Op::SetProgress, 10}}, {Op::SetMin, 200}, 0, 100, 10, 10, 0,
         "Value must be between -2147483647 and 99"},
        {"maximum below the minimum is refused", {{Op::SetMin, 20}}, {Op::SetMax, 10}, 20, 100, 20, 0, 0,
         "Value must be between 21 and 2147483647"},
        {"minimum above the maximum accepted while setting up", {{Op::BeginSetup}}, {Op::SetMin, 200}, 200, 100, 200,
         0, 1, ""},
        {"setting up ends with endSetup", {{Op::BeginSetup}, {Op::EndSetup}}, {Op::SetMin, 200}, 0, 100, 0, 0, 0,
         "Value must be between -2147483647 and 99"},
        {"raising the minimum pulls progress up", {{Op::SetProgress, 30}}, {Op::SetMin, 40}, 40, 100, 40, 0, 1, ""},
        {"lowering the maximum pulls progress down", {{Op::SetProgress, 80}}, {Op::SetMax, 60}, 0, 60, 60, 100, 1, ""},
        {"a new maximum above progress leaves it", {{Op::SetProgress, 30}}, {Op::SetMax, 60}, 0, 60, 30, 50, 1, ""},
        {"same minimum does nothing", {}, {Op::SetMin, 0}, 0, 100, 0, 0, 0, ""},
        {"same maximum does nothing", {}, {Op::SetMax, 100}, 0, 100, 0, 0, 0, ""},
        {"500 to 505 of 1000 keeps 50 percent: no repaint", {{Op::SetMax, 1000}, {Op::SetProgress, 500}},
         {Op::SetProgress, 505}, 0, 1000, 505, 50, 0, ""},
        {"500 to 510 of 1000 shows 51 percent", {{Op::SetMax, 1000}, {Op::SetProgress, 500}},
         {Op::SetProgress, 510}, 0, 1000, 510, 51, 1, ""},
        {"the full 32-bit range does not overflow", {{Op::SetMin, INT_MIN}, {Op::SetMax, INT_MAX}},
         {Op::SetProgress, INT_MAX}, INT_MIN, INT_MAX, INT_MAX, 100, 1, ""},
    };
    return cases;
}

TEST(Gauge, SetterRules)
{
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.name);
        controls::TGauge g;
        for (const Step& s : c.before)
            run(g, s);
        // Repaints are counted as a difference, so those caused by the before steps do not count
        // against the action.
        const int repaintsBefore = g.repaintCount();
        if (*c.error) {
            try {
                run(g, c.action);
                // Reached only if the action returned normally although an error was expected; any
                // other exception type is not caught here.
                ADD_FAILURE() << "no exception";
            } catch (const runtime::EInvalidOperation& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        } else {
            run(g, c.action);
        }
        // These run after a refused action too, so a refusal must leave minimum, maximum and
        // progress unchanged.
        EXPECT_EQ(g.minValue(), c.min);
        EXPECT_EQ(g.maxValue(), c.max);
        EXPECT_EQ(g.progress(), c.progress);
        EXPECT_EQ(g.percentage(), c.percentage);
        EXPECT_EQ(g.repaintCount() - repaintsBefore, c.repaints);
    }
}

TEST(Gauge, DefaultsAndVisiblePropertiesRepaintOnlyOnChange)
{
    controls::TGauge g;
    EXPECT_EQ(g.size(), QSize(100, 100));
    EXPECT_EQ(g.kind(), controls::TGaugeKind::gkHorizontalBar);
    EXPECT_TRUE(g.showText());
    EXPECT_EQ(g.borderStyle(), controls::GaugeBorderStyle::bsSingle);
    EXPECT_EQ(g.foreColor(), QColor(Qt::black));
    EXPECT_EQ(g.backColor(), QColor(Qt::white));
    EXPECT_EQ(g.minValue(), 0);
    EXPECT_EQ(g.maxValue(), 100);
    EXPECT_EQ(g.progress(), 0);
    EXPECT_EQ(g.focusPolicy(), Qt::NoFocus);

    // Each lambda first sets the property to its default value, which must not repaint, then to a
    // new value, which must repaint; the expected difference of exactly 1 covers both steps.
    const std::vector<std::pair<const char*, std::function<void()>>> sameThenNew = {
        {"kind", [&] { g.setKind(controls::TGaugeKind::gkHorizontalBar); g.setKind(controls::TGaugeKind::gkPie); }},
        {"showText", [&] { g.setShowText(true); g.setShowText(false); }},
        {"border", [&] { g.setBorderStyle(controls::GaugeBorderStyle::bsSingle); g.setBorderStyle(controls::GaugeBorderStyle::bsNone); }},
        {"foreColor", [&] { g.setForeColor(Qt::black); g.setForeColor(Qt::blue); }},
        {"backColor", [&] { g.setBackColor(Qt::white); g.setBackColor(Qt::yellow); }},
    };
    // The changes accumulate on one gauge; each pair's first value is still the default because
    // the earlier pairs changed other properties only.
    for (const auto& [name, change] : sameThenNew) {
        const int before = g.repaintCount();
        change();
        EXPECT_EQ(g.repaintCount() - before, 1) << name;
    }
}

// ---- Pixels ----------------------------------------------------------------

// Colours without their alpha byte, as at() reads them.
const QRgb kFore = 0xff0000;
const QRgb kBack = 0xffffff;
// The colour given to setColor in render, which shows around the round dial of the pie and needle
// kinds.
const QRgb kDial = 0x0000ff;
const QRgb kBlack = 0x000000;

// Builds a fresh gauge of the given size with fixed colours and returns its rendering. percent
// goes straight to setProgress and equals a percentage only because the default range is 0 to 100.
QImage render(controls::TGaugeKind kind, controls::GaugeBorderStyle border, int percent, bool text = false, QSize size = {100, 100})
{
    controls::TGauge g;
    g.resize(size);
    g.setKind(kind);
    g.setBorderStyle(border);
    g.setShowText(text);
    g.setForeColor(QColor::fromRgb(qRgb(255, 0, 0)));
    g.setBackColor(QColor::fromRgb(qRgb(255, 255, 255)));
    g.setColor(QColor::fromRgb(qRgb(0, 0, 255)));
    g.setProgress(percent);
    return g.renderImage();
}

// Drops the alpha byte, so pixels compare with the 24-bit constants above.
QRgb at(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xffffff;
}

// Every pixel of the rectangle [x1, x2) x [y1, y2) has the colour.
bool allPixels(const QImage& img, int x1, int y1, int x2, int y2, QRgb rgb)
{
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (at(img, x, y) != (rgb & 0xffffff))
                return false;
    return true;
}

// Collects every coordinate where two images differ, scanning by a's size; comparing a needle
// render with the 0 percent one leaves just the needle's pixels.
std::set<std::pair<int, int>> differences(const QImage& a, const QImage& b)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (at(a, x, y) != at(b, x, y))
                out.insert({x, y});
    return out;
}

TEST(GaugePixels, HorizontalBar)
{
    const auto none = controls::GaugeBorderStyle::bsNone;
    EXPECT_TRUE(allPixels(render(controls::TGaugeKind::gkHorizontalBar, none, 0), 0, 0, 100, 100, kBack))
        << "0 percent draws no filled part";
    EXPECT_TRUE(allPixels(render(controls::TGaugeKind::gkHorizontalBar, none, 100), 0, 0, 100, 100, kFore))
        << "100 percent fills the whole width";

    // With a border the frame stays black, and the fill length (98 * 0.5)
    // is an edge counted from 0, not from the inner rectangle's origin.
    const QImage half = render(controls::TGaugeKind::gkHorizontalBar, controls::GaugeBorderStyle::bsSingle, 50);
    EXPECT_TRUE(allPixels(half, 0, 0, 100, 1, kBlack));
    EXPECT_TRUE(allPixels(half, 0, 99, 100, 100, kBlack));
    EXPECT_TRUE(allPixels(half, 0, 0, 1, 100, kBlack));
    EXPECT_TRUE(allPixels(half, 99, 0, 100, 100, kBlack));
    // The inner rectangle spans columns 1 to 98. The fill edge at 98 * 0.5 = 49 is counted from
    // column 0, so columns 1 to 48 are filled and 49 to 98 are not; counted from the inner origin
    // it would have been at 1 + 49 = 50.
    EXPECT_TRUE(allPixels(half, 1, 1, 49, 99, kFore));
    EXPECT_TRUE(allPixels(half, 49, 1, 99, 99, kBack));

    const QImage full = render(controls::TGaugeKind::gkHorizontalBar, controls::GaugeBorderStyle::bsSingle, 100);
    EXPECT_TRUE(allPixels(full, 1, 1, 99, 99, kFore));
    EXPECT_TRUE(allPixels(full, 0, 0, 100, 1, kBlack));
}

TEST(GaugePixels, VerticalBarAtFullScale)
{
    const QImage plain = render(controls::TGaugeKind::gkVerticalBar, controls::GaugeBorderStyle::bsNone, 100);
    EXPECT_TRUE(allPixels(plain, 0, 0, 100, 1, kBack)) << "the top row stays unfilled";
    EXPECT_TRUE(allPixels(plain, 0, 1, 100, 100, kFore));

    // With a border, the inner rows 1 to 98 are filled completely, unlike the borderless case,
    // which leaves row 0.
    const QImage framed = render(controls::TGaugeKind::gkVerticalBar, controls::GaugeBorderStyle::bsSingle, 100);
    EXPECT_TRUE(allPixels(framed, 1, 1, 99, 99, kFore)) << "the whole inner rectangle";
    EXPECT_TRUE(allPixels(framed, 0, 0, 100, 1, kBlack));
    EXPECT_TRUE(allPixels(framed, 0, 99, 100, 100, kBlack));

    const QImage empty = render(controls::TGaugeKind::gkVerticalBar, controls::GaugeBorderStyle::bsNone, 0);
    EXPECT_TRUE(allPixels(empty, 0, 0, 100, 100, kBack));
}

TEST(GaugePixels, TextKindFillsWithBackColour)
{
    // The text kind draws no fill at any progress: with showText off, only the back colour shows
    // inside the black frame.
    const QImage img = render(controls::TGaugeKind::gkText, controls::GaugeBorderStyle::bsSingle, 40);
    EXPECT_TRUE(allPixels(img, 1, 1, 99, 99, kBack));
    EXPECT_TRUE(allPixels(img, 0, 0, 100, 1, kBlack));
}

TEST(GaugePixels, PieGrowsClockwiseFromTheTop)
{
    const auto none = controls::GaugeBorderStyle::bsNone;
    const QImage zero = render(controls::TGaugeKind::gkPie, none, 0);
    // The corners lie outside the round dial and keep the surrounding colour, while (50, 0), the
    // top of the circle, is its outline in the foreground colour.
    EXPECT_EQ(at(zero, 0, 0), kDial) << "outside the dial";
    EXPECT_EQ(at(zero, 50, 50), kBack);
    EXPECT_EQ(at(zero, 75, 25), kBack) << "0 percent draws only the dial";
    EXPECT_EQ(at(zero, 50, 0), kFore) << "outline";

    const QImage quarter = render(controls::TGaugeKind::gkPie, none, 25);
    // (75, 25) lies in the upper-right quarter, the first to fill going clockwise from the top; at
    // 25 percent the upper-left and lower-right quarters stay white.
    EXPECT_EQ(at(quarter, 75, 25), kFore);
    EXPECT_EQ(at(quarter, 25, 25), kBack);
    EXPECT_EQ(at(quarter, 75, 75), kBack);

    const QImage half = render(controls::TGaugeKind::gkPie, none, 50);
    // At 50 percent the lower-right quarter has filled too, and the lower-left has not.
    EXPECT_EQ(at(half, 75, 75), kFore);
    EXPECT_EQ(at(half, 25, 75), kBack);

    const QImage full = render(controls::TGaugeKind::gkPie, none, 100);
    EXPECT_EQ(at(full, 25, 25), kFore);
    EXPECT_EQ(at(full, 25, 75), kFore);
    EXPECT_EQ(at(full, 0, 0), kDial);
}

TEST(GaugePixels, NeedleEnds)
{
    const auto none = controls::GaugeBorderStyle::bsNone;
    const QImage zero = render(controls::TGaugeKind::gkNeedle, none, 0);
    EXPECT_EQ(at(zero, 0, 0), kDial);
    EXPECT_EQ(at(zero, 50, 50), kBack) << "0 percent: only the dial";
    EXPECT_EQ(at(zero, 50, 0), kFore) << "the dial's outline";

    // 50 percent: straight up from (50, 99), ending just short of (50, 0).
    const auto up = differences(zero, render(controls::TGaugeKind::gkNeedle, none, 50));
    ASSERT_FALSE(up.empty());
    for (const auto& [x, y] : up)
        EXPECT_EQ(x, 50) << "at " << x << "," << y;
    // Row 0 is the outline and already foreground in the 0 percent render, so row 1 is the highest
    // pixel where the needle can differ.
    EXPECT_TRUE(up.count({50, 1}));
    EXPECT_TRUE(up.count({50, 97})); // row 98 carries the dial's radii anyway

    // 75 percent: towards (85, 29) on the dial's edge, which itself is not
    // drawn; the last pixels before it merge with the outline.
    const auto slant = differences(zero, render(controls::TGaugeKind::gkNeedle, none, 75));
    // Assuming the half dial fills the 100 x 100 image from (50, 99), 45 degrees round it gives
    // (50 + 50 * 0.707, 99 - 99 * 0.707), about (85, 29), so every needle pixel lies right of the
    // centre column and below row 30.
    ASSERT_FALSE(slant.empty());
    bool nearEnd = false;
    for (const auto& [x, y] : slant) {
        EXPECT_GE(x, 50);
        EXPECT_GE(y, 30);
        // The end check allows a few pixels' slack because the needle's last pixels merge with the
        // outline and do not show as differences.
        if (y <= 32 && x >= 83 && x <= 86)
            nearEnd = true;
    }
    EXPECT_TRUE(nearEnd);

    // 99 percent: almost flat to the right; 100 percent: flat on the base row.
    const auto nearlyFlat = differences(zero, render(controls::TGaugeKind::gkNeedle, none, 99));
    ASSERT_FALSE(nearlyFlat.empty());
    for (const auto& [x, y] : nearlyFlat) {
        EXPECT_GE(x, 50);
        EXPECT_GE(y, 96);
    }
    EXPECT_TRUE(nearlyFlat.count({99, 97}) || nearlyFlat.count({99, 96}));
    // Flat, it lies on the dial's straight edge, from the centre to the right edge.
    const QImage full = render(controls::TGaugeKind::gkNeedle, none, 100);
    // At 100 percent the needle lies flat: every difference is on row 99 right of the centre, and
    // that half of row 99 is all foreground.
    for (const auto& [x, y] : differences(zero, full)) {
        EXPECT_EQ(y, 99);
        EXPECT_GE(x, 50);
    }
    EXPECT_TRUE(allPixels(full, 50, 99, 100, 100, kFore));
}

TEST(GaugePixels, NeedleDialStandsLevelOnTheRowAboveTheBottom)
{
    // The half dial's straight edge runs along row R.bottom - 1 from end to
    // end, so nothing of the surrounding colour shows between the dial and
    // the base line; the progress window's gauge is the first case.
    struct Case { controls::GaugeBorderStyle border; QSize size; };
    const Case cases[] = {
        {controls::GaugeBorderStyle::bsSingle, {267, 130}},
        {controls::GaugeBorderStyle::bsSingle, {100, 100}},
        {controls::GaugeBorderStyle::bsNone, {100, 100}},
        {controls::GaugeBorderStyle::bsNone, {161, 57}},
    };
    for (const Case& c : cases) {
        // The frame takes one pixel on each side; right and bottom are exclusive, so bottom - 1 is
        // the last row inside the frame.
        const int frame = c.border == controls::GaugeBorderStyle::bsSingle ? 1 : 0;
        const int left = frame;
        const int right = c.size.width() - frame;    // exclusive
        const int bottom = c.size.height() - frame;  // exclusive
        // 0 and 42 percent check the level edge both without and with a needle drawn.
        for (int percent : {0, 42}) {
            const QImage img = render(controls::TGaugeKind::gkNeedle, c.border, percent, false, c.size);
            // The columns at the inner rectangle's two ends are skipped; every other column must
            // have foreground on the dial's straight edge and none of the surrounding colour on
            // the row above it.
            for (int x = left + 1; x < right - 1; ++x) {
                EXPECT_EQ(at(img, x, bottom - 1), kFore) << c.size.width() << "x" << c.size.height() << " at " << x;
                EXPECT_NE(at(img, x, bottom - 2), kDial) << c.size.width() << "x" << c.size.height() << " at " << x;
            }
            // With a frame, the frame's bottom row itself must be foreground across its width,
            // where the bar kinds show black.
            if (frame == 1) {
                for (int x = left; x < right; ++x)
                    EXPECT_EQ(at(img, x, bottom), kFore) << "the base line on row R.bottom, at " << x;
            }
        }
    }
}

TEST(GaugePixels, PercentageTextInvertsWhatLiesBeneath)
{
    const auto none = controls::GaugeBorderStyle::bsNone;
    const QImage plain = render(controls::TGaugeKind::gkHorizontalBar, none, 50, false);
    const QImage text = render(controls::TGaugeKind::gkHorizontalBar, none, 50, true);
    // overFill and overBack count changed pixels over the filled and the unfilled part; the min
    // and max values track the text's bounding box.
    int overFill = 0;
    int overBack = 0;
    int minX = 100, maxX = -1, minY = 100, maxY = -1;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (at(plain, x, y) == at(text, x, y))
                continue;
            // Each changed pixel must be the exact bitwise inverse of the text-free render: red
            // 0xff0000 becomes 0x00ffff and white becomes black.
            ASSERT_EQ(at(text, x, y), at(plain, x, y) ^ 0xffffffu) << "not an inversion at " << x << "," << y;
            (at(plain, x, y) == kFore ? overFill : overBack)++;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Changes over both parts show that the text straddles the fill edge, which at 50 percent
    // without a border is at column 50.
    EXPECT_GT(overFill, 0) << "the text crosses the filled part";
    EXPECT_GT(overBack, 0) << "and the unfilled part";
    // Roughly centred.
    EXPECT_LT(std::abs((minX + maxX) / 2 - 50), 6);
    // The bounding box's middle must be within 5 pixels of (50, 50) both ways.
    EXPECT_LT(std::abs((minY + maxY) / 2 - 50), 6);
}

} // namespace

// A screen reader learns the gauge's value and range, and its percentage as text.
TEST(Gauge, ReportsItsValueThroughAccessibility)
{
    controls::TGauge gauge;
    // 50 of 0 to 200 is 25 percent: the value interface reports the raw progress and range, and
    // the Value text carries the percentage with a percent sign.
    gauge.setMaxValue(200);
    gauge.setProgress(50);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 50);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 200);
    EXPECT_EQ(face->text(QAccessible::Value), "25%");
    // The interface obtained once reflects later changes, reaching 100% at the maximum.
    gauge.setProgress(200);
    EXPECT_EQ(value->currentValue().toInt(), 200);
    EXPECT_EQ(face->text(QAccessible::Value), "100%");
}
