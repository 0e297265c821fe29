// Runs the built tarvenor-tool as a separate program, as a script would.
#pragma once

#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {

inline const std::string kTool = std::string(TRE_BIN_DIR) + "/tarvenor-tool";

struct ToolRun {
    int status = -1; // the exit status, or -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` (the tool, or a program that runs it) with `args` and no
// shell between, so that no argument needs quoting. Standard input comes from
// `stdinFile` when given; standard output goes to `outFile` when given (and
// is then not read back), else it is read back like standard error through
// files in `folder`.
inline ToolRun runProgram(const std::string& program, const std::filesystem::path& folder,
                          const std::vector<std::string>& args, const std::filesystem::path& stdinFile = {},
                          std::filesystem::path outFile = {})
{
    const bool readOut = outFile.empty();
    if (readOut)
        outFile = folder / ".stdout";
    const std::filesystem::path errFile = folder / ".stderr";
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdinFile.empty())
        posix_spawn_file_actions_addopen(&actions, 0, stdinFile.string().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (readOut) {
        result.out = readFile(outFile);
        std::filesystem::remove(outFile);
    }
    result.err = readFile(errFile);
    std::filesystem::remove(errFile);
    return result;
}

// Runs the tool with `args`, as runProgram does.
inline ToolRun runTool(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       const std::filesystem::path& stdinFile = {}, std::filesystem::path outFile = {})
{
    return runProgram(kTool, folder, args, stdinFile, std::move(outFile));
}

} // namespace testsupport
