// Saving and reading through the shared file code, as the rules file and the
// picture use it: what each kind of target and source becomes, that a failure
// changes nothing and leaves no temporary file, and that permissions are those
// of an ordinary user (the cases that need one run as user 65534).
#include "gif/gif_file.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/file_backups.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

constexpr uid_t kUser = 65534; // an ordinary user: "nobody"
constexpr uid_t kOtherUser = 1234;
constexpr gid_t kOtherGroup = 2345;
// Thirteen bytes: eleven characters plus CR LF. The size limits in ReadSources depend on this, so
// a limit of kOld.size() - 1 is 12 and the message says "more than 12 bytes".
const std::string kOld = "old content\r\n";

// Open to the ordinary user too, who must reach the cases inside.
class TempFolder : public testsupport::TempFolder {
public:
    // The base folder may be made with a narrower mode. 0755 lets kUser reach and read the cases
    // without writing the folder itself, which is what the "folder the user may not write" cases
    // rely on.
    TempFolder() : testsupport::TempFolder("tre-files") { ::chmod(path().c_str(), 0755); }
};

// The user's state folder, where backups go that cannot lie beside their
// file: one for the test program, which the ordinary user may write as well.
class StateFolder : public ::testing::Environment {
public:
    // Runs once, before any test. Saves and backup lookups read XDG_STATE_HOME, so setting it here
    // sends every state backup into this temporary folder and not into the real user's.
    void SetUp() override
    {
        // Owning the folder lets a save run as kUser create the backups subfolder beneath it.
        folder_ = std::make_unique<testsupport::TempFolder>("tre-state");
        ::chown(folder_->path().c_str(), kUser, kUser);
        ::setenv("XDG_STATE_HOME", folder_->path().c_str(), 1);
    }
    // Removing the folder at the end also drops any backup that a failed case left.
    void TearDown() override { folder_.reset(); }
    // Rebuilt from the environment on each call, so it follows whatever XDG_STATE_HOME holds. The
    // two subfolder names must match the ones the save code uses, or the backup checks look in the
    // wrong place.
    static fs::path backups() { return fs::path(std::getenv("XDG_STATE_HOME")) / "tarvenor-rules-editor" / "backups"; }

private:
    std::unique_ptr<testsupport::TempFolder> folder_;
};
// Registration runs during static initialisation, before gtest runs any test, and gtest takes
// ownership of the environment. The returned pointer is not used.
const auto* const g_stateFolder = ::testing::AddGlobalTestEnvironment(new StateFolder);

// The files in the state folder's backups, which a finished save leaves empty.
std::vector<std::string> stateBackups()
{
    std::vector<std::string> found;
    // With the error_code overload, a backups folder that does not exist yet gives an empty list
    // instead of an exception. Most saves never create that folder.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(StateFolder::backups(), error))
        found.push_back(entry.path().filename().string());
    return found;
}

// Runs `body` in a child process, as the ordinary user when `asUser`, and
// returns what it returned, "error: MESSAGE" for an exception, or how the
// child ended otherwise. The child is stopped after 20 s, so that a read or
// save that waits for ever fails instead of hanging the test.
std::string inChild(bool asUser, const std::function<std::string()>& body)
{
    // After fork the child shares no memory with the parent, so its result string comes back
    // through this pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::alarm(20);
        std::string result;
        // setgroups drops the supplementary groups, which would otherwise keep their access.
        // setgid must come before setuid, because once the uid is no longer root the group can no
        // longer be changed. A failure is returned as text, so the case fails when its result is
        // compared.
        if (asUser && (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0)) {
            result = "cannot become user 65534";
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("error: ") + e.what();
            }
        }
        // _exit ends the child without running the static destructors and atexit handlers it
        // inherited from the test program. It also does not flush stdio buffers that were copied
        // from the parent.
        const ssize_t ignored = ::write(pipeEnds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // read returns 0 only when every write end is closed. The parent's own write end was closed
    // just above for this reason; otherwise this loop would never end.
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal, from the alarm or from killAtCall, wins over any text read so far. A
    // normal exit returns the text, which is empty if the child wrote nothing.
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return result;
}

// Everything under a folder, as far as a save could change it: each entry's
// kind, inode, owner, mode, link target and content.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    // Keys are paths relative to the folder, so two snapshots of the same folder compare entry by
    // entry through map equality. A new or a vanished entry also shows as a difference.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // lstat rather than stat, so a link is recorded as itself and a changed link target shows.
        // The result is not checked, so an entry that vanishes mid-walk gives zero fields.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        // The inode catches a file replaced by rename even when its content, owner and mode all
        // match.
        std::string state = std::to_string(st.st_ino) + " " + std::to_string(st.st_uid) + ":"
                            + std::to_string(st.st_gid) + " " + std::to_string(st.st_mode);
        if (S_ISLNK(st.st_mode))
            state += " -> " + fs::read_symlink(entry.path()).string();
        else if (S_ISREG(st.st_mode))
            state += " " + readFile(entry.path());
        entries[fs::relative(entry.path(), folder).string()] = state;
    }
    return entries;
}

