#pragma once

#include <algorithm>
#include <vector>

// What the individual and the team runs share when they order their entries.
namespace entry_order
{

// Points closer than this count as equal.
inline constexpr float kTolerance = 0.1f;
// The start of a search for the lowest points: the largest float.
inline constexpr float kHighest = 3.4028235e38f;

// The comparisons are only roughly transitive (points within the tolerance
// are equal), which a merge sort survives where an introsort may run past
// the ends.
template <typename Result, typename Order> void SortEntries(std::vector<Result*>& entries, const Order& order)
{
    std::stable_sort(entries.begin(), entries.end(), order);
}

// The first round starts by descending start key, then entry number.
inline constexpr auto FirstRoundOrder = [](const auto* a, const auto* b)
{
    if (a->GetStartKey() != b->GetStartKey())
        return a->GetStartKey() > b->GetStartKey();
    return a->GetEntryNumber() > b->GetEntryNumber();
};

} // namespace entry_order
