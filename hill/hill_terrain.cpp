/*
 * Builds the ground around a hill as a triangle mesh and answers height queries on it. Random
 * heights come from splitting two right triangles into a tree, finer near the landing area; they
 * are blended into the hill's profiles, and leaves within reach become mesh triangles. Where the
 * landing hill lies, corners are pushed outside its edges, and sewn strips close the gap. The
 * constructor runs these stages in a fixed order on a shared tree, vertex list and scratch grid.
 * Surface weights are computed separately from the finished normals, and the hill's own height
 * queries at the end read the terrain.
 */
#include "hill/hill_terrain.h"
#include "core/math_constants.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exception.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "hill/hill.h"

namespace
{

[[noreturn]] void Refuse(const std::u16string& reason)
{
    throw CMExceptionInvalidData(u"Invalid terrain: " + reason + u".");
}

// Turns a missing profile into an exception, so m_inrun, m_top, m_left and m_right are never null
// after the constructor has fetched them and are used without a test.
const CMHillProfile& Need(const CMHillProfile* profile, const char16_t* id)
{
    if (profile == nullptr)
        throw CMExceptionInvalidData(u"Referencing undefined profile: \"" + std::u16string(id) + u"\".");
    return *profile;
}

// u.x v.z - u.z v.x of the ground-plane parts.
float CrossXZ(const CMVector3& u, const CMVector3& v)
{
    return u.x * v.z - u.z * v.x;
}

bool SameSpot(const CMVector3& a, const CMVector3& b)
{
    return a.x == b.x && a.z == b.z;
}

} // namespace

// The order of the stages is binding: the profiles and cached inrun values feed GetProfileHeight,
// the split tree feeds the smoothing table, the table feeds the blending, and the blended leaves
// feed the mesh. Any refusal throws, so no half-built terrain is left behind.
CMHillTerrain::CMHillTerrain(const CMHill& hill, float in, float x1, float y0, float sd, float fd, float sc,
                             float sm, uint32_t c1, uint32_t c2, float tsc, float tsm, uint32_t rs,
                             float reach, bool fillraised)
    : m_hill(&hill), m_in(in), m_x1(x1), m_sd(sd), m_fd(fd), m_colour1(c1), m_colour2(c2), m_reach(reach),
      m_fillRaised(fillraised)
{
    const struct
    {
        const char16_t* name;
        float value;
    } parameters[] = {{u"in", in}, {u"x1", x1}, {u"y0", y0},   {u"sd", sd},   {u"fd", fd},
                      {u"sc", sc}, {u"sm", sm}, {u"tsc", tsc}, {u"tsm", tsm}, {u"reach", reach}};
    for (const auto& parameter : parameters)
    {
        if (!std::isfinite(parameter.value))
            Refuse(std::u16string(u"parameter ") + parameter.name + u" is not a finite number");
    }
    if (sd == 0.0f)
        Refuse(u"parameter sd is 0");
    if (fd == 0.0f)
        Refuse(u"parameter fd is 0");

    m_inrun = &Need(hill.GetInrunProfile(), u"inrun-top");
    m_top = &Need(hill.GetLandingProfile(), u"dhill-top");
    m_left = &Need(hill.GetLandingLeftProfile(), u"dhill-left");
    m_right = &Need(hill.GetLandingRightProfile(), u"dhill-right");
    m_inrunTerrain = hill.GetProfile(u"inrun-terrain", false);
    m_landingTerrainProfile = hill.GetProfile(u"dhill-terrain", false);

    // Parameters and domain.
    m_landingTerrain = m_landingTerrainProfile == nullptr ||
                       m_landingTerrainProfile->GetExactY(m_landingTerrainProfile->GetLastX()) >= -1.0f;
    m_terrainStartX = m_inrun->GetFirstX();
    if (m_inrunTerrain != nullptr)
        m_terrainStartX = Min(m_terrainStartX, m_inrunTerrain->GetFirstX());
    m_landingStartX = hill.GetLandingProfileStartX();
    m_landingEndX = hill.GetLandingEndX();
    const float length = m_landingEndX - m_landingStartX;
    // Written as a negated <= so that NaN is refused too, which a plain > would let through. The
    // checks of length, table size and height have the same form.
    if (!(std::fabs(m_landingStartX) <= kMaxLandingStartX))
        Refuse(u"the landing hill starts too far from the table");
    if (!(length >= kMinLandingLength))
        Refuse(u"the landing hill is too short");
    // Cells are at most about 3 long, and a whole number of them fits the landing hill: a length
    // of 200 gives 67 cells of 2.985. The domain is centred on m_landingStartX, so a grid column
    // falls exactly on the landing start.
    m_cell = length / std::ceil(length * (1.0f / 3.0f));
    const float half = static_cast<float>(m_gridSize / 2);
    m_minX = m_landingStartX - half * m_cell;
    m_maxX = m_landingStartX + half * m_cell;
    m_minZ = -half * m_nominalCell;
    m_maxZ = half * m_nominalCell;
    if (!((m_landingEndX - m_terrainStartX) / m_cell <= static_cast<float>(kMaxSmoothingEntries)))
        Refuse(u"the terrain starts too far before the landing end");
    m_inrunHeightAt0 = m_inrun->GetExactY(0.0f);
    m_inrunSlopeAtX1 = m_inrun->GetExactSlope(x1);

    // Roots.
    m_rootA = CMCountedPtr<CMTerrainTreeNode>(
        new CMTerrainTreeNode(0, 5, m_minX, m_minZ, m_maxX, m_minZ, m_minX, m_maxZ));
    m_rootB = CMCountedPtr<CMTerrainTreeNode>(
        new CMTerrainTreeNode(0, 1, m_maxX, m_maxZ, m_minX, m_maxZ, m_maxX, m_minZ));
    m_nodeCount = 2;
    m_rootA->SetBaseNeighbour(m_rootB.Get());
    m_rootB->SetBaseNeighbour(m_rootA.Get());
    for (CMTerrainTreeNode* root : {m_rootA.Get(), m_rootB.Get()})
    {
        for (int channel = 0; channel < CMTerrainTreeNode::kChannelCount; ++channel)
        {
            const float value = channel == 0 ? y0 : 0.5f;
            root->SetApexValue(channel, value);
            root->SetBValue(channel, value);
            root->SetCValue(channel, value);
        }
    }
    CMRandom generator(true);
    generator.Seed(rs);
    // Points to a local object, so it is valid only during the two Subdivide calls and is cleared
    // right after them. All splits draw on this one generator in turn; changing their order would
    // change the terrain for a given rs.
    m_generator = &generator;
    const float extent = static_cast<float>(m_gridSize) * m_cell;
    m_amplitudes[0] = extent * sc;
    m_amplitudes[1] = 4.0f;
    m_amplitudes[2] = 10.0f;
    m_amplitudes[3] = extent * tsc;
    m_exponents[0] = sm;
    m_exponents[1] = 0.25f;
    m_exponents[2] = 0.6f;
    m_exponents[3] = tsm;

    // Subdivision, smoothing table, blending.
    Subdivide(m_rootA.Get());
    Subdivide(m_rootB.Get());
    m_generator = nullptr;
    // Has to run between splitting and blending, because it samples the raw tree heights that
    // BlendHeights then overwrites.
    BuildSmoothingTable();
    const int n = static_cast<int>(m_gridSize);
    const size_t points = static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1);
    // NaN marks a grid point as not computed yet. The scratch holds blended heights first and
    // corner distances later; without the refill before CollectTriangles, heights would be taken
    // for distances.
    m_gridScratch.assign(points, std::numeric_limits<float>::quiet_NaN());
    BlendHeights(m_rootA.Get(), 0, 0, n, 0, 0, n);
    BlendHeights(m_rootB.Get(), n, n, 0, n, n, 0);

    // Mesh.
    m_vertices.reserve(15000);
    m_triangles.reserve(30000);
    m_gridScratch.assign(points, std::numeric_limits<float>::quiet_NaN());
    CollectTriangles(m_rootA.Get(), 0, 0, n, 0, 0, n);
    CollectTriangles(m_rootB.Get(), n, n, 0, n, n, 0);
    std::vector<float>().swap(m_gridScratch);
    SewCut();
    std::vector<uint8_t>().swap(m_edgeListed);
    ComputeNormals();
}

