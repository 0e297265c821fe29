// The key filter of the numeric field as data: a field drawn as text with
// "|" for the caret or "[...]" around the selection, the keys typed, and the
// field afterwards.
#include "controls/numeric_key_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using controls::NumericEditState;
using controls::NumericKeyFilter;

// Both '|' and '[' set selStart to the number of text characters before them, and ']' marks where
// the selection ends. Every other character becomes text. For example, "1[23]" gives text "123"
// with selStart 1, and "57|" gives text "57" with selStart 2.
NumericEditState parseField(const std::string& drawn)
{
    NumericEditState s;
    int selEnd = -1;
    for (char ch : drawn) {
        const int pos = static_cast<int>(s.text.size());
        if (ch == '|')
            s.selStart = pos;
        else if (ch == '[')
            s.selStart = pos;
        else if (ch == ']')
            selEnd = pos;
        else
            s.text.push_back(ch);
    }
    // The length is set only when a ']' was seen, so a drawing with a caret keeps the state's
    // default length.
    if (selEnd >= 0)
        s.selLength = selEnd - s.selStart;
    return s;
}

// This is the inverse of parseField. It draws a bracketed selection when the length is positive
// and a '|' caret otherwise.
std::string drawField(const NumericEditState& s)
{
    std::string out = s.text;
    if (s.selLength > 0) {
        // The closing bracket goes in first, at the later position, so that inserting '[' does not
        // move it. For text "123", start 1 and length 2, this gives "123]" and then "1[23]".
        out.insert(static_cast<size_t>(s.selStart + s.selLength), "]");
        out.insert(static_cast<size_t>(s.selStart), "[");
    } else {
        out.insert(static_cast<size_t>(s.selStart), "|");
    }
    return out;
}

// One row of the table: decimals and typingLimit configure the filter, before and after are drawn
// fields, clip is the text pasted for '#', and separator defaults to '.'.
struct KeyCase {
    const char* name;
    int decimals;
    int typingLimit; // 0: none
    const char* before;
    // Typed characters; "<" is Backspace, ">" the Delete key, "#" pastes clip.
    const char* keys;
    const char* after;
    const char* clip = "";
    char separator = '.';
};

