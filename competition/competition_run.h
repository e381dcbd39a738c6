#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "competition/cpu_ai.h"
#include "core/counted_ptr.h"
#include "core/date.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/wind.h"
#include "jumpers/season/competition_settings.h"

// What an individual and a team run of the offline season share: the hill
// with its CPU table, records and wind, the settings, the current round, the
// day and time, the competition bib and the compensations. Not copyable.
class CMCompetitionRun
{
public:
    CMCompetitionRun(const CMCompetitionRun&) = delete;
    CMCompetitionRun& operator=(const CMCompetitionRun&) = delete;
    virtual ~CMCompetitionRun();

    const CMCompetitionSettings& GetSettings() const { return m_settings; }
    CMHill* GetHill() const { return m_hill.Get(); }
    CMCpuAi* GetCpuAi() const { return m_cpuAi.Get(); }
    CMWind* GetWind() const { return m_wind.Get(); }
    CMHillRecords* GetHillRecords() const { return m_hillRecords.Get(); }
    // 0 the qualification or trial round, 1 to the round count the rounds.
    uint32_t GetRound() const { return m_round; }
    uint32_t GetSeed() const { return m_seed; }

    // Stores a copy; none until set.
    void SetDate(const CMDate& date) { m_date.Reset(new CMDate(date)); }
    const CMDate* GetDate() const { return m_date.Get(); }
    void SetTimeOfDay(float hours) { m_timeOfDay = hours; }
    float GetTimeOfDay() const { return m_timeOfDay; }
    void SetBib(const std::u16string& name, bool custom);
    const std::u16string& GetBibName() const { return m_bibName; }
    bool IsBibCustom() const { return m_bibCustom; }
    void SetWindCompensation(bool on) { m_windCompensation = on; }
    bool HasWindCompensation() const { return m_windCompensation; }
    void SetGateCompensation(bool on) { m_gateCompensation = on; }
    bool HasGateCompensation() const { return m_gateCompensation; }
    void SetGlobalHillRecord(const CMCountedPtr<CMGlobalHillRecord>& record) { m_globalRecord = record; }
    CMGlobalHillRecord* GetGlobalHillRecord() const { return m_globalRecord.Get(); }

    virtual uint32_t GetEntrantCount() const = 0;
    virtual uint32_t GetStartOrderCount() const = 0;

protected:
    // Loads the hill (custom factors applied), its CPU table and its record
    // file (created empty when missing) and makes the wind. The hill's and
    // the table's errors pass out.
    CMCompetitionRun(const std::u16string& hillFile, bool custom, const CMCompetitionSettings* settings);
    // A run on a hill already loaded, with this table (an empty pointer: no
    // table) and empty records that are never written: the tools and tests
    // that play runs without the files.
    CMCompetitionRun(const CMCountedPtr<CMHill>& hill, const CMCountedPtr<CMCpuAi>& cpuAi,
                     const CMCompetitionSettings* settings);

    void SetRoundNumber(uint32_t round) { m_round = round; }
    // The skill index of the hill's kind: 0 normal, 1 large, 2 ski flying.
    uint32_t GetSkillIndex() const;
    // The points a CPU jump adds for the gust of the wind now blowing, and
    // the gust along the hill. 0 without wind compensation.
    float EstimateWindPoints() const;

private:
    void MakeWind();

    CMCountedPtr<CMHill> m_hill;
    CMCountedPtr<CMCpuAi> m_cpuAi;
    CMCountedPtr<CMHillRecords> m_hillRecords;
    CMCountedPtr<CMWind> m_wind;
    uint32_t m_round = 1;
    uint32_t m_seed = 0;
    float m_timeOfDay = 0.0f;
    std::u16string m_bibName;
    bool m_bibCustom = false;
    bool m_windCompensation = true;
    bool m_gateCompensation = true;
    CMCountedPtr<CMGlobalHillRecord> m_globalRecord;
    CMCompetitionSettings m_settings;
    CMCountedPtr<CMDate> m_date;
};
