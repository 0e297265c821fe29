/*
 * Works out what a leader's titles show and store, measured against its government's titles, and
 * names government rows for messages.
 */
#include "leader_titles.h"

#include "latin1.h"
#include "text.h"

namespace rules {

namespace {

// A title of nothing but blanks and control characters is none, as the file's fields are.
bool isBlank(const Title& title)
{
    return trimmed(title.str()).empty();
}

} // namespace

TitlePair shownTitles(const RulesDocument& doc, std::size_t leader, std::size_t government)
{
    const TitlePair& own = doc.leaders.records[leader].titles[government];
    const Government& fallback = doc.governments.records[government];
    // Each title falls back on its own: a leader with a male title and a blank female one shows
    // its own male title beside the government's female title.
    return {isBlank(own.male) ? fallback.maleTitle : own.male, isBlank(own.female) ? fallback.femaleTitle : own.female};
}

TitlePair keptTitles(const RulesDocument& doc, std::size_t government, const TitlePair& typed)
{
    const Government& own = doc.governments.records[government];
    // Only an exact match of both titles is dropped; an empty pair is what stands for none.
    if (typed.male == own.maleTitle && typed.female == own.femaleTitle)
        return {};
    return typed;
}

std::string governmentLabel(const RulesDocument& doc, std::size_t government)
{
    const std::vector<std::string>& names = doc.governments.names;
    if (government < names.size())
        return latin1ToUtf8(names[government]);
    return "Government" + std::to_string(government + 1);
}

} // namespace rules
