/*
 * Holds a surface's colours and specular power in the device's own structure and fills them from
 * XML or from code. Load writes each colour as soon as its element has been read, so an error in a
 * later element leaves the earlier ones applied. Modulate then tints whatever values are present.
 */
#include "engine/scene/material.h"

#include <memory>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_file.h"

namespace
{

platform::ColorValue Colour(float r, float g, float b, float a)
{
    platform::ColorValue colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.a = a;
    return colour;
}

float ReadNumber(const CMXmlElement& element, const char16_t* name)
{
    return TextToFloat(element.GetAttribute(name));
}

// r, g, b and a of a colour element, read in that order.
platform::ColorValue ReadColour(const CMXmlElement& element)
{
    // Read in separate statements because C++ does not fix the order in which call arguments are
    // evaluated; the first bad attribute in this order decides the error.
    const float r = ReadNumber(element, u"r");
    const float g = ReadNumber(element, u"g");
    const float b = ReadNumber(element, u"b");
    const float a = ReadNumber(element, u"a");
    return Colour(r, g, b, a);
}

void Scale(platform::ColorValue& colour, float r, float g, float b, float a)
{
    colour.r *= r;
    colour.g *= g;
    colour.b *= b;
    colour.a *= a;
}

} // namespace

CMMaterial::CMMaterial(CMRenderDevice* device, std::u16string name)
    : CMResource(std::move(name)), m_device(device)
{
    m_material.diffuse = Colour(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.ambient = Colour(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.specular = Colour(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.emissive = Colour(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.power = 1.0f;
}

CMMaterial::~CMMaterial() = default;

void CMMaterial::Load(const std::u16string& file)
{
    // The archive is a global that must be set before this overload is used; the other overload
    // takes any reader and does not need it.
    if (gResourcePack == nullptr)
        throw CMExceptionNullPointer();
    Load(*gResourcePack, file);
}

void CMMaterial::Load(CMFileReader& reader, const std::u16string& file)
{
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, file);
    if (!root || root->GetName() != u"material")
        throw CMExceptionInvalidFile(NameForMessage(reader, file));
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        const std::u16string& name = child.GetName();
        // Stays null for the specular element, which is told apart below because it carries a
        // power as well as a colour.
        platform::ColorValue* target = nullptr;
        if (name == u"diffuse")
            target = &m_material.diffuse;
        else if (name == u"ambient")
            target = &m_material.ambient;
        else if (name == u"emissive")
            target = &m_material.emissive;
        else if (name != u"specular")
            continue;
        if (child.GetChildCount() != 0)
            throw CMExceptionInvalidData();
        // Read whole before anything is stored, so a bad attribute leaves the old colour
        // untouched.
        const platform::ColorValue colour = ReadColour(child);
        if (target != nullptr)
        {
            *target = colour;
        }
        else
        {
            // The power is read before the specular colour is stored: if p is bad, neither of the
            // two changes.
            m_material.power = ReadNumber(child, u"p");
            m_material.specular = colour;
        }
    }
}

void CMMaterial::SetDiffuse(float r, float g, float b, float a)
{
    m_material.diffuse = Colour(r, g, b, a);
}

void CMMaterial::SetAmbient(float r, float g, float b, float a)
{
    m_material.ambient = Colour(r, g, b, a);
}

void CMMaterial::SetEmissive(float r, float g, float b, float a)
{
    m_material.emissive = Colour(r, g, b, a);
}

void CMMaterial::SetSpecular(float r, float g, float b, float a, float power)
{
    m_material.specular = Colour(r, g, b, a);
    m_material.power = power;
}

void CMMaterial::Modulate(uint32_t argb)
{
    // 0x80FF0000 gives a = 128 / 255, about 0.502, r = 1 and g = b = 0, which keeps the red,
    // removes green and blue and halves the alpha. The specular colour and the power are left as
    // they are.
    const float a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    const float r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(argb & 0xFF) / 255.0f;
    Scale(m_material.diffuse, r, g, b, a);
    Scale(m_material.ambient, r, g, b, a);
    Scale(m_material.emissive, r, g, b, a);
}

bool CMMaterial::HasSpecular() const
{
    return m_material.specular.r > 0.0f || m_material.specular.g > 0.0f || m_material.specular.b > 0.0f;
}
