/*
 * Gives every command the same way of reporting to its caller on standard error, where each
 * message starts with kMessagePrefix, and turns exceptions from a command's work into exit status
 * 1 with their message. A command wraps its work in runReportingFailures; that function rethrows a
 * UsageError, so the caller in main.cpp prints it with printUsageError and returns exit status 2.
 * main() passes its final status through finishStandardOutput, which turns a lost write to
 * standard output into a failure even when the command itself succeeded.
 */
#include "reporting.h"

#include "command_line.h"
#include "commands.h"

#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

namespace cli {

void printError(std::ostream& err, std::string_view message)
{
    err << kMessagePrefix << message << '\n';
}

// Only prints a warning; it returns nothing, so the command's status does not change.
void warnOfUnsyncedFolder(std::ostream& err, const std::string& file, const runtime::SaveOutcome& outcome)
{
    if (!outcome.folderSynced)
        printError(err, "warning: " + file + ": the folder could not be synced; the file is written");
}

int printUsageError(std::ostream& err, std::string_view problem, std::string_view helpTopic)
{
    // Example: helpTopic "rules" gives "see 'tarvenor-tool help rules'", and an empty topic gives
    // "see 'tarvenor-tool --help'".
    const std::string help = helpTopic.empty() ? "tarvenor-tool --help" : "tarvenor-tool help " + std::string(helpTopic);
    printError(err, std::string(problem) + "; see '" + help + "'");
    return kExitUsage;
}

// The catch clauses are tried in order: UsageError first, then out of memory, file errors and any
// other std::exception. Every caught exception except UsageError ends at kExitFailure.
int runReportingFailures(std::ostream& err, const std::function<int()>& command)
{
    try {
        return command();
    } catch (const UsageError&) {
        throw;   // wrong use, found only on the way (a second "-"): exit status 2
    } catch (const std::bad_alloc&) {
        printError(err, "out of memory");
    } catch (const runtime::EFileError& e) {
        // A failure with a known line prints FILE:LINE: error: MESSAGE, in the compiler style and
        // without the prefix; any other failure prints what() with the prefix.
        if (e.line() > 0)
            err << e.file() << ':' << e.line() << ": error: " << e.message() << '\n';
        else
            printError(err, e.what());
    } catch (const std::exception& e) {
        printError(err, e.what());
    }
    return kExitFailure;
}

int finishStandardOutput(int status)
{
    // The C++ stream is flushed into stdio first, then stdio is flushed to the file. errno is
    // cleared so that a nonzero value afterwards belongs to this fflush.
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    // Output counts as written only when the final flush succeeded, the C++ stream has no failure
    // state and stdio's error flag is clear.
    if (flushed && std::cout.good() && !std::ferror(stdout))
        return status;
    // The reason is known when the last write failed; an earlier failure
    // left only the stream's error state.
    std::string message = "cannot write to standard output";
    if (!flushed && flushError != 0)
        message += ": " + runtime::ioErrorText(flushError);
    printError(std::cerr, message);
    // Only a success becomes failure; any other status, such as diff's 1 or a usage 2, is kept.
    // Example: 0 gives 1, and 2 stays 2.
    return status == kExitOk ? kExitFailure : status;
}

} // namespace cli
