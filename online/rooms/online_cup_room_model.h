#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "online/rooms/online_room_model.h"

// What the individual and the team room's models share: their cup, the
// competition that runs and the one dropped last, which stays until the jump
// scene has let go of its hill. `Cup` is the cup kind, `Competition` the kind
// of competition it starts.
template <typename Cup, typename Competition> class CMOnlineCupRoomModel : public CMOnlineRoomModel
{
public:
    using CMOnlineRoomModel::CMOnlineRoomModel;

    Cup& GetCup() { return m_cup; }
    const Cup& GetCup() const { return m_cup; }
    Competition* GetCompetition() const { return m_competition.get(); }
    CMOnlineCupBase& GetCupBase() override { return m_cup; }
    const CMOnlineCupBase& GetCupBase() const override { return m_cup; }
    CMOnlineCompetitionBase* GetCompetitionBase() const override { return m_competition.get(); }

    CMOnlineRoundResults* FindEntry(const std::u16string& name) const override
    {
        return m_competition != nullptr ? m_competition->FindParticipant(name) : nullptr;
    }

    void ForEachEntry(const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const override
    {
        if (m_competition == nullptr)
            return;
        for (const auto& [name, entry] : m_competition->GetParticipants())
            each(*entry, *entry->GetSlot()->GetPlayer());
    }

    void ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const override
    {
        for (const auto& [name, slot] : m_cup.GetPlayers())
            each(*slot->GetPlayer());
    }

    void ReleaseDroppedCompetition() override { m_retired.reset(); }

protected:
    // Both competitions forgotten and the cup emptied, under its new bib.
    void ResetCup(const std::u16string& bibName, bool customBib) override
    {
        m_competition.reset();
        m_retired.reset();
        m_cup.Reset();
        m_cup.SetBib(bibName, customBib);
    }

    CMOnlinePlayer* AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                 const std::u16string& rating) override
    {
        return m_cup.AddPlayer(name, nation, rating)->GetPlayer().Get();
    }

    CMOnlinePlayer* FindCupPlayer(const std::u16string& name) const override
    {
        auto* slot = m_cup.FindPlayer(name);
        return slot != nullptr ? slot->GetPlayer().Get() : nullptr;
    }

    bool MakeRoomForPlayer(const std::u16string& name) override { return m_cup.MakeRoomFor(name); }

    void SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup) override
    {
        if (auto* slot = m_cup.FindPlayer(name))
        {
            slot->SetInCompetition(inCompetition);
            slot->SetInCup(inCup);
        }
    }

    void ClearReadyFlags() override { m_cup.ClearReadyFlags(); }
    void RankStandings() override { m_cup.RankStandings(); }
    void RemoveAbsentPlayers() override { m_cup.RemoveAbsentPlayers(); }
    void ResetForNewCup() override { m_cup.ResetForNewCup(); }
    void MarkPlayerAbsent(const std::u16string& name) override { m_cup.MarkPlayerAbsent(name); }

    bool StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed, bool fromSnapshot) override
    {
        // One that still runs goes as at its end: the screens let go of it
        // first.
        DropCompetition();
        m_competition.reset(m_cup.StartCompetition(number, seed, weatherSeed, fromSnapshot));
        if (m_competition == nullptr)
            return false;
        // A competition restored from the snapshot holds a partly loaded
        // hill, on which no jump can be made; the player joined too late to
        // jump in it.
        if (!fromSnapshot)
            View().CompetitionStarted();
        return true;
    }

    void DropCompetition() override
    {
        if (m_competition == nullptr)
            return;
        // The jump scene borrows the competition's hill.
        View().CompetitionDropped();
        m_retired = std::move(m_competition);
    }

    void AwardCupPoints() override { m_cup.AwardCupPoints(*m_competition); }
    void StartRounds() override { m_competition->Start(); }
    void FinishRound() override { m_competition->FinishRound(); }
    void NextRound() override { m_competition->NextRound(); }

    // In the qualification and the first round the cup kind's rule decides;
    // later whether the room's player is still in.
    bool StaysIn(const CMOnlineRoundResults& entry) const override
    {
        const uint32_t round = m_competition->GetRound();
        return round < kFinalRound ? PassesRound(entry, round) : IsStillIn();
    }

    // Whether `entry` goes on after the qualification (round 0) or the first
    // round (1).
    virtual bool PassesRound(const CMOnlineRoundResults& entry, uint32_t round) const = 0;

private:
    Cup m_cup;
    std::unique_ptr<Competition> m_competition;
    std::unique_ptr<Competition> m_retired;
};
