/*
 * Builds a blended ribbon that follows the inrun profile, coloured per vertex, with a material of
 * full emission and no ambient part. The constructor creates the material first, then sets up the
 * batch that refers to it by name, lays the ribbon and computes the normals last.
 */
#include "hill/scenery/shine.h"

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "hill/hill_profile.h"
#include "hill/scenery/scenery_model.h"

namespace
{

constexpr float kLength = 3.0f;

} // namespace

CMShine::CMShine(CMRenderDevice* device, const CMHillProfile& profile, float startX, float centreZ,
                 uint32_t colour)
    : CMModel(u"")
{
    const std::u16string name = u"%shine" + UnsignedToText(colour);
    m_material = CMResourceRef<CMMaterial>(device->GetMaterialCache()->CreateMaterial(name));
    m_material->SetAmbient(0.0f, 0.0f, 0.0f, 0.0f);
    m_material->SetEmissive(1.0f, 1.0f, 1.0f, 1.0f);
    CMModelBatch* batch = AddBatch(u"shine", kSingleTextureFormat);
    batch->SetTexture(0, u"Textures\\start-light-shine.png");
    batch->SetMaterial(name);
    batch->SetZBias(32.0f);
    batch->SetBlending(true);
    batch->SetZWrite(false);
    batch->SetOrder(0);
    try
    {
        LayRibbon(*batch, profile, startX, centreZ, colour);
    }
    catch (const CMExceptionInvalidData&)
    {
        // A profile read out of range: the ribbon keeps what it has, unfaced.
    }
    ComputeNormals();
}

CMShine::~CMShine() = default;

void CMShine::LayRibbon(CMModelBatch& batch, const CMHillProfile& profile, float startX, float centreZ,
                        uint32_t colour)
{
    uint32_t pairs = 0;
    WalkProfileRows(profile, startX, kLength,
                    [&](const CMVector2& f, float walked)
                    {
                        // Halfway along the ribbon, at 1.5 m, u is 1.5 / 3 * 0.8 = 0.4.
                        const float u = walked / kLength * 0.8f;
                        for (uint32_t side = 0; side < 2; ++side)
                        {
                            // Ids start at 0: the even one of a pair lies at -1.5 across, the odd
                            // one at +1.5, which is the numbering AddStripFaces expects with base
                            // 0.
                            CMModelVertex* vertex = batch.AddVertex(2 * pairs + side);
                            vertex->SetPosition(f.x, f.y, centreZ + (side == 0 ? -1.5f : 1.5f));
                            vertex->SetTexCoord(0, u, static_cast<float>(side));
                            vertex->SetColor(0, colour);
                        }
                        ++pairs;
                    });
    // Reached only when the walk ends without an exception. By then pairs equals the number of
    // rows; a single row makes no face.
    AddStripFaces(batch, pairs);
}
