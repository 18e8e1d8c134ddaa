// A program that parks its main thread in a known chain of calls until its standard input closes,
// so that a test can read its stack from outside.
#include <cerrno>
#include <unistd.h>

namespace
{

__attribute__((noinline)) void HelperParked()
{
    static const char ready[] = "ready\n";
    if (::write(STDOUT_FILENO, ready, sizeof ready - 1) != sizeof ready - 1)
        return;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR)
    {
    }
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void HelperMiddle()
{
    HelperParked();
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void HelperOuter()
{
    HelperMiddle();
    asm volatile("" ::: "memory");
}

} // namespace

int main()
{
    HelperOuter();
    return 0;
}