CMHillTerrain::~CMHillTerrain() = default;

// Queries.

const CMTerrainTreeNode* CMHillTerrain::FindLeaf(float x, float z) const
{
    // The side of the domain's diagonal from (max x, min z) to (min x, max z).
    const float u = (x - m_minX) / (m_maxX - m_minX) + (z - m_minZ) / (m_maxZ - m_minZ);
    // u is 0 at (min x, min z), 1 on the diagonal and 2 at (max x, max z). A point on the diagonal
    // goes to root B, and points outside the domain get a root as well.
    const CMTerrainTreeNode* root = u < 1.0f ? m_rootA.Get() : m_rootB.Get();
    return root->FindLeaf(x, z);
}

float CMHillTerrain::GetValue(int channel, float x, float z) const
{
    x = Clamp(-kQueryLimit, kQueryLimit, x);
    z = Clamp(-kQueryLimit, kQueryLimit, z);
    return FindLeaf(x, z)->GetHeight(channel, x, z);
}

// Gives the flat normal of the leaf that holds the point, so it jumps from leaf to leaf. The order
// C side times B side makes it point up: in root A, B lies along +x and C along +z.
CMVector3 CMHillTerrain::GetNormalAt(float x, float z) const
{
    x = Clamp(-kQueryLimit, kQueryLimit, x);
    z = Clamp(-kQueryLimit, kQueryLimit, z);
    const CMTerrainTreeNode& leaf = *FindLeaf(x, z);
    const float a = leaf.GetApexValue(0);
    const CMVector3 u(leaf.GetBX() - leaf.GetApexX(), leaf.GetBValue(0) - a, leaf.GetBZ() - leaf.GetApexZ());
    const CMVector3 w(leaf.GetCX() - leaf.GetApexX(), leaf.GetCValue(0) - a, leaf.GetCZ() - leaf.GetApexZ());
    return w.Cross(u).Normalized();
}

// Matches only the exact float x and z under which a vertex was stored; a position off by the last
// bit gives null. Of several vertices at one spot the first stored is found. The pointer leads
// into m_vertices and holds only while that vector does not grow.
const CMTerrainVertex* CMHillTerrain::FindVertex(float x, float z) const
{
    const auto found = m_dedupMap.find(std::make_pair(x, z));
    return found == m_dedupMap.end() ? nullptr : &m_vertices[found->second];
}

