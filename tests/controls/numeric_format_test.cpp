/*
 * Checks the controls library's numeric helpers with table-driven cases. The helpers format a
 * double with a fixed count of decimals and a chosen separator, parse text back to an optional
 * double, and truncate a double to int. Each row goes through its helper and is compared with the
 * expected result, and the input is streamed into the failure message so that a failing row can be
 * found.
 */
#include "controls/numeric_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

TEST(NumericFormat, FormatsWithFixedDecimals)
{
    struct Case {
        double value;
        int decimals;
        char separator;
        const char* text;
    };
    // Rounding is to the nearest value, so 0.126 at two decimals gives "0.13". Values that round
    // to zero, such as -0.001 and -0.4, print without a minus sign.
    const Case cases[] = {
        {0, 2, '.', "0.00"},       {3.25, 0, '.', "3"},      {3.25, 2, ',', "3,25"},
        {-7.5, 1, '.', "-7.5"},    {0.126, 2, '.', "0.13"},  {-0.001, 2, '.', "0.00"},
        {-0.4, 0, '.', "0"},       {1234567, 0, '.', "1234567"}, {5, 9, '.', "5.000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controls::formatNumber(c.value, c.decimals, c.separator), c.text)
            << c.value << " with " << c.decimals;
}

TEST(NumericFormat, ParsesNumbersAndRejectsTheRest)
{
    struct Case {
        const char* text;
        char separator;
        std::optional<double> value;
    };
    // Spaces around the number, a leading plus sign, an exponent, and a missing digit on either
    // side of the separator are all accepted. Other separators, trailing letters, inf, nan, hex, a
    // bare exponent, an out-of-range 1e999 and a doubled sign all give no value.
    const Case cases[] = {
        {"12", '.', 12.0},    {"-0", '.', 0.0},     {"-7.9", '.', -7.9},   {"7,9", ',', 7.9},
        {" 42 ", '.', 42.0},  {"+3", '.', 3.0},     {"1e3", '.', 1000.0},  {"5.", '.', 5.0},
        {".5", '.', 0.5},     {"", '.', {}},        {"-", '.', {}},        {"   ", '.', {}},
        {"7.9", ',', {}},     {"1.2.3", '.', {}},   {"12a", '.', {}},      {"inf", '.', {}},
        {"nan", '.', {}},     {"0x10", '.', {}},    {"1e", '.', {}},       {"1e999", '.', {}},
        {"--5", '.', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controls::parseNumber(c.text, c.separator), c.value) << "'" << c.text << "'";
}

TEST(NumericFormat, TruncatesTowardsZeroWithinTheIntegerRange)
{
    EXPECT_EQ(controls::truncateToInt(7.9), 7);
    EXPECT_EQ(controls::truncateToInt(-7.9), -7);
    // Values beyond the int range saturate at INT_MAX or INT_MIN instead of wrapping.
    EXPECT_EQ(controls::truncateToInt(1e20), INT_MAX);
    EXPECT_EQ(controls::truncateToInt(-1e20), INT_MIN);
}

} // namespace
