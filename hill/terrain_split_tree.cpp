/*
 * Refines a triangle mesh by halving triangles and gives each new corner randomly displaced
 * values, then finds leaves and interpolates in them. SplitPair is the entry that keeps the mesh
 * closed: it first refines a coarser base neighbour, then calls Split on this node and on its
 * partner and joins the four children. Split alone creates two children and hands this node's
 * outer links over to them. All draws come from the caller's generator, so the order of splits
 * shapes the terrain.
 */
#include "hill/terrain_split_tree.h"

#include <cmath>
#include <limits>

#include "core/random.h"
#include "core/text_conversion.h"
#include "core/vector.h"

CMTerrainTreeNode::CMTerrainTreeNode(uint32_t level, int32_t orientation, float apexX, float apexZ, float bX,
                                     float bZ, float cX, float cZ)
    : m_bX(bX), m_bZ(bZ), m_cX(cX), m_cZ(cZ), m_apexX(apexX), m_apexZ(apexZ), m_level(level),
      m_orientation(orientation)
{
}

CMTerrainTreeNode::~CMTerrainTreeNode() = default;

void CMTerrainTreeNode::Relink(CMTerrainTreeNode* neighbour, CMTerrainTreeNode* to) const
{
    // The neighbour may be touching this node with any of its three sides, so the link is found by
    // comparison. If none points here, nothing changes.
    if (neighbour->m_base == this)
        neighbour->m_base = to;
    else if (neighbour->m_left == this)
        neighbour->m_left = to;
    else if (neighbour->m_right == this)
        neighbour->m_right = to;
}

void CMTerrainTreeNode::Split(const float amplitudes[kChannelCount], const float exponents[kChannelCount],
                              const float minima[kChannelCount], const float maxima[kChannelCount],
                              CMRandom& generator)
{
    // Splitting again would free children that neighbours still point to.
    if (!IsLeaf())
        return;
    const float mx = (m_bX + m_cX) / 2.0f;
    const float mz = (m_bZ + m_cZ) / 2.0f;
    const uint32_t level = m_level + 1;
    // Both children have their right angle at the base midpoint. Child 0 lies on the B side with
    // the old side A-B as its base, child 1 on the C side with C-A. Adding 5 or 3 modulo 8 flips
    // the parity, so axis-parallel and diagonal bases alternate: orientation 0 gives 5 and 3.
    CMTerrainTreeNode* child0 =
        new CMTerrainTreeNode(level, (m_orientation + 5) % 8, mx, mz, m_apexX, m_apexZ, m_bX, m_bZ);
    m_child0 = CMCountedPtr<CMTerrainTreeNode>(child0);
    CMTerrainTreeNode* child1 =
        new CMTerrainTreeNode(level, (m_orientation + 3) % 8, mx, mz, m_cX, m_cZ, m_apexX, m_apexZ);
    m_child1 = CMCountedPtr<CMTerrainTreeNode>(child1);

    const bool shared = m_base != nullptr && !m_base->IsLeaf();
    for (int i = 0; i < kChannelCount; ++i)
    {
        float t;
        if (shared)
        {
            // The partner's children already have this midpoint as their apex. Copying it, without
            // a draw, gives both sides of the base the same corner values.
            t = m_base->m_child0->m_apexValues[i];
        }
        else
        {
            const float base =
                m_base != nullptr
                    ? (m_apexValues[i] + m_bValues[i] + m_cValues[i] + m_base->m_apexValues[i]) / 4.0f
                    : (m_apexValues[i] + m_bValues[i] + m_cValues[i]) / 3.0f;
            // This equals 2^-((level + 2) x exponent). With exponent 1 and amplitude 8 the step is
            // 2 at level 0 and 1 at level 1.
            const float scale =
                std::sqrt(std::pow(2.0f, -2.0f * static_cast<float>(m_level + 2) * exponents[i]));
            float step = amplitudes[i] * scale;
            // An overflowing step must not meet a zero draw (0 x infinity).
            if (!std::isfinite(step))
                step = step < 0.0f ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
            t = Clamp(minima[i], maxima[i], base + generator.Gaussian() * step);
        }
        child0->m_apexValues[i] = t;
        child0->m_bValues[i] = m_apexValues[i];
        child0->m_cValues[i] = m_bValues[i];
        child1->m_apexValues[i] = t;
        child1->m_bValues[i] = m_cValues[i];
        child1->m_cValues[i] = m_apexValues[i];
    }

    child0->m_left = child1;
    child1->m_right = child0;
    // The parent's left neighbour lies across A-B, which is now child 0's base; the right one lies
    // across C-A, child 1's base. The neighbours must be relinked too, or they would keep pointing
    // at a node that is no longer a leaf.
    child0->m_base = m_left;
    if (m_left != nullptr)
        Relink(m_left, child0);
    child1->m_base = m_right;
    if (m_right != nullptr)
        Relink(m_right, child1);
}