// Leftover temporaries are found by their .tmp suffix.
// TemporaryFileIsNamedAfterItsTargetInTheTargetsFolder shows that the save's temporary names end
// that way.
std::vector<std::string> temporaryFilesIn(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmp")
            found.push_back(entry.path().string());
    return found;
}

struct stat statOf(const fs::path& path)
{
    // Zero-initialised, and the lstat result is not checked, so a missing path gives mode 0 and
    // inode 0. The "a new file" mode check depends on the file really existing.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

void makeSocket(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copying at most size - 1 bytes into the zero-initialised address keeps a terminating zero. A
    // longer path would be cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd); // the socket file stays
}

// The two kinds of file the program saves, each with the bytes it writes.
struct Saver {
    const char* name;
    std::function<void(const std::string&)> save;
    // Computed separately from the save, through rulesText or SaveToMemory, so the test compares
    // what reaches the disk against the in-memory rendering.
    std::string bytes;
};

std::vector<Saver> savers()
{
    // A shared_ptr, so the lambda's copies still reach the one loaded picture after savers()
    // returns.
    auto picture = std::make_shared<gif::TGifFile>();
    picture->LoadFromFile(TRE_PICTURE_SAMPLE);
    return {
        {"rules file", [](const std::string& path) { rules::saveRulesFile(path, rules::RulesDocument{}); },
         rules::rulesText(rules::RulesDocument{})},
        {"picture", [picture](const std::string& path) { picture->SaveToFile(path); }, picture->SaveToMemory()},
    };
}

} // namespace

// ---------------------------------------------------------------------------
// Save targets

