// Undo and redo of the document layer on the sample, and the memory its
// history takes. Figures are medians of many rounds; scripts/bench-document.sh
// builds and runs it.
//
//   bench_document [ROUNDS] [STEPS]     default 101 rounds, 1000 steps
#include "document/workspace.h"
#include "every_record.h"

#include "gif/gif_file.h"
#include "gif/icon_sheet.h"
#include "rules/rules_reader.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timeMs(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

document::Bitmap sheet()
{
    document::Bitmap b;
    b.width = gif::kSheetWidth;
    b.height = gif::kSheetHeight;
    b.pixels.assign(b.rowBytes() * static_cast<std::size_t>(b.height), 0);
    b.palette.assign(256, 0xFF000000u);
    return b;
}

struct HistoryMemory {
    double mb = 0;
    std::size_t steps = 0; // steps kept: a change that changes nothing makes none
};

// Memory of `steps` steps, each made by `makeStep(i)`, in a fresh workspace.
HistoryMemory historyMemory(std::size_t steps, const std::function<void(document::Workspace&)>& open,
                            const std::function<void(document::Workspace&, std::size_t)>& makeStep,
                            const std::function<std::size_t(document::Workspace&)>& stepsKept)
{
    document::Workspace workspace(steps);
    open(workspace);
    const std::size_t kept = stepsKept(workspace);
    const std::size_t before = heapInUse();
    for (std::size_t i = 0; i < steps; ++i)
        makeStep(workspace, i);
    return {static_cast<double>(heapInUse() - before) / (1024.0 * 1024.0), stepsKept(workspace) - kept};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    const std::size_t steps = argc > 2 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[2]))) : 1000;
    const rules::RulesDocument sample =
        rules::loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", rules::RulesDocument{});
    const rules::RulesDocument everyRecord = documenttest::withEveryRecordChanged(sample);

    // Undo and redo of a step that changes every record of every section, as
    // the main window does them: the document and the editors' copy of it.
    document::Workspace workspace;
    workspace.rules().load(sample, "rules.txt");
    rules::RulesDocument editorsCopy = sample;
    workspace.rules().listeners().add([&](const document::RulesEvent& e) {
        if (e.step && (e.kind == document::ChangeKind::Undone || e.kind == document::ChangeKind::Redone))
            rules::applyChanges(editorsCopy, e.step->changes,
                                e.kind == document::ChangeKind::Undone ? rules::Direction::Backward
                                                                       : rules::Direction::Forward);
    });
    workspace.rules().change(everyRecord);
    const std::size_t fieldCount = workspace.rules().history().lastDone().changes.size();
    std::vector<double> undos, redos;
    for (int i = 0; i < rounds; ++i) {
        undos.push_back(timeMs([&] { workspace.undo(); }));
        redos.push_back(timeMs([&] { workspace.redo(); }));
    }
    std::printf("rules step of every record (%zu fields): undo %.3f ms, redo %.3f ms (medians of %d)\n",
                fieldCount, medianMs(undos), medianMs(redos), rounds);

    // An icon.
    workspace.picture().load(std::make_shared<const gif::TGifFile>(), sheet(), "units.gif");
    document::Bitmap pasted = sheet();
    document::putCellBytes(pasted, 7, std::vector<std::uint8_t>(gif::kIconWidth * gif::kIconHeight, 9));
    workspace.picture().change(pasted);
    undos.clear();
    redos.clear();
    for (int i = 0; i < rounds; ++i) {
        undos.push_back(timeMs([&] { workspace.undo(); }));
        redos.push_back(timeMs([&] { workspace.redo(); }));
    }
    std::printf("icon step: undo %.3f ms, redo %.3f ms (medians of %d)\n", medianMs(undos), medianMs(redos), rounds);

    // The memory of a full history.
    auto openRules = [&](document::Workspace& w) { w.rules().load(sample, "rules.txt"); };
    auto rulesSteps = [](document::Workspace& w) { return w.rules().history().done(); };
    auto pictureSteps = [](document::Workspace& w) { return w.picture().history().done(); };
    auto print = [](const char* what, const HistoryMemory& m) {
        std::printf("%zu steps of %s: %.2f MB\n", m.steps, what, m.mb);
    };
    rules::RulesDocument edited = sample;
    // Each value differs from the one before it, so that every change is a step.
    print("one field each", historyMemory(steps, openRules, [&](document::Workspace& w, std::size_t i) {
        rules::setFieldText(edited, "/units/2/att", std::to_string(i % 90 + 2));
        w.rules().change(edited);
    }, rulesSteps));
    print("one unit's eight numbers each", historyMemory(steps, openRules, [&](document::Workspace& w, std::size_t i) {
        // A Save All in the units editor that changed every field of one unit:
        // unit i % 54 gets a value of its own on each round of the units.
        rules::RulesDocument unit = w.rules().content();
        const std::string record = "/units/" + std::to_string(i % gif::kIconCount);
        const std::string value = std::to_string(11 + (i / gif::kIconCount) % 80);
        for (const char* field : {"att", "def", "hit", "firepwr", "move", "rng", "cost", "hold"})
            rules::setFieldText(unit, record + "/" + field, value);
        w.rules().change(unit);
    }, rulesSteps));
    const HistoryMemory icons = historyMemory(
        steps, [](document::Workspace& w) { w.picture().load(std::make_shared<const gif::TGifFile>(), sheet(), "u.gif"); },
        [&](document::Workspace& w, std::size_t i) {
            document::Bitmap b = w.picture().bitmap();
            document::putCellBytes(b, static_cast<int>(i % gif::kIconCount) + 1,
                                   std::vector<std::uint8_t>(gif::kIconWidth * gif::kIconHeight,
                                                             static_cast<std::uint8_t>(i % 250 + 1)));
            w.picture().change(b);
        },
        pictureSteps);
    print("one icon each", icons);
    return 0;
}
