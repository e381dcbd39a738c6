#pragma once

#include <cstdint>
#include <string>

// What the lobby asks about the logged-in player: the answers of the last
// successful login. The online game menu gives them.
class CMOnlineLoginInfo
{
public:
    virtual ~CMOnlineLoginInfo() = default;
    virtual const std::u16string& GetLoginName() const = 0;
    virtual const std::u16string& GetNation() const = 0;
    virtual uint32_t GetRating() const = 0;
};
