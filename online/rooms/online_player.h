#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "jumpers/outfit.h"

// A person the cup server has announced in a room: the texts the rows show,
// the flags the room's messages switch and the outfit used when he jumps.
class CMOnlinePlayer
{
public:
    // Throws CMExceptionInvalidData when the rating text is not a number.
    CMOnlinePlayer(const std::u16string& name, const std::u16string& nation, const std::u16string& rating);
    virtual ~CMOnlinePlayer() = default;

    void SetName(const std::u16string& name) { m_name = name; }
    void SetNation(const std::u16string& nation) { m_nation = nation; }
    // With updateChange the change text becomes "+n", "±0" or "-n" against the
    // old rating; the conversion throws before anything changes.
    void SetRating(const std::u16string& rating, bool updateChange);
    void SetChangeText(const std::u16string& text) { m_changeText = text; }

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetNation() const { return m_nation; }
    const std::u16string& GetRatingText() const { return m_ratingText; }
    const std::u16string& GetChangeText() const { return m_changeText; }
    uint32_t GetRating() const { return m_rating; }

    void SetPresent(bool flag) { m_present = flag; }
    bool IsPresent() const { return m_present; }
    void SetLocal(bool flag) { m_local = flag; }
    bool IsLocal() const { return m_local; }
    void SetReady(bool flag) { m_ready = flag; }
    bool IsReady() const { return m_ready; }
    void SetFriend(bool flag) { m_friend = flag; }
    bool IsFriend() const { return m_friend; }
    void SetChatOn(bool flag) { m_chatOn = flag; }
    bool IsChatOn() const { return m_chatOn; }
    void SetKickedOut(bool flag) { m_kickedOut = flag; }
    bool IsKickedOut() const { return m_kickedOut; }

    CMOutfit& GetOutfit() { return m_outfit; }

private:
    std::u16string m_name;
    std::u16string m_nation;
    std::u16string m_ratingText;
    std::u16string m_changeText;
    bool m_present = true;
    bool m_local = false;
    bool m_ready = false;
    bool m_friend = false;
    bool m_chatOn = true;
    bool m_kickedOut = false;
    uint32_t m_rating = 0;
    CMOutfit m_outfit;
};

// A player of a team cup; the cup keeps its standings per team.
class CMOnlineTeamPlayerSlot
{
public:
    CMOnlineTeamPlayerSlot(const std::u16string& name, const std::u16string& nation, const std::u16string& rating);
    virtual ~CMOnlineTeamPlayerSlot() = default;

    const CMCountedPtr<CMOnlinePlayer>& GetPlayer() const { return m_player; }
    void SetInCompetition(bool flag) { m_inCompetition = flag; }
    bool IsInCompetition() const { return m_inCompetition; }
    void SetInCup(bool flag) { m_inCup = flag; }
    bool IsInCup() const { return m_inCup; }
    void ClearFlags() { m_inCompetition = m_inCup = false; }

private:
    CMCountedPtr<CMOnlinePlayer> m_player;
    bool m_inCompetition = false;
    bool m_inCup = false;
};

// A player of an individual cup with his cup standings.
class CMOnlineIndividualPlayerSlot
{
public:
    CMOnlineIndividualPlayerSlot(const std::u16string& name, const std::u16string& nation,
                                 const std::u16string& rating);
    virtual ~CMOnlineIndividualPlayerSlot() = default;

    const CMCountedPtr<CMOnlinePlayer>& GetPlayer() const { return m_player; }
    void SetInCompetition(bool flag) { m_inCompetition = flag; }
    bool IsInCompetition() const { return m_inCompetition; }
    void SetInCup(bool flag) { m_inCup = flag; }
    bool IsInCup() const { return m_inCup; }
    void Reset();

    int32_t GetCupPoints() const { return m_cupPoints; }
    void SetCupPoints(int32_t value) { m_cupPoints = value; }
    void AddCupPoints(int32_t value) { m_cupPoints += value; }
    float GetJumpPoints() const { return m_jumpPoints; }
    void SetJumpPoints(float value) { m_jumpPoints = value; }
    void AddJumpPoints(float value) { m_jumpPoints += value; }
    int32_t GetPlace() const { return m_place; }
    void SetPlace(int32_t value) { m_place = value; }
    int32_t GetWins() const { return m_wins; }
    void SetWins(int32_t value) { m_wins = value; }
    int32_t GetSecondPlaces() const { return m_secondPlaces; }
    void SetSecondPlaces(int32_t value) { m_secondPlaces = value; }
    int32_t GetThirdPlaces() const { return m_thirdPlaces; }
    void SetThirdPlaces(int32_t value) { m_thirdPlaces = value; }
    int32_t GetCompetitions() const { return m_competitions; }
    void SetCompetitions(int32_t value) { m_competitions = value; }

private:
    int32_t m_cupPoints = 0;
    float m_jumpPoints = 0.0f;
    int32_t m_place = 0;
    int32_t m_wins = 0;
    int32_t m_secondPlaces = 0;
    int32_t m_thirdPlaces = 0;
    int32_t m_competitions = 0;
    CMCountedPtr<CMOnlinePlayer> m_player;
    bool m_inCompetition = false;
    bool m_inCup = false;
};

// The countdown text of the rooms: seconds, then minutes, hours and days as
// they are reached ("59", "1:00", "1:00:00", "1'00:00:00"); a remainder of at
// least 100 ms counts as a whole second.
std::u16string FormatDuration(uint32_t milliseconds);