TEST(SaveTargets, EachKindOfTargetIsSavedOrRefusedWithoutHarm)
{
    struct Case {
        const char* what;
        bool asUser;          // run the save as the ordinary user
        std::string message;  // the message of the refusal; "" when the save succeeds
        // Builds the case in `dir` and returns the path to save to, or "" to skip it.
        std::function<fs::path(const fs::path& dir)> prepare;
        // What a successful save must have left (the content of the saved path is checked for all).
        std::function<void(const fs::path& dir)> check;
    };
    // The check for refusals. Only the success branch calls check, so a refused case never uses
    // it.
    const auto none = [](const fs::path&) {};
    const Case cases[] = {
        {"a new file", false, "", [](const fs::path& d) { return d / "new.txt"; },
         [](const fs::path& d) {
             // The umask can only be read by setting it, so it is set to 0 and restored at once. A
             // new file must get 0666 minus the mask, for example 0644 under a mask of 022.
             const mode_t mask = ::umask(0);
             ::umask(mask);
             EXPECT_EQ(statOf(d / "new.txt").st_mode & 07777, 0666 & ~mask);
         }},
        {"a file of another user, saved by root: mode, owner and group kept", false, "",
         [](const fs::path& d) {
             // This save runs as root. Giving the file a foreign owner and mode shows that both
             // are carried onto the file left at the path, not left as root's defaults.
             writeFile(d / "f.txt", kOld);
             ::chmod((d / "f.txt").c_str(), 0640);
             ::chown((d / "f.txt").c_str(), kOtherUser, kOtherGroup);
             return d / "f.txt";
         },
         [](const fs::path& d) {
             const struct stat st = statOf(d / "f.txt");
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(st.st_uid, kOtherUser);
             EXPECT_EQ(st.st_gid, kOtherGroup);
         }},
        {"a symbolic link to a file in another folder", false, "",
         [](const fs::path& d) {
             fs::create_directory(d / "game");
             fs::create_directory(d / "mods");
             writeFile(d / "game" / "f.txt", kOld);
             fs::create_symlink(d / "game" / "f.txt", d / "mods" / "link");
             return d / "mods" / "link";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "mods" / "link"));
             EXPECT_EQ(fs::read_symlink(d / "mods" / "link"), d / "game" / "f.txt");
             EXPECT_EQ(fs::directory_iterator(d / "game")->path().filename(), "f.txt");
         }},
        {"a chain of relative links", false, "",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             writeFile(d / "sub" / "f.txt", kOld);
             // A relative link target resolves against the link's own folder. first leads from d
             // to sub/second, and second leads from d/sub to f.txt, which ends at d/sub/f.txt.
             fs::create_symlink("f.txt", d / "sub" / "second");
             fs::create_symlink("sub/second", d / "first");
             return d / "first";
         },
         [](const fs::path& d) {
             EXPECT_EQ(fs::read_symlink(d / "first"), "sub/second");
             EXPECT_EQ(fs::read_symlink(d / "sub" / "second"), "f.txt");
             // symlink_status checks f.txt as itself. The save must write the final target and
             // must not turn any link in the chain into a regular file.
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "sub" / "f.txt")));
         }},
        {"a link that points nowhere: the file is made where it points", false, "",
         [](const fs::path& d) {
             fs::create_directory(d / "made");
             // Resolved from d, the link points at d/made/f.txt, which does not exist yet. Only
             // the folder that will hold it is made.
             fs::create_symlink("made/f.txt", d / "link");
             return d / "link";
         },
         [](const fs::path& d) {
             EXPECT_EQ(fs::read_symlink(d / "link"), "made/f.txt");
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "made" / "f.txt")));
         }},
        {"a file with two hard links: both show the new content", false, "",
         [](const fs::path& d) {
             writeFile(d / "f.txt", kOld);
             fs::create_hard_link(d / "f.txt", d / "other.txt");
             return d / "f.txt";
         },
         [](const fs::path& d) {
             // Equal inodes show the file was written into. A rename over f.txt would have given
             // it a new inode and split the two names apart.
             EXPECT_EQ(statOf(d / "f.txt").st_ino, statOf(d / "other.txt").st_ino);
             EXPECT_TRUE(readFile(d / "other.txt") == readFile(d / "f.txt")) << "the other link shows the old content";
         }},
        {"a read-only file in a writable folder", true, "File access denied",
         [](const fs::path& d) {
             ::chown(d.c_str(), kUser, kUser);
             // The folder is handed to kUser, so the user could create a temporary beside the
             // file. The refusal must therefore come from the file's 0444 mode alone.
             writeFile(d / "f.txt", kOld);
             ::chown((d / "f.txt").c_str(), kUser, kUser);
             ::chmod((d / "f.txt").c_str(), 0444);
             return d / "f.txt";
         },
         none},
        {"a writable file in a folder the user may not write: written into", true, "",
         [](const fs::path& d) {
             // The folder stays root's with mode 0755, so kUser cannot create a temporary beside
             // the file. The save has to write into f.txt, which keeps its owner.
             writeFile(d / "f.txt", kOld);
             ::chown((d / "f.txt").c_str(), kUser, kUser);
             return d / "f.txt";
         },
         [](const fs::path& d) { EXPECT_EQ(statOf(d / "f.txt").st_uid, kUser); }},
        {"another user's writable file in a sticky folder: written into", true, "",
         [](const fs::path& d) {
             ::chmod(d.c_str(), 01777);
             // 01777 lets anyone create files in the folder. The sticky bit stops kUser renaming
             // over or removing another user's file, so the save has to write into it.
             writeFile(d / "f.txt", kOld);
             ::chown((d / "f.txt").c_str(), kOtherUser, kOtherGroup);
             ::chmod((d / "f.txt").c_str(), 0666);
             return d / "f.txt";
         },
         [](const fs::path& d) { EXPECT_EQ(statOf(d / "f.txt").st_uid, kOtherUser); }},
        {"a new file in a folder the user may not write", true, "File access denied",
         [](const fs::path& d) { return d / "f.txt"; }, none},
        {"a folder", false, "Not a regular file: a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "folder");
             return d / "folder";
         },
         none},
        {"a named pipe", false, "Not a regular file: a named pipe (FIFO)",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0666);
             return d / "pipe";
         },
         none},
        {"a device node", false, "Not a regular file: a device",
         [](const fs::path& d) {
             // The same device as /dev/null, made here so that a wrong save harms nothing else.
             if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return fs::path();
             // Reached only when mknod worked. Making a device needs privileges and a file system
             // that allows device nodes; otherwise the empty path returned above makes the loop
             // skip this case.
             return d / "null";
         },
         none},
        {"a link to /dev/null", true, "Not a regular file: a device",
         [](const fs::path& d) {
             // The absolute target reaches the real /dev/null. The /dev/null check after every
             // case shows that it is still the same character device.
             fs::create_symlink("/dev/null", d / "link");
             return d / "link";
         },
         [](const fs::path&) {}},
        {"a socket", false, "Not a regular file: a socket",
         [](const fs::path& d) {
             makeSocket(d / "socket");
             return d / "socket";
         },
         none},
    };

    // Every case runs for both savers, each in a fresh folder, so no case sees another's
    // leftovers.
    for (const Saver& saver : savers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(saver.name) + ": " + c.what);
            TempFolder folder;
            const fs::path dir = folder.path();
            const fs::path target = c.prepare(dir);
            if (target.empty()) {
                std::cout << "[ SKIPPED  ] " << saver.name << ": " << c.what << " (cannot be made here)\n";
                continue;
            }
            // Taken before the save so that a refused save can be compared against the exact prior
            // state.
            const auto before = snapshot(dir);
            // Checked after every case, not only the link to /dev/null, so any save that replaced
            // or removed it would show.
            const struct stat devNull = statOf("/dev/null");

            // Every case runs in a child, including the root ones. The child's alarm turns a save
            // that blocks, such as one opening a named pipe that has no reader, into a failure
            // instead of a hang.
            const std::string result = inChild(c.asUser, [&] {
                saver.save(target.string());
                return std::string("saved");
            });

            // Checked after refusals and successes alike.
            EXPECT_EQ(temporaryFilesIn(dir), std::vector<std::string>{});
            if (!c.message.empty()) {
                EXPECT_EQ(result, "error: " + c.message);
                // Equality covers the inode, owner, mode, link target and content of every entry,
                // and also the absence of any new entry.
                EXPECT_EQ(snapshot(dir), before) << "a refused save changed something";
            } else {
                // ASSERT returns from the whole test, so a failed save here also ends all
                // remaining cases and savers.
                ASSERT_EQ(result, "saved");
                // readFile follows links, so for the link cases this reads the final target.
                EXPECT_TRUE(readFile(target) == saver.bytes) << "the saved path does not hold the new content";
                c.check(dir);
                EXPECT_EQ(stateBackups(), std::vector<std::string>{}) << "a finished save leaves no backup";
                for (const auto& entry : fs::recursive_directory_iterator(dir))
                    EXPECT_NE(entry.path().string().back(), '~') << "a finished save leaves no backup";
            }
            const struct stat devNullAfter = statOf("/dev/null");
            EXPECT_TRUE(S_ISCHR(devNullAfter.st_mode) && devNullAfter.st_ino == devNull.st_ino);
        }
    }
}

