/*
 * Builds the state a run starts with, either from the hill's files or from a hill already in
 * memory. Both constructors end in MakeWind, which reads the settings to set up the wind and also
 * picks the opening round and the seed. The same wind later feeds the estimate of a CPU jump's
 * wind points.
 */
#include "competition/competition_run.h"

#include "competition/cpu_ai.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/user_folders.h"
#include "hill/custom_hill_factors.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/wind.h"
#include "jump/wind_points_meter.h"

CMCompetitionRun::CMCompetitionRun(const std::u16string& hillFile, bool custom,
                                   const CMCompetitionSettings* settings)
    : m_settings(settings)
{
    m_hill.Reset(new CMHill());
    m_hill->Load(CMHill::GetHillFilePath(hillFile, custom), custom, GetVisibilitySetting(), false);
    CMCustomFactors::ApplyToHill(*m_hill);

    // The table takes K, hill size, meter value and the flying flag as copies, so the hill has to
    // be loaded, with its factors applied, before this.
    m_cpuAi.Reset(new CMCpuAi(static_cast<int32_t>(m_hill->GetK()), m_hill->GetHillSize(),
                              m_hill->GetMeterValue(), m_hill->IsFlyingHill()));
    if (custom)
        m_cpuAi->LoadCustom(GetUserFilePath(kCustomHillAiFolder, m_hill->GetIdentity() + u".cpu"));
    else
        m_cpuAi->LoadShipped(u"Data Files\\Hills\\" + hillFile + u".cpu");

    m_hillRecords.Reset(new CMHillRecords());
    const std::u16string recordPath = m_hill->GetRecordFilePath();
    // Only a missing record file is made good, by saving an empty one under the hill's name; any
    // other load error ends the construction.
    try
    {
        m_hillRecords->Load(recordPath, false);
    }
    catch (const CMExceptionFileNotFound&)
    {
        m_hillRecords->SetHillName(hillFile);
        m_hillRecords->SaveAs(recordPath);
    }
    MakeWind();
}

CMCompetitionRun::CMCompetitionRun(const CMCountedPtr<CMHill>& hill, const CMCountedPtr<CMCpuAi>& cpuAi,
                                   const CMCompetitionSettings* settings)
    : m_hill(hill), m_cpuAi(cpuAi), m_settings(settings)
{
    // An empty pointer is replaced by a table object without data, so GetCpuAi still returns an
    // object; its jumps are 0 m with 0 points.
    if (m_cpuAi.IsEmpty())
        m_cpuAi.Reset(new CMCpuAi(static_cast<int32_t>(m_hill->GetK()), m_hill->GetHillSize(),
                                  m_hill->GetMeterValue(), m_hill->IsFlyingHill()));
    m_hillRecords.Reset(new CMHillRecords());
    MakeWind();
}

CMCompetitionRun::~CMCompetitionRun() = default;

void CMCompetitionRun::MakeWind()
{
    m_wind.Reset(new CMWind(true));
    if (m_settings.IsWindEnabled())
    {
        const CMVector3 wind = m_settings.GetWindVector();
        m_wind->SetMeanWind(wind);
        m_wind->SetCurrentWind(wind);
        m_wind->Reseed(GetClockSeed());
    }
    else
        m_wind->Randomize(GetClockSeed());
    m_round = m_settings.HasQualificationRound() ? 0 : 1;
    m_seed = GetClockSeed();
}

void CMCompetitionRun::SetBib(const std::u16string& name, bool custom)
{
    m_bibName = name;
    m_bibCustom = custom;
}

uint32_t CMCompetitionRun::GetSkillIndex() const
{
    const int32_t category = m_hill->GetHillCategory();
    // Categories up to 2 share index 0, category 3 gives 1 and anything above gives 2.
    if (category <= 2)
        return 0;
    return category == 3 ? 1 : 2;
}

float CMCompetitionRun::EstimateWindPoints() const
{
    if (!m_windCompensation)
        return 0.0f;
    const CMWindPointsMeter meter(m_hill.Get());
    return meter.EstimatePoints(m_wind->GetGustWind());
}
