// The three steps the crash test makes in the running editor, and what they
// give: shared by the driver inside the editor and the test that checks it.
#pragma once

#include "rules/field_changes.h"

#include <array>

namespace recoverytest {

struct Step {
    const char* path;
    const char* text;
};

inline constexpr std::array<Step, 3> kSteps{{
    {"/units/2/att", "7"},
    {"/cosmic/4", "17"},
    {"/units/0/name", "Fr\xE9gate"},
}};

inline void makeStep(rules::RulesDocument& doc, const Step& step)
{
    rules::setFieldText(doc, step.path, step.text);
}

} // namespace recoverytest
