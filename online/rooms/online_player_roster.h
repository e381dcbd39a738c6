#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/exception.h"

// A room holds at most this many players; more is a hostile server, refused
// as a protocol error.
constexpr size_t kMaxRoomPlayers = 1000;

// The player slots of a room's cup by name: players the server announces
// again keep their slot (and its standings) with the new details; players
// that left are marked absent and dropped when the server says so.
template <typename Slot> class CMOnlinePlayerRoster
{
public:
    using CMPlayers = std::map<std::u16string, CMCountedPtr<Slot>>;
    Slot* AddPlayer(const std::u16string& name, const std::u16string& nation, const std::u16string& rating)
    {
        auto found = m_players.find(name);
        if (found != m_players.end())
        {
            auto& player = *found->second->GetPlayer();
            player.SetName(name);
            player.SetNation(nation);
            player.SetRating(rating, false);
            player.SetPresent(true);
            return found->second.Get();
        }
        if (m_players.size() >= kMaxRoomPlayers)
            throw CMExceptionInvalidData(u"Too many players in the room.");
        CMCountedPtr<Slot> slot(new Slot(name, nation, rating));
        m_players[name] = slot;
        return slot.Get();
    }

    Slot* FindPlayer(const std::u16string& name) const
    {
        auto found = m_players.find(name);
        return found == m_players.end() ? nullptr : found->second.Get();
    }

    void MarkPlayerAbsent(const std::u16string& name)
    {
        if (Slot* slot = FindPlayer(name))
            slot->GetPlayer()->SetPresent(false);
    }

    void ClearReadyFlags()
    {
        for (auto& [name, slot] : m_players)
            slot->GetPlayer()->SetReady(false);
    }

    void RemoveAbsentPlayers()
    {
        for (auto it = m_players.begin(); it != m_players.end();)
            it = it->second->GetPlayer()->IsPresent() ? std::next(it) : m_players.erase(it);
    }

    // The slots that take part in a competition, in name order: those the
    // snapshot marks as in it, or else those present.
    std::vector<CMCountedPtr<Slot>> CollectParticipants(bool fromSnapshot) const
    {
        std::vector<CMCountedPtr<Slot>> participants;
        for (const auto& [name, slot] : m_players)
        {
            if (fromSnapshot ? slot->IsInCompetition() : slot->GetPlayer()->IsPresent())
                participants.push_back(slot);
        }
        return participants;
    }

    const CMPlayers& GetPlayers() const { return m_players; }

protected:
    CMPlayers m_players;
};
