/*
 * Splits a command's arguments into options and operands, and moves its input and output through
 * files or the standard streams. parseArguments walks the list once, and commandArguments drops
 * the command's name and checks how many operands remain. readInput and writeOutput take "-" as
 * standard input or output and otherwise go to the runtime's file reading and atomic writing, with
 * failures naming the file. Standard input can be consumed once per process, as a static flag in
 * readStandardInput records, so checkStandardInputReadOnce lets a command reject two "-" operands
 * before anything is read.
 */
#include "command_line.h"

#include "reporting.h"

#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace cli {

// Returns a copy of the stored text, so a flag yields an empty string rather than nullopt; nullopt
// means the option was not given.
std::optional<std::string> Arguments::value(std::string_view option) const
{
    const auto it = options.find(option);
    return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
}

Arguments parseArguments(const std::vector<std::string>& args, const std::vector<KnownOption>& known)
{
    Arguments result;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and everything after "--" are operands, so "-" can name standard input and
        // "-- -x" passes "-x" as a file name.
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            result.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // For "--format=svg" equals is 8 and name is "--format"; without '=', substr(0, npos)
        // keeps the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto option = std::find_if(known.begin(), known.end(), [&name](const KnownOption& k) { return k.name == name; });
        if (option == known.end())
            throw UsageError("unknown option '" + name + "'");
        if (result.has(name))
            throw UsageError(name + " is given twice");
        std::string value;
        // The value comes after '=' or else from the next argument, which is taken even if it
        // starts with '-': "--format --json" gives --format the value "--json".
        if (option->takesValue) {
            if (equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                throw UsageError(name + " needs a value");
        } else if (equals != std::string::npos) {
            throw UsageError(name + " takes no value");
        }
        result.options.emplace(name, std::move(value));
    }
    return result;
}

Arguments commandArguments(const std::vector<std::string>& args, const std::vector<KnownOption>& known,
                           std::size_t minOperands, std::size_t maxOperands, const std::string& shape)
{
    // Skips args[0], the command's own name; an empty list is parsed as empty instead of starting
    // past its end.
    Arguments result =
        parseArguments(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()), known);
    if (result.operands.size() < minOperands || result.operands.size() > maxOperands)
        throw UsageError(shape);
    return result;
}

bool asksForHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        // After "--" every argument is an operand, so "-- --help" names a file rather than asking
        // for help.
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

namespace {
constexpr const char* kSecondReadOfStandardInput = "standard input (-) can be read only once";
}

std::string readStandardInput()
{
    static bool read = false;
    if (read)
        throw UsageError(kSecondReadOfStandardInput);
    read = true;
    // Reads to end of file; reaching the end sets eofbit and failbit, so only bad() marks a real
    // read error.
    std::string text(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad())
        throw runtime::EInOutError("cannot read standard input");
    return text;
}

void checkStandardInputReadOnce(const std::vector<std::string>& inputs)
{
    if (std::count(inputs.begin(), inputs.end(), "-") > 1)
        throw UsageError(kSecondReadOfStandardInput);
}

std::string readInput(const std::string& path, std::uint64_t maxBytes)
{
    if (path != "-")
        return runtime::namingFile(path, [&] { return runtime::readWholeFile(path, maxBytes); });
    std::string text = readStandardInput();
    // Standard input is checked only after it is read whole; the shift by 20 gives whole megabytes
    // rounded down, so a limit of 64 << 20 reads "64 MB".
    if (text.size() > maxBytes)
        throw runtime::EInOutError("standard input: more than " + std::to_string(maxBytes >> 20) + " MB");
    return text;
}

std::string inputName(const std::string& path)
{
    return path == "-" ? "standard input" : path;
}

void saveFile(const std::string& path, std::ostream& err, const std::function<runtime::SaveOutcome()>& save)
{
    warnOfUnsyncedFolder(err, path, runtime::namingFile(path, save));
}

void writeOutput(const std::string& path, std::ostream& out, std::ostream& err,
                 const std::function<void(std::ostream&)>& produce)
{
    // Standard output is written straight through, with no atomic replace and no folder-sync
    // warning.
    if (path == "-")
        produce(out);
    else
        saveFile(path, err, [&] { return runtime::writeFileAtomically(path, produce); });
}

} // namespace cli
