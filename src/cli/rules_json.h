// The rules document as JSON, for `tarvenor-tool rules dump`.
#pragma once

#include "rules/rules_document.h"

#include <string>

namespace cli {

// Strings are the file's bytes taken as Latin-1; references and numbers are
// the stored integers. The fixed-size lists show all their records.
std::string rulesToJson(const rules::RulesDocument& doc);

// Latin-1 bytes as UTF-8 text.
std::string latin1ToUtf8(std::string_view bytes);

} // namespace cli
