// How tarvenor-tool speaks to its caller, in one place for every command:
// each message on standard error starts with "tarvenor-tool: ", a failed
// command gives exit status 1 and its message, and output that could not be
// written (a full disk, a closed pipe) is such a failure too.
//
// A command prints its problems with printError or printUsageError, runs its
// work inside runReportingFailures, and writes its results to `out` without
// checking them: main() checks standard output once, at the end.
#pragma once

#include "runtime/file_io.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace cli {

constexpr std::string_view kMessagePrefix = "tarvenor-tool: ";

// "tarvenor-tool: MESSAGE" on a line of its own.
void printError(std::ostream& err, std::string_view message);

// The problem and where its usage is told, on one line: "tarvenor-tool:
// PROBLEM; see 'tarvenor-tool help rules'" for the `helpTopic` "rules", "...;
// see 'tarvenor-tool --help'" for none. Returns kExitUsage.
int printUsageError(std::ostream& err, std::string_view problem, std::string_view helpTopic);

// After a save of `file` that succeeded: when its folder could not be synced
// after the new file took the name, "tarvenor-tool: warning: FILE: the folder
// could not be synced; the file is written". The command still succeeds.
void warnOfUnsyncedFolder(std::ostream& err, const std::string& file, const runtime::SaveOutcome& outcome);

// Runs `command` and returns its status. The program's exceptions (a file
// that cannot be read, damaged data, too little memory) become their message
// and kExitFailure; a UsageError passes through. A failure at a line of a file is printed as compilers
// print it, "rules.txt:454: error: MESSAGE"; one about a file as a whole as
// "tarvenor-tool: rules.txt: MESSAGE" (with the JSON path, where it has one,
// after the file).
int runReportingFailures(std::ostream& err, const std::function<int()>& command);

// Commands wrap each read and write of a named file in runtime::namingFile
// (runtime/exceptions.h), so that every failure names its file.

// Writes out what standard output still holds and checks that all of it was
// written. Returns `status`, or kExitFailure with a message when the output
// was lost. main() returns through it.
int finishStandardOutput(int status);

} // namespace cli
