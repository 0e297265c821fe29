// Times the units table on a rules file: filling its model from the document,
// sorting it by a column, filtering it by a name, and an undo shown in an open
// table window (the document's listeners, the model, the sorted and filtered
// rows, and the window's table painted again). Prints the median and the
// spread of the CPU time over many runs; medians, not the best run, since the
// best run hides the spread a user meets.
//   bench_tables [RULES-FILE] [RUNS]   (default: the sample, 200 runs)
// Runs on the offscreen platform unless another is asked for.
#include "document/workspace.h"
#include "rules/rules_reader.h"
#include "tables/section_table_model.h"
#include "tables/table_view.h"
#include "tables/table_window.h"

#include <QApplication>
#include <QSortFilterProxyModel>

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

// Runs `prepare` (not timed) and `step` (timed) `runs` times and prints the
// median, the 10th and the 90th percentile of the step's CPU time.
void measure(const char* name, int runs, const std::function<void(int)>& prepare, const std::function<void(int)>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        const double start = cpuMilliseconds();
        step(i);
        times.push_back(cpuMilliseconds() - start);
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
    std::printf("%-34s median %.3f ms  (p10 %.3f, p90 %.3f)\n", name, at(0.5), at(0.1), at(0.9));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string file = argc > 1 ? argv[1] : std::string(TRE_SAMPLE_RULES);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    document::Workspace workspace;
    workspace.rules().load(rules::loadRulesFile(file, rules::RulesDocument{}), file);
    const auto units = rules::Section::Units;

    measure("fill the units table", runs, [](int) {}, [&](int) {
        tables::SectionTableModel model(workspace.rules(), units);
        QSortFilterProxyModel rows;
        rows.setSourceModel(&model);
    });

    tables::TableWindow window(workspace.rules(), units);
    window.show();
    QApplication::processEvents();
    QSortFilterProxyModel* rows = window.rows();
    const int attack = 5;
    measure("sort it by a column", runs, [](int) {}, [&](int i) {
        rows->sort(attack, i % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    measure("filter it by a name", runs, [](int) {}, [&](int i) {
        rows->setFilterFixedString(i % 2 ? QString() : QStringLiteral("men"));
    });
    rows->setFilterFixedString(QString());

    // Each round makes a change (not timed) and times its undo until the table shows it.
    measure("show an undo in the open table", runs,
            [&](int i) {
                rules::RulesDocument edited = workspace.rules().content();
                edited.units.records[static_cast<std::size_t>(i % 54)].att += 1;
                workspace.rules().change(edited);
            },
            [&](int) {
                workspace.undo();
                window.view()->viewport()->repaint();
            });
    return 0;
}
