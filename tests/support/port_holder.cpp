// Holds a serial device as another program would: opened, locked and made
// exclusive. Prints "held" once it has it and lets go when its standard
// input closes. The port diagnosis tests name it as the holder.
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return 1;
    (void)ioctl(fd, TIOCEXCL);
    std::puts("held");
    std::fflush(stdout);
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {}
    close(fd);
    return 0;
}
