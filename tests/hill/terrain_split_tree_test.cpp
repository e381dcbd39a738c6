/*
 * Checks a binary tree of right triangles that carries four height channels and is refined by
 * splitting each triangle at the midpoint of its base, the edge from B to C. Split makes the two
 * halves of one node; SplitPair also splits the neighbour across the base, so both sides share the
 * new corner. A generator that repeats one word makes the displacements predictable, and the two
 * roots cover a square so that whole meshes can be searched for cracks. The last test compares a
 * leaf's height with the plane through its three corners.
 */
#include "hill/terrain_split_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/random.h"

namespace
{

using Node = CMTerrainTreeNode;

// Every draw is the same word: Gaussian() is then a known constant (0 for
// 0x80000000, whose Uniform(-1, 1) is 0).
class CMFixedRandom : public CMRandom
{
public:
    explicit CMFixedRandom(uint32_t word) : CMRandom(false), m_word(word) {}
    // Gaussian() takes its words from here, so the override fixes its result, and the counter
    // shows how many words a split used.
    uint32_t Next() override
    {
        ++m_draws;
        return m_word;
    }
    int m_draws = 0;

private:
    uint32_t m_word;
};

// By default a split adds no displacement and the limits are too wide to clamp, so each test sets
// only what it examines. The index is the channel.
struct Parameters
{
    float amplitudes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float exponents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float minima[4] = {-1e6f, -1e6f, -1e6f, -1e6f};
    float maxima[4] = {1e6f, 1e6f, 1e6f, 1e6f};
};

// The two roots over the square [0, 8] x [0, 8], each other's base neighbour.
struct Roots
{
    // The roots meet along the diagonal x + z = 8, which is the base of both. Each must know the
    // other before the first SplitPair, or the diagonal would be split from one side only.
    Roots()
        : a(new Node(0, 5, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f, 8.0f)),
          b(new Node(0, 1, 8.0f, 8.0f, 0.0f, 8.0f, 8.0f, 0.0f))
    {
        a->SetBaseNeighbour(b.Get());
        b->SetBaseNeighbour(a.Get());
    }
    // Sets every corner's channel to f(x, z).
    template <typename F> void SetValues(int channel, F f)
    {
        // B and C of one root are C and B of the other, and each node holds its own copy.
        // Computing the value from the position keeps the copies equal.
        for (Node* node : {a.Get(), b.Get()})
        {
            node->SetApexValue(channel, f(node->GetApexX(), node->GetApexZ()));
            node->SetBValue(channel, f(node->GetBX(), node->GetBZ()));
            node->SetCValue(channel, f(node->GetCX(), node->GetCZ()));
        }
    }
    // A point on the diagonal goes to b. Points outside the square also get a leaf, from the root
    // on their side of the diagonal.
    const Node* Find(float x, float z) const { return (x + z < 8.0f ? a : b)->FindLeaf(x, z); }
    CMCountedPtr<Node> a;
    CMCountedPtr<Node> b;
};

void CollectLeaves(Node* node, std::vector<Node*>& leaves)
{
    if (node->IsLeaf())
    {
        leaves.push_back(node);
        return;
    }
    CollectLeaves(node->GetChild0(), leaves);
    CollectLeaves(node->GetChild1(), leaves);
}

struct Corner
{
    float x, z, value;
};

// The order A, B, C lets a caller walk the three edges as i and (i + 1) % 3.
std::vector<Corner> Corners(const Node& node, int channel)
{
    return {{node.GetApexX(), node.GetApexZ(), node.GetApexValue(channel)},
            {node.GetBX(), node.GetBZ(), node.GetBValue(channel)},
            {node.GetCX(), node.GetCZ(), node.GetCValue(channel)}};
}

// p strictly inside the segment a-b.
bool InsideSegment(const Corner& p, const Corner& a, const Corner& b)
{
    // The cross product is 0 when p lies on the line through a and b. Midpoints of the 8 m square
    // are exact in a float, so a small tolerance is enough.
    const float cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    if (std::fabs(cross) > 1e-6f)
        return false;
    // t is the position along the edge, taken from z when the edge has no extent in x. On (0, 0)
    // to (8, 0), the point (2, 0) gives 0.25 and is inside, while (8, 0) gives 1 and is not, so
    // shared corners do not count.
    const float t = (b.x - a.x) != 0.0f ? (p.x - a.x) / (b.x - a.x) : (p.z - a.z) / (b.z - a.z);
    return t > 1e-6f && t < 1.0f - 1e-6f;
}

} // namespace

