#pragma once

#include <functional>
#include <string>
#include <vector>

#include "online/screens/qualification_rows.h"
#include "online/screens/room_screen_frame.h"
#include "online/screens/room_standings_screen.h"

class CMHillInfoPanel;
class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlineIndividualCompetition;
class CMOnlineRecordList;
class CMOnlineRoundResults;
class CMOnlineTeamCompetition;
struct CMStandingsExport;

// One participant of the qualification as the screen lists it.
struct CMQualificationEntry
{
    const CMOnlineRoundResults* results = nullptr;
    const CMOnlinePlayer* player = nullptr;
    uint32_t place = 0;
    uint32_t bib = 0;
    uint32_t startOrder = 0;
    bool teamMate = false;
    std::u16string teamNation;
    std::u16string teamNumeral;
    std::u16string qualification;
    bool fallExemption = false;
};

// The qualification standings of a room's competition: the start list, the
// jumps as they come and the result, with the hill's online records below;
// INFO shows the hill instead (event 15), STATS the standings again (16); a
// jump's replay asked for fires event 17 (at once).
class CMOnlineQualificationScreenBase : public CMRoomScreenFrame, public CMRoomStandingsScreen
{
public:
    ~CMOnlineQualificationScreenBase() override;

    CMUiElement& GetElement() override { return *this; }
    void SetConnection(CMMessageConnection* connection) override { CMRoomScreenFrame::SetConnection(connection); }
    void SetCountdown(uint32_t milliseconds) override { CMRoomScreenFrame::SetCountdown(milliseconds); }
    void ShowCountdown(bool on) override { CMRoomScreenFrame::ShowCountdown(on); }
    void SetPhase(int32_t phase) override { m_phase = phase; }
    int32_t GetPhase() const override { return m_phase; }
    void SetStepNumber(int32_t step) override { CMRoomScreenFrame::SetStepNumber(step); }
    void MarkForRefresh() override { CMRoomScreenFrame::MarkForRefresh(); }
    void SetInfoMode(bool on) override;
    void ClearRows() override;
    uint32_t GetCountdown() const override { return CMRoomScreenFrame::GetCountdown(); }
    void ShowForRoom(bool buttonsOn) override;

    void ExportStats(int32_t unused) { OnExport(unused); }
    bool IsExported() const { return m_exported; }
    const CMKeyedRows<CMOnlineTeamQualificationRow>::Map& GetRows() const { return m_rows.Get(); }
    CMTextButton* GetInfoButton() const { return m_info.Get(); }
    CMTextButton* GetStatsButton() const { return m_stats.Get(); }
    CMHillInfoPanel* GetHillInfoPanel() const { return m_hillInfo.Get(); }

protected:
    CMOnlineQualificationScreenBase(CMWindowManager* windowManager, bool individual);

    void ShowCompetition(CMOnlineCompetitionBase* competition, bool buttonsOn, const std::u16string& localName,
                         const std::u16string& localNation);
    void Refresh() override;
    void OnExport(int32_t unused) override;
    // The variant's parts.
    virtual void Rank() = 0;
    virtual std::u16string TitleSuffix() const { return std::u16string(); }
    virtual std::vector<CMQualificationEntry> CollectEntries() const = 0;
    virtual CMOnlineTeamQualificationRow* MakeRow(float y, uint32_t colour) = 0;
    virtual void SetVariantCells(CMOnlineTeamQualificationRow& row, const CMQualificationEntry& entry) = 0;
    virtual const CMOnlineCupBase* GetCupBase() const = 0;
    virtual CMStandingsExport MakeExport() const = 0;
    void RequestReplay(CMOnlineTeamQualificationRow& row);
    CMOnlineCompetitionBase* m_competition = nullptr;

private:
    void OnInfo(int32_t unused);
    void OnStats(int32_t unused);

    CMCountedPtr<CMTextButton> m_info;
    CMCountedPtr<CMTextButton> m_stats;
    CMCountedPtr<CMHillInfoPanel> m_hillInfo;
    CMCountedPtr<CMOnlineRecordList> m_records;
    CMKeyedRows<CMOnlineTeamQualificationRow> m_rows;
    int32_t m_phase = 0;
    bool m_exported = false;
    std::u16string m_localName;
    std::u16string m_localNation;
};

class CMOnlineTeamQualificationScreen : public CMOnlineQualificationScreenBase
{
public:
    explicit CMOnlineTeamQualificationScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamQualificationScreen() override;

    // The room's current competition is read through this getter at each showing.
    void SetCompetitionSource(std::function<CMOnlineTeamCompetition*()> source) { m_source = std::move(source); }
    void Show(CMOnlineTeamCompetition* competition, bool buttonsOn, const std::u16string& localName,
              const std::u16string& localNation);
    void ShowStandings(bool buttonsOn, const std::u16string& loginName, const std::u16string& nation) override;
    static bool CompareEntries(const CMQualificationEntry& a, const CMQualificationEntry& b);

protected:
    void Rank() override;
    std::vector<CMQualificationEntry> CollectEntries() const override;
    CMOnlineTeamQualificationRow* MakeRow(float y, uint32_t colour) override;
    void SetVariantCells(CMOnlineTeamQualificationRow& row, const CMQualificationEntry& entry) override;
    const CMOnlineCupBase* GetCupBase() const override;
    CMStandingsExport MakeExport() const override;

private:
    CMOnlineTeamCompetition* Competition() const;
    std::function<CMOnlineTeamCompetition*()> m_source;
};

class CMOnlineIndividualQualificationScreen : public CMOnlineQualificationScreenBase
{
public:
    explicit CMOnlineIndividualQualificationScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualQualificationScreen() override;

    void SetCompetitionSource(std::function<CMOnlineIndividualCompetition*()> source)
    {
        m_source = std::move(source);
    }
    void Show(CMOnlineIndividualCompetition* competition, bool buttonsOn, const std::u16string& localName,
              const std::u16string& localNation);
    void ShowStandings(bool buttonsOn, const std::u16string& loginName, const std::u16string& nation) override;
    static bool CompareEntries(const CMQualificationEntry& a, const CMQualificationEntry& b);

protected:
    void Rank() override;
    std::u16string TitleSuffix() const override;
    std::vector<CMQualificationEntry> CollectEntries() const override;
    CMOnlineTeamQualificationRow* MakeRow(float y, uint32_t colour) override;
    void SetVariantCells(CMOnlineTeamQualificationRow& row, const CMQualificationEntry& entry) override;
    const CMOnlineCupBase* GetCupBase() const override;
    CMStandingsExport MakeExport() const override;

private:
    CMOnlineIndividualCompetition* Competition() const;
    std::function<CMOnlineIndividualCompetition*()> m_source;
};
