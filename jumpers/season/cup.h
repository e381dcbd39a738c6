#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_element.h"

// The definition of a cup that competitions of the offline season feed: what
// it ranks, what orders its standings, whether qualification jumps count, its
// leader's bib and an age limit. Custom cups are files of the "Cups" folder;
// the file title is the id competitions list.
class CMCup
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";
    enum CupType : uint32_t
    {
        kIndividualCup = 0,
        kNationsCup = 1,
    };
    enum CupScoring : uint32_t
    {
        kCupPoints = 0,
        kJumpPoints = 1,
        kMedals = 2,
    };

    CMCup();
    CMCup(const CMCup& other) = default;
    CMCup& operator=(const CMCup& other) = default;
    virtual ~CMCup() = default;

    void SetDefaults();

    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }
    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    uint32_t GetScoring() const { return m_scoring; }
    void SetScoring(uint32_t scoring) { m_scoring = scoring; }
    bool GetScoreQualification() const { return m_scoreQualification; }
    void SetScoreQualification(bool on) { m_scoreQualification = on; }
    // 0: none. Never stored in a file.
    int32_t GetAgeLimit() const { return m_ageLimit; }
    void SetAgeLimit(int32_t limit) { m_ageLimit = limit; }
    // Empty: none; ":Default": the standard leader bib; else a custom one.
    const std::u16string& GetLeaderBib() const { return m_leaderBib; }
    void SetLeaderBib(const std::u16string& bib) { m_leaderBib = bib; }
    int32_t GetLeaderBibPriority() const { return m_leaderBibPriority; }
    void SetLeaderBibPriority(int32_t priority) { m_leaderBibPriority = priority; }

    // Reads the file content from the root; the name stays empty. Another
    // root: CMExceptionInvalidFile "Invalid file: "; another version:
    // CMExceptionInvalidVersion "Invalid version: ".
    void ReadXml(const CMXmlElement& root);
    std::unique_ptr<CMXmlElement> WriteXml() const;
    // Reads a cup file; the name is the decoded file title. Invalid content
    // names the path; the file reader's own errors pass unchanged.
    void Load(const std::u16string& path);
    void Save(const std::u16string& path) const;

private:
    uint32_t m_scoring = kCupPoints;
    uint32_t m_type = kIndividualCup;
    std::u16string m_name;
    bool m_scoreQualification = false;
    int32_t m_ageLimit = 0;
    std::u16string m_leaderBib;
    int32_t m_leaderBibPriority = 1;
};