TEST(TerrainSplitTree, SplitMakesTwoHalvesWithTheMeanAtTheMidpoint)
{
    Parameters p;
    CMFixedRandom generator(0x80000000u);
    CMCountedPtr<Node> node(new Node(3, 5, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 4.0f));
    for (int channel = 0; channel < 4; ++channel)
    {
        node->SetApexValue(channel, 1.0f + channel);
        node->SetBValue(channel, 2.0f + channel);
        node->SetCValue(channel, 6.0f + channel);
    }
    node->Split(p.amplitudes, p.exponents, p.minima, p.maxima, generator);
    ASSERT_FALSE(node->IsLeaf());
    const Node& c0 = *node->GetChild0();
    const Node& c1 = *node->GetChild1();
    EXPECT_EQ(c0.GetLevel(), 4u);
    EXPECT_EQ(c0.GetOrientation(), 2);
    EXPECT_EQ(c1.GetOrientation(), 0);
    // Child 0: apex M, B = A, C = B; child 1: apex M, B = C, C = A.
    EXPECT_EQ(c0.GetApexX(), 2.0f);
    EXPECT_EQ(c0.GetApexZ(), 2.0f);
    EXPECT_EQ(c0.GetBX(), 0.0f);
    EXPECT_EQ(c0.GetCX(), 4.0f);
    EXPECT_EQ(c1.GetBZ(), 4.0f);
    EXPECT_EQ(c1.GetCZ(), 0.0f);
    for (int channel = 0; channel < 4; ++channel)
    {
        // No base neighbour: the mean of the three corners, displaced by 0.
        EXPECT_FLOAT_EQ(c0.GetApexValue(channel), 3.0f + channel);
        // Both halves carry their own copy of the new corner, which must be equal or a crack would
        // open between them.
        EXPECT_EQ(c1.GetApexValue(channel), c0.GetApexValue(channel));
        EXPECT_EQ(c0.GetBValue(channel), 1.0f + channel);
        EXPECT_EQ(c0.GetCValue(channel), 2.0f + channel);
        EXPECT_EQ(c1.GetBValue(channel), 6.0f + channel);
        EXPECT_EQ(c1.GetCValue(channel), 1.0f + channel);
    }
    // The left neighbour lies across the edge from apex to B, the right one across the edge from
    // apex to C. The halves share the edge from M to A, which is the B side of child 0 and the C
    // side of child 1.
    EXPECT_EQ(c0.GetLeftNeighbour(), &c1);
    EXPECT_EQ(c1.GetRightNeighbour(), &c0);
    // A child's base is one of the parent's short edges, and this parent has no neighbour there.
    EXPECT_EQ(c0.GetBaseNeighbour(), nullptr);
    // Each channel takes 16 words even with an amplitude of 0, so the amplitudes do not shift the
    // random sequence.
    EXPECT_EQ(generator.m_draws, 4 * 16);
    // A second split keeps the children (and what points to them).
    node->Split(p.amplitudes, p.exponents, p.minima, p.maxima, generator);
    EXPECT_EQ(node->GetChild0(), &c0);
    EXPECT_EQ(generator.m_draws, 4 * 16);
}

TEST(TerrainSplitTree, DiamondDrawsOnceForItsSharedCorner)
{
    Parameters p;
    for (float& a : p.amplitudes)
        a = 1.0f;
    CMFixedRandom generator(0xC0000000u);
    Roots roots;
    roots.SetValues(0, [](float x, float z) { return x + z; });
    // The result counts the new nodes, two under each root. The draws below are those of one
    // split, because the second half takes over the shared corner's values instead of drawing
    // again.
    EXPECT_EQ(roots.a->SplitPair(p.amplitudes, p.exponents, p.minima, p.maxima, generator), 4u);
    EXPECT_EQ(generator.m_draws, 4 * 16);
    const Node& a0 = *roots.a->GetChild0();
    const Node& b0 = *roots.b->GetChild0();
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(a0.GetApexValue(channel), b0.GetApexValue(channel));
    // The diamond's mean (4 + 0 + 8 + 8... of x + z at its four corners) plus
    // the fixed draw: Gaussian x 1 x 2^-(2 x 0).
    CMFixedRandom reference(0xC0000000u);
    // The corners (0, 0), (8, 0), (0, 8) and (8, 8) hold 0, 8, 8 and 16, so the mean is 32 / 4 =
    // 8.
    EXPECT_FLOAT_EQ(a0.GetApexValue(0), 8.0f + reference.Gaussian());
    // Cross links between the halves.
    EXPECT_EQ(roots.a->GetChild0()->GetRightNeighbour(), roots.b->GetChild1());
    EXPECT_EQ(roots.a->GetChild1()->GetLeftNeighbour(), roots.b->GetChild0());
    EXPECT_EQ(roots.b->GetChild0()->GetRightNeighbour(), roots.a->GetChild1());
    EXPECT_EQ(roots.b->GetChild1()->GetLeftNeighbour(), roots.a->GetChild0());
}

