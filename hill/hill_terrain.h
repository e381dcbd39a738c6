#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/counted_ptr.h"
#include "core/vector.h"
#include "hill/terrain_split_tree.h"

class CMHill;
class CMHillProfile;

// One vertex of the terrain mesh.
class CMTerrainVertex
{
public:
    // Edge flags: where a vertex lies on the cut along the landing hill.
    static constexpr uint8_t kEdgeNone = 0;
    static constexpr uint8_t kEdgeLeft = 1;
    static constexpr uint8_t kEdgeRight = 2;
    // On the axis at the outrun's end: both sides.
    static constexpr uint8_t kEdgeAxis = 3;

    const CMVector3& GetPosition() const { return m_position; }
    // Unit length once the terrain is built (zero for a vertex of no triangle).
    const CMVector3& GetNormal() const { return m_normal; }
    // Zero; kept for the scenery.
    const CMVector3& GetExtra() const { return m_extra; }
    float GetAttribute1() const { return m_attribute1; }
    float GetAttribute2() const { return m_attribute2; }
    // 0 to 1; 0 until ComputeSurfaceWeights.
    float GetSnowWeight() const { return m_snowWeight; }
    float GetRockWeight() const { return m_rockWeight; }
    int32_t GetUseCount() const { return m_useCount; }
    uint8_t GetEdgeFlag() const { return m_edgeFlag; }
    uint32_t GetIndex() const { return m_index; }
    // The normal was set from a hill profile and is kept.
    bool HasFixedNormal() const { return m_fixedNormal != 0; }

private:
    friend class CMHillTerrain;

    CMVector3 m_position;
    CMVector3 m_normal;
    CMVector3 m_extra;
    float m_attribute2 = 0.0f;
    float m_snowWeight = 0.0f;
    float m_attribute1 = 0.0f;
    float m_rockWeight = 0.0f;
    int32_t m_useCount = 1;
    uint8_t m_edgeFlag = kEdgeNone;
    uint32_t m_index = 0;
    uint8_t m_fixedNormal = 0;
};

// Three indices into the terrain's vertex list, counter-clockwise seen from
// above (the face normal points up).
class CMTerrainTriangle
{
public:
    CMTerrainTriangle(uint32_t a, uint32_t b, uint32_t c) : m_vertices{a, b, c} {}
    // Corner 0 to 2; no bounds test.
    uint32_t GetVertex(int corner) const { return m_vertices[corner]; }

private:
    uint32_t m_vertices[3];
};

// The ground around a hill: a fractal landscape of two triangle bintrees over
// about 3 km square, generated once and deterministically from its parameters
// and seed. Near the hill axis it follows the hill's own profiles; it is cut
// open along the landing hill and sewn to the landing hill's edges. It answers
// height, attribute and normal queries anywhere and holds the triangle mesh
// of the band of width `reach` around the landing area.
//
// Coordinates are the hill's (metres; x down the axis, y up, z lateral,
// positive on the left). Built in the constructor, then read; only
// ComputeSurfaceWeights writes afterwards. The hill must outlive the terrain
// (the hill owns it). One thread.
//
// Value channels: 0 height, 1 and 2 the attributes that raise rock and snow,
// 3 an attribute for the scenery. Attributes lie in 0 ... 1.
//
// Corners beyond the band are pulled onto its edge, which can turn a few
// triangles there over; inside the band every triangle faces up.
//
// Refused, with CMExceptionInvalidData "Invalid terrain: " + the reason:
// - a parameter that is not finite, sd or fd equal to 0 (divisions);
// - a landing hill shorter than kMinLandingLength or starting farther than
//   kMaxLandingStartX from the table (the grid would collapse in float);
// - a smoothing table of more than kMaxSmoothingEntries cells (terrain start
//   x that far before the landing end x);
// - more than kMaxNodeCount tree nodes, about 80 MB (a landing area so wide
//   that the fine subdivision covers most of the site; a ski-flying hill
//   needs about 70,000);
// - a blended height beyond kMaxHeight metres (or not a number), which would
//   overflow the plane evaluation.
// A hill without "inrun-top", "dhill-top", "dhill-left" or "dhill-right"
// fails with the undefined-profile error of CMHill::GetProfile.
class CMHillTerrain
{
public:
    static constexpr uint32_t kGridSize = 1024;
    static constexpr uint32_t kMaxLevel = 20;
    static constexpr float kNominalCell = 3.0f;
    static constexpr float kMinLandingLength = 1.0f;
    static constexpr float kMaxLandingStartX = 10000.0f;
    static constexpr uint32_t kMaxSmoothingEntries = 4096;
    static constexpr uint32_t kMaxNodeCount = 500000;
    static constexpr float kMaxHeight = 1.0e6f;
    // Queries clamp x and z into +-kQueryLimit metres.
    static constexpr float kQueryLimit = 1.0e6f;
    // ComputeSurfaceWeights refuses more snow than this.
    static constexpr float kMaxSnow = 1000.0f;

