// The differences between two rules documents as changes to named records,
// one a line, in section order: "@UNITS Musketeers.att: 3 -> 4",
// "@UNITS Musketeers: renamed to Riflemen", "@CIVILIZE +Xyz (record 94)".
#pragma once

#include "rules_document.h"

#include <string>
#include <string_view>
#include <vector>

namespace rules {

// Texts are Latin-1 bytes as the documents hold them. Both documents should
// have canonical unknown codes (rules::schema::canonicalizeUnknownCodes).
std::vector<std::string> describeDifferences(const rules::RulesDocument& a, const rules::RulesDocument& b);

// A field named as those lines name it, for a field's JSON pointer:
// "@UNITS Clubmen.att", "@COSMIC Roads", "@LEADERS Khesh.titles[2].female";
// the pointer itself when it names no section.
std::string fieldLabel(const rules::RulesDocument& doc, std::string_view path);

} // namespace rules
