#pragma once

#include <cstdint>
#include <vector>

namespace setup
{

// How the settings find a listed adapter or driver again: the index of the
// first entry `sameIdentity` accepts; else, when `sameName` accepts exactly
// one entry, its index; else -1.
template <typename Entry, typename IdentityTest, typename NameTest>
int32_t FindEntry(const std::vector<Entry>& entries, IdentityTest sameIdentity, NameTest sameName)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (sameIdentity(*entries[i]))
            return static_cast<int32_t>(i);
    }
    int32_t found = -1;
    int count = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (sameName(*entries[i]))
        {
            found = static_cast<int32_t>(i);
            ++count;
        }
    }
    return count == 1 ? found : -1;
}

} // namespace setup
