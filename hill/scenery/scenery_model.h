#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"
#include "engine/scene/model.h"
#include "hill/hill_profile.h"

class CMHillMaterial;

// The two vertex formats of the hill scenery (vertex format bits): light-mapped
// (position, diffuse, specular, two texture pairs; stage 0 the surface, stage
// 1 the light map) and single-texture (position, diffuse, one texture pair).
constexpr uint32_t kLightMappedFormat = 0x2C2;
constexpr uint32_t kSingleTextureFormat = 0x142;

// The named light maps the game object makes at start.
extern const char16_t* const kLightMap;
extern const char16_t* const kSoftLightMap;
extern const char16_t* const kSnowTexture;
extern const char16_t* const kSnowMaterial;

// The base of the models built from a hill: batches set up the way every
// scenery builder sets them up, and a vertex and batch count that bounds
// what a downloaded hill can make.
//
// Bounds: at most kMaxVertexCount vertices and kMaxBatchCount batches, at
// most CMModelBatch::kMaxVertexCount vertices in one batch; the vertex or
// batch beyond fails with CMExceptionInvalidData "Hill scenery too
// large.". Station lists of a single strip have the same bound.
class CMSceneryModel : public CMModel
{
public:
    static constexpr uint32_t kMaxVertexCount = 1000000;
    static constexpr uint32_t kMaxBatchCount = 50000;

    CMSceneryModel();
    ~CMSceneryModel() override;

    // A light-mapped batch: texture on stage 0, the light map on stage 1,
    // multitexture mode 2, then the material, in that order. A null name lets
    // the model number the batch.
    CMModelBatch* AddLightMappedBatch(const char16_t* name, const std::u16string& texture,
                                      const std::u16string& lightMap, const std::u16string& material);
    // The same with a record's material (texture, material file).
    CMModelBatch* AddLightMappedBatch(const char16_t* name, const CMHillMaterial& material,
                                      const std::u16string& lightMap);
    CMModelBatch* AddSingleTextureBatch(const char16_t* name, const std::u16string& texture,
                                        const std::u16string& material);
    // A batch of any format, counted.
    CMModelBatch* AddCountedBatch(const char16_t* name, uint32_t format);

    // Adds vertex `id` to the batch, counted against the bound.
    CMModelVertex* AddVertex(CMModelBatch& batch, uint32_t id);
    // The same with a position.
    CMModelVertex* AddVertex(CMModelBatch& batch, uint32_t id, const CMVector3& position);

    // Counts again after code that adds batches itself (text meshes).
    void Recount();
    uint32_t GetVertexTotal() const { return m_vertexTotal; }

    [[noreturn]] static void FailTooLarge();

private:
    void CountBatch();

    uint32_t m_vertexTotal = 0;
    uint32_t m_batchTotal = 0;
};

// The strip faces of two vertices per station (ids base + 2k and base + 2k +
// 1): (2k, 2k + 1, 2k + 2) and (2k + 1, 2k + 3, 2k + 2) for every station but
// the last.
void AddStripFaces(CMModelBatch& batch, uint32_t stations, uint32_t base = 0);
// The quad of ids first .. first + 3 as (1, 2, 3) and (1, 3, 4).
void AddQuadFaces(CMModelBatch& batch, uint32_t first = 1);
// A record colour drawn opaque.
inline uint32_t OpaqueColour(uint32_t colour)
{
    return colour | 0xFF000000u;
}

// A count from a float as the builders round their counts: 0 for a value
// that is not finite or not above 0, else the value truncated, at most
// kMaxLoopCount. Counts beyond what the bound lets a model hold end in the
// bound's error long before that.
constexpr uint32_t kMaxLoopCount = 0x7FFFFFFF;
uint32_t SafeCount(float value);

// Sorts a station list ascending; values that are not numbers are dropped
// first (they would break the ordering), equal values stay. A list longer
// than the vertex bound fails as too large.
void SortStations(std::vector<float>& stations);
// Appends a station, failing as too large beyond the vertex bound.
void AddStation(std::vector<float>& stations, float x);

// Calls each(index, point, s) for every station in turn: the point (x, y(x))
// on the profile and s, `start` plus the lengths of the straight pieces
// between the stations so far (the texture distance along a strip).
template <typename Each>
void ForEachStation(const std::vector<float>& stations, const CMHillProfile& profile, float start, Each each)
{
    float s = start;
    CMVector2 previous;
    for (uint32_t k = 0; k < stations.size(); ++k)
    {
        const CMVector2 point(stations[k], profile.GetY(stations[k]));
        if (k > 0)
            s += (point - previous).Length();
        previous = point;
        each(k, point, s);
    }
}

// Walks `length` metres down a profile's sample points from (x, y(x)): a row
// at the start, one at every sample point passed and one where the length is
// used up or the profile's last point is reached; row (point, covered) is
// called for each. At most one row per sample point, so the walk always
// ends. Returns the number of rows. The profile's range errors pass on.
template <typename Row> uint32_t WalkProfileRows(const CMHillProfile& profile, float x, float length, Row row)
{
    const float last = profile.GetPoint(profile.GetPointCount() - 1).x;
    CMVector2 p(x, profile.GetY(x));
    float covered = 0.0f;
    uint32_t rows = 0;
    for (uint32_t step = 0; step <= profile.GetPointCount(); ++step)
    {
        CMVector2 c = p;
        if (step > 0)
        {
            const CMVector2 q = profile.GetPointAfter(p.x);
            const float advance = std::min((q - p).Length(), length - covered);
            c = p + (q - p).Normalized() * advance;
            covered += advance;
        }
        row(c, covered);
        ++rows;
        if (covered >= length || c.x == last)
            break;
        p = c;
    }
    return rows;
}
