// How tarvenor-tool reads its command line, as git and compilers do: options
// may stand before, after or among the operands, "--" ends the options, and
// "-" is an operand that stands for standard input or standard output.
#pragma once

#include "runtime/file_io.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A command line that does not fit its command; the message is the problem
// alone, and the caller adds where to find the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KnownOption {
    std::string_view name;     // "--json"
    bool takesValue = false;   // "--format svg" or "--format=svg"
};

struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options;   // a flag's value is empty

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    std::optional<std::string> value(std::string_view option) const;
};

// Splits `args` into options of `known` and operands. Throws UsageError for
// an option that is not in `known`, one given twice or one without its value.
Arguments parseArguments(const std::vector<std::string>& args, const std::vector<KnownOption>& known);

// The arguments after a command's name (args[0]), parsed as parseArguments
// does. Throws UsageError with `shape` ("rules patch takes IN, PATCH and
// OUT") unless there are `minOperands` to `maxOperands` operands.
Arguments commandArguments(const std::vector<std::string>& args, const std::vector<KnownOption>& known,
                           std::size_t minOperands, std::size_t maxOperands, const std::string& shape);

// True when the command line asks for help ("--help" or "-h" before any "--").
bool asksForHelp(const std::vector<std::string>& args);

// The text of the standard input, read once; a second read is a UsageError,
// as two operands cannot both be "-".
std::string readStandardInput();

// Throws the UsageError of a second read of standard input when more than one
// of `inputs` is "-", before anything is read.
void checkStandardInputReadOnce(const std::vector<std::string>& inputs);

// The file's bytes, or standard input's for "-".
std::string readInput(const std::string& path, std::uint64_t maxBytes);

// The name messages give an input: its path, or "standard input" for "-".
std::string inputName(const std::string& path);

// Runs `save`, the save of the file at `path`: its failures name the file
// (runtime::namingFile), and a folder that could not be synced after is a
// warning on `err` (warnOfUnsyncedFolder).
void saveFile(const std::string& path, std::ostream& err, const std::function<runtime::SaveOutcome()>& save);

// Writes what `produce` writes as the file at `path`, whole or not at all
// (runtime::writeFileAtomically, through saveFile), or to `out` for "-".
void writeOutput(const std::string& path, std::ostream& out, std::ostream& err,
                 const std::function<void(std::ostream&)>& produce);

} // namespace cli
