// The settings file: the last folder of the open dialog, the positions of the
// ten windows, the recent files and the places and sizes of the Tech Tree,
// Check Rules and Find windows, kept between runs in a Windows-style INI file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mainwindow {

constexpr int kWindowCount = 10;
constexpr int kDefaultPosition = 50;

struct WindowPlace {
    int top = kDefaultPosition;
    int left = kDefaultPosition;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// How many files of each kind the open dialogs offer.
constexpr int kRecentCount = 5;

// The files last loaded or saved, the latest first (section "Recent", keys
// "Rules1" .. "Rules5" and "Picture1" .. "Picture5"). The section is written
// only once it holds a file, so the file of a run that used none stays as it was.
struct RecentFiles {
    std::vector<std::string> rules;
    std::vector<std::string> pictures;
    friend bool operator==(const RecentFiles&, const RecentFiles&) = default;
};

// Puts `path` first in `files`, without a second entry of it, and keeps the
// latest kRecentCount.
void addRecentFile(std::vector<std::string>& files, const std::string& path);

// The place and size of a window the user sizes himself.
struct WindowFrame {
    WindowPlace place;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

struct SettingsValues {
    std::string lastDir;                          // section "Program", key "LastDir"
    std::array<WindowPlace, kWindowCount> windows; // sections "Window 1" .. "Window 10"
    RecentFiles recent;                           // section "Recent"
    // The Tech Tree window (section "Tech Tree": Top, Left, Width, Height);
    // none until it was first opened, and then the section is written.
    std::optional<WindowFrame> techTree;
    // The "Check Rules" window (section "Check Report", the same keys), kept
    // the same way.
    std::optional<WindowFrame> checkReport;
    // The "Find" window (section "Find", the same keys), kept the same way.
    std::optional<WindowFrame> findWindow;
    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// Where the settings file lies for the program file PROGRAM (a full path):
// beside the program, with its name and ".INI", when the program runs from a
// folder of its own (a build, an unpacked copy); in CONFIG_FOLDER when the
// program is installed (its data folder PREFIX/share/tarvenor-rules-editor
// lies beside its PREFIX/bin) or its folder cannot be written. An installed
// copy must not write beside itself even when it could (root and /usr/bin).
std::string settingsFileLocation(const std::string& program, const std::string& configFolder);

// A position as the settings file may hold it: decimal, or hexadecimal after
// "0x" or "0X", with an optional sign. Anything else gives the default.
int parsePosition(const std::string& text, int fallback = kDefaultPosition);

// Reads the settings file; a missing file or key gives the defaults.
SettingsValues readSettings(const std::string& path);

// Writes the settings file, keeping any other sections and keys it holds.
// Throws runtime::Exception "Unable to write to %s" when the file cannot be written.
void writeSettings(const std::string& path, const SettingsValues& values);

} // namespace mainwindow
