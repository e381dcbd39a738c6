#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/xml_element.h"

// The place every entrant reached in every finished competition of the
// offline season, by entrant id (a jumper's name-nation, a team's name) and
// the competition's calendar position counted from 1. The season keeps one
// for jumpers and one for teams ("Individual Results.xml", "Team
// Results.xml").
class CMRankingHistory
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";
    // What a file may hold; more refuse it.
    static constexpr uint32_t kMaxEntrants = 100000;
    static constexpr uint32_t kMaxPlaces = 1000;

    using Places = std::map<uint32_t, int32_t>;
    using Rankings = std::map<std::u16string, Places>;

    explicit CMRankingHistory(bool individual) : m_individual(individual) {}
    CMRankingHistory(const CMRankingHistory&) = delete;
    CMRankingHistory& operator=(const CMRankingHistory&) = delete;
    virtual ~CMRankingHistory() = default;

    bool IsIndividual() const { return m_individual; }
    void Reset() { m_rankings.clear(); }
    void Swap(CMRankingHistory& other) { m_rankings.swap(other.m_rankings); }
    // Replaces an earlier place of the entrant in that competition.
    void AddRanking(uint32_t competition, const std::u16string& id, int32_t place);
    // -1 when the entrant or the competition is not stored.
    int32_t GetRank(uint32_t competition, const std::u16string& id) const;
    const Rankings& GetRankings() const { return m_rankings; }
    // The places of the entrant `from` go to the id `to`, replacing any
    // that `to` held; nothing happens when `from` holds none.
    void Rename(const std::u16string& from, const std::u16string& to);
    // Drops every place of competitions after `competition` (places that a
    // season which never committed them must not keep).
    void DropAfter(uint32_t competition);

    // Another root: CMExceptionInvalidFile "Invalid file: "; another version:
    // CMExceptionInvalidVersion "Invalid version: "; a child that is no
    // "entrant": "Invalid file: ". Keeps what was read before an error.
    void ReadXml(const CMXmlElement& root);
    std::unique_ptr<CMXmlElement> WriteXml() const;
    // The file errors name the path; a missing file throws
    // CMExceptionFileNotFound. Files over 16 MiB are refused unread.
    void Load(const std::u16string& path);
    // An atomic save.
    void Save(const std::u16string& path) const;

private:
    void ReadPlaces(const CMXmlElement& entrant, const std::u16string& id);

    Rankings m_rankings;
    bool m_individual;
};
