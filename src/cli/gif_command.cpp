// tarvenor-tool gif info|pixels|resave: the codec from the command line.
#include "command_line.h"
#include "commands.h"
#include "reporting.h"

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

nlohmann::ordered_json describe(const gif::TGifFile& file)
{
    nlohmann::ordered_json json;
    json["version"] = file.Version;
    json["screenWidth"] = file.ScreenWidth;
    json["screenHeight"] = file.ScreenHeight;
    json["hasGlobalColorTable"] = file.HasGlobalColorTable;
    json["globalColorCount"] = file.GlobalColorTable.Count;
    json["backgroundIndex"] = file.BackgroundIndex;
    json["aspectRatio"] = file.AspectRatio;
    json["images"] = nlohmann::ordered_json::array();
    for (const auto& image : file.Images) {
        nlohmann::ordered_json item;
        item["left"] = image->Left;
        item["top"] = image->Top;
        item["width"] = image->Width;
        item["height"] = image->Height;
        item["interlaced"] = image->Interlaced;
        item["hasLocalColorTable"] = image->HasLocalColorTable;
        item["localColorCount"] = image->LocalColorTable ? image->LocalColorTable->Count : 1 << image->Bits;
        item["codeSize"] = image->CodeSize;
        item["extensions"] = nlohmann::ordered_json::array();
        for (const auto& extension : image->Extensions)
            item["extensions"].push_back(extensionName(extension.ExtensionKind));
        json["images"].push_back(std::move(item));
    }
    return json;
}

// A 1-based image number: digits only, at least 1.
bool parseImageNumber(const std::string& text, long& number)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::strtol(text.c_str(), nullptr, 10);
    return number >= 1;
}

} // namespace

void cli::loadPicture(gif::TGifFile& file, const std::string& path)
{
    if (path == "-")
        file.LoadFromMemory(readInput(path, runtime::kNoSizeLimit));
    else
        file.LoadFromFile(path);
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
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "info") {
        const Arguments a = commandArguments(args, {}, 1, 1, "gif info takes one FILE");
        return runReportingFailures(err, [&] {
            gif::TGifFile file;
            loadPicture(file, a.operands[0]);
            out << describe(file).dump(2) << "\n";
            return kExitOk;
        });
    }
    if (command == "pixels") {
        const Arguments a = commandArguments(args, {}, 1, 2, "gif pixels takes FILE and an optional image number");
        long number = 1;
        if (a.operands.size() == 2 && !parseImageNumber(a.operands[1], number))
            throw UsageError("the image number must be a whole number from 1: '" + a.operands[1] + "'");
        return runReportingFailures(err, [&] {
            gif::TGifFile file;
            loadPicture(file, a.operands[0]);
            if (static_cast<std::size_t>(number) > file.Images.size())
                throw runtime::EListError(number - 1);
            const gif::TBigByteArray& cells = file.Images[static_cast<std::size_t>(number - 1)]->Pixels.Cells();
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
            if (source != "-" && target != "-") {
                file.LoadAndSave(source, target);
                return kExitOk;
            }
            loadPicture(file, source);
            if (target == "-")
                file.SaveToStream(out);
            else
                file.SaveToFile(target);
            return kExitOk;
        });
    }
    throw UsageError(command.empty() ? "gif needs a command: info, pixels or resave"
                                     : "unknown gif command '" + command + "'");
}
