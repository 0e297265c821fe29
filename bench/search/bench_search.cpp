// Times the searches the Find window and `rules refs` make over a rules file:
// the references to an advance, a text in every name and title, and the
// advance a text names. Prints the median and the spread of the CPU time per
// search over many runs; medians, not the best run, since the best run hides
// the spread a user meets.
//   bench_search [RULES-FILE] [RUNS]   (default: the sample, 200 runs)
#include "rules/references.h"
#include "rules/rules_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs `search` `runs` times and prints the median, the 10th and the 90th
// percentile of its CPU time. `found` keeps the result alive.
void measure(const char* name, int runs, const std::function<std::size_t()>& search)
{
    std::vector<double> times;
    std::size_t found = 0;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMilliseconds();
        found += search();
        times.push_back(cpuMilliseconds() - start);
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
    std::printf("%-28s median %.3f ms  (p10 %.3f, p90 %.3f)  %zu places\n", name, at(0.5), at(0.1), at(0.9),
                found / static_cast<std::size_t>(runs));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string file = argc > 1 ? argv[1] : std::string(TRE_SAMPLE_RULES);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const rules::RulesDocument doc = rules::loadRulesFile(file, rules::RulesDocument{});
    const rules::AdvanceRef gunpowder = rules::advanceNamed(doc, "Gun").value_or(1);

    measure("references to an advance", runs, [&] { return rules::findReferences(doc, gunpowder).size(); });
    measure("text in names and titles", runs, [&] { return rules::findText(doc, "an").size(); });
    measure("advance named by a text", runs, [&] { return rules::advanceNamed(doc, "gunpowder") ? 1u : 0u; });
    measure("whole Find (text + refs)", runs, [&] {
        const std::size_t text = rules::findText(doc, "Gunpowder").size();
        const auto advance = rules::advanceNamed(doc, "Gunpowder");
        return text + (advance ? rules::findReferences(doc, *advance).size() : 0);
    });
    return 0;
}
