/*
 * Reads and writes the program's INI settings through SimpleIni: window positions, the last
 * folder, the recent rules and picture lists, and the frames of the tech tree, check report, find
 * and table windows. Reading starts from the defaults and fills in only what parses. Writing first
 * reloads the existing file so that unknown sections and keys survive, then saves the whole text
 * atomically. Malformed numbers fall back instead of failing.
 */
#include "settings.h"

#include "runtime/exceptions.h"
#include "runtime/file_io.h"

// The file is taken byte for byte: no character set conversion.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace mainwindow {

namespace {

// Sections are numbered from 1, so window 3 lives in "Window 3".
std::string windowSection(int number)
{
    return "Window " + std::to_string(number);
}

constexpr const char* kRecentSection = "Recent";

// Keys count from 1 while indices count from 0, so index 0 of Rules becomes "Rules1".
std::string recentKey(const char* kind, size_t index)
{
    return kind + std::to_string(index + 1);
}

std::vector<std::string> readRecent(const CSimpleIniA& ini, const char* kind)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < kRecentCount; ++i) {
        const std::string value = ini.GetValue(kRecentSection, recentKey(kind, i).c_str(), "");
        // Empty slots and repeats are dropped, so Rules1=a, Rules2=a, Rules3=b reads as [a, b]; no
        // more than kRecentCount keys are looked at.
        if (!value.empty() && std::find(files.begin(), files.end(), value) == files.end())
            files.push_back(value);
    }
    return files;
}

void writeRecent(CSimpleIniA& ini, const char* kind, const std::vector<std::string>& files)
{
    // Slots past the end of the list are deleted, so a shorter list leaves no stale entries from
    // an earlier, longer one.
    for (size_t i = 0; i < kRecentCount; ++i) {
        const std::string key = recentKey(kind, i);
        if (i < files.size())
            ini.SetValue(kRecentSection, key.c_str(), files[i].c_str());
        else
            ini.Delete(kRecentSection, key.c_str());
    }
}

constexpr const char* kTechTreeSection = "Tech Tree";
constexpr const char* kCheckReportSection = "Check Report";
constexpr const char* kFindSection = "Find";
// A table window's section: its caption, which ends so.
constexpr std::string_view kTableSectionEnd = " Table";

// A window's frame as its section holds it; none unless all four keys are
// there and the size is one a window can have.
std::optional<WindowFrame> readFrame(const CSimpleIniA& ini, const char* section)
{
    // The minimum int marks a key that is missing or does not parse; a stored value of exactly
    // that number is therefore treated as missing too.
    constexpr int kMissing = std::numeric_limits<int>::min();
    const auto value = [&](const char* key) { return parsePosition(ini.GetValue(section, key, ""), kMissing); };
    WindowFrame frame{{value("Top"), value("Left")}, value("Width"), value("Height")};
    if (frame.place.top == kMissing || frame.place.left == kMissing || frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    return frame;
}

void writeFrame(CSimpleIniA& ini, const char* section, const WindowFrame& frame)
{
    ini.SetValue(section, "Top", std::to_string(frame.place.top).c_str());
    ini.SetValue(section, "Left", std::to_string(frame.place.left).c_str());
    ini.SetValue(section, "Width", std::to_string(frame.width).c_str());
    ini.SetValue(section, "Height", std::to_string(frame.height).c_str());
}

void configure(CSimpleIniA& ini)
{
    ini.SetUnicode(false);      // the file's bytes are taken as they stand
    ini.SetMultiKey(false);
    ini.SetSpaces(false);       // "Key=Value", as Windows writes it
}

// The folder that an installed copy's samples and other data lie in, below the
// installation prefix; the program itself lies in PREFIX/bin.
constexpr const char* kInstalledDataFolder = "share/tarvenor-rules-editor";

bool isInstalledProgramFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The folder counts as installed when it is named bin and PREFIX/share/tarvenor-rules-editor
    // exists beside it; an error during the check counts as no.
    return folder.filename() == "bin"
        && std::filesystem::is_directory(folder.parent_path() / kInstalledDataFolder, error);
}

// Loads the settings file into `ini`; false when there is none to read. The
// INI library stops at a NUL byte, so each one is read as a blank: a damaged
// line stays damaged, but every section and key after it is kept.
bool load(CSimpleIniA& ini, const std::string& path)
{
    std::string text;
    try {
        text = runtime::readWholeFile(path);
    } catch (const runtime::EInOutError&) {
        return false;
    }
    std::replace(text.begin(), text.end(), '\0', ' ');
    // A negative result from LoadData means it failed, and the caller then treats the file as
    // absent.
    return ini.LoadData(text.data(), text.size()) >= 0;
}

} // namespace

