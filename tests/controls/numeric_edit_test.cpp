// The numeric field driven by real key and focus events.
#include "controls/numeric_edit.h"
#include "runtime/exceptions.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A whole-number field as the section editors set it up.
void makeWholeNumber(controls::TVelNumericEdit& e, int typingLimit)
{
    // maxLength acts as the limit on typed characters; the tests below show that it does not cut
    // text set by the program.
    e.setDecimals(0);
    e.setMaxLength(typingLimit);
}

TEST(VelNumericEdit, StartsWithItsDefaults)
{
    controls::TVelNumericEdit e;
    EXPECT_EQ(e.width(), 73);
    EXPECT_EQ(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(e.decimals(), 2);
    EXPECT_EQ(e.minValue(), 0.0);
    EXPECT_EQ(e.maxValue(), 0.0);
    EXPECT_EQ(e.version(), "1.00.01");
    // Built with the control's own decimalSeparator so the expectation holds whatever separator
    // the locale uses.
    EXPECT_EQ(e.text(), QString("0") + QChar(e.decimalSeparator()) + "00");
    EXPECT_TRUE(e.autoSelect());
}

TEST(VelNumericEdit, DecimalsAreClampedAndReformatTheText)
{
    controls::TVelNumericEdit e;
    const QString sep(QChar(e.decimalSeparator()));
    // setDecimals reformats a numeric text: "3.25" becomes "3" at 0 decimals, losing the fraction,
    // so going back to 2 gives "3.00", not "3.25".
    e.setText("3" + sep + "25");
    e.setDecimals(0);
    EXPECT_EQ(e.text(), "3");
    e.setDecimals(2);
    EXPECT_EQ(e.text(), "3" + sep + "00");
    // Requests outside 0 to 9 are clamped to the nearer end: 12 gives 9 and -1 gives 0.
    e.setDecimals(12);
    EXPECT_EQ(e.decimals(), 9);
    e.setDecimals(-1);
    EXPECT_EQ(e.decimals(), 0);
    e.setText("junk");
    e.setDecimals(3);
    EXPECT_EQ(e.text(), "junk") << "a text that is no number is kept, not lost";
}

TEST(VelNumericEdit, ValueAndAsIntegerReadTheText)
{
    controls::TVelNumericEdit e;
    const QString sep(QChar(e.decimalSeparator()));
    e.setText("7" + sep + "9");
    // value parses the whole text as a double, and asInteger drops the fraction towards zero: 7.9
    // gives 7 and -7.9 gives -7.
    EXPECT_DOUBLE_EQ(e.value(), 7.9);
    EXPECT_EQ(e.asInteger(), 7);
    e.setText("-7" + sep + "9");
    EXPECT_EQ(e.asInteger(), -7);
    e.setAsInteger(42);
    EXPECT_EQ(e.text(), "42" + sep + "00");
    // Only the sign, digit and separator are checked, so the rounding of -1.005 to two decimals is
    // not pinned down here.
    e.setValue(-1.005);
    EXPECT_EQ(e.text().left(3), "-1" + sep);

    // A text that is not a number makes both value and asInteger throw EConvertError, whose
    // message quotes the text.
    e.setText("12a");
    try {
        (void)e.value();
        FAIL() << "no exception";
    } catch (const runtime::EConvertError& ex) {
        EXPECT_STREQ(ex.what(), "'12a' is not a valid floating point value");
    }
    EXPECT_THROW((void)e.asInteger(), runtime::EConvertError);
}

TEST(VelNumericEdit, ProgramSetTextIsNotCutByTheTypingLimit)
{
    controls::TVelNumericEdit e;
    makeWholeNumber(e, 1);
    // 100 is stored although the limit is 1, and maxLength still reads 1: the limit applies to
    // typing, not to texts set by the program.
    e.setAsInteger(100);
    EXPECT_EQ(e.text(), "100");
    EXPECT_EQ(e.maxLength(), 1);

    // Setting maxLength through the property system reaches the same limit.
    e.setProperty("maxLength", 2);
    EXPECT_EQ(e.maxLength(), 2);
    e.setText("12345");
    EXPECT_EQ(e.text(), "12345");
}

TEST(VelNumericEdit, TypingStopsAtTheTypingLimit)
{
    controls::TVelNumericEdit e;
    makeWholeNumber(e, 2);
    e.setText("0");
    e.selectAll();
    // The typed characters replace the selected "0", and the third is refused at the 2-character
    // limit.
    QTest::keyClicks(&e, "123");
    EXPECT_EQ(e.text(), "12");
}

TEST(VelNumericEdit, MinusTogglesBeyondTheTypingLimit)
{
    controls::TVelNumericEdit e;
    makeWholeNumber(e, 2);
    e.setText("99");
    e.end(false);
    // '-' toggles the sign wherever the cursor stands and gets past the limit, "-99" having 3
    // characters against a limit of 2, while a typed 5 is refused.
    QTest::keyClick(&e, '-');
    EXPECT_EQ(e.text(), "-99");
    QTest::keyClick(&e, '5');
    EXPECT_EQ(e.text(), "-99");
    QTest::keyClick(&e, '-');
    EXPECT_EQ(e.text(), "99");
}

TEST(VelNumericEdit, BackspaceAndDeleteKeysGoThroughTheFilter)
{
    controls::TVelNumericEdit e;
    makeWholeNumber(e, 0);
    e.setText("57");
    e.end(false);
    // Two backspaces remove 7 and 5, and the emptied field shows "0"; Ctrl+Backspace must leave
    // "0" too.
    QTest::keyClick(&e, Qt::Key_Backspace);
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "0");
    QTest::keyClick(&e, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(e.text(), "0") << "word deletion must not empty the field";

    e.setDecimals(2);
    const QString sep(QChar(e.decimalSeparator()));
    e.setText("12" + sep + "34");
    // With the cursor after "12", Delete on the separator keeps the text and only steps the cursor
    // past it to 3; the next Delete removes the 3 and the decimals are padded back to two, giving
    // "12.40".
    e.setCursorPosition(2);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.text(), "12" + sep + "34");
    EXPECT_EQ(e.cursorPosition(), 3);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.text(), "12" + sep + "40");
}

