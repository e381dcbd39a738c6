#pragma once

#include <string>

// A menu screen that can show a hill's information (the competition set-up
// screen): the custom hills screen opens it for an installed hill when the
// screen exists.
class CMHillInfoTarget
{
public:
    virtual ~CMHillInfoTarget() = default;
    // Loads the hill of that file name; errors are CMExceptions.
    virtual void LoadHillInfo(const std::u16string& fileName, bool custom) = 0;
};
