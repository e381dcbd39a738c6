#pragma once

#include <cstdint>
#include <string>

// What an entrant of any cup's standings carries: cup points, jump points,
// medals and the rank that the standings' sort gives. Every field has a
// setter of its own (old saved seasons are converted into these).
class CMCupEntrant
{
public:
    CMCupEntrant() = default;
    CMCupEntrant(const CMCupEntrant&) = delete;
    CMCupEntrant& operator=(const CMCupEntrant&) = delete;
    virtual ~CMCupEntrant() = default;

    uint32_t GetCupPoints() const { return m_cupPoints; }
    void SetCupPoints(uint32_t points) { m_cupPoints = points; }
    void AddCupPoints(uint32_t points) { m_cupPoints += points; }
    float GetJumpPoints() const { return m_jumpPoints; }
    void SetJumpPoints(float points) { m_jumpPoints = points; }
    void AddJumpPoints(float points) { m_jumpPoints += points; }
    uint32_t GetGold() const { return m_gold; }
    void SetGold(uint32_t count) { m_gold = count; }
    uint32_t GetSilver() const { return m_silver; }
    void SetSilver(uint32_t count) { m_silver = count; }
    uint32_t GetBronze() const { return m_bronze; }
    void SetBronze(uint32_t count) { m_bronze = count; }
    // 1 is the leader.
    uint32_t GetRank() const { return m_rank; }
    void SetRank(uint32_t rank) { m_rank = rank; }
    // A gold for place 1, silver for 2, bronze for 3; ties share them.
    void AddMedal(uint32_t place);
    // Every number of `other`: the same entrant under another name.
    void CopyNumbers(const CMCupEntrant& other)
    {
        m_cupPoints = other.m_cupPoints;
        m_jumpPoints = other.m_jumpPoints;
        m_gold = other.m_gold;
        m_silver = other.m_silver;
        m_bronze = other.m_bronze;
        m_rank = other.m_rank;
    }

    // The text the standings' tie-break compares.
    virtual const std::u16string& GetSortName() const = 0;

private:
    uint32_t m_cupPoints = 0;
    float m_jumpPoints = 0.0f;
    uint32_t m_gold = 0;
    uint32_t m_silver = 0;
    uint32_t m_bronze = 0;
    uint32_t m_rank = 0;
};

class CMIndividualCupEntrant : public CMCupEntrant
{
public:
    CMIndividualCupEntrant(const std::u16string& name, const std::u16string& nation) : m_name(name), m_nation(nation)
    {
    }

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetNation() const { return m_nation; }
    std::u16string GetDisplayName() const { return m_name + u"-" + m_nation; }
    const std::u16string& GetSortName() const override { return m_name; }

private:
    std::u16string m_name;
    std::u16string m_nation;
};

class CMNationsCupEntrant : public CMCupEntrant
{
public:
    explicit CMNationsCupEntrant(const std::u16string& nation) : m_nation(nation) {}

    const std::u16string& GetNation() const { return m_nation; }
    const std::u16string& GetSortName() const override { return m_nation; }

private:
    std::u16string m_nation;
};

// Cup points by rank of a finished run (0 for other ranks and the unranked).
uint32_t GetIndividualCupPoints(uint32_t rank);
uint32_t GetTeamCupPoints(uint32_t rank);
uint32_t GetSuperTeamCupPoints(uint32_t rank);