TEST(VelNumericEdit, PasteFeedsTheClipboardThroughTheFilter)
{
    // The clipboard text "12a3" loses its letter and the digits meet the same limit as typing:
    // limit 3 keeps 123, limit 2 keeps 12.
    for (int limit : {3, 2}) {
        controls::TVelNumericEdit e;
        makeWholeNumber(e, limit);
        e.setText("0");
        e.selectAll();
        QApplication::clipboard()->setText("12a3");
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e.text(), limit == 3 ? "123" : "12") << "limit " << limit;
    }
}

TEST(VelNumericEdit, CutCopiesThenDeletesThroughTheFilter)
{
    controls::TVelNumericEdit e;
    makeWholeNumber(e, 0);
    e.setText("123");
    // Selects just the "3"; Ctrl+X copies it to the clipboard and then deletes it through the
    // filter.
    e.setSelection(2, 1);
    QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(e.text(), "12");
    EXPECT_EQ(QApplication::clipboard()->text(), "3");

    e.selectAll();
    // Cutting the whole text leaves "0", as deleting does.
    e.cut();
    EXPECT_EQ(e.text(), "0") << "a cut never leaves the field empty";
}

// Opens the field's context menu and triggers the action with this text.
void triggerContextMenuAction(controls::TVelNumericEdit& e, const QString& actionText)
{
    bool triggered = false;
    // The menu's exec runs its own event loop inside sendEvent, so this zero-delay timer fires
    // while the menu is open. It triggers each enabled action whose text, with the '&' mnemonic
    // markers removed, matches, then closes the menu so sendEvent returns. The ASSERT only leaves
    // the lambda.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->text().remove('&') == actionText && a->isEnabled()) {
                a->trigger();
                triggered = true;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), e.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&e, &event);
    EXPECT_TRUE(triggered) << actionText.toStdString();
}

TEST(VelNumericEdit, ReadOnlyFieldIgnoresEditing)
{
    controls::TVelNumericEdit e;
    makeWholeNumber(e, 0);
    e.setText("12");
    // Read-only: typing, Delete, paste and cut all leave "12", and the clipboard's 7 never
    // arrives.
    e.setReadOnly(true);
    e.selectAll();
    QApplication::clipboard()->setText("7");
    QTest::keyClicks(&e, "5");
    QTest::keyClick(&e, Qt::Key_Delete);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(e.text(), "12");
}

