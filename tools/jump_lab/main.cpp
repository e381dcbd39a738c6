// The jump laboratory: whole jumps headless on a hill, run from the program
// folder. See tools/jump_lab/jump_lab.h and `jump_lab --help`.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/jump_lab/jump_lab.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return jumplab::Run(arguments, stdout, stderr);
}
