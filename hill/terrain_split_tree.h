#pragma once

#include <cstdint>

#include "core/counted_ptr.h"

class CMRandom;

// One node of a triangle bintree over the ground plane (x, z): a right-angled
// triangle with apex A (the right angle) and base B-C, which splits in two at
// the midpoint of its base. Every corner carries four value channels (0 the
// height, 1 to 3 attributes). New corners get their values by random midpoint
// displacement; a node is split together with the node across its base, so
// the mesh of the leaves has no cracks.
//
// A node owns its children; the neighbour links are borrowed. Trees are built
// top-down once and only read afterwards. Recursion (splits that must first
// split coarser neighbours, destruction) goes at most one step per level.
class CMTerrainTreeNode
{
public:
    static constexpr int kChannelCount = 4;

    // All values 0, no children, no neighbours. Orientation 0 to 7: the
    // direction of the base in steps of 45 degrees (odd: a diagonal base).
    CMTerrainTreeNode(uint32_t level, int32_t orientation, float apexX, float apexZ, float bX, float bZ,
                      float cX, float cZ);
    virtual ~CMTerrainTreeNode();

    CMTerrainTreeNode(const CMTerrainTreeNode&) = delete;
    CMTerrainTreeNode& operator=(const CMTerrainTreeNode&) = delete;

    bool IsLeaf() const { return m_child0.IsEmpty(); }
    uint32_t GetLevel() const { return m_level; }
    int32_t GetOrientation() const { return m_orientation; }
    CMTerrainTreeNode* GetChild0() const { return m_child0.Get(); }
    CMTerrainTreeNode* GetChild1() const { return m_child1.Get(); }
    CMTerrainTreeNode* GetLeftNeighbour() const { return m_left; }
    CMTerrainTreeNode* GetRightNeighbour() const { return m_right; }
    CMTerrainTreeNode* GetBaseNeighbour() const { return m_base; }
    void SetLeftNeighbour(CMTerrainTreeNode* node) { m_left = node; }
    void SetRightNeighbour(CMTerrainTreeNode* node) { m_right = node; }
    void SetBaseNeighbour(CMTerrainTreeNode* node) { m_base = node; }

    float GetApexX() const { return m_apexX; }
    float GetApexZ() const { return m_apexZ; }
    float GetBX() const { return m_bX; }
    float GetBZ() const { return m_bZ; }
    float GetCX() const { return m_cX; }
    float GetCZ() const { return m_cZ; }

    // Channel 0 to 3; no bounds test.
    float GetApexValue(int channel) const { return m_apexValues[channel]; }
    float GetBValue(int channel) const { return m_bValues[channel]; }
    float GetCValue(int channel) const { return m_cValues[channel]; }
    void SetApexValue(int channel, float value) { m_apexValues[channel] = value; }
    void SetBValue(int channel, float value) { m_bValues[channel] = value; }
    void SetCValue(int channel, float value) { m_cValues[channel] = value; }

    // Splits this node only; nothing happens to a node that is already
    // split. The new corner takes the
    // values of the base neighbour's shared midpoint when that neighbour is
    // already split; otherwise each channel is the mean of the diamond's
    // corners (of this node's three without a base neighbour) displaced by
    // Gaussian x amplitude x 2^-((level + 2) x exponent), clamped to
    // [minimum, maximum]. A displacement too large for a float counts as the
    // largest float, so the clamp always yields a number.
    void Split(const float amplitudes[kChannelCount], const float exponents[kChannelCount],
               const float minima[kChannelCount], const float maxima[kChannelCount], CMRandom& generator);
    // Splits this leaf and its base neighbour (a coarser base neighbour is
    // split first, recursively), drawing one set of values for their shared
    // corner. Returns the number of nodes created (0 when this node is not a
    // leaf).
    uint32_t SplitPair(const float amplitudes[kChannelCount], const float exponents[kChannelCount],
                       const float minima[kChannelCount], const float maxima[kChannelCount],
                       CMRandom& generator);

    // The leaf below this node whose triangle holds (x, z); a point outside
    // still ends in some leaf.
    CMTerrainTreeNode* FindLeaf(float x, float z);
    const CMTerrainTreeNode* FindLeaf(float x, float z) const;
    // The channel's value at (x, z) on the plane through this node's three
    // corners, extrapolated outside the triangle.
    float GetHeight(int channel, float x, float z) const;

private:
    // Makes the link of `neighbour` that pointed to this node point to `to`.
    void Relink(CMTerrainTreeNode* neighbour, CMTerrainTreeNode* to) const;

    CMCountedPtr<CMTerrainTreeNode> m_child0;
    CMCountedPtr<CMTerrainTreeNode> m_child1;
    CMTerrainTreeNode* m_left = nullptr;
    CMTerrainTreeNode* m_right = nullptr;
    CMTerrainTreeNode* m_base = nullptr;
    float m_bX;
    float m_bZ;
    float m_cX;
    float m_cZ;
    float m_apexX;
    float m_apexZ;
    float m_bValues[kChannelCount] = {};
    float m_cValues[kChannelCount] = {};
    float m_apexValues[kChannelCount] = {};
    uint32_t m_level;
    int32_t m_orientation;
};