// Heights near the hill.

float CMHillTerrain::GetProfileHeight(float x) const
{
    float p = (0.0f <= x && x <= m_landingStartX + 0.01f) ? m_top->GetY(x) : m_top->GetExactY(x);
    if (m_landingTerrainProfile != nullptr)
        p += m_landingTerrainProfile->GetExactY(x);
    if (x <= m_hill->GetTakeoffZ())
    {
        if (m_inrunTerrain != nullptr)
            p += m_inrunTerrain->GetExactY(x);
        p += m_in * (m_inrun->GetExactY(Max(m_x1, x)) - m_inrunHeightAt0);
        // Before x1 the inrun goes on in a straight line with its slope at x1, then stays level
        // before m_terrainStartX. With in = 0.5, x1 = -50, the inrun there 20 above its height at
        // 0 and a slope of -0.6, x = -60 adds 0.5 x 20 + 0.5 x -0.6 x -10 = 13.
        if (x < m_x1)
            p += m_in * m_inrunSlopeAtX1 * (Max(x, m_terrainStartX) - m_x1);
    }
    return p;
}

// Each entry, one per cell along the axis, is the shift that brings the raw terrain to the hill's
// level: the profile averaged over nine points within 20 of x, minus the tree height averaged over
// three. Averages of -30 and 4 give -34.
void CMHillTerrain::BuildSmoothingTable()
{
    static const float kOffsets[] = {0.0f, 5.0f, -5.0f, 10.0f, -10.0f, 15.0f, -15.0f, 20.0f, -20.0f};
    m_smoothing.reserve(300);
    for (float x = m_terrainStartX; x < m_landingEndX && m_smoothing.size() < kMaxSmoothingEntries;
         x += m_cell)
    {
        float profile = 0.0f;
        for (float offset : kOffsets)
            profile += GetProfileHeight(x + offset);
        const float tree = GetValue(0, x, 0.0f) + GetValue(0, x + 5.0f, 0.0f) + GetValue(0, x - 5.0f, 0.0f);
        m_smoothing.push_back(profile / 9.0f - tree / 3.0f);
    }
}

float CMHillTerrain::GetSmoothing(float x) const
{
    // The index can point one past the table's end; the last entry serves.
    if (m_smoothing.empty())
        return 0.0f;
    // Adding 1.5, half of a cell of 3, makes the cut-off index the nearest entry: with the start
    // at -100, x = -92 gives 9.5 / 3 = 3.17, so entry 3, which was taken at -91.
    const float offset = (Clamp(m_terrainStartX, m_landingEndX, x + 1.5f) - m_terrainStartX) / m_cell;
    const size_t last = m_smoothing.size() - 1;
    const size_t index = offset < static_cast<float>(last) ? static_cast<size_t>(offset) : last;
    return m_smoothing[index];
}

float CMHillTerrain::GetBlendedHeight(float x, float y, float z) const
{
    const float c = m_hill->GetTerrainDistanceToLandingArea(x, z);
    const float e = Clamp(0.0f, 1.0f, 1.0f - c / m_fd);
    // On this stretch the terrain keeps a share of at least 3 percent; past it, the height at
    // distance 0 is exactly the profile's.
    const float m = x <= m_landingStartX + m_hill->GetTakeoffZ() - 0.5f ? 0.03f : 0.0f;
    const float w = Clamp(m, 1.0f, c / m_sd);
    return (1.0f - w) * GetProfileHeight(x) + w * (GetSmoothing(x) * e + y);
}

void CMHillTerrain::CheckHeight(float y) const
{
    if (!(std::fabs(y) <= kMaxHeight))
        Refuse(u"a height beyond 1000 km");
}

// Subdivision and blending.

void CMHillTerrain::Subdivide(CMTerrainTreeNode* node)
{
    // A node already split when it is reached was split along with another one, and only its
    // children remain to be visited.
    if (node->IsLeaf())
    {
        const float cx = (node->GetApexX() + node->GetBX() + node->GetCX()) / 3.0f;
        const float cz = (node->GetApexZ() + node->GetBZ() + node->GetCZ()) / 3.0f;
        const uint32_t level = node->GetLevel();
        bool split = level < 12;
        if (!split && level < m_maxLevel)
        {
            const float d = m_hill->GetDistanceToLandingArea(cx, cz);
            // At distance 0 the limit is 19.75, so level 19 still splits if m_maxLevel allows it.
            // At 200 it is 14.75 and level 14 is the last to split; from 310 on nothing splits
            // past level 12.
            split = static_cast<float>(level) < 20.0f - (d + 10.0f) * 0.025f;
        }
        if (!split)
            return;
        static const float kMinima[] = {-10000.0f, 0.0f, 0.0f, 0.0f};
        static const float kMaxima[] = {10000.0f, 1.0f, 1.0f, 1.0f};
        m_nodeCount += node->SplitPair(m_amplitudes, m_exponents, kMinima, kMaxima, *m_generator);
        if (m_nodeCount > kMaxNodeCount)
            Refuse(u"the landing area is too wide");
    }
    Subdivide(node->GetChild0());
    Subdivide(node->GetChild1());
}

