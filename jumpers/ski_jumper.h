#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_element.h"
#include "jumpers/outfit.h"

class CMPlayer;

// An athlete of the game: name, three-letter nation code, three skills, year
// of birth and outfit. Each is one file named after its identifier
// ("name-NAT", encoded as a file name, ".xml"); name and nation come from the
// file name, not from inside the file.
class CMSkiJumper
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";
    static constexpr uint32_t kSkillCount = 3; // normal, large and flying hills

    CMSkiJumper();
    virtual ~CMSkiJumper() = default;

    // name + "-" + nation.
    std::u16string GetId() const { return m_name + u"-" + m_nation; }
    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }
    const std::u16string& GetNation() const { return m_nation; }
    void SetNation(const std::u16string& nation) { m_nation = nation; }

    // The index is 0, 1 or 2; it is not checked.
    float GetSkill(uint32_t index) const { return m_skills[index]; }
    void SetSkill(uint32_t index, float skill) { m_skills[index] = skill; }
    // 0 when not given.
    uint32_t GetYearOfBirth() const { return m_yearOfBirth; }
    void SetYearOfBirth(uint32_t year) { m_yearOfBirth = year; }

    // The player who controls the athlete in the running offline cup; null
    // for a CPU athlete. Not owned, never stored.
    CMPlayer* GetPlayer() const { return m_player; }
    void SetPlayer(CMPlayer* player) { m_player = player; }

    // The player file named by a record read with its identity (data of older
    // versions); empty otherwise.
    const std::u16string& GetPlayerFile() const { return m_playerFile; }

    CMOutfit& GetOutfit() { return m_outfit; }
    const CMOutfit& GetOutfit() const { return m_outfit; }

    // Fills the record from a "skijumper" element, field by field. Another tag:
    // CMExceptionInvalidFile "Invalid file: "; a version not accepted:
    // CMExceptionInvalidVersion "Invalid version: ". With `identity` the
    // element's "plfile", "name" and "nation" are read too.
    void Read(const CMXmlElement& element, bool identity);
    // Reads a ski jumper file; name and nation follow its file name. Invalid
    // content: "Invalid file: " + path or "Invalid version: " + path; missing
    // files, unreadable numbers and missing attributes pass their own errors.
    void Load(const std::u16string& path);
    // A new "skijumper" element; the caller owns it.
    std::unique_ptr<CMXmlElement> Write() const;
    void Save(const std::u16string& path) const;

private:
    std::u16string m_name;
    std::u16string m_nation;
    std::u16string m_playerFile;
    CMOutfit m_outfit;
    float m_skills[kSkillCount];
    uint32_t m_yearOfBirth = 0;
    CMPlayer* m_player = nullptr;
};
