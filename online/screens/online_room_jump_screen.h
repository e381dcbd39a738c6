#pragma once

#include <cstdint>

#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"
#include "online/screens/online_jump_screen.h"

// The part of the individual and the team room's jump screens that only
// differs in the room's kinds of competition and result entry: both keep the
// competition and the jumping entry typed, so that their own parts need no
// casts.
template <class Competition, class Entry> class CMOnlineRoomJumpScreen : public CMOnlineJumpScreen
{
public:
    // Stores the competition and sets the screen up for its hill and day;
    // the scene's errors pass on.
    void SetCompetition(Competition* competition, uint32_t startTimeLimit)
    {
        m_competition = nullptr;
        m_entry = nullptr;
        SetCompetitionBase(competition, startTimeLimit);
        m_competition = competition;
    }

    void StartJump(CMOnlineRoundResults* entry) override
    {
        m_entry = static_cast<Entry*>(entry);
        StartJumpBase(entry);
    }

protected:
    explicit CMOnlineRoomJumpScreen(CMWindowManager* windowManager) : CMOnlineJumpScreen(windowManager) {}

    CMOnlineCupBase& GetCupBase() const override { return *m_competition->GetCup(); }
    CMOnlinePlayer* GetEntryPlayer() const override { return m_entry->GetSlot()->GetPlayer().Get(); }
    uint32_t RankAmongStartList(float total) const override
    {
        return CountProvisionalRank(*m_competition, m_entry, total);
    }

    Competition* m_competition = nullptr;
    Entry* m_entry = nullptr;
};
