// Prints its real and effective user ids ("uid=<n> euid=<n>"): set-uid to
// another user, it shows whether starting it gained that user's rights.

#include <cstdio>

#include <unistd.h>

int main()
{
    std::printf("uid=%d euid=%d\n", int(::getuid()), int(::geteuid()));
    return 0;
}
