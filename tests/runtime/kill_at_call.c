/* The system calls through which a save changes the disk, taken over in the
 * test program so that a test can end the process with SIGKILL at the n-th of
 * them, as a crash or a power cut would: a write is cut after half of its
 * bytes, any other call does not happen. Until killAtCall() is called they
 * only pass their arguments on. failFolderSyncs() makes the sync of a
 * folder fail, as some file systems have it, while files still sync. Written in C: the C++ headers declare some of
 * these with exception specifications a definition would have to repeat. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static long g_callsLeft = -1; /* -1: not armed */

void killAtCall(long n)
{
    g_callsLeft = n;
}

static int reached(void)
{
    return g_callsLeft > 0 && --g_callsLeft == 0;
}

static void killNow(void)
{
    syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
}

ssize_t write(int fd, const void* bytes, size_t count)
{
    if (reached()) {
        syscall(SYS_write, fd, bytes, count / 2);
        killNow();
    }
    return syscall(SYS_write, fd, bytes, count);
}

static int g_folderSyncError = 0; /* 0: folders sync as the system has it */

void failFolderSyncs(int errnoValue)
{
    g_folderSyncError = errnoValue;
}

int fsync(int fd)
{
    if (reached())
        killNow();
    struct stat st;
    if (g_folderSyncError != 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = g_folderSyncError;
        return -1;
    }
    return (int)syscall(SYS_fsync, fd);
}

int ftruncate(int fd, off_t length)
{
    if (reached())
        killNow();
    return (int)syscall(SYS_ftruncate, fd, length);
}

int unlink(const char* path)
{
    if (reached())
        killNow();
    return (int)syscall(SYS_unlinkat, AT_FDCWD, path, 0);
}

int rename(const char* from, const char* to)
{
    if (reached())
        killNow();
#ifdef SYS_renameat
    return (int)syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to);
#else
    return (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0);
#endif
}