TEST(TerrainSplitTree, DisplacementShrinksByTheExponentPerLevel)
{
    CMFixedRandom sample(0xC0000000u);
    const float g = sample.Gaussian();
    struct Case
    {
        uint32_t level;
        float exponent;
        float displacement;
    };
    // The factor is 2^-((level + 2) x exponent): level 3 with exponent 1 gives 2^-5 = 1/32, level
    // 2 with exponent 0.5 gives 2^-2 = 1/4. The corners are left at 0, so the new value is the
    // displacement alone.
    const Case cases[] = {
        {0, 0.0f, g}, {5, 0.0f, g}, {0, 1.0f, g / 4.0f}, {3, 1.0f, g / 32.0f}, {2, 0.5f, g / 4.0f},
    };
    for (const Case& c : cases)
    {
        Parameters p;
        p.amplitudes[0] = 1.0f;
        p.exponents[0] = c.exponent;
        CMFixedRandom generator(0xC0000000u);
        CMCountedPtr<Node> node(new Node(c.level, 5, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f));
        node->Split(p.amplitudes, p.exponents, p.minima, p.maxima, generator);
        EXPECT_FLOAT_EQ(node->GetChild0()->GetApexValue(0), c.displacement) << c.level << " " << c.exponent;
    }
}

TEST(TerrainSplitTree, ValuesAreClampedAndOverflowStaysANumber)
{
    Parameters p;
    p.amplitudes[0] = 1000.0f;
    p.minima[0] = -1.0f;
    p.maxima[0] = 1.0f;
    // An amplitude that overflows a float meets a zero draw: no 0 x infinity.
    p.amplitudes[1] = 1e30f;
    // The negative exponent makes the factor 2^200 at level 0, which with 1e30 is far beyond the
    // range of a float.
    p.exponents[1] = -100.0f;
    p.amplitudes[2] = 1e30f;
    p.exponents[2] = -100.0f;
    p.minima[2] = -5.0f;
    p.maxima[2] = 5.0f;
    CMFixedRandom zero(0x80000000u);
    CMCountedPtr<Node> node(new Node(0, 5, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f));
    // One corner at 3 and two at 0 have the mean 1, so an exact 1 shows that the zero draw added
    // nothing.
    node->SetApexValue(1, 3.0f);
    node->Split(p.amplitudes, p.exponents, p.minima, p.maxima, zero);
    EXPECT_EQ(node->GetChild0()->GetApexValue(0), 0.0f);
    EXPECT_EQ(node->GetChild0()->GetApexValue(1), 1.0f);

    CMFixedRandom high(0xC0000000u);
    CMCountedPtr<Node> other(new Node(0, 5, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f));
    // This draw is positive, so the large displacements run into the upper limits, including the
    // one from the overflowing amplitude.
    other->Split(p.amplitudes, p.exponents, p.minima, p.maxima, high);
    EXPECT_EQ(other->GetChild0()->GetApexValue(0), 1.0f);
    EXPECT_EQ(other->GetChild0()->GetApexValue(2), 5.0f);
}

TEST(TerrainSplitTree, CoarserNeighboursAreSplitFirstAndTheMeshHasNoCracks)
{
    Parameters p;
    for (float& a : p.amplitudes)
        a = 1.0f;
    for (float& e : p.exponents)
        e = 0.5f;
    CMRandom generator(true);
    generator.Seed(7);
    Roots roots;
    // Refine towards one corner only: every split there forces coarser
    // neighbours to follow.
    for (int round = 0; round < 10; ++round)
    {
        // Find is const and returns a const leaf, but the tree itself is not const, so it may be
        // split through this pointer.
        Node* leaf = const_cast<Node*>(roots.Find(0.3f, 0.2f));
        leaf->SplitPair(p.amplitudes, p.exponents, p.minima, p.maxima, generator);
    }
    std::vector<Node*> leaves;
    CollectLeaves(roots.a.Get(), leaves);
    CollectLeaves(roots.b.Get(), leaves);
    ASSERT_GT(leaves.size(), 20u);
    EXPECT_GE(roots.Find(0.3f, 0.2f)->GetLevel(), 10u);
    for (const Node* leaf : leaves)
    {
        if (const Node* base = leaf->GetBaseNeighbour())
        {
            // A gap of more than one level across a base would leave a corner inside the coarser
            // leaf's edge. At equal levels the link must point back, since SplitPair relies on the
            // two forming a pair.
            EXPECT_LE(std::abs(static_cast<int>(leaf->GetLevel()) - static_cast<int>(base->GetLevel())), 1);
            if (base->GetLevel() == leaf->GetLevel())
                EXPECT_EQ(base->GetBaseNeighbour(), leaf);
        }
    }
    // No corner of one leaf lies inside an edge of another (no T-junction),
    // and every copy of a corner carries the same values.
    for (const Node* leaf : leaves)
    {
        for (const Corner& c : Corners(*leaf, 0))
        {
            // The leaf is also compared with itself, which is harmless: its corners are end points
            // of its edges or lie off them.
            for (const Node* other : leaves)
            {
                const std::vector<Corner> o = Corners(*other, 0);
                for (int i = 0; i < 3; ++i)
                {
                    EXPECT_FALSE(InsideSegment(c, o[i], o[(i + 1) % 3]));
                    if (o[i].x == c.x && o[i].z == c.z)
                        EXPECT_EQ(o[i].value, c.value);
                }
            }
        }
    }
}

