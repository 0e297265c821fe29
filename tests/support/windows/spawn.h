// Windows: posix_spawn with its standard streams sent to files, as the tests
// use it (see posix_shims.h). The files are opened in the parent and handed
// to the child as its descriptors 0, 1 and 2.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <string>
#include <vector>

struct posix_spawn_file_actions_t {
    struct Open {
        int fd;
        std::string file;
        int flags; // O_RDONLY, or O_WRONLY with O_CREAT and O_TRUNC
    };
    std::vector<Open> opens;
};
using posix_spawnattr_t = int;

inline int posix_spawn_file_actions_init(posix_spawn_file_actions_t* actions)
{
    actions->opens.clear();
    return 0;
}
inline int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t*) { return 0; }
inline int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* actions, int fd, const char* path, int flags,
                                            int)
{
    actions->opens.push_back({fd, path, flags});
    return 0;
}

template <typename Pid>
int posix_spawn(Pid* pid, const char* path, const posix_spawn_file_actions_t* actions, const posix_spawnattr_t*,
                char* const argv[], char* const*)
{
    std::vector<std::pair<int, int>> saved;
    for (const auto& [fd, file, flags] : actions->opens) {
        const int opened = (flags & O_WRONLY)
                               ? _open(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE)
                               : _open(file.c_str(), _O_RDONLY | _O_BINARY);
        saved.emplace_back(fd, _dup(fd));
        _dup2(opened, fd);
        _close(opened);
    }
    // Arguments with blanks must be quoted on Windows's command line.
    std::vector<std::string> quoted;
    for (char* const* a = argv; *a; ++a)
        quoted.push_back('"' + std::string(*a) + '"');
    std::vector<const char*> args;
    for (const std::string& q : quoted)
        args.push_back(q.c_str());
    args.push_back(nullptr);
    const intptr_t child = _spawnv(_P_NOWAIT, path, args.data());
    for (const auto& [fd, copy] : saved) {
        _dup2(copy, fd);
        _close(copy);
    }
    if (child == -1)
        return 1;
    *pid = static_cast<Pid>(child);
    return 0;
}
