/*
 * Keeps running totals of batches and vertices, so that a model fails with an exception before it
 * grows past its bounds. The batch helpers all go through AddCountedBatch, and the AddVertex that
 * takes a position goes through the plain one, so each check stands in one place. Batches or
 * vertices added directly on the base model are missing from the totals until Recount is called.
 * The free functions number strip and quad faces and prepare the counts and station lists for
 * loops.
 */
#include "hill/scenery/scenery_model.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "hill/hill_material.h"

const char16_t* const kLightMap = u"%lightmap";
const char16_t* const kSoftLightMap = u"%lightmap-soft";
const char16_t* const kSnowTexture = u"Textures\\snow.png";
const char16_t* const kSnowMaterial = u"Materials\\snow.xml";

CMSceneryModel::CMSceneryModel() : CMModel(u"") {}

CMSceneryModel::~CMSceneryModel() = default;

void CMSceneryModel::FailTooLarge()
{
    throw CMExceptionInvalidData(u"Hill scenery too large.");
}

void CMSceneryModel::CountBatch()
{
    // Checked before the increment, so the total can reach the bound but not pass it, and a
    // refused batch is not added to the model.
    if (m_batchTotal >= kMaxBatchCount)
        FailTooLarge();
    ++m_batchTotal;
}

CMModelBatch* CMSceneryModel::AddCountedBatch(const char16_t* name, uint32_t format)
{
    CountBatch();
    return AddBatch(name, format);
}

CMModelBatch* CMSceneryModel::AddLightMappedBatch(const char16_t* name, const std::u16string& texture,
                                                  const std::u16string& lightMap,
                                                  const std::u16string& material)
{
    CMModelBatch* batch = AddCountedBatch(name, kLightMappedFormat);
    batch->SetTexture(0, texture);
    batch->SetTexture(1, lightMap);
    batch->SetMultiTextureMode(2);
    batch->SetMaterial(material);
    return batch;
}

CMModelBatch* CMSceneryModel::AddLightMappedBatch(const char16_t* name, const CMHillMaterial& material,
                                                  const std::u16string& lightMap)
{
    return AddLightMappedBatch(name, material.GetTexture(), lightMap, material.GetMaterial());
}

CMModelBatch* CMSceneryModel::AddSingleTextureBatch(const char16_t* name, const std::u16string& texture,
                                                    const std::u16string& material)
{
    CMModelBatch* batch = AddCountedBatch(name, kSingleTextureFormat);
    batch->SetTexture(0, texture);
    batch->SetMaterial(material);
    return batch;
}

CMModelVertex* CMSceneryModel::AddVertex(CMModelBatch& batch, uint32_t id)
{
    // A batch holds what 16-bit indices can number.
    if (m_vertexTotal >= kMaxVertexCount || batch.GetVertexCount() >= CMModelBatch::kMaxVertexCount)
        FailTooLarge();
    ++m_vertexTotal;
    return batch.AddVertex(id);
}

CMModelVertex* CMSceneryModel::AddVertex(CMModelBatch& batch, uint32_t id, const CMVector3& position)
{
    CMModelVertex* vertex = AddVertex(batch, id);
    vertex->SetPosition(position.x, position.y, position.z);
    return vertex;
}

void CMSceneryModel::Recount()
{
    // The totals are replaced, not added to, so calling this twice gives the same result. The test
    // uses > because the batches already exist: a model exactly at a bound passes.
    uint32_t vertices = 0;
    for (const auto& entry : GetBatches())
        vertices += entry.second->GetVertexCount();
    m_vertexTotal = vertices;
    m_batchTotal = static_cast<uint32_t>(GetBatches().size());
    if (m_vertexTotal > kMaxVertexCount || m_batchTotal > kMaxBatchCount)
        FailTooLarge();
}

void AddStripFaces(CMModelBatch& batch, uint32_t stations, uint32_t base)
{
    // Written as k + 1 < stations because stations - 1 would wrap round to a huge unsigned number
    // for zero stations. Three stations from base 0 give the faces (0, 1, 2), (1, 3, 2), (2, 3, 4)
    // and (3, 5, 4).
    for (uint32_t k = 0; k + 1 < stations; ++k)
    {
        const uint32_t a = base + 2 * k;
        batch.AddFace(a, a + 1, a + 2);
        batch.AddFace(a + 1, a + 3, a + 2);
    }
}

void AddQuadFaces(CMModelBatch& batch, uint32_t first)
{
    batch.AddFace(first, first + 1, first + 2);
    batch.AddFace(first, first + 2, first + 3);
}

uint32_t SafeCount(float value)
{
    if (!std::isfinite(value) || !(value > 0.0f))
        return 0;
    // Converting a float beyond the integer's range is undefined, so large values must stop here.
    // As a float the limit rounds up to 2147483648, and anything below that fits the cast; 2.9
    // gives 2.
    if (value >= static_cast<float>(kMaxLoopCount))
        return kMaxLoopCount;
    return static_cast<uint32_t>(value);
}

void SortStations(std::vector<float>& stations)
{
    stations.erase(std::remove_if(stations.begin(), stations.end(), [](float x) { return std::isnan(x); }),
                   stations.end());
    std::sort(stations.begin(), stations.end());
}

void AddStation(std::vector<float>& stations, float x)
{
    if (stations.size() >= CMSceneryModel::kMaxVertexCount)
        CMSceneryModel::FailTooLarge();
    stations.push_back(x);
}
