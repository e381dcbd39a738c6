#include "programs/app/startup.h"

// The game takes no command line; 0 after a normal end or when another copy
// runs, 255 (-1) after a reported error.
int main(int, char**)
{
    return RunGame();
}
