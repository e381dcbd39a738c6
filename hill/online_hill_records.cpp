/*
 * Keeps the online records as one map from hill key to record for each period and answers which
 * periods a jump would beat. Add overwrites without comparing, so a caller that wants only
 * improvements must ask GetBeatenPeriods or FindBeatenPeriod first. Both rest on IsBeaten, which
 * in turn reads through Find.
 */
#include "hill/online_hill_records.h"

#include "core/text_conversion.h"

namespace
{

// Each row is an order of trying the periods, picked by m_periodOrder. With only periods 1 and 2
// beaten, row 0 yields 2 while row 1 yields 1.
constexpr int32_t kPeriodOrders[3][CMOnlineHillRecords::kPeriodCount] = {
    {4, 3, 2, 1, 0},
    {4, 3, 1, 2, 0},
    {4, 1, 3, 2, 0},
};

} // namespace

CMOnlineHillRecords::CMOnlineHillRecords()
{
    // Every period gets its table here, since Add and Clear dereference the pointers without a
    // test.
    for (int32_t period = 0; period < kPeriodCount; ++period)
        m_periods[period] = CMCountedPtr<CMPeriodTable>(new CMPeriodTable);
}

void CMOnlineHillRecords::Add(uint32_t periods, const std::u16string& hillKey, const std::u16string& name,
                              const std::u16string& nation, float distance)
{
    for (int32_t period = 0; period < kPeriodCount; ++period)
    {
        if ((periods & (1u << period)) == 0)
            continue;
        CMPeriodTable& table = *m_periods[period];
        // The lookup comes before the size limit, so a hill already stored can still be updated in
        // a full table.
        auto found = table.find(hillKey);
        if (found != table.end())
        {
            found->second->SetName(name);
            found->second->SetNation(nation);
            found->second->SetDistance(distance);
            continue;
        }
        // A bound on what a peer can make this process hold.
        if (table.size() >= kMaxHillsPerPeriod)
            continue;
        table[hillKey] = CMCountedPtr<CMOnlineHillRecord>(new CMOnlineHillRecord(name, nation, distance));
    }
}

const CMOnlineHillRecord* CMOnlineHillRecords::Find(int32_t period, const std::u16string& hillKey) const
{
    auto table = m_periods.find(period);
    if (table == m_periods.end())
        return nullptr;
    auto found = table->second->find(hillKey);
    return found == table->second->end() ? nullptr : found->second.Get();
}

bool CMOnlineHillRecords::IsBeaten(int32_t period, const std::u16string& hillKey, float distance) const
{
    const CMOnlineHillRecord* record = Find(period, hillKey);
    return record == nullptr || FloatCompare(distance, record->GetDistance(), 0.01f) > 0;
}

uint32_t CMOnlineHillRecords::GetBeatenPeriods(const std::u16string& hillKey, float distance) const
{
    uint32_t mask = 0;
    for (int32_t period = 0; period < kPeriodCount; ++period)
    {
        if (IsBeaten(period, hillKey, distance))
            mask |= 1u << period;
    }
    return mask;
}

int32_t CMOnlineHillRecords::FindBeatenPeriod(const std::u16string& hillKey, float distance) const
{
    const int32_t row = m_periodOrder >= 0 && m_periodOrder <= 2 ? m_periodOrder : 0;
    for (int32_t period : kPeriodOrders[row])
    {
        if (IsBeaten(period, hillKey, distance))
            return period;
    }
    return -1;
}

void CMOnlineHillRecords::Clear(uint32_t periods)
{
    for (int32_t period = 0; period < kPeriodCount; ++period)
    {
        // Only the contents go; the table object stays for later calls to Add.
        if ((periods & (1u << period)) != 0)
            m_periods[period]->clear();
    }
}
