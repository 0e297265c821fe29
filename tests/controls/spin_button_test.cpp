/*
 * Drives a SpinButton bound to a whole-number numeric field inside a shown window, using real
 * mouse clicks and key presses from QTest. The fixture places the field and the button in a
 * horizontal layout and waits until the window is exposed before any test runs. The tests cover
 * stepping and stopping at the range ends, arrow keys on both widgets, steps past the field's
 * typing limit, unreadable or out-of-range text, read-only fields, and a focus frame checked from
 * the pixels of grabbed images.
 */
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A whole-number field with its spin button, shown so that clicks land.
class SpinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout, field and spin button all have the window as their parent, so they live
        // exactly as long as the fixture.
        auto* layout = new QHBoxLayout(&window);
        field = new controls::TVelNumericEdit(&window);
        field->setDecimals(0);
        field->setMaxLength(2);
        spin = new controls::SpinButton(&window);
        spin->setAssociate(field);
        spin->setRange(0, 99);
        layout->addWidget(field);
        layout->addWidget(spin);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The clicks go to the up and down sub-buttons the spin button exposes, not to the spin button
    // as a whole.
    void clickUp() { QTest::mouseClick(spin->upButton(), Qt::LeftButton); }
    void clickDown() { QTest::mouseClick(spin->downButton(), Qt::LeftButton); }

    QWidget window;
    controls::TVelNumericEdit* field = nullptr;
    controls::SpinButton* spin = nullptr;
};

TEST_F(SpinFixture, ClicksStepOnceAndStopAtTheEnds)
{
    // Only clicks that change the value count: 98 to 99, 99 to 98, and 1 to 0. The two clicks at
    // an end leave the value alone and are not counted, so the total is 3.
    QSignalSpy stepped(spin, &controls::SpinButton::stepped);
    field->setAsInteger(98);
    clickUp();
    EXPECT_EQ(field->text(), "99");
    clickUp();
    EXPECT_EQ(field->text(), "99") << "no wrap-around at the top";
    clickDown();
    EXPECT_EQ(field->text(), "98");

    field->setAsInteger(1);
    clickDown();
    EXPECT_EQ(field->text(), "0");
    clickDown();
    EXPECT_EQ(field->text(), "0") << "no wrap-around at the bottom";
    EXPECT_EQ(stepped.count(), 3);
}

TEST_F(SpinFixture, ArrowKeysInTheFieldStepIt)
{
    field->setAsInteger(5);
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), "7");
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), "6");

    // The key goes to the spin button itself, not the field, and still steps the bound field.
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(field->text(), "5") << "the arrows reached with Tab take the keys too";

    spin->setAssociate(nullptr);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), "5") << "an unbound field no longer steps";
}

// The typing limit applies only to typed text. With a limit of 1, a step takes 9 to 10, and the
// range end of 100 stops further steps.
TEST_F(SpinFixture, StepsPastTheTypingLimitOfAOneCharacterField)
{
    field->setMaxLength(1);
    spin->setRange(0, 100);
    field->setAsInteger(9);
    clickUp();
    EXPECT_EQ(field->text(), "10");
    field->setAsInteger(100);
    clickUp();
    EXPECT_EQ(field->text(), "100");
}

TEST_F(SpinFixture, ValuesOutsideTheRangeOrUnreadable)
{
    struct Case {
        int min, max;
        const char* before;
        bool up;
        const char* after;
    };
    // Each row sets the field's text first, so no value carries over between rows. For unreadable
    // text in the range 1..8, up gives 2, and in -2..2, down from "x" gives -1.
    const Case cases[] = {
        {0, 99, "150", false, "99"}, // comes back to the nearer end
        {0, 99, "150", true, "150"}, // already beyond the top: stays
        {0, 99, "-5", true, "0"},
        {0, 99, "-5", false, "-5"},
        {0, 99, "", true, "1"},      // unreadable counts as 0
        {1, 8, "", true, "2"},       // ... brought into the range
        {-2, 2, "x", false, "-1"},
        {0, 99, "", false, "0"},
    };
    for (const Case& c : cases) {
        spin->setRange(c.min, c.max);
        field->setText(c.before);
        if (c.up)
            clickUp();
        else
            clickDown();
        EXPECT_EQ(field->text(), c.after)
            << "'" << c.before << "' " << (c.up ? "up" : "down") << " in " << c.min << ".." << c.max;
    }
}

TEST_F(SpinFixture, ReadOnlyFieldIsNotStepped)
{
    field->setAsInteger(5);
    field->setReadOnly(true);
    clickUp();
    EXPECT_EQ(field->text(), "5");
}

// The pixels of the spin button's edge rows and columns.
std::vector<QRgb> edgePixels(const QImage& img)
{
    std::vector<QRgb> out;
    for (int x = 0; x < img.width(); ++x)
        out.insert(out.end(), {img.pixel(x, 0), img.pixel(x, img.height() - 1)});
    for (int y = 0; y < img.height(); ++y)
        out.insert(out.end(), {img.pixel(0, y), img.pixel(img.width() - 1, y)});
    return out;
}

TEST_F(SpinFixture, ShowsTheFocusItHasFromTheKeyboard)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The field first takes the focus for a keyboard reason, so that the following Tab moves the
    // focus on to the spin button.
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    const QImage unfocused = spin->grab().toImage();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(spin->hasFocus()) << "Tab reaches the arrows";
    const QImage focused = spin->grab().toImage();
    // rgb() drops the alpha channel, matching the form of the QRgb values read from the grabbed
    // image.
    const QRgb highlight = spin->palette().color(QPalette::Highlight).rgb();
    for (QRgb pixel : edgePixels(focused))
        EXPECT_EQ(pixel, highlight) << "a frame in the highlight colour all round";
    const std::vector<QRgb> before = edgePixels(unfocused);
    EXPECT_EQ(std::count(before.begin(), before.end(), highlight), 0) << "no frame without the focus";
    // Moving the focus back to the field must restore the unfocused image exactly, pixel for
    // pixel.
    field->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(spin->grab().toImage(), unfocused) << "the frame goes with the focus";
}

} // namespace
