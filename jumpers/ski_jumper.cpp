/*
 * Reads and writes the skills, year of birth and outfit of a ski jumper as one XML element. Load
 * takes name and nation from the file title and has Read leave them alone; with the identity flag
 * set, Read takes them and the player file from attributes instead. Write puts out none of these
 * three.
 */
#include "jumpers/ski_jumper.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/name_with_nation.h"
#include "core/text_conversion.h"
#include "core/xml_file.h"
#include "jumpers/jumper_files.h"

namespace
{

const char16_t* const kAcceptedJumperVersions[] = {CMSkiJumper::kVersion, u"HVR4-1.12.0", u"HVR4-1.11.0",
                                                   u"HVR4-Beta-1"};
// Entry i names the attribute of m_skills[i] for both Read and Write, so a new order here would
// swap the skills of existing files.
const char16_t* const kSkillNames[CMSkiJumper::kSkillCount] = {u"skill-normal", u"skill-large",
                                                               u"skill-flying"};
// Matches the "1000" that Read falls back to when a skill attribute is absent.
constexpr float kDefaultSkill = 1000.0f;

} // namespace

CMSkiJumper::CMSkiJumper()
{
    for (float& skill : m_skills)
        skill = kDefaultSkill;
}

void CMSkiJumper::Read(const CMXmlElement& element, bool identity)
{
    // Reset first, so an element without outfit or colors ends with the default outfit and not the
    // former one.
    m_outfit.SetDefaults();
    if (element.GetName() != u"skijumper")
        throw CMExceptionInvalidFile(u"");
    if (!jumper_files::IsListedVersion(element.GetAttribute(u"version"), kAcceptedJumperVersions))
        throw CMExceptionInvalidVersion(u"");
    if (identity)
    {
        m_playerFile = element.GetAttributeOrDefault(u"plfile", u"");
        m_name = element.GetAttributeOrDefault(u"name", u"");
        m_nation = element.GetAttributeOrDefault(u"nation", u"");
    }
    for (uint32_t i = 0; i < kSkillCount; ++i)
        m_skills[i] = TextToFloat(element.GetAttributeOrDefault(kSkillNames[i], u"1000"));
    const std::u16string year = element.GetAttributeOrDefault(u"year-of-birth", u"");
    // Zero stands for no year given; Write turns it back into an empty attribute.
    m_yearOfBirth = year.empty() ? 0 : TextToUnsigned(year);
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        // Children apply in document order, so where both forms occur the later one is read over
        // the earlier.
        if (child.GetName() == u"outfit")
            m_outfit.Read(child);
        else if (child.GetName() == u"colors")
            m_outfit.ReadLegacyColors(child);
    }
}

void CMSkiJumper::Load(const std::u16string& path)
{
    const CMNameWithNation identity(GetFileName(path, false));
    // Set before the document is read, so both are in place even if reading it throws.
    m_name = identity.GetName();
    m_nation = identity.GetNation();
    jumper_files::ReadNamingThePath(path, [&]
                                    { Read(*jumper_files::LoadDocument(*gPlainFileReader, path), false); });
}

std::unique_ptr<CMXmlElement> CMSkiJumper::Write() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"skijumper");
    root->AddAttribute(u"version", kVersion);
    for (uint32_t i = 0; i < kSkillCount; ++i)
        root->AddAttribute(kSkillNames[i], FloatToText(m_skills[i], 0));
    root->AddAttribute(u"year-of-birth", m_yearOfBirth == 0 ? u"" : UnsignedToText(m_yearOfBirth));
    root->AppendChild(m_outfit.Write());
    return root;
}

void CMSkiJumper::Save(const std::u16string& path) const
{
    SaveXmlFile(*gPlainFileWriter, *Write(), path);
}
