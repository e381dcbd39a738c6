/*
 * Builds the distance and qualification lines as strips of vertex pairs that follow the landing
 * profile between its side edges. Each constructor calls SetUp and then LayBand; the order matters
 * because LayBand looks up the batch that SetUp adds.
 */
#include "hill/scenery/distance_line.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "hill/hill.h"
#include "hill/scenery/scenery_model.h"

CMReferenceLineModel::CMReferenceLineModel() : CMModel(u"") {}

CMReferenceLineModel::~CMReferenceLineModel() = default;

void CMReferenceLineModel::SetUp(CMRenderDevice* device, const std::u16string& materialName, bool summer,
                                 uint32_t tint, const std::u16string& texture)
{
    m_material = CMResourceRef<CMMaterial>(device->GetMaterialCache()->CreateMaterial(materialName));
    m_material->Load(summer ? u"Materials\\laser-plastic.xml" : u"Materials\\laser-snow.xml");
    m_material->Modulate(tint);
    CMModelBatch* batch = AddBatch(u"line", kSingleTextureFormat);
    batch->SetTexture(0, texture);
    batch->SetMaterial(materialName);
    // The band lies at the profile's own height, so the bias separates its depth from a surface
    // drawn there. Being translucent, it blends and leaves the depth buffer unwritten.
    batch->SetZBias(4.0f);
    batch->SetBlending(true);
    batch->SetZWrite(false);
}

template <typename Colour>
void CMReferenceLineModel::LayBand(const CMHill& hill, float start, float length, Colour colour)
{
    CMModelBatch& batch = *FindBatch(u"line");
    uint32_t rows = 0;
    try
    {
        const CMHillProfile* top = hill.GetLandingProfile();
        const CMHillProfile* left = hill.GetLandingLeftProfile();
        const CMHillProfile* right = hill.GetLandingRightProfile();
        WalkProfileRows(*top, top->GetXAtDistance(top->GetFirstX(), start), length,
                        [&](const CMVector2& c, float covered)
                        {
                            const float t = covered / length;
                            // Both edges are read before a vertex is added, so a throw here leaves
                            // no half row.
                            const float zs[2] = {right->GetY(c.x), left->GetY(c.x)};
                            for (uint32_t k = 0; k < 2; ++k)
                            {
                                // Row n owns vertices 2n on the right and 2n + 1 on the left.
                                CMModelVertex* vertex = batch.AddVertex(2 * rows + k);
                                vertex->SetPosition(c.x, c.y, zs[k]);
                                vertex->SetTexCoord(0, t, zs[k] / length * 0.1f);
                                vertex->SetColor(0, colour(t));
                            }
                            ++rows;
                        });
        AddStripFaces(batch, rows);
    }
    catch (const CMExceptionInvalidData&)
    {
        // A profile read out of range: the rows stay, unfaced.
    }
    ComputeNormals();
}

CMDistanceLine::CMDistanceLine(CMRenderDevice* device, const CMHill& hill, bool summer, float distance,
                               uint32_t colour)
{
    // The colour in the name keeps lines of different tints from asking the cache for the same
    // material.
    SetUp(device, u"%line" + UnsignedToText(colour), summer, colour, u"Textures\\distance-generic.png");
    // A distance of 100 covers 99.5 to 100.5; one of 0.3 covers 0 to 1, so it is no longer
    // centred.
    LayBand(hill, std::max(0.0f, distance - 0.5f), 1.0f, [colour](float) { return colour; });
}

CMDistanceLine::~CMDistanceLine() = default;

CMQualifyLine::CMQualifyLine(CMRenderDevice* device, const CMHill& hill, bool summer, float distance)
{
    SetUp(device, u"%qualifyline", summer, 0x333333u, u"Textures\\blank.png");
    // At a distance of 2 the band shrinks to 2 m and starts at 0.
    const float length = std::min(3.0f, distance);
    LayBand(hill, distance - length, length,
            [](float t) { return static_cast<uint32_t>(127.0f * Clamp(0.0f, 1.0f, t)) << 24 | 0x333333u; });
}

CMQualifyLine::~CMQualifyLine() = default;
