#pragma once

#include <cstddef>
#include <string>

// The longest name of a person or a server that the lobby and a room take
// from the server, in UTF-16 units. Real names are far shorter; without a
// bound a hostile server could make each of thousands of entries hold a
// megabyte. Both leave a longer name out of their lists and say so in the
// chat: a name cut to the bound would name someone else.
constexpr size_t kMaxPeerNameLength = 64;

inline bool IsPeerNameTooLong(const std::u16string& name)
{
    return name.size() > kMaxPeerNameLength;
}
