/*
 * Hands the arguments after the program name to RunDataTool and returns its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/data_tool/data_tool.h"

int main(int argc, char** argv)
{
    return datatool::RunDataTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
