#pragma once

#include <cstdint>

#include "engine/graphics/resource.h"

class CMMaterial;
class CMMaterialCache;

// The 18 named materials the jumper's models refer to ("%collar" ...
// "%binding"), made empty by the material cache and given their lighting
// here: white diffuse and ambient, no emission, and a specular strength and
// power per kind of surface. Every holder of a jumper figure makes one; the
// materials are shared and live while any holder does.
class CMJumperMaterials
{
public:
    static constexpr uint32_t kCount = 18;

    explicit CMJumperMaterials(CMMaterialCache* cache);
    virtual ~CMJumperMaterials();
    CMJumperMaterials(const CMJumperMaterials&) = delete;
    CMJumperMaterials& operator=(const CMJumperMaterials&) = delete;

    // In the order "%collar", "%face", "%goggles", "%goggle-strap",
    // "%helmet", "%helmet-padding", "%helmet-strap", "%sleeve-front",
    // "%sleeve-rear", "%shoulder-front", "%shoulder-rear", "%pants-front",
    // "%pants-rear", "%glove", "%shoe", "%ski-top", "%ski-bottom",
    // "%binding".
    static const char16_t* GetName(uint32_t index);
    CMMaterial* GetMaterial(uint32_t index) const { return m_materials[index].Get(); }

private:
    CMResourceRef<CMMaterial> m_materials[kCount];
};
