/*
 * Keeps three factors, each with a flag that tells a defined 0 from no value, and moves them
 * between a hill's XML file and the hill. ApplyToHill runs the whole reading path: LoadForHill
 * finds the file, Load parses it, and ReadXml checks the root and version before it takes the
 * values. BuildXml and Save go the other way with the same attributes.
 */
#include "hill/custom_hill_factors.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "hill/hill.h"
#include "hill/safe_hill_name.h"

namespace
{

constexpr char16_t kFactorsRootName[] = u"custom-factors";
constexpr char16_t kFactorsVersion[] = u"HVR4-1.13.0";

} // namespace

void CMCustomFactors::Clear()
{
    *this = CMCustomFactors();
}

void CMCustomFactors::SetGate(float value)
{
    // The bounds come first and the value last: 25 is kept as 20. Setting 0 also marks the factor
    // as defined.
    m_gate = Clamp(-kLimit, kLimit, value);
    m_hasGate = true;
}

void CMCustomFactors::SetHeadWind(float value)
{
    m_headWind = Clamp(-kLimit, kLimit, value);
    m_hasHeadWind = true;
}

void CMCustomFactors::SetTailWind(float value)
{
    m_tailWind = Clamp(-kLimit, kLimit, value);
    m_hasTailWind = true;
}

void CMCustomFactors::ClearGate()
{
    m_gate = 0.0f;
    m_hasGate = false;
}

void CMCustomFactors::ClearHeadWind()
{
    m_headWind = 0.0f;
    m_hasHeadWind = false;
}

void CMCustomFactors::ClearTailWind()
{
    m_tailWind = 0.0f;
    m_hasTailWind = false;
}

void CMCustomFactors::ReadXml(const CMXmlElement& root)
{
    Clear();
    // The path is not known here, so the message stays without one; Load catches both exceptions
    // and throws them again with it.
    if (root.GetName() != kFactorsRootName)
        throw CMExceptionInvalidFile(u"");
    if (std::u16string_view(root.GetAttribute(u"version")) != kFactorsVersion)
        throw CMExceptionInvalidVersion(u"");
    // Read whole before anything is kept.
    CMCustomFactors read;
    // Rounded first, then limited by the setter. Hundredths match the two decimals BuildXml
    // writes.
    if (root.HasAttribute(u"head-wind"))
        read.SetHeadWind(RoundToStep(ReadFloatAttribute(root, u"head-wind"), 0.01f));
    if (root.HasAttribute(u"tail-wind"))
        read.SetTailWind(RoundToStep(ReadFloatAttribute(root, u"tail-wind"), 0.01f));
    if (root.HasAttribute(u"gate"))
        read.SetGate(RoundToStep(ReadFloatAttribute(root, u"gate"), 0.01f));
    *this = read;
}

void CMCustomFactors::Load(const std::u16string& path)
{
    // Cleared before the file is opened, because a reader error leaves before ReadXml gets to do
    // it.
    Clear();
    try
    {
        const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gPlainFileReader, path);
        if (!root)
            throw CMExceptionInvalidFile(PathForMessage(path));
        ReadXml(*root);
    }
    catch (const CMExceptionInvalidFile&)
    {
        throw CMExceptionInvalidFile(PathForMessage(path));
    }
    catch (const CMExceptionInvalidVersion&)
    {
        throw CMExceptionInvalidVersion(PathForMessage(path));
    }
}

std::unique_ptr<CMXmlElement> CMCustomFactors::BuildXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(kFactorsRootName);
    root->AddAttribute(u"version", kFactorsVersion);
    // An undefined factor gets no attribute, which ReadXml reads back as undefined; a defined 0 is
    // written and stays defined.
    if (m_hasHeadWind)
        root->AddAttribute(u"head-wind", FloatToText(m_headWind, 2));
    if (m_hasTailWind)
        root->AddAttribute(u"tail-wind", FloatToText(m_tailWind, 2));
    if (m_hasGate)
        root->AddAttribute(u"gate", FloatToText(m_gate, 2));
    return root;
}

void CMCustomFactors::Save(const std::u16string& path) const
{
    SaveXmlFile(*gPlainFileWriter, *BuildXml(), path);
}

std::u16string CMCustomFactors::GetFilePath(const CMHill& hill)
{
    const std::u16string& name = hill.GetFileName();
    if (!IsSafeHillName(name))
        throw CMExceptionInvalidFile(name);
    // The suffix keeps two hills with the same file name apart: "Hill" gives Hill.xml, or
    // Hill-C.xml when custom.
    return GetUserFilePath(kFactorsFolder, name + (hill.IsCustom() ? u"-C" : u"") + u".xml");
}

bool CMCustomFactors::LoadForHill(const CMHill& hill)
{
    // Tested before GetFilePath, which throws on such a name; when loading it only means that
    // there is no file.
    if (!IsSafeHillName(hill.GetFileName()))
    {
        Clear();
        return false;
    }
    const std::u16string path = GetFilePath(hill);
    if (!FileExists(path))
    {
        Clear();
        return false;
    }
    Load(path);
    return true;
}

bool CMCustomFactors::ApplyToHill(CMHill& hill)
{
    CMCustomFactors factors;
    // The file is read into a local object, so an error passes out before the first setter and the
    // hill is never half changed.
    if (!factors.LoadForHill(hill))
        return false;
    if (factors.HasGate())
        hill.SetGateFactor(factors.GetGate());
    if (factors.HasHeadWind())
        hill.SetHeadWindFactor(factors.GetHeadWind());
    if (factors.HasTailWind())
        hill.SetTailWindFactor(factors.GetTailWind());
    return true;
}
