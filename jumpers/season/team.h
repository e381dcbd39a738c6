#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_element.h"

class CMSkiJumper;

// The ski jumpers of one team (four members) or super team (two) of the
// offline team cups. The file title is the team's id; the display name is
// derived from it.
class CMTeam
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.12.0";
    static constexpr uint32_t kTeamMembers = 4;
    static constexpr uint32_t kSuperTeamMembers = 2;
    static constexpr uint32_t kMaxMembers = kTeamMembers;

    // The members of a super team or of a team.
    static constexpr uint32_t MemberCount(bool superTeam)
    {
        return superTeam ? kSuperTeamMembers : kTeamMembers;
    }

    explicit CMTeam(bool superTeam);
    virtual ~CMTeam() = default;

    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }
    bool IsSuperTeam() const { return m_superTeam; }
    uint32_t GetMemberCount() const { return MemberCount(m_superTeam); }
    // Index below 4 (std::out_of_range beyond); an empty id is a vacant place.
    const std::u16string& GetMember(uint32_t index) const { return m_members.at(index); }
    void SetMember(uint32_t index, const std::u16string& id) { m_members.at(index) = id; }
    // The loaded jumper of a member, attached by the season; not owned.
    CMSkiJumper* GetMemberJumper(uint32_t index) const { return m_jumpers.at(index); }
    void SetMemberJumper(uint32_t index, CMSkiJumper* jumper) { m_jumpers.at(index) = jumper; }

    // Reads the members from a root element; the name stays. Wrong root:
    // CMExceptionInvalidFile "Invalid file: "; another version:
    // CMExceptionInvalidVersion "Invalid version: "; more members than the
    // kind has: CMExceptionInvalidData "Too many members in team".
    void ReadXml(const CMXmlElement& root);
    std::unique_ptr<CMXmlElement> WriteXml() const;
    // Sets the name from the path, then reads the file; invalid content
    // names the path.
    void Load(const std::u16string& path);
    void Save(const std::u16string& path) const;

    // The display name of a team file title: decoded and upper-cased.
    static std::u16string MakeDisplayName(const std::u16string& fileTitle);

private:
    std::u16string m_name;
    std::array<std::u16string, kMaxMembers> m_members;
    std::array<CMSkiJumper*, kMaxMembers> m_jumpers = {};
    bool m_superTeam;
};
