#pragma once

#include <memory>

#include "online/rooms/online_cup.h"
#include "online/rooms/online_room_model.h"

// The model of an online team cup's room: its cup and the competition
// that runs, built from the server's messages.
class CMOnlineTeamRoomModel : public CMOnlineRoomModel
{
public:
    explicit CMOnlineTeamRoomModel(const CMLanguageTable& texts);
    ~CMOnlineTeamRoomModel() override;

    CMOnlineTeamCup& GetCup() { return m_cup; }
    const CMOnlineTeamCup& GetCup() const { return m_cup; }
    CMOnlineTeamCompetition* GetCompetition() const { return m_competition.get(); }
    CMOnlineCupBase& GetCupBase() override { return m_cup; }
    const CMOnlineCupBase& GetCupBase() const override { return m_cup; }
    CMOnlineCompetitionBase* GetCompetitionBase() const override { return m_competition.get(); }
    CMOnlineRoundResults* FindEntry(const std::u16string& name) const override;
    void ForEachEntry(const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const override;
    void ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const override;
    bool IsLocalSlotEnabledForCup() const override;
    void ReleaseDroppedCompetition() override { m_retired.reset(); }

protected:
    void ResetCup(const std::u16string& bibName, bool customBib) override;
    CMOnlinePlayer* AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                 const std::u16string& rating) override;
    CMOnlinePlayer* FindCupPlayer(const std::u16string& name) const override;
    void SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup) override;
    void ClearReadyFlags() override { m_cup.ClearReadyFlags(); }
    void RankStandings() override { m_cup.RankStandings(); }
    void RemoveAbsentPlayers() override { m_cup.RemoveAbsentPlayers(); }
    void ResetForNewCup() override { m_cup.ResetForNewCup(); }
    void MarkPlayerAbsent(const std::u16string& name) override { m_cup.MarkPlayerAbsent(name); }
    void ReadSnapshotHeader(CMLobbyLines& lines) override;
    void ReadPlayerStandings(CMLobbyLines& lines, const std::u16string& name) override;
    void ReadTeamStandings(CMLobbyLines& lines) override;
    void ReadSettingsAfterDay(CMLobbyLines& lines) override;
    void ReadOrderEntry(CMLobbyLines& lines) override;
    uint32_t GetOrderEntryLines() const override;
    bool StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed, bool fromSnapshot) override;
    void DropCompetition() override;
    void AwardCupPoints() override { m_cup.AwardCupPoints(*m_competition); }
    void StartRounds() override { m_competition->Start(); }
    void FinishRound() override { m_competition->FinishRound(); }
    void NextRound() override { m_competition->NextRound(); }
    bool StaysIn(const CMOnlineRoundResults& entry) const override;

private:
    CMOnlineTeamCup m_cup;
    std::unique_ptr<CMOnlineTeamCompetition> m_competition;
    std::unique_ptr<CMOnlineTeamCompetition> m_retired;
};
