// Turning the numeric edit control's text into a number and back. Plain C++,
// independent of the C locale: the decimal separator is always passed in.
#pragma once

#include <optional>
#include <string>

namespace controls {

// The number with at least one integer digit, a leading "-" for negatives and,
// when decimals is above 0, the separator and exactly that many digits (the
// nearest such value). A value that rounds to zero shows no minus.
std::string formatNumber(double value, int decimals, char separator);

// The text as a floating-point number: optional blanks around it, an optional
// sign, digits with at most one separator, an optional exponent. Anything
// else (including an empty text, "-", infinities and NaN) gives nothing.
std::optional<double> parseNumber(const std::string& text, char separator);

// Truncates towards zero; values beyond the 32-bit range give its nearest end.
int truncateToInt(double value);

} // namespace controls
