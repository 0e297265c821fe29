// The rules file holds single-byte Latin-1 texts; spreadsheets, JSON and
// terminals speak UTF-8. These convert between the two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Latin-1 bytes as UTF-8 text.
std::string latin1ToUtf8(std::string_view bytes);

// What a UTF-8 text holds that Latin-1 cannot.
enum class Utf8Problem { NotUtf8, AboveLatin1 };

// UTF-8 text as Latin-1 bytes, or the reason it cannot be.
struct Latin1Text {
    std::string bytes;
    std::optional<Utf8Problem> problem;
};
Latin1Text utf8ToLatin1(std::string_view text);

// The message for a problem, as the tool's refusals word it.
std::string utf8ProblemText(Utf8Problem problem);

} // namespace rules
