// The differences between two rules documents as changes to named records,
// one a line, in section order: "@UNITS Musketeers.att: 3 -> 4",
// "@UNITS Musketeers: renamed to Riflemen", "@CIVILIZE +Xyz (record 94)".
#pragma once

#include "rules_document.h"

#include <string>
#include <vector>

namespace rules {

// Texts are Latin-1 bytes as the documents hold them. Both documents should
// have canonical unknown codes (rules::schema::canonicalizeUnknownCodes).
std::vector<std::string> describeDifferences(const rules::RulesDocument& a, const rules::RulesDocument& b);

} // namespace rules