TEST(SaveTargets, TemporaryFileIsNamedAfterItsTargetInTheTargetsFolder)
{
    TempFolder folder;
    const fs::path dir = folder.path();
    fs::create_directory(dir / "game");
    writeFile(dir / "game" / "units.gif", kOld);
    fs::create_symlink(dir / "game" / "units.gif", dir / "link.gif");

    std::vector<std::string> seenInGame;
    std::vector<std::string> seenBesideLink;
    // The producer runs while the temporary exists, so listing both folders from inside it sees
    // the save in progress.
    runtime::writeFileAtomically((dir / "link.gif").string(), [&](std::ostream& out) {
        out << "new";
        for (const auto& entry : fs::directory_iterator(dir / "game"))
            seenInGame.push_back(entry.path().filename().string());
        for (const auto& entry : fs::directory_iterator(dir))
            seenBesideLink.push_back(entry.path().filename().string());
    });
    ASSERT_EQ(seenInGame.size(), 2u);
    // game holds units.gif and the temporary. Whichever of the two names is not units.gif is the
    // temporary.
    const std::string temporary = seenInGame[0] == "units.gif" ? seenInGame[1] : seenInGame[0];
    // For example, ".units.gif.a1B2c3.tmp": a leading dot, the target's own name, six letters or
    // digits, then .tmp.
    EXPECT_TRUE(std::regex_match(temporary, std::regex(R"(\.units\.gif\.[A-Za-z0-9]{6}\.tmp)"))) << temporary;
    // The links folder holds only game and link.gif, so the temporary was made in the target's
    // folder, not beside the link.
    EXPECT_EQ(seenBesideLink.size(), 2u) << "nothing is made beside the link";
    EXPECT_EQ(readFile(dir / "game" / "units.gif"), "new");
}

TEST(SaveTargets, FailedProduceLeavesNothingBehind)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> prepare;
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}},
        {"a file that is replaced", [](const fs::path& d) { writeFile(d / "f.txt", kOld); }},
        {"a file with two hard links", [](const fs::path& d) {
             writeFile(d / "f.txt", kOld);
             fs::create_hard_link(d / "f.txt", d / "g.txt");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.prepare(folder.path());
        const auto before = snapshot(folder.path());
        // The producer writes part of the content and then throws. The exception must reach the
        // caller with its own type, and the snapshot must show the half-written temporary gone and
        // both hard-linked names untouched.
        EXPECT_THROW(runtime::writeFileAtomically((folder.path() / "f.txt").string(),
                                              [](std::ostream& out) {
                                                  out << "half of it";
                                                  throw runtime::EInvalidOperation("stopped");
                                              }),
                     runtime::EInvalidOperation);
        EXPECT_EQ(snapshot(folder.path()), before);
    }
}

// Takes an errno value for folder syncs to report. The test passes 0 to restore normal syncs.
extern "C" void failFolderSyncs(int errnoValue); // kill_at_call.c

