// Trimming as the rules file knows it: blanks and control characters (every
// byte up to and including the blank) count as space at either end of a field.
#pragma once

#include <string_view>

namespace rules {

inline bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// A CR inside a text would split its record line in two, and Ctrl-Z ends the
// file for the reader: a rules file cannot hold these in a text. An LF can
// stand in a text: the file's lines end in CR LF, and in such a file an LF on
// its own is an ordinary character of the line.
inline bool fileCanHold(char c)
{
    return c != '\r' && c != '\x1A';
}

inline std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace rules
