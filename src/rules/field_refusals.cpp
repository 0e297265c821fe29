#include "field_refusals.h"

#include "text.h"

#include <algorithm>

namespace rules {

std::optional<std::string> textRefusal(std::string_view bytes, std::size_t width)
{
    if (width > 0 && bytes.size() > width)
        return "the text is " + std::to_string(bytes.size()) + " characters long; the field holds " +
               std::to_string(width);
    if (bytes.find(',') != std::string_view::npos)
        return "the text holds a comma, which would split its record line";
    // A line feed next to the CR LF that ends the record would not read back
    // as written, and every other tool counts it as a line break.
    if (bytes.find('\n') != std::string_view::npos)
        return "the text holds a line feed, which would split its record line";
    if (!std::all_of(bytes.begin(), bytes.end(), fileCanHold))
        return "the text holds a CR or Ctrl-Z, which the file cannot hold";
    return std::nullopt;
}

std::optional<std::string> typedTextRefusal(std::string_view bytes, std::size_t width)
{
    if (auto refusal = textRefusal(bytes, width))
        return refusal;
    if (!bytes.empty() && (bytes.front() == ';' || bytes.front() == '@'))
        return std::string("the text starts with '") + bytes.front() +
               "', which would end its section when the file is read again";
    return std::nullopt;
}

bool titlePairIsLost(std::string_view male, std::string_view female)
{
    return trimmed(male).empty() && !trimmed(female).empty();
}

std::string titlePairRefusal(std::string_view government)
{
    return std::string(government) + ": a female title needs a male title";
}

} // namespace rules
