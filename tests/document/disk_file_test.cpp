// The check of a document's file on disk, without windows: every way another
// program can leave the file, and what counts as a change.
#include "document/disk_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

using namespace document;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(DiskFile, TellsAChangedContentFromATouch)
{
    const std::string original = "@UNITS\r\nSappers,  1,0,1\r\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> otherProgram;
        DiskState expected;
    };
    const Case cases[] = {
        {"nothing happens", [](const fs::path&) {}, DiskState::Same},
        {"touched: a new time, the same bytes",
         [](const fs::path& p) { fs::last_write_time(p, fs::last_write_time(p) + std::chrono::hours(1)); },
         DiskState::Same},
        {"rewritten with the same bytes", [&](const fs::path& p) { write(p, original); }, DiskState::Same},
        {"one byte changed, same size, time set back",
         [&](const fs::path& p) {
             const auto time = fs::last_write_time(p);
             std::string changed = original;
             changed[10] = 'X';
             write(p, changed);
             fs::last_write_time(p, time);
         },
         DiskState::Changed},
        {"grown", [&](const fs::path& p) { write(p, original + "Sappers2\r\n"); }, DiskState::Changed},
        {"emptied", [](const fs::path& p) { write(p, ""); }, DiskState::Changed},
        {"replaced by rename, as editors save",
         [&](const fs::path& p) {
             write(p.string() + ".new", "@UNITS\r\nSappers2, 1,0,1\r\n");
             fs::rename(p.string() + ".new", p);
         },
         DiskState::Changed},
        {"removed", [](const fs::path& p) { fs::remove(p); }, DiskState::Missing},
        {"replaced by a folder",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         DiskState::Missing},
    };
    for (const Case& c : cases) {
        testsupport::TempFolder folder;
        const fs::path file = folder / "rules.txt";
        write(file, original);
        DiskFile disk;
        disk.remember(file.string());
        c.otherProgram(file);
        EXPECT_EQ(disk.check(), c.expected) << c.what;
        // Asking again gives the same answer: a check changes nothing it reports.
        EXPECT_EQ(disk.check(), c.expected) << c.what << ", asked again";
    }
}

TEST(DiskFile, AChangeSeenAndKeptIsNoLongerNewsUntilTheNextOne)
{
    testsupport::TempFolder folder;
    const fs::path file = folder / "units.gif";
    write(file, "GIF89a one");
    DiskFile disk;
    disk.remember(file.string());
    write(file, "GIF89a two, longer");
    ASSERT_EQ(disk.check(), DiskState::Changed);
    disk.acknowledge();
    EXPECT_EQ(disk.check(), DiskState::Same);
    write(file, "GIF89a three, long");
    EXPECT_EQ(disk.check(), DiskState::Changed) << "the same size as the kept one, other bytes";

    // Our own save remembers what it wrote: the file is what we know.
    write(file, "GIF89a ours");
    disk.remember(file.string());
    EXPECT_EQ(disk.check(), DiskState::Same);

    // A file removed and kept: nothing to report until it comes back.
    fs::remove(file);
    EXPECT_EQ(disk.check(), DiskState::Missing);
    disk.acknowledge();
    EXPECT_EQ(disk.check(), DiskState::Same);
    write(file, "GIF89a back");
    EXPECT_EQ(disk.check(), DiskState::Changed);
}

TEST(DiskFile, NoFileRememberedIsNeverChanged)
{
    DiskFile disk;
    EXPECT_EQ(disk.check(), DiskState::Same);
    testsupport::TempFolder folder;
    write(folder / "a.txt", "a");
    disk.remember((folder / "a.txt").string());
    disk.forget();
    write(folder / "a.txt", "changed");
    EXPECT_EQ(disk.check(), DiskState::Same);
}

TEST(DiskFile, TheHashIsTheSameInEveryRun)
{
    // Stamps may be kept beyond one run: the hash is a fixed function of the bytes.
    EXPECT_EQ(contentHash(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(contentHash("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_NE(contentHash("ab"), contentHash("ba"));
}