// Once the new file holds the name, the save has succeeded: a folder that
// cannot be synced after the rename is no failure, but the outcome tells it,
// through the rules and picture saves too. A file system that cannot sync a
// folder at all (EINVAL) is no news.
TEST(SaveTargets, AFolderThatCannotBeSyncedAfterTheRenameIsToldNotThrown)
{
    gif::TGifFile picture;
    picture.LoadFromFile(TRE_PICTURE_SAMPLE);
    // The bytes a picture save must leave, computed once for every case.
    const std::string pictureBytes = picture.SaveToMemory();
    // Loaded once, outside the loops, so every case writes the same document.
    const rules::RulesDocument rulesDoc = rules::loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", {});
    struct Saver {
        const char* what;
        std::function<runtime::SaveOutcome(const std::string& path)> save;
        std::string bytes; // what the file holds after
    };
    const Saver savers[] = {
        {"the shared save",
         [](const std::string& path) {
             return runtime::writeFileAtomically(path, [](std::ostream& out) { out << "new"; });
         },
         "new"},
        {"the rules save", [&](const std::string& path) { return rules::saveRulesFile(path, rulesDoc); },
         rules::rulesText(rulesDoc)},
        {"the picture save", [&](const std::string& path) { return picture.SaveToFile(path); }, pictureBytes},
    };
    struct Case {
        const char* what;
        int syncError;
        bool replaces; // a file is there before
        bool synced;
    };
    const Case cases[] = {
        {"a new file, folder synced", 0, false, true},
        {"a new file, the folder sync fails", EIO, false, false},
        {"a replaced file, the folder sync fails", EIO, true, false},
        {"a file system that cannot sync folders", EINVAL, true, true},
    };
    for (const Saver& saver : savers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(saver.what) + ", " + c.what);
            TempFolder folder;
            const fs::path file = folder.path() / "f.txt";
            if (c.replaces)
                writeFile(file, kOld);
            // Set just before the save and cleared right after, so the checks below and the later
            // cases sync normally.
            failFolderSyncs(c.syncError);
            // If the save throws, the default outcome stays, ADD_FAILURE records the failure, and
            // the remaining checks still run.
            runtime::SaveOutcome outcome;
            try {
                outcome = saver.save(file.string());
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the save failed: " << e.what();
            }
            failFolderSyncs(0);
            EXPECT_EQ(outcome.folderSynced, c.synced);
            EXPECT_EQ(readFile(file), saver.bytes);
            EXPECT_EQ(temporaryFilesIn(folder.path()), std::vector<std::string>{});
        }
    }
}

// On a really full disk (a small file system of its own, mounted where only
// the test's process sees it): both kinds of file say "Disk full", and the
// old file stays, also when it is written into.
TEST(SaveTargets, FullDiskSaysDiskFullAndKeepsTheOldFile)
{
    // One folder is shared by all four runs. Each child mounts a fresh 64 KiB tmpfs over it in its
    // own mount namespace, which ends with the child, so the parent's folder is never filled.
    TempFolder folder;
    const fs::path dir = folder.path();
    for (const Saver& saver : savers()) {
        for (const bool hardLinked : {false, true}) {
            SCOPED_TRACE(std::string(saver.name) + (hardLinked ? ", hard-linked" : ""));
            const std::string result = inChild(false, [&]() -> std::string {
                // unshare gives the child its own copy of the mount table. Making "/" recursively
                // private keeps the tmpfs mount from spreading back to the parent's namespace.
                // Without the privileges for this the case is skipped.
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                    || ::mount("tre-full", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
                    return "skip";
                writeFile(dir / "f", kOld);
                if (hardLinked)
                    fs::create_hard_link(dir / "f", dir / "g");
                // Fill what is left of the file system.
                std::ofstream filler(dir / "filler", std::ios::binary);
                const std::string block(4096, 'x');
                // Writes 4 KiB blocks until a write or flush fails, so less than a block is left
                // free. With size=64k that is at most sixteen blocks, minus the space f uses.
                while (filler.write(block.data(), block.size()) && filler.flush()) {
                }
                std::string outcome;
                try {
                    saver.save((dir / "f").string());
                    outcome = "saved";
                } catch (const runtime::EInOutError& e) {
                    outcome = e.what();
                }
                // The expected result is exactly "Disk full", so any note appended here makes the
                // case fail and says why.
                if (readFile(dir / "f") != kOld)
                    outcome += ", old file changed";
                if (!temporaryFilesIn(dir).empty())
                    outcome += ", temporary file left";
                return outcome;
            });
            if (result == "skip") {
                // GTEST_SKIP ends the whole test, so the remaining savers and hard-link runs are
                // skipped too.
                GTEST_SKIP() << "a file system of our own cannot be mounted here";
            }
            EXPECT_EQ(result, "Disk full");
        }
    }
}

// tarvenor-tool calls removeTemporaryFileOnInterrupt(): an interrupt during
// the save ends the process as the signal asks and removes the temporary file.
TEST(SaveTargets, InterruptRemovesTheTemporaryFile)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder;
        const fs::path target = folder.path() / "units.gif";
        writeFile(target, kOld);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        // Forked directly rather than through inChild, because the parent must act while the child
        // is held inside the save.
        if (pid == 0) {
            ::alarm(20);
            // Installed before the save starts, so the temporary exists only while the handler is
            // in place.
            runtime::removeTemporaryFileOnInterrupt();
            runtime::writeFileAtomically(target.string(), [&](std::ostream& out) {
                // The 100000 bytes are flushed, so the temporary already holds data when the
                // parent is told the save is under way.
                out << std::string(100000, 'n') << std::flush;
                // One byte tells the parent that the temporary exists. pause then keeps the save
                // open until the signal arrives.
                const ssize_t ignored = ::write(ready[1], "x", 1);
                (void)ignored;
                for (;;)
                    ::pause();
            });
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        // Blocks until the child is inside the producer, so the count of temporary files below
        // sees the save in progress.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(temporaryFilesIn(folder.path()).size(), 1u) << "the save is under way";
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child must end by the signal itself, not by a normal exit, after the handler has
        // removed the temporary.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(temporaryFilesIn(folder.path()), std::vector<std::string>{});
        EXPECT_EQ(readFile(target), kOld);
    }
}