    // sd, fd: distances over which the terrain leaves the hill profile and
    // the smoothing fades; sc, sm: height amplitude and its decay per level;
    // tsc, tsm: the same for attribute 3; c1, c2: colours 0xRRGGBB; rs: seed;
    // in: how much of the inrun's height the terrain follows, from x1 on;
    // y0: corner height; reach: width of the mesh band; fillraised: fill the
    // cut up to the end of "dhill-terrain".
    CMHillTerrain(const CMHill& hill, float in, float x1, float y0, float sd, float fd, float sc, float sm,
                  uint32_t c1, uint32_t c2, float tsc, float tsm, uint32_t rs, float reach, bool fillraised);
    virtual ~CMHillTerrain();

    CMHillTerrain(const CMHillTerrain&) = delete;
    CMHillTerrain& operator=(const CMHillTerrain&) = delete;

    // Channel 0 to 3 at (x, z) on the plane of the leaf there.
    float GetHeight(float x, float z) const { return GetValue(0, x, z); }
    float GetAttribute1(float x, float z) const { return GetValue(1, x, z); }
    float GetAttribute2(float x, float z) const { return GetValue(2, x, z); }
    float GetAttribute3(float x, float z) const { return GetValue(3, x, z); }
    // The unit normal (y up) of the height plane of the leaf at (x, z).
    CMVector3 GetNormalAt(float x, float z) const;

    // The mesh vertex standing exactly at (x, z), or null.
    const CMTerrainVertex* FindVertex(float x, float z) const;
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    // No bounds test: callers stay below the count.
    const CMTerrainVertex& GetVertex(uint32_t index) const { return m_vertices[index]; }
    uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_triangles.size()); }
    const CMTerrainTriangle& GetTriangle(uint32_t index) const { return m_triangles[index]; }

    // Fills every vertex's snow and rock weights for a snow amount (0: no
    // snow), smoothed over the mesh. A snow amount that is not a number, or
    // infinite, or above kMaxSnow is refused with CMExceptionInvalidData
    // "Invalid terrain: snow amount.".
    void ComputeSurfaceWeights(float snow);

    uint32_t GetColour1() const { return m_colour1; }
    uint32_t GetColour2() const { return m_colour2; }
    // The band width the terrain was built with (the view distance).
    float GetVisibility() const { return m_reach; }
    // The grid step along x: the landing hill's length divided into whole
    // steps of at most 3 m; grid lines lie at the landing start x plus whole
    // steps.
    float GetStepX() const { return m_cell; }

    float GetMinX() const { return m_minX; }
    float GetMaxX() const { return m_maxX; }
    float GetMinZ() const { return m_minZ; }
    float GetMaxZ() const { return m_maxZ; }
    float GetTerrainStartX() const { return m_terrainStartX; }
    // The number of nodes of both trees and the number of smoothing entries.
    uint32_t GetNodeCount() const { return m_nodeCount; }
    uint32_t GetSmoothingEntryCount() const { return static_cast<uint32_t>(m_smoothing.size()); }
    // The height the terrain follows near the hill axis at x, and the
    // smoothing offset there (0 with an empty table).
    float GetProfileHeight(float x) const;
    float GetSmoothing(float x) const;
    // The height of the terrain at a point of fractal height y.
    float GetBlendedHeight(float x, float y, float z) const;

