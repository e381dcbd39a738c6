/*
 * Keeps the children in two structures: m_byY, a map over all of them keyed by y and order, and
 * m_shown, a vector of the shown ones sorted by falling order. Binary search serves the vector,
 * range lookup the map. Callers must pass the y a child was filed under, because the map finds an
 * entry only by its full key.
 */
#include "engine/app/lazy_child_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The list order: larger orders first.
bool Before(const std::pair<uint64_t, CMUiElement*>& entry, uint64_t order)
{
    return entry.first > order;
}

} // namespace

CMLazyChildIndex::Key CMLazyChildIndex::MakeKey(float y, uint64_t order)
{
    // A NaN would break the map's order; no window holds such a child, so it
    // goes where only an unbounded band reaches it.
    return {std::isnan(y) ? std::numeric_limits<float>::infinity() : y, order};
}

void CMLazyChildIndex::Add(CMUiElement* child, uint64_t order, float y, bool shown)
{
    m_byY.emplace(MakeKey(y, order), child);
    if (shown)
        SetShown(child, order, true);
}

void CMLazyChildIndex::Remove(uint64_t order, float y)
{
    // An old y that differs from the filed one would miss the entry and leave its pointer in the
    // map.
    m_byY.erase(MakeKey(y, order));
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), order, Before);
    if (at != m_shown.end() && at->first == order)
        m_shown.erase(at);
}

void CMLazyChildIndex::Move(CMUiElement* child, uint64_t order, float oldY, float newY)
{
    const Key oldKey = MakeKey(oldY, order);
    const Key newKey = MakeKey(newY, order);
    if (oldKey == newKey)
        return;
    m_byY.erase(oldKey);
    m_byY.emplace(newKey, child);
}

void CMLazyChildIndex::SetShown(CMUiElement* child, uint64_t order, bool shown)
{
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), order, Before);
    const bool present = at != m_shown.end() && at->first == order;
    // Inserting at the found position keeps the order: 7 goes into 9, 5, 2 before the 5.
    if (shown && !present)
        m_shown.insert(at, Entry{order, child});
    else if (!shown && present)
        m_shown.erase(at);
}

void CMLazyChildIndex::Clear()
{
    m_shown.clear();
    m_byY.clear();
}

void CMLazyChildIndex::CollectShown(std::vector<uint64_t>& orders) const
{
    for (const Entry& entry : m_shown)
        orders.push_back(entry.first);
}

void CMLazyChildIndex::CollectBand(float top, float bottom, std::vector<uint64_t>& orders) const
{
    // Also refuses a NaN bound: no child is inside such a window.
    if (!(top <= bottom))
        return;
    // Orders 0 and the maximum make both bounds inclusive: for [10, 20], children at y 10 and 20
    // are taken and one at 20.5 is not. They come out by rising y, not in list order.
    const auto first = m_byY.lower_bound(Key{top, 0});
    const auto last = m_byY.upper_bound(Key{bottom, std::numeric_limits<uint64_t>::max()});
    for (auto it = first; it != last; ++it)
        orders.push_back(it->first.second);
}

CMUiElement* CMLazyChildIndex::FindShown(uint64_t order) const
{
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), order, Before);
    return at != m_shown.end() && at->first == order ? at->second : nullptr;
}