uint32_t CMTerrainTreeNode::SplitPair(const float amplitudes[kChannelCount],
                                      const float exponents[kChannelCount], const float minima[kChannelCount],
                                      const float maxima[kChannelCount], CMRandom& generator)
{
    if (!IsLeaf())
        return 0;
    if (m_base == nullptr)
    {
        Split(amplitudes, exponents, minima, maxima, generator);
        return 2;
    }
    uint32_t created = 0;
    // A coarser base neighbour is split first; each step goes one level up,
    // so the recursion ends at the roots.
    if (m_base->m_base != this && m_base->m_level < m_level)
        created += m_base->SplitPair(amplitudes, exponents, minima, maxima, generator);
    // Read only now, because splitting a coarser base neighbour relinks m_base to one of its
    // children. With a full pair one level up, the result is 4 + 4 = 8 new nodes.
    CMTerrainTreeNode* diamond = m_base;
    Split(amplitudes, exponents, minima, maxima, generator);
    created += 2;
    if (diamond == nullptr || !diamond->IsLeaf() || diamond->m_base != this)
        return created;
    // This node is already split, so the partner takes over its midpoint values instead of drawing
    // its own.
    diamond->Split(amplitudes, exponents, minima, maxima, generator);
    created += 2;
    // The two triangles run in opposite directions along the shared base, so child 0 of one meets
    // child 1 of the other.
    m_child0->m_right = diamond->m_child1.Get();
    m_child1->m_left = diamond->m_child0.Get();
    diamond->m_child0->m_right = m_child1.Get();
    diamond->m_child1->m_left = m_child0.Get();
    return created;
}

const CMTerrainTreeNode* CMTerrainTreeNode::FindLeaf(float x, float z) const
{
    const CMTerrainTreeNode* node = this;
    while (!node->IsLeaf())
    {
        const float dx = x - node->m_apexX;
        const float dz = z - node->m_apexZ;
        // Slope of the base, needed only for diagonal bases; for the others the division could be
        // by zero.
        const float d = (node->m_orientation & 1) != 0
                            ? std::fabs((node->m_bZ - node->m_cZ) / (node->m_bX - node->m_cX))
                            : 0.0f;
        bool second = false;
        // The dividing line runs from the apex to the base midpoint, and child 1 is the half on
        // C's side. Points on the line go to child 1. With orientation 0, apex (0, 0) and C at
        // (-1, -1), the point (-0.5, -0.2) has dz <= 0 and goes to child 1.
        switch (node->m_orientation)
        {
        case 0:
            second = dz <= 0.0f;
            break;
        case 1:
            second = dz <= d * dx;
            break;
        case 2:
            second = dx >= 0.0f;
            break;
        case 3:
            second = dz >= d * -dx;
            break;
        case 4:
            second = dz >= 0.0f;
            break;
        case 5:
            second = dz >= d * dx;
            break;
        case 6:
            second = dx <= 0.0f;
            break;
        default:
            second = dz <= d * -dx;
            break;
        }
        node = second ? node->m_child1.Get() : node->m_child0.Get();
    }
    return node;
}

CMTerrainTreeNode* CMTerrainTreeNode::FindLeaf(float x, float z)
{
    return const_cast<CMTerrainTreeNode*>(static_cast<const CMTerrainTreeNode*>(this)->FindLeaf(x, z));
}

float CMTerrainTreeNode::GetHeight(int channel, float x, float z) const
{
    const float a = m_apexValues[channel];
    const CMVector3 u(m_bX - m_apexX, m_bValues[channel] - a, m_bZ - m_apexZ);
    const CMVector3 w(m_cX - m_apexX, m_cValues[channel] - a, m_cZ - m_apexZ);
    const CMVector3 n = w.Cross(u);
    // Solves the plane equation for the value. The corners must not lie on one ground line, or n.y
    // is zero. With 10 at apex (0, 0), 14 at B (0, 2) and 12 at C (2, 0), n is (4, -4, 8) and the
    // point (1, 1) gets 10 + 12 / 4 = 13.
    return a - (n.x * (x - m_apexX) + n.z * (z - m_apexZ)) / n.y;
}
