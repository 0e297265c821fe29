/*
 * Converts between numbers and the edit control's text. formatNumber prints fixed-point with
 * snprintf and then puts the given separator in place of '.'. parseNumber checks the text's shape
 * by hand while copying it into a plain '.'-based form, and only then hands that to
 * std::from_chars. truncateToInt saturates at the int range instead of overflowing.
 */
#include "controls/numeric_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace controls {

std::string formatNumber(double value, int decimals, char separator)
{
    // Infinities and NaN are shown as zero.
    if (!std::isfinite(value))
        value = 0;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    // With 2 decimals -0.001 prints "-0.00"; every character is then '-', '0' or '.', so the minus
    // is dropped. "-0.01" keeps it.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1); // "-0.00" is zero
    for (char& ch : text) {
        if (ch == '.')
            ch = separator;
    }
    return text;
}

std::optional<double> parseNumber(const std::string& text, char separator)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    const std::string body = text.substr(first, last - first + 1);

    // Check the shape ourselves: from_chars alone would also take "inf",
    // "nan" and hexadecimal forms.
    std::string plain;
    size_t i = 0;
    // A '+' is accepted but not copied, since std::from_chars refuses a leading plus.
    if (body[i] == '-' || body[i] == '+') {
        if (body[i] == '-')
            plain.push_back('-');
        ++i;
    }
    int digits = 0;
    bool separatorSeen = false;
    for (; i < body.size(); ++i) {
        const char ch = body[i];
        if (ch >= '0' && ch <= '9') {
            plain.push_back(ch);
            ++digits;
        } else if (ch == separator && !separatorSeen) {
            // The separator becomes '.', the only point std::from_chars reads.
            plain.push_back('.');
            separatorSeen = true;
        } else {
            break;
        }
    }
    // Only mantissa digits count: "-" or a lone separator fail, while ".5" and "5." pass.
    if (digits == 0)
        return std::nullopt;
    if (i < body.size()) {
        // Anything left after the mantissa must be an exponent that runs to the end: "1e", "1e+"
        // and "1e5x" all fail.
        if (body[i] != 'e' && body[i] != 'E')
            return std::nullopt;
        plain.push_back('e');
        ++i;
        if (i < body.size() && (body[i] == '-' || body[i] == '+'))
            plain.push_back(body[i++]);
        int exponentDigits = 0;
        for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i, ++exponentDigits)
            plain.push_back(body[i]);
        if (exponentDigits == 0 || i != body.size())
            return std::nullopt;
    }

    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // An exponent too large, such as "1e999", makes from_chars report out of range, so it gives
    // nothing.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int truncateToInt(double value)
{
    const double t = std::trunc(value);
    // Example: 3e9 gives the int maximum, -2.7 gives -2.
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

} // namespace controls
