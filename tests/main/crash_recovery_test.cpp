// The editor killed with unsaved changes: the real program is started, makes
// three steps, and is killed with SIGKILL, which no handler sees; started
// again, it offers the changes, restores them, and Save Rules writes what the
// three steps give. The driver plugin (recovery_driver/) plays the user.
#include "recovery_steps.h"

#include "document/recovery.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kEditor = std::string(TRE_BIN_DIR) + "/tarvenor-rules-editor";
// Generous: the machine is shared, and this is no measure of speed.
constexpr auto kPatience = std::chrono::seconds(120);

// Starts the editor with the driver plugin and `driverVariable` set, its
// state and its configuration (where Qt's file dialog keeps the folders it
// visited) in `folder`, so that no earlier run's are seen.
pid_t startEditor(const fs::path& folder, const std::string& driverVariable)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_PLUGIN_PATH", TRE_TEST_PLUGIN_DIR, 1);
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::putenv(const_cast<char*>(driverVariable.c_str()));
    ::execl(kEditor.c_str(), kEditor.c_str(), "-plugin", "tre-recovery-driver", static_cast<char*>(nullptr));
    ::_exit(127);
}

// The exit status, or nullopt when the program still ran after kPatience (it is killed then).
std::optional<int> waitForExit(pid_t pid)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    return files;
}

} // namespace

TEST(CrashRecovery, StepsOfAKilledEditorAreRestoredAndSaved)
{
    testsupport::TempFolder folder;
    const fs::path rulesFile = folder / "rules.txt";
    fs::copy_file(fs::path(TRE_SAMPLES_DIR) / "rules.txt", rulesFile);
    const fs::path state = folder / "state";
    const fs::path recoveryFolder = state / "tarvenor-rules-editor";

    const std::string load = "TRE_DRIVER_LOAD=" + rulesFile.string();
    const pid_t first = startEditor(folder.path(), load);
    ASSERT_GT(first, 0);
    const fs::path recoveryFile = recoveryFolder / document::recoveryFileName(first);
    // Wait until the recovery file holds all three steps, then kill without warning.
    bool allSteps = false;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!allSteps && std::chrono::steady_clock::now() < until) {
        try {
            const document::Recovery recovery = document::readRecoveryFile(recoveryFile.string());
            allSteps = recovery.rules && recovery.rules->changes.size() == recoverytest::kSteps.size();
        } catch (const std::exception&) {
            // Not written yet.
        }
        if (!allSteps)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    ASSERT_TRUE(allSteps) << "the three steps never reached " << recoveryFile;
    ASSERT_TRUE(WIFSIGNALED(status));

    const fs::path saved = folder / "saved.txt";
    const std::string save = "TRE_DRIVER_SAVE=" + saved.string();
    const pid_t second = startEditor(folder.path(), save);
    ASSERT_GT(second, 0);
    // 3: the driver met a window it did not expect, which the .question file names.
    EXPECT_EQ(waitForExit(second), 0) << testsupport::readFile(saved.string() + ".question");

    rules::RulesDocument expected = rules::loadRulesFile(rulesFile.string(), rules::RulesDocument{});
    for (const recoverytest::Step& step : recoverytest::kSteps)
        recoverytest::makeStep(expected, step);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(testsupport::readFile(saved), rules::rulesText(expected));

    const std::string question = testsupport::readFile(saved.string() + ".question");
    EXPECT_TRUE(std::regex_match(question, std::regex("Unsaved changes to rules\\.txt from [0-2][0-9]:[0-5][0-9] "
                                                      "\\(3 changes\\) were found\\. Restore them\\?\n")))
        << question;
    // Restored, then saved and ended cleanly: no recovery file of either run is left.
    EXPECT_EQ(filesIn(recoveryFolder), std::vector<fs::path>{});
}
