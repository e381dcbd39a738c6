#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/exception.h"

// A room holds at most this many players present (its own count, which the
// room checks, is at most this).
constexpr size_t kMaxRoomPlayers = 1000;
// A cup keeps the slots of the players who left as well, while their
// results and standings count: at most this many slots in all, so that a
// server announcing newcomer after newcomer cannot make it hold memory
// without end. A real cup keeps far fewer.
constexpr size_t kMaxKeptPlayers = 10 * kMaxRoomPlayers;

// The player slots of a room's cup by name: players the server announces
// again keep their slot (and its standings) with the new details; players
// that left are marked absent and dropped when the server says so. Whether
// the room is full is the room's matter (it counts those present); the
// roster only bounds what it keeps.
template <typename Slot> class CMOnlinePlayerRoster
{
public:
    using CMPlayers = std::map<std::u16string, CMCountedPtr<Slot>>;
    // Throws CMExceptionInvalidData when a new slot does not fit
    // (MakeRoomFor).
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
        if (!MakeRoomFor(name))
            throw CMExceptionInvalidData(u"More players than a cup keeps.");
        CMCountedPtr<Slot> slot(new Slot(name, nation, rating));
        m_players[name] = slot;
        return slot.Get();
    }

    // Whether `name` has a slot or a new one fits within kMaxKeptPlayers.
    // At the bound the slots of players who left with nothing of theirs to
    // show (no result in the competition, no place in the cup) go first:
    // nothing lists them but the players screen of a waiting room, which
    // drops them anyway.
    bool MakeRoomFor(const std::u16string& name)
    {
        if (m_players.size() < kMaxKeptPlayers || m_players.count(name) != 0)
            return true;
        for (auto it = m_players.begin(); it != m_players.end();)
        {
            const Slot& slot = *it->second;
            const bool kept = slot.GetPlayer()->IsPresent() || slot.IsInCup() || slot.IsInCompetition();
            it = kept ? std::next(it) : m_players.erase(it);
        }
        return m_players.size() < kMaxKeptPlayers;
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