// Carries grid indices down with the nodes: the middle of side BC becomes the apex of both
// children. With n = 8, root A's middle is (4, 4), and its first child, with B (0, 0) and C (8,
// 0), has its middle at (4, 0). m_gridSize must halve evenly down to the deepest level, or
// different points would share a slot.
void CMHillTerrain::BlendHeights(CMTerrainTreeNode* node, int ai, int aj, int bi, int bj, int ci, int cj)
{
    if (!node->IsLeaf())
    {
        const int mi = (bi + ci) / 2;
        const int mj = (bj + cj) / 2;
        BlendHeights(node->GetChild0(), mi, mj, ai, aj, bi, bj);
        BlendHeights(node->GetChild1(), mi, mj, ci, cj, ai, aj);
        return;
    }
    const int stride = static_cast<int>(m_gridSize) + 1;
    const auto blend = [&](int i, int j, float x, float y, float z)
    {
        float& memo = m_gridScratch[static_cast<size_t>(i + stride * j)];
        // Leaves that meet at a corner share its grid point, so the height is blended once and
        // they all get the identical value.
        if (std::isnan(memo))
        {
            memo = GetBlendedHeight(x, y, z);
            CheckHeight(memo);
        }
        return memo;
    };
    node->SetApexValue(0, blend(ai, aj, node->GetApexX(), node->GetApexValue(0), node->GetApexZ()));
    node->SetBValue(0, blend(bi, bj, node->GetBX(), node->GetBValue(0), node->GetBZ()));
    node->SetCValue(0, blend(ci, cj, node->GetCX(), node->GetCValue(0), node->GetCZ()));
}

// Mesh.

float CMHillTerrain::GetCornerDistance(int i, int j, float x, float z)
{
    const int stride = static_cast<int>(m_gridSize) + 1;
    float& memo = m_gridScratch[static_cast<size_t>(i + stride * j)];
    if (std::isnan(memo))
        memo = m_hill->GetDistanceToLandingArea(x, z);
    return memo;
}

bool CMHillTerrain::IsNearLandingArea(const CMTerrainTreeNode& node) const
{
    return m_hill->GetDistanceToLandingArea(node.GetApexX(), node.GetApexZ()) < m_reach ||
           m_hill->GetDistanceToLandingArea(node.GetBX(), node.GetBZ()) < m_reach ||
           m_hill->GetDistanceToLandingArea(node.GetCX(), node.GetCZ()) < m_reach;
}

void CMHillTerrain::CollectTriangles(const CMTerrainTreeNode* node, int ai, int aj, int bi, int bj, int ci,
                                     int cj)
{
    if (!node->IsLeaf())
    {
        const int mi = (bi + ci) / 2;
        const int mj = (bj + cj) / 2;
        CollectTriangles(node->GetChild0(), mi, mj, ai, aj, bi, bj);
        CollectTriangles(node->GetChild1(), mi, mj, ci, cj, ai, aj);
        return;
    }
    const float ax = node->GetApexX();
    const float az = node->GetApexZ();
    const float bx = node->GetBX();
    const float bz = node->GetBZ();
    const float cx = node->GetCX();
    const float cz = node->GetCZ();
    const float da = GetCornerDistance(ai, aj, ax, az);
    const float db = GetCornerDistance(bi, bj, bx, bz);
    const float dc = GetCornerDistance(ci, cj, cx, cz);
    // A leaf out of reach is still kept if its left and right neighbours are both near, which
    // fills notches in the outer border.
    if (!(da < m_reach || db < m_reach || dc < m_reach))
    {
        const CMTerrainTreeNode* left = node->GetLeftNeighbour();
        const CMTerrainTreeNode* right = node->GetRightNeighbour();
        if (left == nullptr || right == nullptr || !IsNearLandingArea(*left) || !IsNearLandingArea(*right))
            return;
    }

    // Corners on the axis beside a left-side triangle belong to the left cut.
    const float s = (m_landingTerrainProfile != nullptr && m_fillRaised)
                        ? m_landingTerrainProfile->GetLastX() - 0.01f
                        : m_top->GetFirstX() - 0.01f;
    const float v = m_top->GetLastX() - 0.01f;
    const bool leftTriangle = az > 0.01f || bz > 0.01f || cz > 0.01f;
    const auto marked = [&](float x, float z)
    { return leftTriangle && std::fabs(z) < 0.01f && s < x && x < v; };
    const bool ma = marked(ax, az);
    const bool mb = marked(bx, bz);
    const bool mc = marked(cx, cz);
    const int n = static_cast<int>(m_gridSize);
    // A marked key is the plain one plus (n + 1) squared, so one axis point can have a vertex on
    // each side of the cut. With n = 4, point (2, 2) has key 12 plain and 5 x 7 + 2 = 37 marked.
    const auto key = [&](int i, int j, bool mark)
    { return mark ? (n + 1) * (j + n + 1) + i : i + (n + 1) * j; };

    const uint32_t va = GetOrCreateVertex(key(ai, aj, ma), ax, node->GetApexValue(0), az,
                                          node->GetApexValue(1), node->GetApexValue(2), ma, da > m_reach);
    const uint32_t vb = GetOrCreateVertex(key(bi, bj, mb), bx, node->GetBValue(0), bz, node->GetBValue(1),
                                          node->GetBValue(2), mb, db > m_reach);
    const uint32_t vc = GetOrCreateVertex(key(ci, cj, mc), cx, node->GetCValue(0), cz, node->GetCValue(1),
                                          node->GetCValue(2), mc, dc > m_reach);
    // Taken only after all three calls, since creating a vertex can reallocate m_vertices and
    // leave earlier references dangling.
    const CMTerrainVertex& pa = m_vertices[va];
    const CMTerrainVertex& pb = m_vertices[vb];
    const CMTerrainVertex& pc = m_vertices[vc];
    if (SameSpot(pa.m_position, pb.m_position) || SameSpot(pa.m_position, pc.m_position) ||
        SameSpot(pb.m_position, pc.m_position))
        return;
    // With all three corners on the cut's edge the triangle would only span the cut itself, which
    // is closed by sewing instead.
    if (pa.m_edgeFlag != 0 && pb.m_edgeFlag != 0 && pc.m_edgeFlag != 0)
        return;
    // The order apex, C, B makes the normal point up in ComputeNormals.
    m_triangles.emplace_back(va, vc, vb);
    AppendEdgeVertex(va);
    AppendEdgeVertex(vb);
    AppendEdgeVertex(vc);
}

