#pragma once

#include <cstdint>

#include "engine/graphics/resource.h"
#include "engine/scene/model.h"

class CMRenderDevice;
class CMHillProfile;
class CMMaterial;

// The glow the start light casts on the inrun track: a ribbon 3 m long and
// 3 m wide laid on the inrun profile from the start x downwards, its texture
// running from u 0 to 0.8. Its material "%shine" + the colour in decimal is
// shared by every shine of that colour and held until the shine goes.
//
// A profile read out of range while laying the ribbon keeps the vertices
// made so far and makes no faces; the walk ends after the profile's point
// count steps at the latest.
class CMShine : public CMModel
{
public:
    CMShine(CMRenderDevice* device, const CMHillProfile& profile, float startX, float centreZ,
            uint32_t colour);
    ~CMShine() override;

private:
    void LayRibbon(CMModelBatch& batch, const CMHillProfile& profile, float startX, float centreZ,
                   uint32_t colour);

    CMResourceRef<CMMaterial> m_material;
};