// ---------------------------------------------------------------------------
// Saves written into the file itself

extern "C" void killAtCall(long n); // kill_at_call.c

// A save written into the file (a file with a second hard link, or one in a
// folder the user may not write) is killed at every system call through which
// it changes the disk, one after the other, a write cut half-way: each time
// the old content is complete in the file or in a backup, and a reader that
// finds the file torn names that backup. The run that is not killed leaves
// the new content and no backup.
TEST(InPlaceSaves, ASaveKilledAtAnyPointLeavesTheOldContentInTheFileOrTheBackup)
{
    std::string oldContent;
    std::string newContent;
    // Twenty thousand lines each, so the content is large enough for kills to land partway through
    // writing it.
    for (int i = 0; i < 20000; ++i) {
        oldContent += "old line " + std::to_string(i) + "\r\n";
        newContent += "the new line " + std::to_string(i) + "\r\n";
    }
    struct Case {
        const char* what;
        bool asUser;
        std::function<fs::path(const fs::path& dir)> prepare; // returns the file to save
        std::function<fs::path(const fs::path& file)> backup; // where its backup goes
    };
    const Case cases[] = {
        {"a file with two hard links: the backup lies beside it", false,
         [&](const fs::path& d) {
             writeFile(d / "units.gif", oldContent);
             fs::create_hard_link(d / "units.gif", d / "other.gif");
             return d / "units.gif";
         },
         [](const fs::path& f) { return fs::path(f.string() + "~"); }},
        {"a file in a folder the user may not write: the backup is in the state folder", true,
         [&](const fs::path& d) {
             writeFile(d / "units.gif", oldContent);
             ::chown((d / "units.gif").c_str(), kUser, kUser);
             return d / "units.gif";
         },
         [](const fs::path& f) { return StateFolder::backups() / runtime::stateBackupName(f.string()); }},
    };
    for (const Case& c : cases) {
        // finished is set by the first run that is not killed. torn counts the runs that left the
        // file holding neither the old nor the new content.
        bool finished = false;
        int torn = 0;
        // Kills at call 1, 2, 3 and so on, each in a fresh folder, until one run completes. The
        // cap of 99 ends the loop if none does, which then fails the finished check.
        for (long call = 1; !finished && call < 100; ++call) {
            SCOPED_TRACE(std::string(c.what) + ", killed at call " + std::to_string(call));
            TempFolder folder;
            const fs::path file = c.prepare(folder.path());
            const std::string result = inChild(c.asUser, [&] {
                // Armed inside the child just before the save, so the count starts with the save's
                // own calls and the parent is never killed.
                killAtCall(call);
                runtime::writeFileAtomically(file.string(), [&](std::ostream& out) { out << newContent; });
                return std::string("saved");
            });
            const std::string inFile = readFile(file);
            const fs::path backup = c.backup(file);
            const bool haveBackup = fs::exists(backup);
            if (result == "saved") {
                finished = true;
                EXPECT_TRUE(inFile == newContent);
                EXPECT_FALSE(haveBackup) << "the backup stays after the save finished";
            } else {
                // Any other result, such as an exception, ends the test at once.
                ASSERT_EQ(result, "killed by signal 9");
                // Once the new content is complete, the save has done its work.
                if (inFile != oldContent && inFile != newContent) {
                    // A torn file is only acceptable when a backup exists and holds the complete
                    // old content.
                    EXPECT_TRUE(haveBackup && readFile(backup) == oldContent) << "the old content is lost";
                    // What a reader of the torn file is told.
                    EXPECT_EQ(runtime::leftBehindBackup(file.string()), backup.string());
                    ++torn;
                }
            }
            // A backup beside the file goes with its TempFolder, but one in the state folder would
            // remain and be seen by the next run.
            fs::remove(backup); // the state folder outlives the case
        }
        EXPECT_TRUE(finished) << c.what << ": the save never finished";
        // A count of zero means no kill landed while the file was torn, so the backup path was
        // never exercised.
        EXPECT_GT(torn, 0) << c.what << ": no kill left the file torn, so nothing was tried";
    }
}

TEST(InPlaceSaves, BackupsInTheStateFolderAreNamedAfterTheFullPath)
{
    // Every "/" becomes %2F and "%" itself becomes %25, so the escaping can be reversed. The name
    // ends in "~".
    EXPECT_EQ(runtime::stateBackupName("/home/ann/50%/units.gif"), "%2Fhome%2Fann%2F50%25%2Funits.gif~");
    // Names too long for a folder keep their end and a hash of the whole path.
    const std::string deep = "/" + std::string(300, 'a') + "/units.gif";
    // Each path is over 300 characters, so the escaped name would pass the 255-byte limit checked
    // below.
    const std::string deeper = "/" + std::string(300, 'b') + "/units.gif";
    EXPECT_LE(runtime::stateBackupName(deep).size(), 255u);
    EXPECT_TRUE(runtime::stateBackupName(deep).ends_with("%2Funits.gif~"));
    // The two paths differ only in the part that is cut off, so only the hash keeps their names
    // apart.
    EXPECT_NE(runtime::stateBackupName(deep), runtime::stateBackupName(deeper));
}

