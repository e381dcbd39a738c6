#include "hill/scenery/shine.h"

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/d3d_device.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "hill/hill_profile.h"
#include "hill/scenery/scenery_model.h"

namespace
{

constexpr float kLength = 3.0f;

} // namespace

CMShine::CMShine(CMD3DDevice* device, const CMHillProfile& profile, float startX, float centreZ,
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
    const float lastX = profile.GetPoint(profile.GetPointCount() - 1).x;
    CMVector2 g(startX, profile.GetY(startX));
    float walked = 0.0f;
    uint32_t pairs = 0;
    // One pair per profile point at most: the walk cannot go on for ever.
    for (uint32_t i = 0; i <= profile.GetPointCount(); ++i)
    {
        CMVector2 f = i == 0 ? g : profile.GetPointAfter(g.x);
        const CMVector2 direction = (f - g).Normalized();
        const float s = (f - g).Length();
        const float step = kLength - walked >= s ? s : kLength - walked;
        walked += step;
        f = g + direction * step;
        const float u = walked / kLength * 0.8f;
        CMModelVertex* right = batch.AddVertex(2 * i);
        right->SetPosition(f.x, f.y, centreZ - 1.5f);
        right->SetTexCoord(0, u, 0.0f);
        right->SetColor(0, colour);
        CMModelVertex* left = batch.AddVertex(2 * i + 1);
        left->SetPosition(f.x, f.y, centreZ + 1.5f);
        left->SetTexCoord(0, u, 1.0f);
        left->SetColor(0, colour);
        ++pairs;
        if (walked >= kLength || f.x == lastX)
            break;
        g = f;
    }
    AddStripFaces(batch, pairs);
}
