/*
 * Converts between the single-byte Latin-1 texts of the rules file and UTF-8. latin1ToUtf8 widens
 * the text byte by byte. utf8ToLatin1 walks the text one checked sequence at a time through
 * sequenceLength, keeps the code points up to U+00FF and records which problem it met, which
 * utf8ProblemText then words for a refusal.
 */
#include "latin1.h"

namespace rules {

std::string latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Every byte from 0x80 up becomes two: 0xE9 gives 0xC3 (0xC0 | 3) and then 0xA9 (0x80
            // | 0x29).
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text)
{
    // The text must not be empty; utf8ToLatin1 calls this only while text remains.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned int value = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads start at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isContinuation(c))
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are no UTF-8.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

Latin1Text utf8ToLatin1(std::string_view text)
{
    Latin1Text result;
    result.bytes.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        // NotUtf8 ends the walk at once, and `bytes` then holds only what came before the bad
        // sequence.
        if (length == 0) {
            result.problem = Utf8Problem::NotUtf8;
            return result;
        }
        // Only a two-byte sequence led by 0xC2 or 0xC3 stands for U+0080 to U+00FF; anything
        // longer or with a higher lead is left out of `bytes`.
        if (length > 2 || static_cast<unsigned char>(text[0]) > 0xC3) {
            // Keep looking: text that is not UTF-8 at all is the worse news.
            result.problem = Utf8Problem::AboveLatin1;
        } else if (length == 2) {
            // The lead's low two bits and the continuation's six give the code point: 0xC3 0xA9
            // gives (3 << 6) | 0x29 = 0xE9.
            result.bytes += static_cast<char>(((text[0] & 0x03) << 6) | (text[1] & 0x3F));
        } else {
            result.bytes += text[0];
        }
        text.remove_prefix(length);
    }
    return result;
}

std::string utf8ProblemText(Utf8Problem problem)
{
    return problem == Utf8Problem::NotUtf8 ? "the text is not UTF-8"
                                           : "the text holds a character above U+00FF, which the file cannot hold";
}

} // namespace rules