// A picture that does not read, with a different copy left by an interrupted
// save, names the copy; the copy is found also through a link to the file.
TEST(InPlaceSaves, AReaderNamesTheBackupThatAnInterruptedSaveLeft)
{
    const std::string picture = readFile(TRE_PICTURE_SAMPLE);
    // The first half of the sample picture serves as a torn file that does not load.
    const std::string torn = picture.substr(0, picture.size() / 2);
    struct Case {
        const char* what;
        std::string inFile;
        std::function<fs::path(const fs::path& dir)> prepare; // makes the backup, returns the path to read
        std::string message; // "DIR" stands for the folder; "" when the file's own failure stays
    };
    // Puts the complete picture beside the file as its "~" backup.
    const auto besideBackup = [&](const fs::path& d) {
        writeFile(d / "units.gif~", picture);
        return d / "units.gif";
    };
    const Case cases[] = {
        {"a torn file with a backup beside it", torn, besideBackup,
         "DIR/units.gif could not be read; a complete copy from before an interrupted save is in DIR/units.gif~"},
        {"a torn file with a backup in the state folder", torn,
         [&](const fs::path& d) {
             fs::create_directories(StateFolder::backups());
             // The backup name is built from the full path of d/units.gif. In the expected
             // message, %2FDIR stands for that folder escaped.
             writeFile(StateFolder::backups() / runtime::stateBackupName((d / "units.gif").string()), picture);
             return d / "units.gif";
         },
         "DIR/units.gif could not be read; a complete copy from before an interrupted save is in "
             + (StateFolder::backups() / "").string() + "%2FDIR%2Funits.gif~"},
        {"a link to a torn file", torn,
         [&](const fs::path& d) {
             besideBackup(d);
             // A relative link. The backup is found beside the file the link resolves to, while
             // the message names the path that was read.
             fs::create_symlink("units.gif", d / "link.gif");
             return d / "link.gif";
         },
         "DIR/link.gif could not be read; a complete copy from before an interrupted save is in DIR/units.gif~"},
        {"a backup that holds the same bytes", torn,
         [&](const fs::path& d) {
             // A backup with the same bytes as the torn file holds nothing newer, so the file's
             // own error is expected, recorded as "".
             writeFile(d / "units.gif~", torn);
             return d / "units.gif";
         },
         ""},
        {"a file that reads: its backup is not looked at", picture, besideBackup, "read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        writeFile(folder / "units.gif", c.inFile);
        const fs::path path = c.prepare(folder.path());
        std::string message = "read";
        // A load that throws nothing leaves "read". Any other runtime::Exception is the file's own
        // failure and is recorded as "".
        try {
            gif::TGifFile().LoadFromFile(path.string());
        } catch (const runtime::EInterruptedSave& e) {
            message = e.what();
            EXPECT_NE(e.reason(), "");
        } catch (const runtime::Exception&) {
            message = "";
        }
        std::string expected = c.message;
        const std::string dir = folder.path().string();
        std::string escapedDir;
        for (const char ch : dir)
            escapedDir += ch == '/' ? std::string("%2F") : std::string(1, ch);
        // %2FDIR is replaced first, with the folder path escaped, so /tmp/x becomes %2Ftmp%2Fx.
        // Doing the plain DIR first would leave an unescaped path after %2F.
        for (std::size_t at; (at = expected.find("%2FDIR")) != std::string::npos;)
            expected.replace(at, 6, escapedDir);
        for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;)
            expected.replace(at, 3, dir);
        EXPECT_EQ(message, expected);
        // Cleared after every case, so a state backup from one case is not found by the next.
        fs::remove_all(StateFolder::backups());
    }
}

TEST(InPlaceSaves, RestoringPutsTheBackupBackAndRemovesIt)
{
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "a file with two hard links" : "a plain file");
        TempFolder folder;
        writeFile(folder / "rules.txt", "torn");
        if (hardLinked)
            fs::create_hard_link(folder / "rules.txt", folder / "other.txt");
        writeFile(folder / "rules.txt~", kOld);
        // In the hard-linked case, other.txt must show kOld too, so the backup's content has to
        // reach the file's own inode, and the backup is then removed.
        runtime::restoreBackup((folder / "rules.txt").string(), (folder / "rules.txt~").string());
        EXPECT_EQ(readFile(folder / "rules.txt"), kOld);
        EXPECT_FALSE(fs::exists(folder / "rules.txt~"));
        if (hardLinked) {
            EXPECT_EQ(readFile(folder / "other.txt"), kOld);
        }
    }
}

// ---------------------------------------------------------------------------
// Read sources

