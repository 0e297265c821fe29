// tarvenor-tool gif info|pixels|resave: the codec from the command line.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"

#include "gif/extension_summary.h"
#include "gif/gif_file.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <ostream>

namespace {

// Gives each extension kind the name that `gif info` prints; a kind outside the four cases falls
// through to "unknown".
const char* extensionName(gif::ExtensionType kind)
{
    switch (kind) {
    case gif::ekGraphicControl: return "graphicControl";
    case gif::ekPlainText: return "plainText";
    case gif::ekApplication: return "application";
    case gif::ekComment: return "comment";
    }
    return "unknown";
}

// "#rrggbb" for each entry of the table, so that `gif pixels` indices can be
// turned into colours.
nlohmann::ordered_json colorsOf(const gif::TColorTable& table)
{
    static constexpr char kHex[] = "0123456789abcdef";
    nlohmann::ordered_json colors = nlohmann::ordered_json::array();
    for (std::int32_t i = 0; i < table.Count; ++i) {
        std::string text = "#";
        // Each channel is split into its high and low four bits: red 200 is 0xc8, written "c8", so
        // (200, 16, 0) becomes "#c81000".
        for (std::uint8_t channel : {table.Entries[i].Red, table.Entries[i].Green, table.Entries[i].Blue}) {
            text += kHex[channel >> 4];
            text += kHex[channel & 15];
        }
        colors.push_back(std::move(text));
    }
    return colors;
}

nlohmann::ordered_json extensionNames(const std::vector<gif::TExtension>& extensions)
{
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const auto& extension : extensions)
        names.push_back(extensionName(extension.ExtensionKind));
    return names;
}

// Builds the `gif info` JSON in a fixed key order, as ordered_json keeps insertion order; values
// that are absent, such as a global table, a loop count or a graphic control, are written as null
// instead of being left out.
nlohmann::ordered_json describe(const gif::TGifFile& file)
{
    nlohmann::ordered_json json;
    json["version"] = file.Version;
    json["screenWidth"] = file.ScreenWidth;
    json["screenHeight"] = file.ScreenHeight;
    json["hasGlobalColorTable"] = file.HasGlobalColorTable;
    // The count is written even when there is no global table, while the table itself is then
    // null.
    json["globalColorCount"] = file.GlobalColorTable.Count;
    json["globalColorTable"] = file.HasGlobalColorTable ? colorsOf(file.GlobalColorTable) : nlohmann::ordered_json();
    json["backgroundIndex"] = file.BackgroundIndex;
    json["aspectRatio"] = file.AspectRatio;
    const std::optional<int> loops = gif::LoopCountOf(file);
    json["loopCount"] = loops ? nlohmann::ordered_json(*loops) : nlohmann::ordered_json();
    json["comments"] = gif::CommentsOf(file);
    json["images"] = nlohmann::ordered_json::array();
    for (const auto& image : file.Images) {
        nlohmann::ordered_json item;
        item["left"] = image->Left;
        item["top"] = image->Top;
        item["width"] = image->Width;
        item["height"] = image->Height;
        item["interlaced"] = image->Interlaced;
        item["hasLocalColorTable"] = image->HasLocalColorTable;
        // Without a local table the count comes from Bits: with Bits 3 it reports 1 << 3 = 8.
        item["localColorCount"] = image->LocalColorTable ? image->LocalColorTable->Count : 1 << image->Bits;
        item["codeSize"] = image->CodeSize;
        // An image without a table of its own is shown with the global one.
        item["localColorTable"] = image->HasLocalColorTable && image->LocalColorTable
                                      ? colorsOf(*image->LocalColorTable)
                                      : nlohmann::ordered_json();
        // When the image has no graphic control, transparentIndex, delay and disposal are all
        // null; transparentIndex is also null when the control has no index.
        const std::optional<gif::GraphicControl> control = gif::GraphicControlOf(*image);
        const nlohmann::ordered_json none;
        item["transparentIndex"] = control && control->TransparentIndex ? nlohmann::ordered_json(*control->TransparentIndex) : none;
        item["delay"] = control ? nlohmann::ordered_json(control->Delay) : none;
        item["disposal"] = control ? nlohmann::ordered_json(control->Disposal) : none;
        item["extensions"] = extensionNames(image->Extensions);
        json["images"].push_back(std::move(item));
    }
    json["trailingExtensions"] = extensionNames(file.TrailingExtensions);
    return json;
}