// Called only for triangles that were kept, so the edge rows hold no vertex the mesh does not use.
// Flags are tested bit by bit, so one with both bits enters both rows.
void CMHillTerrain::AppendEdgeVertex(uint32_t index)
{
    // Each vertex enters each edge row once.
    if (m_edgeListed.size() <= index)
        m_edgeListed.resize(m_vertices.size(), 0);
    const uint8_t flag = m_vertices[index].m_edgeFlag;
    uint8_t& listed = m_edgeListed[index];
    if ((flag & CMTerrainVertex::kEdgeLeft) != 0 && (listed & CMTerrainVertex::kEdgeLeft) == 0)
        m_leftEdge.push_back(index);
    if ((flag & CMTerrainVertex::kEdgeRight) != 0 && (listed & CMTerrainVertex::kEdgeRight) == 0)
        m_rightEdge.push_back(index);
    listed |= flag;
}

// Moves a corner that lies on the landing hill or close beside it to 1.5 outside the hill's edge,
// leaving a narrow gap to be sewn. From centreX on the edge is the outrun's circle, before that
// the left or right profile. Corners farther out keep their place and flag.
void CMHillTerrain::MoveOntoCut(float& x, float& y, float& z, uint8_t& edge, bool mark) const
{
    const float terrainEnd = m_landingTerrainProfile != nullptr ? m_landingTerrainProfile->GetLastX() : 0.0f;
    const float s =
        (m_landingTerrainProfile != nullptr && m_fillRaised) ? terrainEnd - 0.01f : m_landingStartX - 0.01f;
    // Beside a raised landing hill no gap is left: corners go exactly onto the edge, keep their
    // height and get a flag only in the last cell before terrainEnd, so the strips start there.
    const bool raised = m_landingTerrainProfile != nullptr && !m_fillRaised && x < terrainEnd;
    const float e = m_top->GetLastX();
    const float centreX = m_hill->GetOutrunCentreX();
    if (x >= centreX)
    {
        const float radius = m_hill->GetOutrunRadius();
        // With radius 40 and a margin of 3, a corner 42 from the centre moves to 41.5, while one
        // at 43 stays.
        const float margin = raised ? 0.0f : Max(m_cell, 3.0f);
        const CMVector2 offset(x - centreX, z);
        if (!(offset.Length() < radius + margin))
            return;
        // The centre itself goes to the far end of the circle.
        const CMVector2 direction = offset.Length() > 0.0f ? offset.Normalized() : CMVector2(1.0f, 0.0f);
        const float distance = raised ? radius : radius + 1.5f;
        x = centreX + direction.x * distance;
        z = direction.y * distance;
        if (!raised)
            y = GetHeight(x, z);
        edge = z > 0.01f ? CMTerrainVertex::kEdgeLeft
                         : (z < -0.01f ? CMTerrainVertex::kEdgeRight : CMTerrainVertex::kEdgeAxis);
        if (raised && x < terrainEnd - m_cell)
            edge = CMTerrainVertex::kEdgeNone;
        return;
    }
    // A corner on the axis has no side of its own: the mark sends it left, and without the mark it
    // goes right.
    const bool left = z > 0.01f || (mark && std::fabs(z) <= 0.01f);
    const CMHillProfile& side = left ? *m_left : *m_right;
    // The sign makes outward positive on both sides. On the right, with the edge at -5, z = -7
    // gives 2, which is below the margin of 3; near the start of the cut the corner then ends up
    // at -6.5.
    const float sign = left ? 1.0f : -1.0f;
    const float w = side.GetExactY(x);
    const float margin = raised ? 0.0f : 3.0f;
    if (!(sign * (z - w) < margin))
        return;
    const uint8_t flag = left ? CMTerrainVertex::kEdgeLeft : CMTerrainVertex::kEdgeRight;
    x = Min(x, e);
    z = w;
    if (raised)
    {
        if (x > terrainEnd - m_cell)
            edge = flag;
        return;
    }
    // Near the start of the cut the push goes straight out sideways.
    const CMVector2 normal = x < s + m_cell ? CMVector2(0.0f, 1.0f) : side.GetExactNormal(x);
    // Kept before x is shifted, so that the choice of height source depends on the place on the
    // edge.
    const float edgeX = x;
    x += sign * 1.5f * normal.x;
    z += sign * 1.5f * normal.y;
    y = edgeX < s + 2.0f ? m_top->GetExactY(x) : GetHeight(x, z);
    edge = flag;
}

