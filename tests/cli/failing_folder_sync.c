/* Preloaded into tarvenor-tool (LD_PRELOAD) by the tool's tests: the sync of
 * a folder fails with EIO, as on a file system that cannot make a folder's
 * entries last; files still sync as the system has it. */
#define _GNU_SOURCE
#include <errno.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

int fsync(int fd)
{
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return (int)syscall(SYS_fsync, fd);
}
