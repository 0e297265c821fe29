// Windows has no resource limits: every call fails (see posix_shims.h).
#pragma once

#define RLIMIT_FSIZE 1
using rlim_t = unsigned long long;
struct rlimit {
    rlim_t rlim_cur;
    rlim_t rlim_max;
};
inline int getrlimit(int, rlimit*) { return -1; }
inline int setrlimit(int, const rlimit*) { return -1; }

// Nor the signal that a process over its file size limit gets.
#define SIGXFSZ 25