// Each row's name appears only in the failure message, because the test names are built from the
// row index.
const KeyCase kCases[] = {
    // Whole-number fields.
    {"selected zero replaced, then digits append", 0, 0, "[0]", "57", "57|"},
    {"backspace once", 0, 0, "57|", "<", "5|"},
    {"backspace of the last digit leaves 0", 0, 0, "57|", "<<", "0|"},
    {"backspace on a lone 0 keeps it", 0, 0, "57|", "<<<", "0|"},
    {"minus on 0", 0, 0, "0|", "-", "-0|"},
    {"digit replaces the zero behind the minus", 0, 0, "0|", "-5", "-5|"},
    {"backspace of the only digit behind the minus", 0, 0, "0|", "-5<", "-|0"},
    {"minus again removes it", 0, 0, "0|", "-5<-", "0|"},
    {"minus typed in the middle toggles at the front", 0, 0, "1|23", "-", "-1|23"},
    {"minus removed keeps the caret on its digit", 0, 0, "-12|3", "-", "12|3"},
    {"backspace right behind the minus removes it", 0, 0, "-|5", "<", "|5"},
    {"delete of the only digit behind the minus", 0, 0, "-|5", ">", "-|0"},
    {"delete of the only character", 0, 0, "|7", ">", "0|"},
    {"delete at the end does nothing", 0, 0, "12|", ">", "12|"},
    {"backspace at the start does nothing", 0, 0, "|12", "<", "|12"},
    {"backspace over a selected last digit", 0, 0, "12[3]", "<", "12|"},
    {"delete over a selected last digit", 0, 0, "12[3]", ">", "12|"},
    {"a letter deletes the selection and inserts nothing", 0, 0, "1[23]", "a", "1|"},
    {"a letter without selection changes nothing", 0, 0, "12|", "x ", "12|"},
    {"separator refused without decimals", 0, 0, "12|", ".", "12|"},
    {"digit at the start goes behind the minus", 0, 0, "|-12", "3", "-3|12"},
    {"digit at the start replaces -0's zero", 0, 0, "|-0", "5", "-5|"},
    {"leading zero is replaced, caret after it", 0, 0, "0|", "8", "8|"},
    {"selected negative number cleared by backspace", 0, 0, "[-12]", "<", "|0"},
    {"empty text takes a digit", 0, 0, "|", "5", "5|"},
    // Typing limit.
    {"third digit refused with a limit of 2", 0, 2, "12|", "3", "12|"},
    {"minus toggle ignores the limit", 0, 2, "99|", "-", "-99|"},
    {"no digit beyond the limit after the minus", 0, 2, "99|", "-5", "-99|"},
    {"replacing the leading zero fits a limit of 1", 0, 1, "0|", "5", "5|"},
    {"paste 12a3 with room for three", 0, 3, "[0]", "#", "123|", "12a3"},
    {"paste 12a3 with room for two", 0, 2, "[0]", "#", "12|", "12a3"},
    {"paste with a sign", 0, 0, "[0]", "#", "-42|", "-42"},
    {"paste refuses control codes", 0, 0, "[0]", "#", "12|", "1\x16\r\n2"},
    // Two decimals.
    {"integer part grows, separator jumps, decimals overwrite", 2, 0, "|0.00", "753.25",
     "753.25|"},
    {"separator puts the caret behind it", 2, 0, "|0.00", "753.", "753.|00"},
    {"no digit behind the last decimal", 2, 0, "|0.00", "753.259", "753.25|"},
    {"delete before the separator steps over it", 2, 0, "12|.34", ">", "12.|34"},
    {"backspace behind the separator steps back", 2, 0, "12.|34", "<", "12|.34"},
    {"backspace of a decimal refills with 0", 2, 0, "12.3|4", "<", "12.|40"},
    {"delete of a decimal refills with 0", 2, 0, "12.|34", ">", "12.|40"},
    {"whole text selected and backspaced", 2, 0, "[12.34]", "<", "0|.00"},
    {"only integer digit becomes 0", 2, 0, "5|.00", "<", "0|.00"},
    {"only integer digit behind a minus becomes 0", 2, 0, "-5|.00", "<", "-|0.00"},
    {"first of two integer digits removed", 2, 0, "1|2.34", "<", "|2.34"},
    {"digit early in the integer part overwrites", 2, 0, "|12.34", "9", "9|2.34"},
    {"digit in the decimals overwrites", 2, 0, "12.|34", "9", "12.9|4"},
    {"separator typed at the end jumps back", 2, 0, "12.34|", ".", "12.|34"},
    {"separator keeps the selected text", 2, 0, "[12].34", ".", "12.|34"},
    {"paste with a separator", 2, 0, "[0.00]", "#", "3.5|0", "3.5"},
    {"nothing typed behind the decimals of an empty text", 2, 0, "|", "5", "|"},
    // A locale whose separator is a comma.
    {"comma separator", 2, 0, "|0,00", "7,5", "7,5|0", "", ','},
    {"a point is refused where the comma is the separator", 2, 0, "|0,00", ".", "|0,00", "",
     ','},
    // Text set from outside with the caret past its end.
    {"caret beyond the text is pulled in", 0, 0, "12", "<", "1|"},
};

class NumericKeyFilterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumericKeyFilterTest, KeySequence)
{
    const KeyCase& c = GetParam();
    const NumericKeyFilter filter(c.decimals, c.separator, c.typingLimit);
    NumericEditState s = parseField(c.before);
    // When the before drawing has neither a caret nor a selection, selStart is forced past the end
    // of any text in the table. This lets a row check that the filter pulls the caret back inside:
    // "12" followed by a backspace ends as "1|".
    if (std::string(c.before).find_first_of("|[") == std::string::npos)
        s.selStart = 99; // deliberately out of range
    // The same state is carried through every key, so one row can check a whole sequence, such as
    // a minus typed, a digit, a backspace and a minus again.
    for (const char* k = c.keys; *k; ++k) {
        if (*k == '<')
            filter.typeChar(s, NumericKeyFilter::kBackspace);
        else if (*k == '>')
            filter.deleteKey(s);
        else if (*k == '#')
            filter.paste(s, c.clip);
        else
            filter.typeChar(s, *k);
    }
    EXPECT_EQ(drawField(s), c.after) << c.name;
}

// The names come from the index because gtest parameter names allow only letters, digits and
// underscores, and the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, NumericKeyFilterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

} // namespace
