/*
 * Holds the results of online competitions while callers work out the standings. A jumper's entry,
 * for a team or an individual competition, records distance, points and flags round by round; a
 * team adds up its members' points per round, and a standing carries a team's totals for the whole
 * cup. Places, cup points and win counts are worked out elsewhere and stored here. Entries, teams
 * and standings are joined by plain pointers, while player slots are held by counted ones.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "online/rooms/online_player.h"

class CMOnlineTeam;
class CMOnlineTeamStanding;

// The place of an entry that has none yet: the unsigned -1.
constexpr uint32_t kNoOnlinePlace = 0xFFFFFFFFu;

// The rounds of an online competition: the qualification (in a team cup the
// round that forms the teams), round 1 and the final round.
constexpr uint32_t kQualificationRound = 0;
// The highest round number, from which kOnlineRoundCount follows. A further round would also touch
// GetTotalPoints, a team's two round sums and the two fall exemptions, which are all written out
// for fixed rounds.
constexpr uint32_t kFinalRound = 2;
constexpr uint32_t kOnlineRoundCount = kFinalRound + 1;

// The members of an online team.
constexpr uint32_t kOnlineTeamMembers = 4;

// The cup points of a competition's first place, the most a competition
// gives: to a team in a team cup, to a jumper in an individual cup.
constexpr uint32_t kTeamWinCupPoints = 400;
constexpr uint32_t kIndividualWinCupPoints = 100;
// The cup points of the places of a competition, from place 0 (none) on; a
// place beyond the table gives none.
inline constexpr uint32_t kTeamCupPoints[9] = {0, kTeamWinCupPoints, 350, 300, 250, 200, 150, 100, 50};
// Place 2 gives 80 points, place 15 gives 16, and from there each place gives one less, down to 1
// point for place 30. A reader must check the place against the size first: 31 and kNoOnlinePlace
// both lie outside.
inline constexpr uint32_t kIndividualCupPoints[31] = {
    0,  kIndividualWinCupPoints, 80, 60, 50, 45, 40, 36, 32, 29, 26, 24, 22, 20, 18, 16,
    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// Results of one jumper in one competition, rounds 0 (qualification), 1 and 2.
// Round indices are 0-2 (fall exemptions 0-1); callers check them.
class CMOnlineRoundResults
{
public:
    virtual ~CMOnlineRoundResults() = default;

    void SetPresent(bool flag) { m_present = flag; }
    bool IsPresent() const { return m_present; }
    // Sets the flag alone: distance and points have their own setters, so a round may hold points
    // while this is still false.
    void SetJumped(uint32_t round, bool flag) { m_jumped[round] = flag; }
    bool HasJumped(uint32_t round) const { return m_jumped[round]; }
    void SetDistance(uint32_t round, float value) { m_distance[round] = value; }
    float GetDistance(uint32_t round) const { return m_distance[round]; }
    void SetPoints(uint32_t round, float value) { m_points[round] = value; }
    float GetPoints(uint32_t round) const { return m_points[round]; }
    // Leaves out the qualification: with 110 points in round 0, 120.5 in round 1 and 118 in round
    // 2 the total is 238.5. A round without points adds its starting 0.
    float GetTotalPoints() const { return m_points[1] + m_points[2]; }
    void SetFell(uint32_t round, bool flag) { m_fell[round] = flag; }
    bool HasFallen(uint32_t round) const { return m_fell[round]; }
    void SetNoJump(uint32_t round, bool flag) { m_noJump[round] = flag; }
    bool IsNoJump(uint32_t round) const { return m_noJump[round]; }
    void SetWorldPeriods(uint32_t round, uint32_t mask) { m_worldPeriods[round] = mask; }
    uint32_t GetWorldPeriods(uint32_t round) const { return m_worldPeriods[round]; }
    void SetNationalPeriods(uint32_t round, uint32_t mask) { m_nationalPeriods[round] = mask; }
    uint32_t GetNationalPeriods(uint32_t round) const { return m_nationalPeriods[round]; }
    void SetPersonalPeriods(uint32_t round, uint32_t mask) { m_personalPeriods[round] = mask; }
    uint32_t GetPersonalPeriods(uint32_t round) const { return m_personalPeriods[round]; }
    uint32_t GetDraw() const { return m_draw; }

protected:
    // Protected, so an entry exists only as a team or an individual one. The draw is given once
    // and has no setter.
    explicit CMOnlineRoundResults(uint32_t draw) : m_draw(draw) {}

private:
    uint32_t m_draw;
    bool m_present = true;
    std::array<float, kOnlineRoundCount> m_distance{};
    std::array<float, kOnlineRoundCount> m_points{};
    std::array<bool, kOnlineRoundCount> m_jumped{};
    std::array<bool, kOnlineRoundCount> m_fell{};
    std::array<uint32_t, kOnlineRoundCount> m_personalPeriods{};
    std::array<uint32_t, kOnlineRoundCount> m_nationalPeriods{};
    std::array<uint32_t, kOnlineRoundCount> m_worldPeriods{};
    std::array<bool, kOnlineRoundCount> m_noJump{};
};

// A jumper's entry in a team competition.
class CMOnlineTeamResult : public CMOnlineRoundResults
{
public:
    CMOnlineTeamResult(const CMCountedPtr<CMOnlineTeamPlayerSlot>& slot, uint32_t draw)
        : CMOnlineRoundResults(draw), m_slot(slot)
    {
    }

    CMOnlineTeamPlayerSlot* GetSlot() const { return m_slot.Get(); }
    const CMCountedPtr<CMOnlineTeamPlayerSlot>& GetCountedSlot() const { return m_slot; }
    // Sets this side of the link; CMOnlineTeam::SetMember sets the other, and neither calls the
    // other.
    void SetTeam(CMOnlineTeam* team) { m_team = team; }
    CMOnlineTeam* GetTeam() const { return m_team; }
    void SetMemberIndex(uint32_t index) { m_memberIndex = index; }
    uint32_t GetMemberIndex() const { return m_memberIndex; }
    void SetRoundPlace(uint32_t place) { m_roundPlace = place; }
    uint32_t GetRoundPlace() const { return m_roundPlace; }
    void SetQualificationPlace(uint32_t place) { m_qualificationPlace = place; }
    uint32_t GetQualificationPlace() const { return m_qualificationPlace; }
    void SetShownPlace(uint32_t place) { m_shownPlace = place; }
    uint32_t GetShownPlace() const { return m_shownPlace; }
    void SetStartNumber(uint32_t number) { m_startNumber = number; }
    uint32_t GetStartNumber() const { return m_startNumber; }

private:
    // Counted: the cup may erase a slot that left while the competition
    // still shows its entry.
    CMCountedPtr<CMOnlineTeamPlayerSlot> m_slot;
    CMOnlineTeam* m_team = nullptr;
    uint32_t m_memberIndex = 0;
    uint32_t m_roundPlace = kNoOnlinePlace;
    uint32_t m_qualificationPlace = kNoOnlinePlace;
    uint32_t m_shownPlace = kNoOnlinePlace;
    uint32_t m_startNumber = 0;
};

// A jumper's entry in an individual competition.
class CMOnlineIndividualResult : public CMOnlineRoundResults
{
public:
    // Cup place and prequalification are fixed for the entry's life: they have no setters, so
    // later changes in the cup do not reach them.
    CMOnlineIndividualResult(const CMCountedPtr<CMOnlineIndividualPlayerSlot>& slot, uint32_t cupPlace,
                             bool prequalified, uint32_t draw)
        : CMOnlineRoundResults(draw), m_slot(slot), m_cupPlace(cupPlace), m_prequalified(prequalified)
    {
    }

    CMOnlineIndividualPlayerSlot* GetSlot() const { return m_slot.Get(); }
    void SetCompetitionPlace(uint32_t place) { m_competitionPlace = place; }
    uint32_t GetCompetitionPlace() const { return m_competitionPlace; }
    void SetQualificationPlace(uint32_t place) { m_qualificationPlace = place; }
    uint32_t GetQualificationPlace() const { return m_qualificationPlace; }
    void SetPlaceBeforeRound(uint32_t place) { m_placeBeforeRound = place; }
    uint32_t GetPlaceBeforeRound() const { return m_placeBeforeRound; }
    uint32_t GetCupPlace() const { return m_cupPlace; }
    void SetRound1Position(uint32_t value) { m_round1Position = value; }
    uint32_t GetRound1Position() const { return m_round1Position; }
    void SetRound0StartOrder(uint32_t value) { m_round0StartOrder = value; }
    uint32_t GetRound0StartOrder() const { return m_round0StartOrder; }
    void SetRound1Bib(uint32_t value) { m_round1Bib = value; }
    uint32_t GetRound1Bib() const { return m_round1Bib; }
    void SetRound0Bib(uint32_t value) { m_round0Bib = value; }
    uint32_t GetRound0Bib() const { return m_round0Bib; }
    // Separate from IsPrequalified: a prequalified jumper's entry also starts with this flag
    // false, until a caller sets it.
    void SetQualified(bool flag) { m_qualified = flag; }
    bool IsQualified() const { return m_qualified; }
    bool IsPrequalified() const { return m_prequalified; }
    // Round 0 or 1: the array has two places, so the final round's number 2 would lie past its
    // end.
    void SetFallExemption(uint32_t round, bool flag) { m_fallExemption[round] = flag; }
    bool HasFallExemption(uint32_t round) const { return m_fallExemption[round]; }
    void SetOpponent(CMOnlineIndividualResult* opponent) { m_opponent = opponent; }
    CMOnlineIndividualResult* GetOpponent() const { return m_opponent; }
    void SetPairPosition(uint32_t value) { m_pairPosition = value; }
    uint32_t GetPairPosition() const { return m_pairPosition; }
    void SetLuckyLoser(bool flag) { m_luckyLoser = flag; }
    bool IsLuckyLoser() const { return m_luckyLoser; }
    void SetPairWinner(bool flag) { m_pairWinner = flag; }
    bool IsPairWinner() const { return m_pairWinner; }
    // An absent jumper counts as done in each round, so a round can be complete without that jump.
    // The no-jump flag by itself changes nothing here: a present jumper needs the jumped flag.
    bool IsRoundDone(uint32_t round) const { return HasJumped(round) || !IsPresent(); }

private:
    CMCountedPtr<CMOnlineIndividualPlayerSlot> m_slot;
    uint32_t m_competitionPlace = kNoOnlinePlace;
    uint32_t m_qualificationPlace = kNoOnlinePlace;
    uint32_t m_placeBeforeRound = kNoOnlinePlace;
    uint32_t m_cupPlace;
    uint32_t m_round1Position = 0;
    uint32_t m_round0StartOrder = 0;
    uint32_t m_round1Bib = 0;
    uint32_t m_round0Bib = 0;
    bool m_qualified = false;
    bool m_prequalified;
    std::array<bool, 2> m_fallExemption{};
    // Neither owned nor counted: valid only while the other entry lives, so paired entries go
    // together or are unlinked first.
    CMOnlineIndividualResult* m_opponent = nullptr;
    uint32_t m_pairPosition = 0;
    bool m_luckyLoser = false;
    bool m_pairWinner = false;
};

// A team's entry in the team cup's standings.
class CMOnlineTeamStanding
{
public:
    // "GER-2": nation GER, numeral II. Throws CMExceptionInvalidData when the
    // part after the last "-" is no number.
    explicit CMOnlineTeamStanding(const std::u16string& name);
    virtual ~CMOnlineTeamStanding() = default;

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetNation() const { return m_nation; }
    const std::u16string& GetNumeral() const { return m_numeral; }
    void SetMember(uint32_t index, const CMCountedPtr<CMOnlineTeamPlayerSlot>& slot)
    {
        m_members[index] = slot;
    }
    CMOnlineTeamPlayerSlot* GetMember(uint32_t index) const { return m_members[index].Get(); }
    // Fills the four places with null pointers and so drops their counts. ResetStats leaves the
    // members alone, so a full reset calls both, as the constructor does.
    void ClearMembers() { m_members.fill(CMCountedPtr<CMOnlineTeamPlayerSlot>()); }
    void ResetStats();

    void SetCupPoints(uint32_t value) { m_cupPoints = value; }
    // Adds to the running total, for example 400 + 350 = 750 after a win and a second place. Wins,
    // second and third places have no such adder: a caller has to read the value, raise it and set
    // it again.
    void AddCupPoints(uint32_t value) { m_cupPoints += value; }
    uint32_t GetCupPoints() const { return m_cupPoints; }
    void SetJumpPoints(float value) { m_jumpPoints = value; }
    void AddJumpPoints(float value) { m_jumpPoints += value; }
    float GetJumpPoints() const { return m_jumpPoints; }
    void SetPlace(uint32_t value) { m_place = value; }
    uint32_t GetPlace() const { return m_place; }
    void SetWins(uint32_t value) { m_wins = value; }
    uint32_t GetWins() const { return m_wins; }
    void SetSecondPlaces(uint32_t value) { m_secondPlaces = value; }
    uint32_t GetSecondPlaces() const { return m_secondPlaces; }
    void SetThirdPlaces(uint32_t value) { m_thirdPlaces = value; }
    uint32_t GetThirdPlaces() const { return m_thirdPlaces; }
    void SetCompetitions(uint32_t value) { m_competitions = value; }
    uint32_t GetCompetitions() const { return m_competitions; }

private:
    // Counted: the standings outlive the slots of players who left.
    std::array<CMCountedPtr<CMOnlineTeamPlayerSlot>, kOnlineTeamMembers> m_members;
    std::u16string m_name;
    // The part before the last dash: "A-B-12" gives the nation "A-B" and the numeral XII. A name
    // without a dash is used whole for both, so it has to be a number itself.
    std::u16string m_nation;
    // Roman up to 3999 and plain digits above, so this is text to show, not to count with.
    std::u16string m_numeral;
    uint32_t m_cupPoints = 0;
    float m_jumpPoints = 0.0f;
    uint32_t m_place = kNoOnlinePlace;
    uint32_t m_wins = 0;
    uint32_t m_secondPlaces = 0;
    uint32_t m_thirdPlaces = 0;
    uint32_t m_competitions = 0;
};

// A team of a team competition.
class CMOnlineTeam
{
public:
    explicit CMOnlineTeam(CMOnlineTeamStanding* standing) : m_standing(standing) {}
    virtual ~CMOnlineTeam() = default;

    CMOnlineTeamStanding* GetStanding() const { return m_standing; }
    // Puts the entry in without owning it; its SetTeam and SetMemberIndex are separate calls. A
    // place left null is skipped by ComputeRoundSum, so a team may have fewer than four members.
    void SetMember(uint32_t index, CMOnlineTeamResult* member) { m_members[index] = member; }
    CMOnlineTeamResult* GetMember(uint32_t index) const { return m_members[index]; }
    // Round 1 or 2: the members' points; a member's result sets the
    // has-result flag, which stays set.
    void ComputeRoundSum(uint32_t round);
    // Round 1 reads index 0 and round 2 index 1. Round 0 has no sum: 0 - 1 would wrap to a huge
    // index.
    float GetRoundSum(uint32_t round) const { return m_roundSums[round - 1]; }
    // Adds the stored sums without working them out, so when a member's points change,
    // ComputeRoundSum has to run for that round first.
    float GetTotal() const { return m_roundSums[0] + m_roundSums[1]; }
    void SetPlace(uint32_t place) { m_place = static_cast<float>(place); }
    uint32_t GetPlace() const { return static_cast<uint32_t>(m_place); }
    void SetStartNumber(uint32_t number) { m_startNumber = number; }
    uint32_t GetStartNumber() const { return m_startNumber; }
    bool HasResult() const { return m_hasResult; }

private:
    CMOnlineTeamStanding* m_standing;
    std::array<CMOnlineTeamResult*, kOnlineTeamMembers> m_members{};
    std::array<float, 2> m_roundSums{};
    // Starts at 0 and not at kNoOnlinePlace. A float holds whole numbers exactly up to 16777216,
    // so real places come back unchanged from GetPlace.
    float m_place = 0.0f;
    uint32_t m_startNumber = 0;
    // Raised by ComputeRoundSum once a member has jumped in the round it sums; points without the
    // jumped flag do not raise it.
    bool m_hasResult = false;
};