void CMHillTerrain::SnapToFootprint(float& x, float& y, float& z) const
{
    const CMVector2 edge = m_hill->GetFootprintEdgePoint(x, z, m_reach);
    x = edge.x;
    z = edge.y;
    y = GetHeight(x, z);
}

// Looks a corner up twice: by grid key, which skips all moving for a known corner, then by final
// position, which joins corners moved onto the same point. The returned index stays valid when
// m_vertices grows, unlike a pointer.
uint32_t CMHillTerrain::GetOrCreateVertex(int key, float x, float y, float z, float attribute1,
                                          float attribute2, bool mark, bool snap)
{
    const auto known = m_gridMap.find(key);
    if (known != m_gridMap.end())
    {
        ++m_vertices[known->second].m_useCount;
        return known->second;
    }
    uint8_t edge = CMTerrainVertex::kEdgeNone;
    const float s = (m_landingTerrainProfile != nullptr && m_fillRaised)
                        ? m_landingTerrainProfile->GetLastX() - 0.01f
                        : m_landingStartX - 0.01f;
    const float e = m_top->GetLastX();
    // m_landingTerrain is false when "dhill-terrain" ends lower than -1. Then no corner is moved
    // or flagged, the edge rows stay empty, and the two copies of an axis corner become one vertex
    // again through the spot lookup.
    if (m_landingTerrain && s < x && x < e + m_cell)
    {
        MoveOntoCut(x, y, z, edge, mark);
        attribute1 = GetAttribute1(x, z);
        attribute2 = GetAttribute2(x, z);
    }
    // Pulled in before the spot lookup, so that corners pulled onto the same
    // point of the band's edge share one vertex.
    if (snap)
        SnapToFootprint(x, y, z);

    const auto spot = std::make_pair(x, z);
    const auto same = m_dedupMap.find(spot);
    if (same != m_dedupMap.end())
    {
        m_gridMap.emplace(key, same->second);
        ++m_vertices[same->second].m_useCount;
        return same->second;
    }
    CMTerrainVertex vertex;
    vertex.m_position = CMVector3(x, y, z);
    vertex.m_attribute1 = attribute1;
    vertex.m_attribute2 = attribute2;
    vertex.m_edgeFlag = edge;
    vertex.m_index = static_cast<uint32_t>(m_vertices.size());
    m_vertices.push_back(vertex);
    m_gridMap.emplace(key, vertex.m_index);
    m_dedupMap.emplace(spot, vertex.m_index);
    return vertex.m_index;
}

// Sewing the cut to the landing hill's edges.

uint32_t CMHillTerrain::AddSewingVertex(float x, float y, float z, const CMVector2& normal)
{
    // Makes a new vertex even where one exists at this spot, so that the landing profile's normal
    // stays apart from the terrain's. emplace keeps an earlier entry, so FindVertex still gives
    // the older vertex.
    CMTerrainVertex vertex;
    vertex.m_position = CMVector3(x, y, z);
    vertex.m_normal = CMVector3(normal.x, normal.y, 0.0f);
    vertex.m_fixedNormal = 1;
    vertex.m_attribute1 = GetAttribute1(x, z);
    vertex.m_attribute2 = GetAttribute2(x, z);
    vertex.m_index = static_cast<uint32_t>(m_vertices.size());
    m_vertices.push_back(vertex);
    m_dedupMap.emplace(std::make_pair(x, z), vertex.m_index);
    return vertex.m_index;
}

// Fills the gap between two rows, adding one triangle per step and moving one place on in one of
// them: rows of 3 and 5 vertices take 2 + 4 = 6 triangles. Both rows must be sorted by rising x.
void CMHillTerrain::SewStrip(const std::vector<uint32_t>& terrainRow, const std::vector<uint32_t>& landingRow,
                             bool left)
{
    if (terrainRow.empty() || landingRow.empty())
        return;
    size_t ti = 0;
    size_t hi = 0;
    for (;;)
    {
        const bool hasNextT = ti + 1 < terrainRow.size();
        const bool hasNextH = hi + 1 < landingRow.size();
        if (!hasNextT && !hasNextH)
            break;
        const uint32_t t = terrainRow[ti];
        const uint32_t h = landingRow[hi];
        // k and q are twice the signed ground areas of the triangles that a landing step and a
        // terrain step would make.
        float k = 0.0f;
        float q = 0.0f;
        float nextTX = 0.0f;
        float nextHX = 0.0f;
        if (hasNextT && hasNextH)
        {
            const CMVector3& pt = m_vertices[t].m_position;
            const CMVector3& ph = m_vertices[h].m_position;
            const CMVector3& pt1 = m_vertices[terrainRow[ti + 1]].m_position;
            const CMVector3& ph1 = m_vertices[landingRow[hi + 1]].m_position;
            k = CrossXZ(ph1 - ph, ph1 - pt);
            q = CrossXZ(pt1 - pt, pt1 - ph);
            nextTX = pt1.x;
            nextHX = ph1.x;
        }
        bool takeTerrain;
        // On the left a landing step normally has k below 0 and a terrain step q above 0; on the
        // right the signs are reversed. The row with the smaller next x moves on, unless its
        // triangle would be turned over; then the other row does. If both would be, the terrain
        // row moves.
        if (left)
            takeTerrain = !hasNextH || (hasNextT && ((nextTX < nextHX && q >= 0.0f) || k > 0.0f));
        else
            takeTerrain = !(hasNextH && (!hasNextT || ((nextTX >= nextHX || q > 0.0f) && k >= 0.0f)));
        if (takeTerrain)
        {
            const uint32_t t1 = terrainRow[ti + 1];
            if (left)
                m_triangles.emplace_back(t, t1, h);
            else
                m_triangles.emplace_back(t, h, t1);
            ++ti;
        }
        else
        {
            const uint32_t h1 = landingRow[hi + 1];
            if (left)
                m_triangles.emplace_back(t, h1, h);
            else
                m_triangles.emplace_back(t, h, h1);
            ++hi;
        }
    }
}

