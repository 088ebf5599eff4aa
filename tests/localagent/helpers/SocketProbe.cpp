// Connects to a unix socket, a path or "@name" for an abstract one, and
// writes a line to it: "connected" on success, the system's refusal on
// standard error otherwise. For the tests of what agents' commands may reach.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: socket_probe <path | @name> [line]\n");
        return 2;
    }
    const char *target = argv[1];
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool abstract = target[0] == '@';
    const size_t length = std::strlen(target);
    if (length >= sizeof address.sun_path) {
        std::fprintf(stderr, "name too long\n");
        return 2;
    }
    std::memcpy(address.sun_path, target, length);
    if (abstract)
        address.sun_path[0] = '\0';
    const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + length + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
        std::fprintf(stderr, "connect: %s\n", std::strerror(errno));
        return 1;
    }
    if (argc > 2) {
        const size_t lineLength = std::strlen(argv[2]);
        if (::write(fd, argv[2], lineLength) != ssize_t(lineLength) || ::write(fd, "\n", 1) != 1) {
            std::fprintf(stderr, "write: %s\n", std::strerror(errno));
            return 1;
        }
    }
    std::printf("connected\n");
    ::close(fd);
    return 0;
}
