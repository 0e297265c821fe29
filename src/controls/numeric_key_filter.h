// The editing rules of the numeric edit control, without any widget: a text,
// a caret and a selection go in, the edited text, caret and selection come out.
// TVelNumericEdit feeds every typed character, Backspace, Delete, Cut and Paste
// through here, so the rules can be tested as plain data.
#pragma once

#include <string>

namespace controls {

// What the field shows and where the caret is. The selection runs from
// selStart for selLength characters; with no selection selStart is the caret.
// Positions count from 0 (before the first character) to the text's length.
struct NumericEditState {
    std::string text;
    int selStart = 0;
    int selLength = 0;

    bool operator==(const NumericEditState&) const = default;
};

class NumericKeyFilter {
public:
    enum class Direction { Backspace, Delete };

    static constexpr char kBackspace = 8;

    // decimals: digits after the separator (clamped to 0..9 by the caller).
    // typingLimit: the most characters that typing may produce; 0 means no
    // limit. The minus toggle is not bound by it.
    NumericKeyFilter(int decimals, char separator, int typingLimit = 0)
        : decimals_(decimals), separator_(separator), typingLimit_(typingLimit)
    {
    }

    int decimals() const { return decimals_; }
    char separator() const { return separator_; }
    int typingLimit() const { return typingLimit_; }

    // One typed character (Backspace is character 8), as the key filter and
    // then the edit control's own insertion handle it.
    void typeChar(NumericEditState& s, char ch) const;

    // The Delete key: the selection if there is one, else the character
    // after the caret.
    void deleteKey(NumericEditState& s) const;

    // Removes one character before (Backspace) or after (Delete) the caret,
    // keeping the text a number.
    void deleteChar(NumericEditState& s, Direction dir) const;

    // Removes the selected characters one by one from its end, as repeated
    // Backspaces would: digits may turn into 0 and the separator stays.
    void deleteSelection(NumericEditState& s) const;

    // Paste: the selection goes, then every character of the text is typed.
    void paste(NumericEditState& s, const std::string& clipboardText) const;

private:
    void insertTyped(NumericEditState& s, char ch) const;

    int decimals_;
    char separator_;
    int typingLimit_;
};

} // namespace controls
