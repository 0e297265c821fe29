// A leader's ruler titles as the leaders editor shows and keeps them: under a
// government where the leader has no title of its own the government's title
// shows, and a pair typed back equal to the government's pair is kept as none,
// so that a later change of the government's titles reaches the leader too.
#pragma once

#include "rules_document.h"

#include <cstddef>
#include <string>

namespace rules {

// The pair shown for leader `leader` (from 0) under government `government`
// (from 0): each title its own, or the government's where its own is blank.
TitlePair shownTitles(const RulesDocument& doc, std::size_t leader, std::size_t government);

// What a pair typed for `government` is kept as: none when it equals the
// government's own pair, else the typed pair.
TitlePair keptTitles(const RulesDocument& doc, std::size_t government, const TitlePair& typed);

// How messages name a government's row: its name, or "Government3" (from 1)
// when it has none. UTF-8.
std::string governmentLabel(const RulesDocument& doc, std::size_t government);

} // namespace rules
