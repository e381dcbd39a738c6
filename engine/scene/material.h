#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"
#include "engine/graphics/resource.h"
#include "platform/graphics_types.h"

class CMRenderDevice;

// The lighting response of a surface: diffuse, ambient, specular and emissive
// colours (r, g, b, a floats, 1.0 full) and a specular power. New materials
// have all four colours (0, 0, 0, 1) and power 1.
//
// A material file:
//   <material>
//     <diffuse r=".." g=".." b=".." a=".."/>   (also ambient, emissive)
//     <specular r=".." g=".." b=".." a=".." p=".."/>
//   </material>
// All attributes required. A colour given twice takes the later element; any
// other child is ignored; one of the four with a child of its own (a comment
// included) throws CMExceptionInvalidData "Invalid data exception.".
class CMMaterial : public CMResource
{
public:
    CMMaterial(CMRenderDevice* device, std::u16string name);
    ~CMMaterial() override;

    // Reads the file through the resource archive (gResourcePack) or the
    // given reader. Another root than "material" throws
    // CMExceptionInvalidFile "Invalid file: " + file; missing attributes and
    // unreadable numbers throw the readers' errors unchanged.
    void Load(const std::u16string& file);
    void Load(CMFileReader& reader, const std::u16string& file);

    void SetDiffuse(float r, float g, float b, float a);
    void SetAmbient(float r, float g, float b, float a);
    void SetEmissive(float r, float g, float b, float a);
    void SetSpecular(float r, float g, float b, float a, float power);
    // Multiplies the diffuse, ambient and emissive colours channel by channel
    // by the colour 0xAARRGGBB (each channel / 255); cumulative.
    void Modulate(uint32_t argb);
    // Whether the specular r, g or b is above 0 (alpha does not count).
    bool HasSpecular() const;

    const platform::Material& GetDeviceMaterial() const { return m_material; }
    const platform::ColorValue& GetDiffuse() const { return m_material.diffuse; }
    const platform::ColorValue& GetAmbient() const { return m_material.ambient; }
    const platform::ColorValue& GetSpecular() const { return m_material.specular; }
    const platform::ColorValue& GetEmissive() const { return m_material.emissive; }
    float GetPower() const { return m_material.power; }
    CMRenderDevice* GetDevice() const { return m_device; }

private:
    CMRenderDevice* m_device;
    platform::Material m_material;
};