TEST(ReadSources, RegularFilesAreReadEverythingElseIsRefusedAtOnce)
{
    // Both readers, into a string and into a block, which must agree, errors included.
    const auto readAll = [](std::uint64_t limit) {
        // Returns a reader bound to limit. It runs both readers on the same path and returns one
        // result only when they agree.
        return [limit](const std::string& path) {
            const auto outcome = [](const std::function<std::string()>& read) {
                try {
                    return read();
                } catch (const std::exception& e) {
                    return std::string("error: ") + e.what();
                }
            };
            const std::string intoString = outcome([&] { return runtime::readWholeFile(path, limit); });
            const std::string intoBlock =
                outcome([&] { return std::string(runtime::readWholeFileBlock(path, limit).view()); });
            return intoString == intoBlock ? intoString : "the readers disagree: " + intoString + " / " + intoBlock;
        };
    };
    // Goes through the rules loader, so its own size limit is tested rather than one passed in.
    const auto loadRules = [](const std::string& path) {
        rules::loadRulesFile(path, rules::RulesDocument{});
        return std::string("loaded");
    };
    struct Case {
        const char* what;
        bool asUser;
        std::string result; // the content read, or "error: MESSAGE"
        std::function<fs::path(const fs::path& dir)> prepare;
        std::function<std::string(const std::string& path)> read;
    };
    const Case cases[] = {
        {"a regular file", false, kOld, [](const fs::path& d) { writeFile(d / "f", kOld); return d / "f"; },
         readAll(runtime::kNoSizeLimit)},
        {"a link to a regular file", false, kOld,
         [](const fs::path& d) {
             writeFile(d / "f", kOld);
             fs::create_symlink("f", d / "link");
             return d / "link";
         },
         readAll(runtime::kNoSizeLimit)},
        {"a missing file", false, "error: File not found", [](const fs::path& d) { return d / "missing"; },
         readAll(runtime::kNoSizeLimit)},
        {"a folder", false, "error: Not a regular file: a folder", [](const fs::path& d) { return d; },
         readAll(runtime::kNoSizeLimit)},
        {"a named pipe without a writer", false, "error: Not a regular file: a named pipe (FIFO)",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0666);
             // A named pipe has no writer here, so opening it to read could wait for one. A reader
             // that checks the kind too late hangs until the child's alarm ends it.
             return d / "pipe";
         },
         readAll(runtime::kNoSizeLimit)},
        {"a link to a named pipe", false, "error: Not a regular file: a named pipe (FIFO)",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0666);
             fs::create_symlink("pipe", d / "link");
             return d / "link";
         },
         readAll(runtime::kNoSizeLimit)},
        {"an endless device", false, "error: Not a regular file: a device", [](const fs::path&) { return fs::path("/dev/zero"); },
         readAll(runtime::kNoSizeLimit)},
        {"a socket", false, "error: Not a regular file: a socket",
         [](const fs::path& d) {
             makeSocket(d / "socket");
             return d / "socket";
         },
         readAll(runtime::kNoSizeLimit)},
        {"a file the user may not read", true, "error: File access denied",
         [](const fs::path& d) {
             writeFile(d / "f", kOld);
             ::chmod((d / "f").c_str(), 0600);
             return d / "f";
         },
         readAll(runtime::kNoSizeLimit)},
        {"a file of exactly the limit", false, kOld, [](const fs::path& d) { writeFile(d / "f", kOld); return d / "f"; },
         readAll(kOld.size())},
        {"a file one byte over the limit", false, "error: File too large: more than 12 bytes",
         [](const fs::path& d) { writeFile(d / "f", kOld); return d / "f"; }, readAll(kOld.size() - 1)},
        {"a file that says it is empty but is not", false, "error: File too large: more than 64 bytes",
         [](const fs::path&) { return fs::path("/proc/self/status"); }, readAll(64)},
        {"a rules file over 256 MiB", false, "error: File too large: more than 256 MiB",
         [](const fs::path& d) {
             writeFile(d / "rules.txt", "@COSMIC\r\n");
             // 256 MiB is 268435456 bytes, and this file is one byte more. resize_file extends it
             // with a hole, so no disk space is used.
             fs::resize_file(d / "rules.txt", (std::uintmax_t(256) << 20) + 1); // sparse: no disk space used
             return d / "rules.txt";
         },
         loadRules},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path source = c.prepare(folder.path());
        // Each read runs in a child, so the kUser case works and a read that blocks is ended by
        // the alarm.
        EXPECT_EQ(inChild(c.asUser, [&] { return c.read(source.string()); }), c.result);
    }
}

TEST(ReadSources, AByteBlockKeepsItsBytesAsItGrowsAndShrinks)
{
    runtime::ByteBlock block;
    block.resize(3);
    std::memcpy(block.data(), "abc", 3);
    // Growing to 1 MiB must carry the first bytes over into the new allocation.
    block.resize(1 << 20); // a new, larger allocation
    EXPECT_EQ(block.view().substr(0, 3), "abc");
    // Shrinking keeps the leading bytes, and view() then covers exactly the new size.
    block.resize(2);
    EXPECT_EQ(block.view(), "ab");
}