void CMHillTerrain::SewCut()
{
    // Vertices were listed in tree order, but SewStrip needs them by x, and start below relies on
    // the front being the smallest.
    const auto byX = [this](uint32_t a, uint32_t b)
    { return m_vertices[a].m_position.x < m_vertices[b].m_position.x; };
    std::stable_sort(m_leftEdge.begin(), m_leftEdge.end(), byX);
    std::stable_sort(m_rightEdge.begin(), m_rightEdge.end(), byX);

    // The landing hill's edge rows, one vertex per sample of "dhill-top".
    float start = m_landingStartX;
    if (m_landingTerrainProfile != nullptr && !m_leftEdge.empty())
        start = m_vertices[m_leftEdge.front()].m_position.x;
    std::vector<uint32_t> leftRow;
    std::vector<uint32_t> rightRow;
    const uint32_t count = m_top->GetPointCount();
    if (count > 0)
    {
        const uint32_t first = m_top->FindPointIndex(start, true);
        for (uint32_t i = first; i < count; ++i)
        {
            CMVector2 point = m_top->GetPoint(i);
            if (i == first)
                point = CMVector2(start, m_top->GetY(start));
            const bool last = i + 1 == count;
            // The last sample goes to the axis on both sides, so the two rows meet and close the
            // end of the cut.
            const float zl = last ? 0.0f : m_left->GetExactY(point.x);
            const float zr = last ? 0.0f : m_right->GetExactY(point.x);
            const CMVector2 normal = m_top->GetExactNormal(point.x);
            leftRow.push_back(AddSewingVertex(point.x, point.y, zl, normal));
            rightRow.push_back(AddSewingVertex(point.x, point.y, zr, normal));
        }
    }
    SewStrip(m_leftEdge, leftRow, true);
    SewStrip(m_rightEdge, rightRow, false);
    for (const std::vector<uint32_t>* row : {&m_leftEdge, &m_rightEdge})
    {
        if (row->empty())
            continue;
        CMTerrainVertex& vertex = m_vertices[row->front()];
        const CMVector2 normal = m_top->GetExactNormal(vertex.m_position.x);
        vertex.m_normal = CMVector3(normal.x, normal.y, 0.0f);
        vertex.m_fixedNormal = 1;
    }

    // The triangle that closes the cut's start on the axis.
    const int n = static_cast<int>(m_gridSize);
    const int half = n / 2;
    // Point (half, half) is the landing start on the axis; its right copy has the plain key, its
    // left copy the marked one. Pushed apart, they leave a gap next to the axis point one cell
    // before, which this triangle fills. If one of the three was never made, it is left out.
    const auto before = m_gridMap.find(half - 1 + (n + 1) * half);
    const auto right = m_gridMap.find(half + (n + 1) * half);
    const auto left = m_gridMap.find((n + 1) * (half + n + 1) + half);
    if (before != m_gridMap.end() && right != m_gridMap.end() && left != m_gridMap.end())
    {
        m_triangles.emplace_back(before->second, left->second, right->second);
        const CMVector2 normal = m_top->GetExactNormal(m_landingStartX + m_hill->GetTakeoffZ());
        m_vertices[left->second].m_normal = CMVector3(normal.x, normal.y, 0.0f);
        m_vertices[right->second].m_normal = CMVector3(normal.x, normal.y, 0.0f);
    }
}

void CMHillTerrain::ComputeNormals()
{
    for (const CMTerrainTriangle& triangle : m_triangles)
    {
        CMTerrainVertex& p = m_vertices[triangle.GetVertex(0)];
        CMTerrainVertex& q = m_vertices[triangle.GetVertex(1)];
        CMTerrainVertex& r = m_vertices[triangle.GetVertex(2)];
        // One fixed corner rules out the whole triangle. Sewn strips have a landing vertex in each
        // triangle, so they never tilt the normals of the terrain beside them.
        if (p.m_fixedNormal != 0 || q.m_fixedNormal != 0 || r.m_fixedNormal != 0)
            continue;
        const CMVector3 normal =
            (r.m_position - q.m_position).Cross(p.m_position - q.m_position).Normalized();
        p.m_normal += normal;
        q.m_normal += normal;
        r.m_normal += normal;
    }
    for (CMTerrainVertex& vertex : m_vertices)
        vertex.m_normal.Normalize();
}

