#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"

namespace toolsupport
{

// The main of a tool run as `<name> <argument>`: `body` gets the argument
// and gives the exit code; any other command line ends with the usage line
// and 2, a game error with its message and 1.
inline int RunOnArgument(int argc, char** argv, const char* name, const char* argument,
                         const std::function<int(const std::u16string&)>& body)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s %s\n", name, argument);
        return 2;
    }
    try
    {
        return body(Utf8ToWide(argv[1]));
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "%s: %s\n", name, WideToUtf8(error.GetMessage()).c_str());
        return 1;
    }
}

} // namespace toolsupport
