// Replays every input the rules fuzzer once failed on (tests/data/rules/) and
// its seed corpus: the reader must neither crash nor hang on any of them, must
// stop only with its own errors, and what it reads must save, read back and
// save again to the same bytes (the fuzzer's check, round_trip_check.h).
#include "round_trip_check.h"

#include "runtime/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs()
{
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(TRE_TEST_DATA_DIR) / "rules", fs::path(TRE_FUZZ_CORPUS_DIR)}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

const rules::RulesDocument& sampleDocument()
{
    static const rules::RulesDocument sample = [] {
        rules::RulesDocument doc;
        rules::readRules(runtime::readWholeFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt"), doc);
        return doc;
    }();
    return sample;
}

// Far more than any of these inputs takes, even with the sanitizers; a reader
// that loops on an input fails here instead of stalling the test run.
constexpr auto kTimeLimit = std::chrono::seconds(20);

} // namespace

TEST(RulesRegression, EveryKeptInputReadsSafelyAndRoundTrips)
{
    const std::vector<fs::path> files = inputs();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string input = runtime::readWholeFile(file.string());
        const struct { const char* name; rules::RulesDocument base; } starts[] = {
            {"a fresh document", rules::RulesDocument{}},
            {"the sample document", sampleDocument()},
        };
        for (const auto& start : starts) {
            SCOPED_TRACE(file.filename().string() + ", read into " + start.name);
            const auto began = std::chrono::steady_clock::now();
            const rulesfuzz::Result result = rulesfuzz::checkRoundTrip(input, start.base);
            EXPECT_LT(std::chrono::steady_clock::now() - began, kTimeLimit);
            EXPECT_NE(result.outcome, rulesfuzz::Outcome::Failed) << result.problem;

            // A document the check leaves out for a writer fault still awaiting
            // its fix must really show that fault; once the writer is fixed this
            // fails, and the fault's entry in knownWriterFault must go.
            if (result.outcome == rulesfuzz::Outcome::NotComparable &&
                result.problem.starts_with("known writer fault")) {
                const rulesfuzz::Result unskipped = rulesfuzz::checkRoundTrip(input, start.base, false);
                EXPECT_EQ(unskipped.outcome, rulesfuzz::Outcome::Failed)
                    << result.problem << " no longer fails: remove it from knownWriterFault";
            }
        }
    }
}