// A dialog with a default and a cancel button and two numeric fields.
class FieldDialog : public ::testing::Test {
protected:
    // The dialog is shown and activated before each test, so moving focus between the two fields
    // yields real focus-in and focus-out events. OK is the default button and Cancel rejects,
    // which lets EnterAndEscapeStayInTheField see any key that leaks out of a field.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&dialog);
        first = new controls::TVelNumericEdit(&dialog);
        second = new controls::TVelNumericEdit(&dialog);
        okButton = new QPushButton("OK", &dialog);
        cancelButton = new QPushButton("Cancel", &dialog);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(okButton);
        layout->addWidget(cancelButton);
        okButton->setDefault(true);
        QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // The fields and buttons are children of dialog and are deleted with it; the pointers are only
    // set in SetUp.
    QDialog dialog;
    controls::TVelNumericEdit* first = nullptr;
    controls::TVelNumericEdit* second = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

TEST_F(FieldDialog, LeavingWithAValueOutOfRangeRaisesInvalidEntryOnce)
{
    makeWholeNumber(*first, 2);
    first->setMinValue(0);
    first->setMaxValue(99);
    first->setText("-5");
    QSignalSpy invalid(first, &controls::TVelNumericEdit::invalidEntry);
    QSignalSpy exited(first, &controls::TVelNumericEdit::exited);

    // Focus in, then away: -5 lies outside 0 to 99, so focus-out emits invalidEntry once with the
    // field itself as argument, and exited once.
    first->setFocus(Qt::TabFocusReason);
    second->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(invalid.count(), 1);
    EXPECT_EQ(invalid.at(0).at(0).value<controls::TVelNumericEdit*>(), first);
    EXPECT_EQ(exited.count(), 1);

    // With the minimum equal to the maximum, the range is not checked, so leaving again emits only
    // exited.
    first->setMaxValue(0); // MinValue = MaxValue: the range is not tested
    first->setFocus(Qt::TabFocusReason);
    second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(invalid.count(), 1);
    EXPECT_EQ(exited.count(), 2);
}

TEST_F(FieldDialog, HandlerMayCorrectTheValue)
{
    makeWholeNumber(*first, 2);
    first->setMinValue(0);
    first->setMaxValue(99);
    // The handler runs during focus-out and raises a too-low value to the minimum, so the text
    // shown afterwards is the corrected "0".
    QObject::connect(first, &controls::TVelNumericEdit::invalidEntry, [](controls::TVelNumericEdit* sender) {
        if (sender->value() < sender->minValue())
            sender->setValue(sender->minValue());
    });
    first->setFocus(Qt::TabFocusReason);
    first->setText("-5");
    second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(first->text(), "0");
}

TEST_F(FieldDialog, AutoSelectOnKeyboardEntryOnly)
{
    makeWholeNumber(*first, 0);
    first->setText("123");
    second->setFocus(Qt::TabFocusReason);
    first->setFocus(Qt::OtherFocusReason); // as a program's setFocus() call does
    EXPECT_EQ(first->selectedText(), "123");

    second->setFocus(Qt::TabFocusReason);
    first->setCursorPosition(1);
    // Mouse focus keeps the cursor where it was and selects nothing, unlike program or Tab focus;
    // with autoSelect off, even Tab focus selects nothing.
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(first->hasSelectedText());

    second->setFocus(Qt::TabFocusReason);
    first->setAutoSelect(false);
    first->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(first->hasSelectedText());
}

TEST_F(FieldDialog, EnterAndEscapeStayInTheField)
{
    first->setFocus(Qt::TabFocusReason);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Return, keypad Enter and Escape are kept by the field, so neither the default OK button nor
    // the dialog's Escape handling fires, and the text keeps its default.
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(first->text(), QString("0") + QChar(first->decimalSeparator()) + "00");

    // The same keys in a plain line edit do reach the buttons, so the test
    // above would see a leak.
    auto* plain = new QLineEdit(&dialog);
    // The plain field is a child of the dialog and is deleted with it.
    dialog.layout()->addWidget(plain);
    plain->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(FieldDialog, ContextMenuCommandsGoThroughTheFilter)
{
    // Paste, Cut and Delete from the context menu go through the same filter as keys: the letter
    // is dropped, a full cut leaves "0" and puts the digits on the clipboard, and deleting a full
    // selection leaves "0".
    controls::TVelNumericEdit& e = *first;
    makeWholeNumber(e, 3);
    e.setFocus(Qt::TabFocusReason);
    e.setText("0");
    e.selectAll();
    QApplication::clipboard()->setText("12a3");
    triggerContextMenuAction(e, "Paste");
    EXPECT_EQ(e.text(), "123");

    e.selectAll();
    triggerContextMenuAction(e, "Cut");
    EXPECT_EQ(e.text(), "0");
    EXPECT_EQ(QApplication::clipboard()->text(), "123");

    e.setText("45");
    e.selectAll();
    triggerContextMenuAction(e, "Delete");
    EXPECT_EQ(e.text(), "0");
}

} // namespace
