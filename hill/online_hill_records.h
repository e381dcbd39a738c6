#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/counted_ptr.h"

// One online hill record: who jumped how far.
class CMOnlineHillRecord
{
public:
    CMOnlineHillRecord(const std::u16string& name, const std::u16string& nation, float distance)
        : m_name(name), m_nation(nation), m_distance(distance)
    {
    }
    virtual ~CMOnlineHillRecord() = default;

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetNation() const { return m_nation; }
    float GetDistance() const { return m_distance; }
    void SetName(const std::u16string& name) { m_name = name; }
    void SetNation(const std::u16string& nation) { m_nation = nation; }
    void SetDistance(float distance) { m_distance = distance; }

private:
    std::u16string m_name;
    std::u16string m_nation;
    float m_distance;
};

// The online records of one kind (world, national or personal), one table per
// record period: 0 the last day, 1 seven days, 2 thirty days, 3 a year, 4 all
// time. A set of periods is a mask with bit i for period i. The store only
// keeps and compares; which jump is a record is decided by the server.
class CMOnlineHillRecords
{
public:
    static constexpr int32_t kPeriodCount = 5;
    // A cup server names whole hill catalogues in a period; more than this is
    // a hostile peer, and further hills are not stored.
    static constexpr size_t kMaxHillsPerPeriod = 10000;

    CMOnlineHillRecords();
    virtual ~CMOnlineHillRecords() = default;

    // Writes the record into every period of the mask (bits above 4 ignored),
    // replacing what was stored whatever its distance.
    void Add(uint32_t periods, const std::u16string& hillKey, const std::u16string& name,
             const std::u16string& nation, float distance);
    // Null for a period outside 0-4 or a hill without a record.
    const CMOnlineHillRecord* Find(int32_t period, const std::u16string& hillKey) const;
    // Bit i set where the hill has no record or the distance is longer by more
    // than 0.005 m.
    uint32_t GetBeatenPeriods(const std::u16string& hillKey, float distance) const;
    // The first beaten period in the order of the period order's row; -1 when
    // none. An order outside 0-2 walks as 0.
    int32_t FindBeatenPeriod(const std::u16string& hillKey, float distance) const;
    void Clear(uint32_t periods);

    void SetPeriodOrder(int32_t order) { m_periodOrder = order; }
    int32_t GetPeriodOrder() const { return m_periodOrder; }

private:
    using CMPeriodTable = std::map<std::u16string, CMCountedPtr<CMOnlineHillRecord>>;

    bool IsBeaten(int32_t period, const std::u16string& hillKey, float distance) const;

    std::map<int32_t, CMCountedPtr<CMPeriodTable>> m_periods;
    int32_t m_periodOrder = 0;
};