TEST(TerrainSplitTree, LeavesAnswerOnTheirPlaneAlsoOutside)
{
    Parameters p;
    for (float& a : p.amplitudes)
        a = 2.0f;
    CMRandom generator(true);
    generator.Seed(99);
    Roots roots;
    for (int round = 0; round < 6; ++round)
    {
        // The list is taken before the round's splits. A leaf may already have been split as the
        // partner of an earlier one; it is then an inner node that keeps its children, so calling
        // SplitPair on it again adds no level and every leaf ends at level 6.
        std::vector<Node*> leaves;
        CollectLeaves(roots.a.Get(), leaves);
        CollectLeaves(roots.b.Get(), leaves);
        for (Node* leaf : leaves)
            leaf->SplitPair(p.amplitudes, p.exponents, p.minima, p.maxima, generator);
    }
    // The value at A + s (B - A) + t (C - A) is a + s (b - a) + t (c - a).
    const float points[][2] = {{0.1f, 0.1f}, {3.7f, 5.2f},   {7.9f, 0.05f},
                               {4.0f, 4.0f}, {-20.0f, 3.0f}, {30.0f, 40.0f}};
    for (const auto& point : points)
    {
        const Node& leaf = *roots.Find(point[0], point[1]);
        ASSERT_TRUE(leaf.IsLeaf());
        EXPECT_EQ(leaf.GetLevel(), 6u);
        const float ux = leaf.GetBX() - leaf.GetApexX();
        const float uz = leaf.GetBZ() - leaf.GetApexZ();
        const float vx = leaf.GetCX() - leaf.GetApexX();
        const float vz = leaf.GetCZ() - leaf.GetApexZ();
        const float px = point[0] - leaf.GetApexX();
        const float pz = point[1] - leaf.GetApexZ();
        // Solves p = s u + t v by Cramer's rule. The determinant is twice the signed area of the
        // triangle, so it is not 0 for a leaf, and its sign cancels out in s and t.
        const float det = ux * vz - uz * vx;
        const float s = (px * vz - pz * vx) / det;
        const float t = (ux * pz - uz * px) / det;
        const bool inside = point[0] >= 0.0f && point[0] <= 8.0f && point[1] >= 0.0f && point[1] <= 8.0f;
        if (inside)
        {
            EXPECT_GE(s, -1e-5f);
            EXPECT_GE(t, -1e-5f);
            EXPECT_LE(s + t, 1.0f + 1e-5f);
        }
        for (int channel = 0; channel < 4; ++channel)
        {
            const float a = leaf.GetApexValue(channel);
            const float expected = a + s * (leaf.GetBValue(channel) - a) + t * (leaf.GetCValue(channel) - a);
            // The tolerance grows with the value because outside points extrapolate: leaves at
            // level 6 have short sides of 1, so (-20, 3) lies about 20 side lengths away and
            // rounding errors are magnified accordingly.
            EXPECT_NEAR(leaf.GetHeight(channel, point[0], point[1]), expected,
                        1e-3f * (1.0f + std::fabs(expected)));
        }
    }
    // At a corner the plane gives the corner's value.
    const Node& leaf = *roots.Find(3.7f, 5.2f);
    // B is s = 1, t = 0, so the plane must return b.
    EXPECT_NEAR(leaf.GetHeight(0, leaf.GetBX(), leaf.GetBZ()), leaf.GetBValue(0), 1e-5f);
}