void addRecentFile(std::vector<std::string>& files, const std::string& path)
{
    // Removing the path before inserting it moves an existing entry to the top instead of
    // duplicating it: [a, b, c] plus b gives [b, a, c].
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > kRecentCount)
        files.resize(kRecentCount);
}

std::string settingsFileLocation(const std::string& program, const std::string& configFolder)
{
    const std::filesystem::path programPath(program);
    const std::filesystem::path folder = programPath.parent_path();
    const std::string name = programPath.stem().string() + ".INI";
    // The INI lies beside the program and is named after it (editor gives editor.INI) when that
    // folder is writable and is not an installed bin folder; otherwise it goes in configFolder.
    if (!isInstalledProgramFolder(folder) && ::access(folder.c_str(), W_OK) == 0)
        return (folder / name).string();
    return (std::filesystem::path(configFolder) / name).string();
}

// Accepts surrounding blanks, a sign and a 0x prefix. Anything else, an empty number or a
// magnitude above the largest int returns fallback. So "-0x1F" gives -31, while " 12a" gives
// fallback.
int parsePosition(const std::string& text, int fallback)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix needs at least one character after it: "0x" alone is read as decimal and fails on
    // the x.
    if (end - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= end)
        return fallback;
    long long value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return fallback;
        value = value * base + digit;
        // Checked after every digit, so the long long never overflows; this also rejects
        // -2147483648, whose magnitude is above the largest int.
        if (value > std::numeric_limits<int>::max())
            return fallback;
    }
    return static_cast<int>(negative ? -value : value);
}

SettingsValues readSettings(const std::string& path)
{
    SettingsValues values;
    CSimpleIniA ini;
    configure(ini);
    // Without a readable file, the defaults of SettingsValues come back unchanged.
    if (!load(ini, path))
        return values;
    values.lastDir = ini.GetValue("Program", "LastDir", "");
    for (int n = 1; n <= kWindowCount; ++n) {
        const std::string section = windowSection(n);
        WindowPlace& place = values.windows[static_cast<size_t>(n - 1)];
        place.top = parsePosition(ini.GetValue(section.c_str(), "Top", ""));
        place.left = parsePosition(ini.GetValue(section.c_str(), "Left", ""));
    }
    values.recent.rules = readRecent(ini, "Rules");
    values.recent.pictures = readRecent(ini, "Picture");
    values.techTree = readFrame(ini, kTechTreeSection);
    values.checkReport = readFrame(ini, kCheckReportSection);
    values.findWindow = readFrame(ini, kFindSection);
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const CSimpleIniA::Entry& section : sections) {
        const std::string name = section.pItem;
        // Any section whose name ends in " Table" is taken as a table window's; one whose frame is
        // incomplete or has no size is skipped.
        if (!name.ends_with(kTableSectionEnd))
            continue;
        if (const std::optional<WindowFrame> frame = readFrame(ini, section.pItem))
            values.tables[name] = *frame;
    }
    return values;
}

void writeSettings(const std::string& path, const SettingsValues& values)
{
    CSimpleIniA ini;
    configure(ini);
    load(ini, path); // keeps whatever else the file holds; a missing file is fine
    ini.SetValue("Program", "LastDir", values.lastDir.c_str());
    for (int n = 1; n <= kWindowCount; ++n) {
        const std::string section = windowSection(n);
        const WindowPlace& place = values.windows[static_cast<size_t>(n - 1)];
        ini.SetValue(section.c_str(), "Top", std::to_string(place.top).c_str());
        ini.SetValue(section.c_str(), "Left", std::to_string(place.left).c_str());
    }
    // The recent lists are rewritten only when one of them has entries, so an empty pair leaves
    // whatever the file already holds.
    if (!values.recent.rules.empty() || !values.recent.pictures.empty()) {
        writeRecent(ini, "Rules", values.recent.rules);
        writeRecent(ini, "Picture", values.recent.pictures);
    }
    if (values.techTree)
        writeFrame(ini, kTechTreeSection, *values.techTree);
    if (values.checkReport)
        writeFrame(ini, kCheckReportSection, *values.checkReport);
    if (values.findWindow)
        writeFrame(ini, kFindSection, *values.findWindow);
    // A table name not ending in " Table" is skipped, so it cannot overwrite another section such
    // as "Program".
    for (const auto& [name, frame] : values.tables) {
        if (name.ends_with(kTableSectionEnd))
            writeFrame(ini, name.c_str(), frame);
    }
    std::string text;
    // A failure to render the text and a failure of the atomic write both end in the same message.
    if (ini.Save(text) < 0)
        throw runtime::Exception("Unable to write to " + path);
    try {
        runtime::writeFileAtomically(path, [&](std::ostream& out) { out << text; });
    } catch (const runtime::EInOutError&) {
        throw runtime::Exception("Unable to write to " + path);
    }
}

} // namespace mainwindow
