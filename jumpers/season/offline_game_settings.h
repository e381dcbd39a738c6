#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"

// The season-wide choices of an offline season ("Settings.xml"): first and
// last day, the delay before each computer jumper's jump, a skill bias, the
// default bib and five rule switches. Also reads the older root
// "worldcup-settings".
class CMOfflineGameSettings
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";
    static constexpr uint32_t kMaxCpuDelay = 1000;
    static constexpr int32_t kMaxCpuSkill = 1000;

    CMOfflineGameSettings();
    virtual ~CMOfflineGameSettings() = default;

    void SetDefaults();

    // "YYYY-MM-DD" or empty; the setters store the text unchecked.
    const std::u16string& GetStartDate() const { return m_startDate; }
    void SetStartDate(const std::u16string& date) { m_startDate = date; }
    const std::u16string& GetFinishDate() const { return m_finishDate; }
    void SetFinishDate(const std::u16string& date) { m_finishDate = date; }
    uint32_t GetCpuDelay() const { return m_cpuDelay; }
    void SetCpuDelay(uint32_t delay) { m_cpuDelay = delay; }
    int32_t GetCpuSkill() const { return m_cpuSkill; }
    void SetCpuSkill(int32_t skill) { m_cpuSkill = skill; }
    const std::u16string& GetBibName() const { return m_bibName; }
    bool IsBibCustom() const { return m_bibCustom; }
    void SetBib(const std::u16string& name, bool custom)
    {
        m_bibName = name;
        m_bibCustom = custom;
    }
    bool GetDescendingBibNumbering() const { return m_descendingBibNumbering; }
    void SetDescendingBibNumbering(bool on) { m_descendingBibNumbering = on; }
    bool GetWindCompensation() const { return m_windCompensation; }
    void SetWindCompensation(bool on) { m_windCompensation = on; }
    bool GetGateCompensation() const { return m_gateCompensation; }
    void SetGateCompensation(bool on) { m_gateCompensation = on; }
    bool GetStartOrderFromQualification() const { return m_startOrderFromQualification; }
    void SetStartOrderFromQualification(bool on) { m_startOrderFromQualification = on; }
    bool GetVariableWind() const { return m_variableWind; }
    void SetVariableWind(bool on) { m_variableWind = on; }

    void Save(const std::u16string& path) const;
    void Load(const std::u16string& path);
    // A failure leaves the defaults plus what was read before it.
    void LoadWith(const std::u16string& path, CMFileReader& reader);

private:
    std::u16string m_startDate;
    std::u16string m_finishDate;
    uint32_t m_cpuDelay = 50;
    int32_t m_cpuSkill = 0;
    std::u16string m_bibName;
    bool m_bibCustom = false;
    bool m_descendingBibNumbering = true;
    bool m_windCompensation = true;
    bool m_gateCompensation = true;
    bool m_startOrderFromQualification = true;
    bool m_variableWind = true;
};
