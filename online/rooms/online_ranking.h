#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "core/text_conversion.h"

// Sorting and place-giving shared by the online competitions and cups.

// A stable merge sort that stays within the list whatever the comparison
// answers: the tolerant point comparisons are not transitive (a ~ b, b ~ c,
// a > c), which the standard sorts do not allow.
template <typename T, typename Before>
void SortOnlineEntries(std::vector<T>& items, Before before)
{
    std::vector<T> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2)
    {
        for (size_t low = 0; low < items.size(); low += 2 * width)
        {
            const size_t middle = std::min(low + width, items.size());
            const size_t high = std::min(low + 2 * width, items.size());
            size_t left = low, right = middle, out = low;
            while (left < middle && right < high)
                buffer[out++] = before(items[right], items[left]) ? items[right++] : items[left++];
            while (left < middle)
                buffer[out++] = items[left++];
            while (right < high)
                buffer[out++] = items[right++];
        }
        items.swap(buffer);
    }
}

// "a before b" for values ranked high first with the 0.1 tolerance: 1, 0 or -1.
inline int CompareOnlinePoints(float a, float b)
{
    return FloatCompare(a, b, 0.1f);
}

// Walks a sorted list giving places from 1: a value more than 0.05 below the
// last one that opened a place opens place i, others share. `value` reads an
// entry's value, `store` writes its place.
template <typename T, typename Value, typename Store>
void GiveOnlinePlaces(const std::vector<T>& sorted, Value value, Store store)
{
    float opened = FLT_MAX;
    uint32_t place = 1;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const float v = value(sorted[i]);
        if (i == 0 || CompareOnlinePoints(v, opened) < 0)
        {
            place = static_cast<uint32_t>(i + 1);
            opened = v;
        }
        store(sorted[i], place);
    }
}
