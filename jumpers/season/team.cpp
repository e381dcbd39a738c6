/*
 * Moves the member ids of a team between memory and XML and derives its display name from the file
 * title. The flag given at construction chooses both the root tag and the number of places, so a
 * team does not load a super team's file or the reverse. Load sets the name before it reads, so a
 * team whose file fails is still named.
 */
#include "jumpers/season/team.h"

#include "core/case_table.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/season_file_support.h"

namespace
{

constexpr const char16_t* kTeamVersions[] = {u"HVR4-1.12.0", u"HVR4-1.11.0", u"HVR4-Beta-1"};

} // namespace

CMTeam::CMTeam(bool superTeam) : m_superTeam(superTeam)
{
}

std::u16string CMTeam::MakeDisplayName(const std::u16string& fileTitle)
{
    const std::u16string decoded = DecodeFileName(fileTitle);
    // Without a case table the name is decoded but keeps its letter case.
    return gUpperCaseTable != nullptr ? gUpperCaseTable->Convert(decoded) : decoded;
}

void CMTeam::ReadXml(const CMXmlElement& root)
{
    // Cleared ahead of the checks, so a refused root leaves vacant places. The attached jumper
    // pointers are not touched here.
    m_members = {};
    if (root.GetName() != (m_superTeam ? u"superteam" : u"team"))
        throw CMExceptionInvalidFile(u"");
    if (!jumper_files::IsListedVersion(root.GetAttribute(u"version"), kTeamVersions))
        throw CMExceptionInvalidVersion(u"");
    uint32_t count = 0;
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        if (child.GetName() != u"skijumper")
            continue;
        // Tested before the place is written: a super team throws at its third ski jumper, a team
        // at its fifth, with the earlier members kept.
        if (count == GetMemberCount())
            throw CMExceptionInvalidData(u"Too many members in team");
        const std::u16string id = child.GetAttributeOrDefault(u"id", u"");
        if (!id.empty() && !IsValidFileName(id))
            throw CMExceptionInvalidFile(u"Invalid ski jumper id " + season_files::Quoted(id));
        // An empty id uses up a place too, so the later members keep their positions.
        m_members[count++] = id;
    }
}

std::unique_ptr<CMXmlElement> CMTeam::WriteXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(m_superTeam ? u"superteam" : u"team");
    root->AddAttribute(u"version", kVersion);
    for (uint32_t i = 0; i < GetMemberCount(); ++i)
    {
        CMXmlElement* child = root->CreateChild();
        child->SetName(u"skijumper");
        child->AddAttribute(u"id", m_members[i]);
    }
    return root;
}

void CMTeam::Load(const std::u16string& path)
{
    m_name = MakeDisplayName(GetFileName(path, false));
    jumper_files::ReadNamingThePath(path, [&] {
        const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(*gPlainFileReader, path);
        ReadXml(*root);
    });
}

void CMTeam::Save(const std::u16string& path) const
{
    season_files::SaveDocument(*WriteXml(), path);
}
