// The few POSIX calls the core and command-line tests use, on Windows (the
// MinGW-w64 build run under wine). Included in front of every test source of
// that build only; the headers beside it stand in for sys/wait.h, spawn.h and
// sys/resource.h. Tests of what only POSIX has (permissions, resource limits,
// links) are left out of the Windows run by scripts/build-windows-cli.sh.
#pragma once

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

inline char* mkdtemp(char* pattern)
{
    if (_mktemp_s(pattern, strlen(pattern) + 1) != 0)
        return nullptr;
    return _mkdir(pattern) == 0 ? pattern : nullptr;
}

#define popen _popen
#define pclose _pclose
