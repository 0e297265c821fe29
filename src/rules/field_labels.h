// Fields named as a modder reads them: "@UNITS Clubmen.att" rather than the
// dump's "/units/3/att", and references by the advance's name. The merge's
// conflict messages and `tarvenor-tool rules dump --lines` (a form of the
// file in which git's diff shows one changed field as one changed line)
// both name fields here.
#pragma once

#include "rules_document.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

// The section's keyword, then the record by its name (its number from 1 when
// it has none, or when the list's texts are the values themselves), then the
// field: "@UNITS Clubmen.att", "@COSMIC roadMultiplier",
// "@ENDWONDER Colossus", "@LEADERS Romans.titles[3].male", "@CARAVAN 4",
// "@CIVILIZE records" for a list's count. Throws FieldError for a path
// outside the sections.
std::string fieldLabel(const RulesDocument& doc, std::string_view path);

class Labeller;

// fieldLabel for many fields of one document, which is described once for
// all of them. The document must outlive it and stay unchanged.
class FieldLabels {
public:
    explicit FieldLabels(const RulesDocument& doc);
    ~FieldLabels();
    FieldLabels(const FieldLabels&) = delete;
    FieldLabels& operator=(const FieldLabels&) = delete;

    std::string operator()(std::string_view path) const;

private:
    std::unique_ptr<Labeller> m_labeller;
};

// One line per field of the document in the dump's order,
// "@UNITS Clubmen.preq = Bronze Working": a reference by the name of the
// advance it refers to, or by its code when it names none ("nil", "no", an
// unknown code). Texts are Latin-1 bytes as the document holds them.
std::vector<std::string> fieldLines(const RulesDocument& doc);

} // namespace rules
