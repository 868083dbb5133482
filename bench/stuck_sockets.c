/* Helper of bench/debug_stuck_sockets.sh: makes N sockets "w-stuck-K" in FOLDER that listen
 * and never accept, the way a hung program's would, says "ready" on standard output, and keeps
 * them until standard input closes.
 *
 *   stuck_sockets FOLDER N
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: stuck_sockets FOLDER N\n");
        return 2;
    }
    const int n = atoi(argv[2]);
    for (int k = 0; k < n; ++k) {
        struct sockaddr_un address;
        memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s/w-stuck-%d", argv[1], k);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || bind(fd, (struct sockaddr*)&address, sizeof address) != 0 ||
            listen(fd, 64) != 0) {
            perror(address.sun_path);
            return 1;
        }
    }
    puts("ready");
    fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    for (int k = 0; k < n; ++k) {
        char path[sizeof(((struct sockaddr_un*)0)->sun_path)];
        snprintf(path, sizeof path, "%s/w-stuck-%d", argv[1], k);
        unlink(path);
    }
    return 0;
}