// Needs the finished normals. The weights start afresh from normals and attributes, so a second
// call with another amount does not build on the first. A negative amount counts as no snow.
void CMHillTerrain::ComputeSurfaceWeights(float snow)
{
    // The first test refuses NaN and too large amounts; minus infinity would pass it and is caught
    // by the second.
    if (!(snow <= kMaxSnow) || std::isinf(snow))
        Refuse(u"snow amount");
    const float b = snow > 0.0f ? std::pow(snow, 1.5f) : 0.0f;
    for (CMTerrainVertex& vertex : m_vertices)
    {
        // phi is the steepness, 0 on level ground. The clamp keeps a y rounded to just above 1
        // from giving NaN.
        const float phi = std::acos(Clamp(-1.0f, 1.0f, vertex.m_normal.y));
        float snowWeight = 0.0f;
        if (snow > 0.0f)
        {
            // o is the least cover, even on steep ground. With snow = 0.25, b is 0.125 and o about
            // 0.10; level ground with m_attribute2 = 0.5 has m = 1 and c = 0.57, which makes a
            // weight of about 0.49.
            const float o = 0.9f * b * b * b + 0.1f;
            const float m = b * (vertex.m_attribute2 - 0.5f) * 0.5f + 1.0f;
            const float c = Min((phi + 0.1f) / (0.45f * kPi * b), 1.0f);
            snowWeight = Clamp(0.0f, 1.0f, o + Clamp(0.0f, 1.0f, m - c) * (1.0f - o));
            // Adds cover near the landing area: for snow = 0.25 and d = 2 it is 0.475 - 0.16 =
            // 0.315.
            const float d = Max(
                2.0f, m_hill->GetDistanceToLandingAreaFromTable(vertex.m_position.x, vertex.m_position.z));
            snowWeight =
                Min(1.0f, snowWeight + Clamp(0.0f, 1.0f, 0.7f * snow + 0.3f - d / ((snow + 1.0f) * 10.0f)));
        }
        vertex.m_snowWeight = snowWeight;
        // Steepness alone gives full rock from 63 degrees on. Half that angle with m_attribute1 =
        // 0.8 gives 0.5 + 0.21 = 0.71.
        vertex.m_rockWeight =
            Clamp(0.0f, 1.0f, Min(phi / (0.35f * kPi), 1.0f) + (vertex.m_attribute1 - 0.5f) * 0.7f);
    }

    // Smoothed over the triangles; a vertex of no triangle keeps its own.
    const size_t count = m_vertices.size();
    // Sums are kept apart so that each corner reads unsmoothed weights; writing back at once would
    // make the result depend on the order of the triangles.
    std::vector<float> snowSum(count, 0.0f);
    std::vector<float> rockSum(count, 0.0f);
    std::vector<uint32_t> uses(count, 0);
    for (const CMTerrainTriangle& triangle : m_triangles)
    {
        for (int corner = 0; corner < 3; ++corner)
        {
            const uint32_t own = triangle.GetVertex(corner);
            const uint32_t other1 = triangle.GetVertex((corner + 1) % 3);
            const uint32_t other2 = triangle.GetVertex((corner + 2) % 3);
            snowSum[own] += 0.5f * m_vertices[own].m_snowWeight + 0.25f * m_vertices[other1].m_snowWeight +
                            0.25f * m_vertices[other2].m_snowWeight;
            rockSum[own] += 0.75f * m_vertices[own].m_rockWeight + 0.125f * m_vertices[other1].m_rockWeight +
                            0.125f * m_vertices[other2].m_rockWeight;
            ++uses[own];
        }
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (uses[i] == 0)
            continue;
        m_vertices[i].m_snowWeight = snowSum[i] / static_cast<float>(uses[i]);
        m_vertices[i].m_rockWeight = rockSum[i] / static_cast<float>(uses[i]);
    }
}

// Heights on the hill site.

float CMHill::GetTerrainHeight(float x, float z) const
{
    return m_terrain.IsEmpty() ? 0.0f : m_terrain->GetHeight(x, z);
}

float CMHill::GetGroundHeight(float x, float z) const
{
    // A cosine ramp: 0 up to a distance of 0.1, 0.5 at 1.1 and 1 from 2.1 on, flat at both ends so
    // that the ground gets no kink.
    const auto weight = [](float d)
    { return (1.0f - std::cos(kPi * Clamp(0.0f, 1.0f, (d - 0.1f) * 0.5f))) / 2.0f; };
    const float inrunWeight = weight(GetDistanceToInrun(x, z));
    const float landingWeight = weight(GetDistanceToLandingAreaFromTable(x, z));
    const float landing = Require(m_landingProfile, u"dhill-top").GetExactY(x);
    const float inrun = Require(m_inrunProfile, u"inrun-top").GetExactY(x);
    // On the landing hill and well away from the inrun only the landing's height is left; 2.1 or
    // more from both, only the terrain's.
    return (1.0f - landingWeight) * landing + (1.0f - inrunWeight) * inrun +
           landingWeight * inrunWeight * GetTerrainHeight(x, z);
}

// The inrun's height counts only strictly between its right and left edges; on an edge or outside
// the profile's range the terrain answers. The range is tested first, so the side profiles are
// consulted only inside it.
float CMHill::GetSurfaceHeight(float x, float z) const
{
    const CMHillProfile& inrun = Require(m_inrunProfile, u"inrun-top");
    if (inrun.IsInRange(x) && Require(m_inrunRightProfile, u"inrun-right").GetExactY(x) < z &&
        z < Require(m_inrunLeftProfile, u"inrun-left").GetExactY(x))
        return inrun.GetExactY(x);
    return GetTerrainHeight(x, z);
}