private:
    float GetValue(int channel, float x, float z) const;
    const CMTerrainTreeNode* FindLeaf(float x, float z) const;
    void Subdivide(CMTerrainTreeNode* node);
    void BuildSmoothingTable();
    void BlendHeights(CMTerrainTreeNode* node, int ai, int aj, int bi, int bj, int ci, int cj);
    void CollectTriangles(const CMTerrainTreeNode* node, int ai, int aj, int bi, int bj, int ci, int cj);
    bool IsNearLandingArea(const CMTerrainTreeNode& node) const;
    float GetCornerDistance(int i, int j, float x, float z);
    uint32_t GetOrCreateVertex(int key, float x, float y, float z, float attribute1, float attribute2,
                               bool mark, bool snap);
    void MoveOntoCut(float& x, float& y, float& z, uint8_t& edge, bool mark) const;
    void SnapToFootprint(float& x, float& y, float& z) const;
    uint32_t AddSewingVertex(float x, float y, float z, const CMVector2& normal);
    void AppendEdgeVertex(uint32_t index);
    void SewCut();
    void SewStrip(const std::vector<uint32_t>& terrainRow, const std::vector<uint32_t>& landingRow,
                  bool left);
    void ComputeNormals();
    void CheckHeight(float y) const;

    CMCountedPtr<CMTerrainTreeNode> m_rootA;
    CMCountedPtr<CMTerrainTreeNode> m_rootB;
    uint32_t m_gridSize = kGridSize;
    uint32_t m_maxLevel = kMaxLevel;
    float m_minX = 0.0f;
    float m_minZ = 0.0f;
    float m_maxX = 0.0f;
    float m_maxZ = 0.0f;
    float m_cell = kNominalCell;
    float m_nominalCell = kNominalCell;
    const CMHill* m_hill;
    std::vector<CMTerrainVertex> m_vertices;
    std::vector<CMTerrainTriangle> m_triangles;
    std::map<int, uint32_t> m_gridMap;
    std::vector<float> m_smoothing;
    std::vector<uint32_t> m_leftEdge;
    std::vector<uint32_t> m_rightEdge;
    // Exact positions (x, z) of the vertices.
    std::map<std::pair<float, float>, uint32_t> m_dedupMap;
    float m_in;
    float m_x1;
    float m_terrainStartX = 0.0f;
    float m_sd;
    float m_fd;
    uint32_t m_colour1;
    uint32_t m_colour2;
    float m_reach;
    bool m_fillRaised;
    bool m_landingTerrain = true;

    // Derived while building.
    uint32_t m_nodeCount = 0;
    float m_landingStartX = 0.0f;
    float m_landingEndX = 0.0f;
    float m_inrunHeightAt0 = 0.0f;
    float m_inrunSlopeAtX1 = 0.0f;
    const CMHillProfile* m_top = nullptr;
    const CMHillProfile* m_left = nullptr;
    const CMHillProfile* m_right = nullptr;
    const CMHillProfile* m_inrun = nullptr;
    const CMHillProfile* m_inrunTerrain = nullptr;
    const CMHillProfile* m_landingTerrainProfile = nullptr;
    float m_amplitudes[CMTerrainTreeNode::kChannelCount] = {};
    float m_exponents[CMTerrainTreeNode::kChannelCount] = {};
    CMRandom* m_generator = nullptr;
    // Per grid point while building: blended heights and distances.
    std::vector<float> m_gridScratch;
    std::vector<uint8_t> m_edgeListed;
};
