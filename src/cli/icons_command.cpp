// tarvenor-tool icons export|import: the unit icons of a picture as PNG files,
// one a unit, for drawing them in other programs and bringing them back.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"

#include "gif/gif_file.h"
#ifdef TRE_ICON_PNG
#include "gif/icon_png.h"
#endif
#include "rules/rules_reader.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#ifdef TRE_ICON_PNG

namespace fs = std::filesystem;

namespace {

// Expects 0 to 99: 7 gives "07" and 54 stays "54"; callers pass 1 to kIconCount.
std::string twoDigits(int number)
{
    return std::string(1, char('0' + number / 10)) + char('0' + number % 10);
}

// Characters that cannot stand in a file name on the systems modders use,
// bytes outside ASCII (the rules file is not UTF-8), and spaces (which every
// script would have to quote) become "_". Import reads a name by its number
// only, so files exported with spaces in their names still come back.
std::string fileNamePart(const std::string& name)
{
    std::string part = name;
    for (char& c : part) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes up to 32 cover control characters and the space, bytes from 127 cover DEL and
        // non-ASCII, so "Slingers/2" becomes "Slingers_2".
        if (byte <= 32 || byte >= 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return part;
}

std::string iconFileName(int number, const std::vector<std::string>* names)
{
    // With names the file is "05-Slingers.png", taking names[number - 1]; exportIcons has already
    // checked there are at least kIconCount names.
    if (!names)
        return "unit-" + twoDigits(number) + ".png";
    return twoDigits(number) + "-" + fileNamePart((*names)[std::size_t(number - 1)]) + ".png";
}

// The unit number a file name stands for: "unit-NN.png" or "NN-anything.png"
// (the extension in any case), NN from 01 to 54.
std::optional<int> iconNumberOf(const std::string& fileName)
{
    if (fileName.size() < 4)
        return std::nullopt;
    // Only the extension is compared without case: "05-x.PNG" is accepted, but "UNIT-05.png" fails
    // the case-sensitive "unit-" prefix.
    std::string extension = fileName.substr(fileName.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png")
        return std::nullopt;
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    std::string digits;
    // "unit-05" is exactly seven characters; any stem whose third character is '-' also matches,
    // so "05-.png" is unit 5.
    if (stem.size() == 7 && stem.compare(0, 5, "unit-") == 0)
        digits = stem.substr(5);
    else if (stem.size() >= 3 && stem[2] == '-')
        digits = stem.substr(0, 2);
    else
        return std::nullopt;
    if (!std::isdigit(static_cast<unsigned char>(digits[0])) || !std::isdigit(static_cast<unsigned char>(digits[1])))
        return std::nullopt;
    const int number = (digits[0] - '0') * 10 + (digits[1] - '0');
    // "00-x.png" or "99-x.png" is no icon's name and lands with the other files.
    if (number < 1 || number > gif::kIconCount)
        return std::nullopt;
    return number;
}

int exportIcons(const std::string& sheetPath, const std::string& dir, const std::optional<std::string>& rulesPath,
                bool force, std::ostream& err)
{
    std::vector<std::string> names;
    if (rulesPath) {
        // Only the unit names of the loaded rules are used; more names than icons is allowed, and
        // the extra names are ignored.
        names = runtime::namingFile(*rulesPath, [&] { return rules::loadRulesFile(*rulesPath, rules::RulesDocument{}); })
                    .units.names;
        if (names.size() < std::size_t(gif::kIconCount))
            throw runtime::Exception(*rulesPath + " names " + std::to_string(names.size()) + " unit types, not "
                                 + std::to_string(gif::kIconCount));
    }
    gif::TGifFile file;
    cli::loadPicture(file, sheetPath);
    // A picture that cannot be read as an icon sheet fails with the sheet's path in the message.
    const gif::IconSheet sheet = runtime::namingFile(sheetPath, [&] { return gif::IconSheet(file); });
    std::vector<fs::path> targets;
    // Every target path is built up front, so the existence check and the writes use the same
    // names.
    for (int number = 1; number <= gif::kIconCount; ++number)
        targets.push_back(fs::path(dir) / iconFileName(number, rulesPath ? &names : nullptr));
    // Icons drawn since the last export must not be lost to a second one:
    // every file is checked before the first is written.
    std::error_code error;
    if (!force) {
        std::vector<fs::path> existing;
        for (const fs::path& target : targets)
            if (fs::exists(target, error))
                existing.push_back(target);
        if (!existing.empty()) {
            // With 54 icons already there, this prints "DIR/unit-01.png exists (and 53 more of the
            // icons); --force replaces them".
            cli::printError(err, existing.front().string() + " exists"
                                     + (existing.size() > 1 ? " (and " + std::to_string(existing.size() - 1)
                                                                   + " more of the icons)"
                                                             : std::string())
                                     + "; --force replaces them");
            return cli::kExitFailure;
        }
    }
    // Creates the folder and any parents; an existing folder is not an error.
    fs::create_directories(dir, error);
    for (int number = 1; number <= gif::kIconCount; ++number) {
        // Each icon is encoded and saved atomically in turn; a failure partway leaves the icons
        // written before it in place.
        const std::string png = gif::encodeIconPng(sheet.icon(number));
        const fs::path& target = targets[std::size_t(number - 1)];
        cli::saveFile(target.string(), err, [&] {
            return runtime::writeFileAtomically(
                target.string(), [&png](std::ostream& out) { out.write(png.data(), std::streamsize(png.size())); });
        });
    }
    return cli::kExitOk;
}

int importIcons(const std::string& sheetPath, const std::string& dir, const std::string& outPath, bool nearest,
                bool ignoreOthers, std::ostream& out, std::ostream& err)
{
    // Keyed by unit number, so the icons are decoded in ascending unit order.
    std::map<int, fs::path> found;
    std::vector<fs::path> others; // files whose names are no icon's
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error)
        throw runtime::EInOutError("Cannot read the folder " + dir + ": " + error.message());
    for (const fs::directory_entry& entry : entries) {
        // Folders and other entries that are not regular files are skipped without a message, and
        // so is an entry whose type check fails.
        if (!entry.is_regular_file(error))
            continue;
        const std::optional<int> number = iconNumberOf(entry.path().filename().string());
        if (!number) {
            others.push_back(entry.path());
            continue;
        }
        // Two names for one unit, such as "unit-05.png" and "05-Slingers.png", are an error
        // instead of one silently winning.
        auto [it, fresh] = found.emplace(*number, entry.path());
        if (!fresh)
            throw runtime::Exception("Two icons for unit " + std::to_string(*number) + ": " + it->second.string() + " and "
                                 + entry.path().string());
    }
    // A misnamed icon ("unit-5.png", "Slingers.png") would otherwise be left
    // out without a word while the others go in.
    std::sort(others.begin(), others.end());
    for (const fs::path& other : others)
        cli::printError(err, std::string(ignoreOthers ? "warning: " : "") + other.string()
                                 + ": not used: icons are named unit-01.png to unit-54.png, or 01-NAME.png to 54-NAME.png");
    // Without --ignore-others the command stops before any icon is read or the output written.
    if (!others.empty() && !ignoreOthers) {
        cli::printError(err, "nothing written; --ignore-others imports the icons without these files");
        return cli::kExitFailure;
    }
    if (found.empty())
        throw runtime::Exception("No icons in " + dir + " (unit-01.png to unit-54.png, or 01-NAME.png to 54-NAME.png)");

    std::vector<std::pair<int, gif::IconPixels>> icons;
    for (const auto& [number, path] : found) {
        try {
            // Every PNG is decoded before the sheet is loaded, so one bad file stops the import
            // before anything is written, and its error is prefixed with its path.
            icons.emplace_back(number, gif::decodeIconPng(runtime::readWholeFile(path.string())));
        } catch (const runtime::Exception& e) {
            throw runtime::Exception(path.string() + ": " + e.what());
        }
    }
    gif::TGifFile file;
    cli::loadPicture(file, sheetPath);
    gif::IconSheet sheet = runtime::namingFile(sheetPath, [&] { return gif::IconSheet(file); });
    try {
        // Colours that fit no table entry end with a hint about --nearest and exit status 1,
        // before the output is saved.
        sheet.put(icons, nearest);
    } catch (const gif::EColoursDoNotFit& e) {
        cli::printError(err, std::string(e.what()) + "; --nearest draws them in the nearest colours of the table");
        return cli::kExitFailure;
    }
    if (outPath == "-")
        runtime::namingFile(cli::inputName(outPath), [&] { file.SaveToStream(out); });
    else
        cli::saveFile(outPath, err, [&] { return file.SaveToFile(outPath); });
    return cli::kExitOk;
}

} // namespace

int cli::runIconsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "export") {
        // --rules takes a file name as its value, while --force is a flag.
        const Arguments a = commandArguments(args, {{"--rules", true}, {"--force"}}, 2, 2,
                                             "icons export takes SHEET.GIF and DIR, --rules FILE and --force");
        return runReportingFailures(err, [&] {
            return exportIcons(a.operands[0], a.operands[1], a.value("--rules"), a.has("--force"), err);
        });
    }
    if (command == "import") {
        const Arguments a = commandArguments(args, {{"--nearest"}, {"--ignore-others"}}, 3, 3,
                                             "icons import takes SHEET.GIF, DIR and OUT.GIF, --nearest and --ignore-others");
        return runReportingFailures(err, [&] {
            return importIcons(a.operands[0], a.operands[1], a.operands[2], a.has("--nearest"), a.has("--ignore-others"),
                               out, err);
        });
    }
    throw UsageError(command.empty() ? "icons needs a command: export or import"
                                     : "unknown icons command '" + command + "'");
}

#else

// The Windows build has no PNG library: the command says so.
int cli::runIconsCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err)
{
    // Without TRE_ICON_PNG every icons command fails with exit status 1 whatever its arguments,
    // and gives no usage error.
    printError(err, "this tarvenor-tool was built without PNG support and cannot read or write icons");
    return kExitFailure;
}

#endif
