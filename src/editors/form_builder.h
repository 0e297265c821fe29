// Places the controls of a fixed-size editor window at their positions and
// keeps the keyboard order in the order they are added.
#pragma once

#include "rules/field_ranges.h"

#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;
namespace controls { class LimitedLineEdit; }
namespace controls { class SpinButton; }
namespace controls { class TVelNumericEdit; }

namespace editors {

struct NumberField {
    controls::TVelNumericEdit* edit;
    controls::SpinButton* spin; // null when the field has none
};

// The arrows beside a number field and the range they step in.
struct SpinSettings {
    int min;
    int max;
    // Whether Tab stops on the arrows; where it does not, they are for the mouse.
    bool tabStop = true;
};

// A whole-number field: what typing may enter and the range its owner checks.
struct NumberSettings {
    int typingLimit;
    int minValue;
    int maxValue;
    std::optional<SpinSettings> spin; // none: the field has no arrows
};

// The settings of a number field as rules/field_ranges.h describes it, with
// arrows over the field's range. `spinTabStop`: whether Tab stops on them.
NumberSettings numberSettings(const rules::FieldRange& range, bool spinTabStop = true);

class FormBuilder {
public:
    explicit FormBuilder(QWidget* form) : m_form(form) {}

    QLabel* label(const QString& text, int left, int top, int width = -1);
    QListWidget* list(const char* name, int left, int top, int width, int height);
    controls::LimitedLineEdit* text(const char* name, int left, int top, int width, int typingLimit);
    // A whole-number field showing 0, with its spin button right beside it if it has one.
    NumberField number(const char* name, int left, int top, int width, const NumberSettings& settings);
    QComboBox* choice(const char* name, int left, int top, int width);
    QCheckBox* check(const QString& caption, int left, int top, int width);
    QRadioButton* radio(const char* name, const QString& caption, int left, int top, int width);
    // A horizontal slider without tick marks that moves in steps of 1.
    QSlider* slider(const char* name, int left, int top, int width, int minValue, int maxValue);
    QPushButton* button(const char* name, const QString& caption, int left, int top, int width = 75, int height = 25);
    // A framed group with a caption. Place its controls with a builder of
    // their own on it (`FormBuilder(group)`); their positions are then
    // relative to the frame.
    QGroupBox* group(const char* name, const QString& caption, int left, int top, int width, int height);

    // Names a fixed-size editor window and gives it its caption and size.
    static void fixedWindow(QWidget* window, const char* objectName, const QString& caption, int width, int height);

    // The program's windows use an 8-point sans-serif font.
    static void useWindowFont(QWidget* window);

    // Sets the keyboard order: every widget in `order`, one after another.
    // Each of them without a caption of its own is named after its label
    // for screen readers (nameControlsByTheirLabels).
    static void keyboardOrder(const std::vector<QWidget*>& order);

private:
    QWidget* m_form;
};

} // namespace editors
