// The sample rules file as a document, and a copy of a document with one
// field set, for the document tests.
#pragma once

#include "rules/field_changes.h"
#include "rules/rules_reader.h"

#include <string>

namespace documenttest {

inline const rules::RulesDocument& sample()
{
    static const rules::RulesDocument doc =
        rules::loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", rules::RulesDocument{});
    return doc;
}

// `path` as rules::setFieldText takes it ("/units/2/att").
inline rules::RulesDocument withField(const rules::RulesDocument& doc, const char* path, const std::string& text)
{
    rules::RulesDocument changed = doc;
    rules::setFieldText(changed, path, text);
    return changed;
}

} // namespace documenttest
