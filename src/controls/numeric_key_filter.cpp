#include "controls/numeric_key_filter.h"

#include <algorithm>

namespace controls {

namespace {

int length(const NumericEditState& s)
{
    return static_cast<int>(s.text.size());
}

bool hasMinus(const NumericEditState& s)
{
    return s.text.find('-') != std::string::npos;
}

// Text set from outside the filter may come with any caret; keep every
// position inside the text so that no rule indexes past it.
void normalise(NumericEditState& s)
{
    const int len = length(s);
    if (s.selLength < 0) {
        s.selStart += s.selLength;
        s.selLength = -s.selLength;
    }
    s.selStart = std::clamp(s.selStart, 0, len);
    s.selLength = std::clamp(s.selLength, 0, len - s.selStart);
}

void setCaret(NumericEditState& s, int pos)
{
    s.selStart = std::clamp(pos, 0, length(s));
    s.selLength = 0;
}

void select(NumericEditState& s, int start, int count)
{
    s.selStart = std::clamp(start, 0, length(s));
    s.selLength = std::clamp(count, 0, length(s) - s.selStart);
}

} // namespace

void NumericKeyFilter::deleteChar(NumericEditState& s, Direction dir) const
{
    normalise(s);
    const int len = length(s);
    const int d = decimals_;
    // p is the 1-based position of the character to go.
    const int p = dir == Direction::Backspace ? s.selStart : s.selStart + 1;
    std::string& t = s.text;

    if (p == 0 || p == len + 1)
        return;

    if (d == 0) {
        if (p == 2 && len == 2 && hasMinus(s)) {
            t = "-0"; // the only digit behind a minus
            setCaret(s, 1);
        } else if (p == 1 && len == 1) {
            t = "0"; // never leave the field empty
            setCaret(s, 1);
        } else {
            t.erase(static_cast<size_t>(p - 1), 1);
            setCaret(s, p - 1);
        }
        return;
    }

    if (p > len - d) {
        // A decimal digit: the others shift left and the count stays.
        t.erase(static_cast<size_t>(p - 1), 1);
        t.push_back('0');
        setCaret(s, p - 1);
    } else if (p == len - d) {
        // The separator never goes; the caret only steps over it.
        setCaret(s, dir == Direction::Delete ? len - d : len - d - 1);
    } else if (p == 2 && p == len - d - 1 && hasMinus(s)) {
        t = "-0" + t.substr(2);
        setCaret(s, 1);
    } else if (p == 1 && p == len - d - 1) {
        t = "0" + t.substr(1);
        setCaret(s, 1);
    } else {
        t.erase(static_cast<size_t>(p - 1), 1);
        setCaret(s, p - 1);
    }
}

void NumericKeyFilter::deleteSelection(NumericEditState& s) const
{
    normalise(s);
    const int n = s.selLength;
    setCaret(s, s.selStart + s.selLength);
    for (int i = 0; i < n; ++i)
        deleteChar(s, Direction::Backspace);
}

void NumericKeyFilter::deleteKey(NumericEditState& s) const
{
    normalise(s);
    if (s.selLength > 0)
        deleteSelection(s);
    else
        deleteChar(s, Direction::Delete);
}

void NumericKeyFilter::paste(NumericEditState& s, const std::string& clipboardText) const
{
    deleteSelection(s);
    for (char ch : clipboardText)
        typeChar(s, ch);
}

void NumericKeyFilter::typeChar(NumericEditState& s, char ch) const
{
    normalise(s);
    const int d = decimals_;
    const bool isDigit = ch >= '0' && ch <= '9';
    const bool isSeparator = ch == separator_;
    bool refused = false;
    bool consumed = false;

    // A separator only moves the caret, so it must not eat the selection;
    // anything else typed over a selection replaces it, even when refused.
    if (isSeparator)
        setCaret(s, s.selStart);
    else if (s.selLength > 0 && ch != kBackspace)
        deleteSelection(s);

    const bool hadMinus = hasMinus(s);

    if (!(ch == kBackspace || ch == '-' || isDigit || isSeparator))
        refused = true;
    if (isSeparator && d == 0)
        refused = true;

    if (!refused && ch == '-') {
        // The minus toggles the sign wherever it is typed; the typing limit
        // does not apply, so a two-character field can show -99.
        const int start = s.selStart;
        const auto minusAt = s.text.find('-');
        if (minusAt == std::string::npos) {
            s.text.insert(s.text.begin(), '-');
            setCaret(s, start + 1);
        } else {
            s.text.erase(minusAt, 1);
            setCaret(s, start - 1);
        }
        consumed = true;
    }

    // Nothing can follow the last decimal.
    if (!refused && !consumed && d > 0 && s.selStart == length(s) && ch != kBackspace
        && !isSeparator)
        refused = true;

    if (!refused && isSeparator) {
        setCaret(s, length(s) - d);
        consumed = true;
    }

    // Digits never go in front of the minus. A Backspace over a selection is
    // left alone here: moving the caret would drop the selection, and the
    // Backspace would then remove the minus instead of the selected text.
    if (hadMinus && s.selStart == 0 && s.selLength == 0)
        setCaret(s, 1);

    if (refused || consumed)
        return;

    if (ch == kBackspace) {
        if (s.selLength > 0)
            deleteSelection(s);
        else
            deleteChar(s, Direction::Backspace);
        return;
    }

    // A digit: decide what it replaces, then let the edit control insert it.
    const int len = length(s);
    const int c = s.selStart;
    const std::string& t = s.text;
    if (c <= 2 && len >= 2 && t[1] == '0' && hadMinus)
        select(s, 1, 1); // the zero behind the minus
    else if (c <= 1 && len >= 1 && t[0] == '0')
        select(s, 0, 1); // a leading zero
    else if (d == 0)
        ; // inserted at the caret
    else if (c >= len - d)
        select(s, c, 1); // decimals are typed in overwrite mode
    else if (c == len - d - 1)
        ; // just before the separator: the integer part grows
    else
        select(s, c, 1);
    insertTyped(s, ch);
}

void NumericKeyFilter::insertTyped(NumericEditState& s, char ch) const
{
    const int newLength = length(s) - s.selLength + 1;
    if (typingLimit_ > 0 && newLength > typingLimit_)
        return;
    s.text.replace(static_cast<size_t>(s.selStart), static_cast<size_t>(s.selLength), 1, ch);
    setCaret(s, s.selStart + 1);
}

} // namespace controls
