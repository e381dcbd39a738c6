#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"

namespace toolsupport
{

// The main of a tool run as `<name> <arguments>` with `fewest` to `most`
// arguments: `body` gets them and gives the exit code; any other command
// line ends with the usage line and 2, a game error with its message and 1.
inline int RunOnArguments(int argc, char** argv, const char* name, const char* usage, int fewest, int most,
                          const std::function<int(const std::vector<std::u16string>&)>& body)
{
    if (argc - 1 < fewest || argc - 1 > most)
    {
        std::fprintf(stderr, "usage: %s %s\n", name, usage);
        return 2;
    }
    try
    {
        std::vector<std::u16string> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(Utf8ToWide(argv[i]));
        return body(arguments);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "%s: %s\n", name, WideToUtf8(error.GetMessage()).c_str());
        return 1;
    }
}

// The same for a tool run as `<name> <argument>`.
inline int RunOnArgument(int argc, char** argv, const char* name, const char* argument,
                         const std::function<int(const std::u16string&)>& body)
{
    return RunOnArguments(argc, argv, name, argument, 1, 1,
                          [&body](const std::vector<std::u16string>& arguments) { return body(arguments[0]); });
}

} // namespace toolsupport
