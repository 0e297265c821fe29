// A document with a field of every record of every section changed: the
// largest step an editor session can make, for the tests and the benchmark.
#pragma once

#include "rules/field_changes.h"

#include <charconv>
#include <string>

namespace documenttest {

inline bool isNumber(const std::string& text)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Numbers go up by one, booleans flip, texts get another first letter.
// References (advance codes, "nil", "no") and the list counts are left alone,
// so that the changed document refers to nothing new.
inline rules::RulesDocument withEveryRecordChanged(const rules::RulesDocument& doc)
{
    rules::RulesDocument changed = doc;
    for (const rules::FieldValue& field : rules::fieldValues(doc)) {
        if (field.path.starts_with("/unknownCodes"))
            continue;
        const rules::FieldPlace place = rules::placeOf(field.path);
        if (!place.record && place.section != rules::Section::Cosmic)
            continue; // a list's count
        std::string text = field.text;
        if (isNumber(text)) {
            text = std::to_string(std::stoll(text) + 1);
        } else if (text == "true" || text == "false") {
            text = text == "true" ? "false" : "true";
        } else if (text.size() > 3) {
            text[0] = text[0] == 'Q' ? 'Z' : 'Q';
        } else {
            continue;
        }
        rules::setFieldText(changed, field.path, text);
    }
    return changed;
}

} // namespace documenttest
