// Windows: a child's status is its exit code (see posix_shims.h).
#pragma once

#include <process.h>

#define WIFEXITED(status) 1
#define WEXITSTATUS(status) (status)

inline int waitpid(intptr_t child, int* status, int)
{
    return _cwait(status, child, 0) == -1 ? -1 : 0;
}
