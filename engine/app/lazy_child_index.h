#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CMUiElement;

// What a parent of many rows keeps about its children so that a frame costs
// the same however many there are: the children that are shown, in list
// order, and every child by its y position, so that a scroll looks only at
// the children that are shown or lie in the band that can be shown.
//
// A child is named by its sibling order: a number that grows with every
// AddChild, so that the list (the latest added first) runs from the largest
// to the smallest. Only numbers cross a change of the tree: a hook that
// destroys a child while a pass runs leaves no dangling pointer behind.
class CMLazyChildIndex
{
public:
    // A child and its order.
    using Entry = std::pair<uint64_t, CMUiElement*>;

    void Add(CMUiElement* child, uint64_t order, float y, bool shown);
    void Remove(uint64_t order, float y);
    void Move(CMUiElement* child, uint64_t order, float oldY, float newY);
    void SetShown(CMUiElement* child, uint64_t order, bool shown);
    void Clear();

    size_t GetShownCount() const { return m_shown.size(); }
    // The shown children, in list order.
    const std::vector<Entry>& GetShown() const { return m_shown; }
    // The shown children's orders, in list order.
    void CollectShown(std::vector<uint64_t>& orders) const;
    // Adds the orders of the children whose y lies in [top, bottom].
    void CollectBand(float top, float bottom, std::vector<uint64_t>& orders) const;
    // The shown child of that order, or none.
    CMUiElement* FindShown(uint64_t order) const;

    // The layer numbers kept for each child, whether shown or not: a scroll
    // then leaves the shown children's numbers as they are. It only grows.
    uint32_t GetLayerSlot() const { return m_layerSlot; }
    void SetLayerSlot(uint32_t slot) { m_layerSlot = slot; }

private:
    using Key = std::pair<float, uint64_t>;

    static Key MakeKey(float y, uint64_t order);

    // Sorted by falling order: the list order.
    std::vector<Entry> m_shown;
    std::map<Key, CMUiElement*> m_byY;
    uint32_t m_layerSlot = 1;
};