// A 1-based image number: digits only, at least 1.
bool parseImageNumber(const std::string& text, long& number)
{
    // Nine digits at most keeps the value below 10^9, so strtol cannot overflow a long; "0" passes
    // the digit check but fails number >= 1, while "+1" and " 1" fail the digit check.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::strtol(text.c_str(), nullptr, 10);
    return number >= 1;
}

} // namespace

// Failures name the input as inputName gives it; "-" is read whole from standard input with no
// size limit and decoded from memory, and a path is loaded directly.
void cli::loadPicture(gif::TGifFile& file, const std::string& path)
{
    runtime::namingFile(inputName(path), [&] {
        if (path == "-")
            file.LoadFromMemory(readInput(path, runtime::kNoSizeLimit));
        else
            file.LoadFromFile(path);
    });
}

int cli::runGifCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
#ifdef __GLIBC__
    // A picture passes through several buffers of its size. Kept on the heap
    // instead of fresh mappings, a freed buffer's pages serve the next one
    // without faulting in new zeroed pages; the process ends soon anyway.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
    // args[0] picks the sub-command; commandArguments skips it when parsing the rest.
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "info") {
        const Arguments a = commandArguments(args, {}, 1, 1, "gif info takes one FILE");
        // runReportingFailures turns a thrown failure into a message on err and the returned
        // status.
        return runReportingFailures(err, [&] {
            gif::TGifFile file;
            loadPicture(file, a.operands[0]);
            // Comments are bytes in no particular encoding: what is not UTF-8 shows as U+FFFD.
            out << describe(file).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
            return kExitOk;
        });
    }
    if (command == "pixels") {
        const Arguments a = commandArguments(args, {}, 1, 2, "gif pixels takes FILE and an optional image number");
        // With no second operand the first image is shown.
        long number = 1;
        // A bad image number is a UsageError thrown before the picture is loaded and outside
        // runReportingFailures, so it reaches the caller.
        if (a.operands.size() == 2 && !parseImageNumber(a.operands[1], number))
            throw UsageError("the image number must be a whole number from 1: '" + a.operands[1] + "'");
        return runReportingFailures(err, [&] {
            gif::TGifFile file;
            loadPicture(file, a.operands[0]);
            // number is already at least 1, so only the upper bound is left to check: image 3 of a
            // two-image picture gives "there is no image 3: the picture has 2 images".
            if (const std::size_t count = file.Images.size(); static_cast<std::size_t>(number) > count)
                throw runtime::EFileError(inputName(a.operands[0]), "there is no image " + std::to_string(number)
                                                                     + ": the picture has " + std::to_string(count)
                                                                     + (count == 1 ? " image" : " images"));
            // The 1-based number becomes a 0-based index.
            const gif::TBigByteArray& cells = file.Images[static_cast<std::size_t>(number - 1)]->Pixels.Cells();
            // Writes Count() bytes from Memory() unformatted, with no header or separator.
            out.write(reinterpret_cast<const char*>(cells.Memory()), static_cast<std::streamsize>(cells.Count()));
            return kExitOk;
        });
    }
    if (command == "resave") {
        const Arguments a = commandArguments(args, {}, 2, 2, "gif resave takes IN and OUT");
        const std::string& source = a.operands[0];
        const std::string& target = a.operands[1];
        return runReportingFailures(err, [&] {
            gif::TGifFile file;
            loadPicture(file, source);
            // Standard output gets the encoded picture directly; a file target goes through
            // saveFile.
            if (target == "-")
                runtime::namingFile(inputName(target), [&] { file.SaveToStream(out); });
            else
                saveFile(target, err, [&] { return file.SaveToFile(target); });
            // The format we write has no extensions; say what that cost.
            for (const std::string& dropped : gif::DroppedExtensions(file))
                printError(err, "warning: " + dropped);
            return kExitOk;
        });
    }
    // An empty argument list and an unknown command get different messages.
    throw UsageError(command.empty() ? "gif needs a command: info, pixels or resave"
                                     : "unknown gif command '" + command + "'");
}
