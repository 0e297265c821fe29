// Hand-made advance tables for the tech tree's tests: rows of names and
// prerequisites, and one table whose ancestors and descendants are known.
#pragma once

#include "rules/rules_document.h"

#include <string>
#include <vector>

namespace testsupport {

struct AdvanceRow {
    std::string name;
    rules::AdvanceRef preq1 = 0;
    rules::AdvanceRef preq2 = 0;
    int epoch = 0;
};

// `base` with `rows` as its advances, record 1 first.
inline rules::RulesDocument withAdvances(const std::vector<AdvanceRow>& rows, rules::RulesDocument base = {})
{
    base.advances.names.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        base.advances.names.push_back(rows[i].name);
        base.advances.records[i].preq1 = rows[i].preq1;
        base.advances.records[i].preq2 = rows[i].preq2;
        base.advances.records[i].epoch = rows[i].epoch;
    }
    return base;
}

// A diamond under a root, a side branch, a cycle hanging off the diamond, an
// advance that needs a never-available one, and one that stands alone.
inline const std::vector<AdvanceRow>& branchingAdvances()
{
    static const std::vector<AdvanceRow> rows = {
        {"Root"},                               // 1
        {"Left", 1},                            // 2
        {"Right", 1},                           // 3
        {"Join", 2, 3},                         // 4
        {"Side", 1},                            // 5
        {"Loop A", 4, 7},                       // 6
        {"Loop B", 6},                          // 7
        {"Never", rules::kAdvanceNever},        // 8
        {"After never", 8},                     // 9
        {"Alone"},                              // 10
    };
    return rows;
}

} // namespace testsupport
