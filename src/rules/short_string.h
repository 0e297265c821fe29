// A text of at most N single-byte characters: longer text is cut when stored,
// as the game's fixed-width fields (titles, leader names, unit flags) require.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rules {

template <std::size_t N>
class ShortString {
public:
    static constexpr std::size_t capacity = N;

    ShortString() = default;
    ShortString(std::string_view text) : m_text(text.substr(0, N)) {}
    ShortString(const char* text) : ShortString(std::string_view(text)) {}
    ShortString(const std::string& text) : ShortString(std::string_view(text)) {}

    const std::string& str() const { return m_text; }
    operator const std::string&() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    std::size_t size() const { return m_text.size(); }
    char operator[](std::size_t i) const { return m_text[i]; }

    friend bool operator==(const ShortString& a, const ShortString& b) = default;
    friend bool operator==(const ShortString& a, std::string_view b) { return a.m_text == b; }
    friend bool operator==(const ShortString& a, const std::string& b) { return a.m_text == b; }
    friend bool operator==(const ShortString& a, const char* b) { return a.m_text == b; }

private:
    std::string m_text;
};

} // namespace rules
