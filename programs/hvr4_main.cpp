#include <cstdio>

int main()
{
    std::fputs("HVR4 cannot start yet: the program entry is not built.\n", stderr);
    return 1;
}
