// The sample rules document that ships as samples/rules.txt: a complete file
// with every section and its full record count, all content made up by us.
#pragma once

#include "rules/rules_document.h"

namespace samples {

rules::RulesDocument makeSampleDocument();

} // namespace samples
