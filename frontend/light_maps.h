#pragma once

#include "engine/graphics/resource.h"

class CMRenderDevice;
class CMTexture;

// The two light maps every hill scene draws with, the named textures
// "%lightmap" (the inrun and landing hill) and "%lightmap-soft" (the
// structures), filled from "Textures\lightmap.png" and
// "Textures\lightmap-soft.png" with a full mip chain and held as long as
// this object lives. The game object makes them at start; tests and
// benchmarks that draw hill scenes make them the same way. The archive's
// errors pass on.
class CMLightMaps
{
public:
    explicit CMLightMaps(CMRenderDevice& device);
    virtual ~CMLightMaps();

    CMLightMaps(const CMLightMaps&) = delete;
    CMLightMaps& operator=(const CMLightMaps&) = delete;

private:
    CMResourceRef<CMTexture> m_lightMap;
    CMResourceRef<CMTexture> m_softLightMap;
};
