#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace datatool
{

// Runs one command of hvr4-data (the arguments after the program name) and
// returns the exit code: 0 done, 1 failed (the reason on `err`), 2 usage.
int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace datatool
