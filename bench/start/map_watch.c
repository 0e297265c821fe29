/* Times a program's start as its user sees it: from just before the program
 * is started to the moment the X server maps its first top-level window.
 * The program is any executable (the editor as shipped, or the bare window
 * it is compared with); nothing inside it is changed or told it is timed.
 *
 *   bench_map_watch PROGRAM [ARGUMENT...]
 *
 * Prints the milliseconds, then ends the program (SIGTERM, SIGKILL after two
 * seconds) and waits for it. Needs an X display without a window manager, so
 * that a map request is a map at once. */
#define _POSIX_C_SOURCE 200809L

#include <xcb/xcb.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void end_program(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    /* A display server that has just started may not take connections yet. */
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    for (int tries = 0; xcb_connection_has_error(connection) && tries < 100; ++tries) {
        xcb_disconnect(connection);
        usleep(20000);
        connection = xcb_connect(NULL, NULL);
    }
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    /* A round trip: the server has taken the mask before the program starts. */
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }

    xcb_generic_event_t* event;
    double mapped = -1;
    while (mapped < 0 && (event = xcb_wait_for_event(connection))) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t* map = (const xcb_map_notify_event_t*)event;
            if (map->event == root && !map->override_redirect)
                mapped = now_ms();
        }
        free(event);
    }
    end_program(pid);
    xcb_disconnect(connection);
    if (mapped < 0) {
        fprintf(stderr, "%s: %s mapped no window\n", argv[0], argv[1]);
        return 1;
    }
    printf("%.2f\n", mapped - start);
    return 0;
}
