// Where things are used in a rules document: every field that refers to an
// advance, and every name or text that holds a piece of text. Each place is
// named as the field changes name it (a JSON pointer of the dump), so a window
// can open the record and the history can address the field.
#pragma once

#include "codes.h"
#include "rules_document.h"
#include "sections.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

struct FieldPlaceFound {
    Section section = Section::Cosmic;
    std::size_t record = 0;   // from 0, in the section's list
    std::string field;        // within the record ("preq1", "titles/3/0"); empty for a list of plain values
    std::string path;         // "/units/3/preq", "/wonderExpiry/5"
    friend bool operator==(const FieldPlaceFound&, const FieldPlaceFound&) = default;
};

// The advance a text names: an advance code exactly as the file writes it
// ("Bro", "U1"), else the name of a record of the advances (letter case
// aside). Only records the document has count.
std::optional<AdvanceRef> advanceNamed(const RulesDocument& doc, std::string_view text);

// Every reference field (prerequisites, "Until", wonder expiry, ...) that holds
// `advance`, in the dump's order.
std::vector<FieldPlaceFound> findReferences(const RulesDocument& doc, AdvanceRef advance);

// Every text field (names, titles, leaders' names, the other lists) that holds
// `text`, Latin-1 letter case aside, in the dump's order. An empty text matches
// nothing.
std::vector<FieldPlaceFound> findText(const RulesDocument& doc, std::string_view text);

// What a search for a text finds: every text field that holds it and, when
// the text (blanks around it aside) names an advance, every field that refers
// to that advance.
struct SearchResults {
    std::vector<FieldPlaceFound> texts;       // as findText gives them
    std::optional<AdvanceRef> advance;        // the advance the text names
    std::vector<FieldPlaceFound> references;  // as findReferences gives them
};
SearchResults searchRules(const RulesDocument& doc, std::string_view text);

// The record's name as the editors list it (a wonder's fixed name, a leader's
// plural), Latin-1.
std::string recordNameOf(const RulesDocument& doc, Section section, std::size_t record);

} // namespace rules
