/*
 * Works out, round by round, who starts in an online team or individual competition, in which
 * order, and who goes on. StartRound sorts and trims the start list by the places left so far, so
 * the list must be filled before the first round. FinishRound gives a zero result to whoever has
 * not jumped, ranks the round, then forms teams or gives fall exemptions from those places. These
 * methods read m_round but do not advance it; it has to move on between FinishRound and the next
 * StartRound. The start and team lists hold plain pointers, while m_participants and m_teams hold
 * the counted ones.
 */
#include "online/rooms/online_competition.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/file_system.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/wind.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_ranking.h"

// Checks the loaded hill, then opens its records and creates the wind. A mismatched hill throws
// before the record file is read or created.
CMOnlineCompetitionBase::CMOnlineCompetitionBase(CMOnlineCupBase* cup, const CMCountedPtr<CMHill>& loaded,
                                                 const CMOnlineCupHill& hill, bool sharedWind,
                                                 uint32_t firstRound)
    : m_round(firstRound), m_cup(cup), m_hill(loaded), m_sharedWind(sharedWind)
{
    // Only a cup hill that carries an identity is compared with the loaded file; one without an
    // identity is taken as loaded.
    const bool custom = !hill.identity.empty();
    if (custom && m_hill->GetIdentity() != hill.identity)
        throw CMExceptionInvalidData(u"Invalid hill file: " + hill.name + u".");
    m_hillRecords.Reset(new CMHillRecords);
    const std::u16string recordPath = m_hill->GetRecordFilePath();
    // A hill without a record file gets a new one, named after the hill file and written at once.
    // Just the missing file is handled here: any other failure of Load leaves the constructor as
    // an exception.
    try
    {
        m_hillRecords->Load(recordPath, false);
    }
    catch (const CMExceptionFileNotFound&)
    {
        m_hillRecords->SetHillName(GetFileName(hill.fileName, false));
        m_hillRecords->SaveAs(recordPath);
    }
    m_wind.Reset(new CMWind(true));
}

CMOnlineCompetitionBase::~CMOnlineCompetitionBase() = default;

// Team competition ----------------------------------------------------------

namespace
{

// The jump points a round ranks by: round 1 alone, or rounds 1 and 2.
float RoundValue(const CMOnlineRoundResults& entry, uint32_t round)
{
    return round == kFinalRound ? entry.GetTotalPoints() : entry.GetPoints(1);
}

// Gives everyone on the start list who has not jumped in the round a result of 0 m and 0 points,
// marked as no jump so that it can be told from a real one. It must run before the final ranking,
// since HasJumped decides there who is still waiting. Results already present are left alone, so a
// repeated call changes nothing.
template <typename Entry>
void GiveMissingResults(const std::vector<Entry*>& startList, uint32_t round)
{
    for (Entry* entry : startList)
    {
        if (entry->HasJumped(round))
            continue;
        entry->SetJumped(round, true);
        entry->SetDistance(round, 0.0f);
        entry->SetPoints(round, 0.0f);
        entry->SetFell(round, false);
        entry->SetNoJump(round, true);
    }
}

// Better qualification place first; a shared place is settled by the lower draw, so that the team
// split does not depend on the order of the list.
bool TeamMemberBefore(const CMOnlineTeamResult* a, const CMOnlineTeamResult* b)
{
    if (a->GetQualificationPlace() != b->GetQualificationPlace())
        return a->GetQualificationPlace() < b->GetQualificationPlace();
    return a->GetDraw() < b->GetDraw();
}

} // namespace

CMOnlineTeamCompetition::CMOnlineTeamCompetition(CMOnlineTeamCup* cup, const CMOnlineCupHill& hill,
                                                 bool sharedWind, bool fromSnapshot)
    : CMOnlineEntryCompetition(cup, cup->LoadCompetitionHill(hill, fromSnapshot), hill, sharedWind, 0)
{
}

// Stores the entry under the player's name, so a second entry of the same name takes the place of
// the first. The returned pointer is plain: m_participants has to keep the entry for as long as a
// list or team points to it.
CMOnlineTeamResult* CMOnlineTeamCompetition::AddParticipant(const CMCountedPtr<CMOnlineTeamPlayerSlot>& slot,
                                                            uint32_t draw)
{
    CMCountedPtr<CMOnlineTeamResult> entry(new CMOnlineTeamResult(slot, draw));
    m_participants[slot->GetPlayer()->GetName()] = entry;
    return entry.Get();
}

// m_teams keeps the team alive and m_teamList gives its place in the order, so dropping a team
// from the list alone does not destroy it.
CMOnlineTeam* CMOnlineTeamCompetition::AddTeam(CMOnlineTeamStanding* standing)
{
    CMCountedPtr<CMOnlineTeam> team(new CMOnlineTeam(standing));
    m_teams[standing->GetName()] = team;
    m_teamList.push_back(team.Get());
    return team.Get();
}

void CMOnlineTeamCompetition::StartRound()
{
    if (m_round == kQualificationRound)
    {
        // The qualification goes nation by nation, the higher rating first within a nation; the
        // name settles equal ratings and makes the order repeatable.
        SortOnlineEntries(m_startList, [](const CMOnlineTeamResult* a, const CMOnlineTeamResult* b) {
            const CMOnlinePlayer& pa = *a->GetSlot()->GetPlayer();
            const CMOnlinePlayer& pb = *b->GetSlot()->GetPlayer();
            if (pa.GetNation() != pb.GetNation())
                return pa.GetNation() < pb.GetNation();
            if (pa.GetRating() != pb.GetRating())
                return pa.GetRating() > pb.GetRating();
            return pa.GetName() < pb.GetName();
        });
        for (size_t i = 0; i < m_startList.size(); ++i)
            m_startList[i]->SetStartNumber(static_cast<uint32_t>(i + 1));
        return;
    }
    if (m_round == 1)
    {
        // The worst cup place starts first, so the leading team jumps last. The start numbers set
        // below carry this order on into Rank, which uses them for level teams.
        SortOnlineEntries(m_teamList, [](const CMOnlineTeam* a, const CMOnlineTeam* b) {
            const CMOnlineTeamStanding& sa = *a->GetStanding();
            const CMOnlineTeamStanding& sb = *b->GetStanding();
            if (sa.GetPlace() != sb.GetPlace())
                return sa.GetPlace() > sb.GetPlace();
            return sa.GetName() < sb.GetName();
        });
        m_startList.erase(std::remove_if(m_startList.begin(), m_startList.end(),
                                         [](const CMOnlineTeamResult* entry) { return entry->GetTeam() == nullptr; }),
                          m_startList.end());
        for (size_t i = 0; i < m_teamList.size(); ++i)
            m_teamList[i]->SetStartNumber(static_cast<uint32_t>(i + 1));
        return;
    }
    // Place 8 still goes on, and so does every team sharing it, so the final can have more than
    // eight teams. The teams cut here stay in m_teams with their place, and the pointers of their
    // members remain valid.
    auto out = [](const CMOnlineTeam* team) { return team->GetPlace() > 8; };
    m_startList.erase(std::remove_if(m_startList.begin(), m_startList.end(),
                                     [&](const CMOnlineTeamResult* entry) {
                                         return entry->GetTeam() == nullptr || out(entry->GetTeam());
                                     }),
                      m_startList.end());
    m_teamList.erase(std::remove_if(m_teamList.begin(), m_teamList.end(), out), m_teamList.end());
}

void CMOnlineTeamCompetition::FinishRound()
{
    // The order matters: the missing results feed the ranking, the shown places copy it, and
    // FormTeams sorts by the qualification places it has just set.
    GiveMissingResults(m_startList, m_round);
    Rank();
    for (CMOnlineTeamResult* entry : m_startList)
        entry->SetShownPlace(m_round == kQualificationRound ? entry->GetQualificationPlace()
                                                            : entry->GetRoundPlace());
    if (m_round == kQualificationRound)
        FormTeams();
}

// Ranks the current round on copies of the lists, so the start order stays as it is. It copes with
// a qualification still under way: those yet to jump come after all who have, in the order of
// their start numbers.
void CMOnlineTeamCompetition::Rank()
{
    std::vector<CMOnlineTeamResult*> order = m_startList;
    if (m_round == kQualificationRound)
    {
        SortOnlineEntries(order, [](const CMOnlineTeamResult* a, const CMOnlineTeamResult* b) {
            if (a->HasJumped(0) != b->HasJumped(0))
                return a->HasJumped(0);
            if (!a->HasJumped(0))
                return a->GetStartNumber() < b->GetStartNumber();
            const int compared = CompareOnlinePoints(a->GetPoints(0), b->GetPoints(0));
            return compared != 0 ? compared > 0 : a->GetDraw() < b->GetDraw();
        });
        GiveOnlinePlaces(
            order, [](const CMOnlineTeamResult* e) { return e->GetPoints(0); },
            [](CMOnlineTeamResult* e, uint32_t place) { e->SetQualificationPlace(place); });
        return;
    }
    const uint32_t round = m_round;
    // The sums have to be renewed before the teams are sorted, because teamValue reads them.
    for (CMOnlineTeam* team : m_teamList)
        team->ComputeRoundSum(round);
    SortOnlineEntries(order, [round](const CMOnlineTeamResult* a, const CMOnlineTeamResult* b) {
        const int compared = CompareOnlinePoints(RoundValue(*a, round), RoundValue(*b, round));
        return compared != 0 ? compared > 0 : a->GetDraw() < b->GetDraw();
    });
    GiveOnlinePlaces(
        order, [round](const CMOnlineTeamResult* e) { return RoundValue(*e, round); },
        [](CMOnlineTeamResult* e, uint32_t place) { e->SetRoundPlace(place); });
    auto teamValue = [round](const CMOnlineTeam* team) {
        return round == kFinalRound ? team->GetTotal() : team->GetRoundSum(1);
    };
    std::vector<CMOnlineTeam*> teams = m_teamList;
    SortOnlineEntries(teams, [&](const CMOnlineTeam* a, const CMOnlineTeam* b) {
        const int compared = CompareOnlinePoints(teamValue(a), teamValue(b));
        // Among level teams the higher start number is listed first, which is the team that round
        // 1 ranked better in the cup.
        return compared != 0 ? compared > 0 : a->GetStartNumber() > b->GetStartNumber();
    });
    GiveOnlinePlaces(teams, teamValue, [](CMOnlineTeam* team, uint32_t place) { team->SetPlace(place); });
}

// Makes as many full teams as possible from each nation, best qualifiers together, then fills MIX
// teams from the jumpers left over. With four to a team, a nation of six gives one team from its
// best four, and the other two go to the leftovers. The last MIX team may be short.
void CMOnlineTeamCompetition::FormTeams()
{
    // Formed once a competition; a second call (a repeated FINISH ROUND)
    // forms them anew rather than leaving entries pointing at dropped teams.
    for (auto& [name, entry] : m_participants)
        entry->SetTeam(nullptr);
    // The list goes first, as its plain pointers would dangle once m_teams lets the teams go.
    m_teamList.clear();
    m_teams.clear();

    // Links team and member both ways and enters the player's slot in the cup standing, so all of
    // these have to change together.
    auto assign = [](CMOnlineTeam* team, uint32_t index, CMOnlineTeamResult* member) {
        team->SetMember(index, member);
        team->GetStanding()->SetMember(index, member->GetCountedSlot());
        member->SetTeam(team);
        member->SetMemberIndex(index);
    };
    // A team takes up the cup standing of its name if there is one, so a nation's first team
    // carries on the same standing from one competition to the next, even with other members.
    auto standingFor = [this](const std::u16string& name)
    {
        CMOnlineTeamStanding* standing = GetCup()->FindTeamStanding(name);
        return standing != nullptr ? standing : GetCup()->AddTeamStanding(name);
    };

    std::map<std::u16string, std::vector<CMOnlineTeamResult*>> nations;
    for (CMOnlineTeamResult* entry : m_startList)
        nations[entry->GetSlot()->GetPlayer()->GetNation()].push_back(entry);
    std::vector<CMOnlineTeamResult*> leftOver;
    for (auto& [nation, members] : nations)
    {
        SortOnlineEntries(members, TeamMemberBefore);
        size_t next = 0;
        // next grows by a full team only while that many members remain, so the unsigned
        // difference cannot wrap below zero.
        for (uint32_t k = 1; members.size() - next >= kOnlineTeamMembers; ++k)
        {
            CMOnlineTeam* team = AddTeam(standingFor(nation + u"-" + UnsignedToText(k)));
            // The indices run downwards, so the best qualifier gets the highest index. With four
            // to a team, the best gets index 3 and the fourth best index 0.
            for (uint32_t index = kOnlineTeamMembers; index-- > 0;)
                assign(team, index, members[next++]);
        }
        leftOver.insert(leftOver.end(), members.begin() + static_cast<std::ptrdiff_t>(next), members.end());
    }
    SortOnlineEntries(leftOver, TeamMemberBefore);
    size_t next = 0;
    for (uint32_t h = 1; next < leftOver.size(); ++h)
    {
        // A short team fills the low indices and leaves the high ones empty: of two leftovers the
        // better gets index 1, the other index 0.
        const uint32_t count =
            static_cast<uint32_t>(std::min<size_t>(kOnlineTeamMembers, leftOver.size() - next));
        CMOnlineTeam* team = AddTeam(standingFor(u"MIX-" + UnsignedToText(h)));
        for (uint32_t index = count; index-- > 0;)
            assign(team, index, leftOver[next++]);
    }
}

// Individual competition ----------------------------------------------------

namespace
{

using CMIndividualEntries = std::vector<CMOnlineIndividualResult*>;

float RoundedDistance(float distance)
{
    return std::floor((distance + 0.005f) * 2.0f) / 2.0f;
}

} // namespace

// A knock-out competition has a qualification even if the cup does not ask for one, because its
// pairs are drawn up from the qualification ranks. Without either, the competition opens with
// round 1.
CMOnlineIndividualCompetition::CMOnlineIndividualCompetition(CMOnlineIndividualCup* cup,
                                                             const CMOnlineCupHill& hill,
                                                             bool cupQualification,
                                                             uint32_t prequalifiedCount, bool knockOut,
                                                             bool sharedWind, bool fromSnapshot)
    : CMOnlineEntryCompetition(cup, cup->LoadCompetitionHill(hill, fromSnapshot), hill, sharedWind,
                               cupQualification || knockOut ? 0 : 1),
      m_hasQualification(cupQualification || knockOut), m_knockOut(knockOut),
      m_prequalifiedCount(prequalifiedCount)
{
}

// Pre-qualification is settled here, once, from the cup place: with a count of 10, place 10 is
// pre-qualified and place 11 is not.
CMOnlineIndividualResult*
CMOnlineIndividualCompetition::AddParticipant(const CMCountedPtr<CMOnlineIndividualPlayerSlot>& slot,
                                              uint32_t cupPlace, uint32_t draw)
{
    CMCountedPtr<CMOnlineIndividualResult> entry(
        new CMOnlineIndividualResult(slot, cupPlace, cupPlace <= m_prequalifiedCount, draw));
    m_participants[slot->GetPlayer()->GetName()] = entry;
    return entry.Get();
}

// Positions count from 1. Reversed, position 1 of 50 wears bib 50 and position 50 wears bib 1.
uint32_t CMOnlineIndividualCompetition::Bib(uint32_t position, uint32_t count) const
{
    return m_reversedBibs ? count + 1 - position : position;
}

// Whoever has no result in round 0 does not fail, so a competition without a qualification drops
// nobody. After a finished qualification everyone on the list has a result, if only a missing
// jump's.
bool CMOnlineIndividualCompetition::FailsQualification(const CMOnlineIndividualResult& entry) const
{
    return entry.HasJumped(0) && !entry.IsPrequalified() && !entry.HasFallExemption(0) && !entry.IsQualified();
}

// An exemption outweighs the result. In a knock-out the place does not count, just the pair and
// the lucky losers; otherwise all who share place 30 go on, which can make more than 30.
bool CMOnlineIndividualCompetition::GoesOnToRound2(const CMOnlineIndividualResult& entry) const
{
    if (entry.HasFallExemption(1))
        return true;
    if (m_knockOut)
        return entry.IsPairWinner() || entry.IsLuckyLoser();
    return entry.GetCompetitionPlace() <= 30;
}

void CMOnlineIndividualCompetition::StartRound()
{
    const uint32_t n = static_cast<uint32_t>(m_startList.size());
    if (m_round == kQualificationRound)
    {
        // The worst cup place starts first and the leader last; of equal places the higher draw
        // goes first.
        SortOnlineEntries(m_startList, [](const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b) {
            if (a->GetCupPlace() != b->GetCupPlace())
                return a->GetCupPlace() > b->GetCupPlace();
            return a->GetDraw() > b->GetDraw();
        });
        for (uint32_t p = 1; p <= n; ++p)
        {
            m_startList[p - 1]->SetRound0StartOrder(p);
            m_startList[p - 1]->SetRound0Bib(Bib(p, n));
        }
        return;
    }
    if (m_round == kFinalRound)
    {
        StartFinalRound();
        return;
    }
    if (m_knockOut)
    {
        StartKnockOutRound();
        return;
    }
    const bool byQualification = m_hasQualification && m_orderByQualification;
    SortOnlineEntries(m_startList, [byQualification](const CMOnlineIndividualResult* a,
                                                     const CMOnlineIndividualResult* b) {
        const uint32_t pa = byQualification ? a->GetQualificationPlace() : a->GetCupPlace();
        const uint32_t pb = byQualification ? b->GetQualificationPlace() : b->GetCupPlace();
        if (pa != pb)
            return pa > pb;
        return a->GetDraw() > b->GetDraw();
    });
    m_startList.erase(std::remove_if(m_startList.begin(), m_startList.end(),
                                     [this](const CMOnlineIndividualResult* e) { return FailsQualification(*e); }),
                      m_startList.end());
    // Counted anew after the cut, so that positions and bibs run without gaps over those who
    // really start.
    const uint32_t count = static_cast<uint32_t>(m_startList.size());
    for (uint32_t p = 1; p <= count; ++p)
    {
        CMOnlineIndividualResult* entry = m_startList[p - 1];
        entry->SetRound1Position(p);
        entry->SetRound1Bib(Bib(p, count));
        entry->SetPlaceBeforeRound(entry->GetQualificationPlace());
    }
}

// Pairs the ranks from the middle outwards, the better of each pair jumping second. Of five, the
// order is 3 against 2, 4 against 1, then 5 alone; of fifty it opens with 26 against 25 and ends
// with 50 against 1.
void CMOnlineIndividualCompetition::StartKnockOutRound()
{
    m_startList.erase(std::remove_if(m_startList.begin(), m_startList.end(),
                                     [this](const CMOnlineIndividualResult* e) { return FailsQualification(*e); }),
                      m_startList.end());
    // Taken before the start list is overwritten below, since QualificationOrder copies that list.
    // The rank is the index in this order, so it is distinct for each jumper even where points are
    // level.
    const CMIndividualEntries ranked = QualificationOrder();
    const uint32_t c = static_cast<uint32_t>(ranked.size());
    const uint32_t h = c / 2;
    // The null entries are all replaced: the pairs fill positions 0 to 2h - 1, and an odd count
    // fills the last one.
    m_startList.assign(c, nullptr);
    auto place = [&](uint32_t position, uint32_t rank, CMOnlineIndividualResult* opponent) {
        CMOnlineIndividualResult* entry = ranked[rank - 1];
        m_startList[position] = entry;
        entry->SetOpponent(opponent);
        entry->SetPairPosition(position);
        entry->SetRound1Position(rank);
        entry->SetRound1Bib(Bib(rank, c));
    };
    for (uint32_t i = 0; i < h; ++i)
    {
        const uint32_t first = h + 1 + i;
        const uint32_t second = h - i;
        place(2 * i, first, ranked[second - 1]);
        place(2 * i + 1, second, ranked[first - 1]);
    }
    // The last of an odd field has no opponent. DecidePairs passes him over, so he can go on just
    // as a lucky loser or by an exemption.
    if (c % 2 == 1)
        place(c - 1, c, nullptr);
}

// Splits the field into finalists and those who are out, settles the places of the latter, and
// ranks the finalists among themselves. The list is walked from the worst place up, and the
// finalists start in that order.
void CMOnlineIndividualCompetition::StartFinalRound()
{
    SortOnlineEntries(m_startList, [this](const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b) {
        if (a->GetCompetitionPlace() != b->GetCompetitionPlace())
            return a->GetCompetitionPlace() > b->GetCompetitionPlace();
        const bool aOn = GoesOnToRound2(*a), bOn = GoesOnToRound2(*b);
        // On a shared place the finalists come first, so that they are already counted in passed
        // when the others of that place are moved back.
        if (aOn != bOn)
            return aOn;
        if (a->GetCupPlace() != b->GetCupPlace())
            return a->GetCupPlace() > b->GetCupPlace();
        return a->GetDraw() > b->GetDraw();
    });
    CMIndividualEntries finalists;
    uint32_t passed = 0;
    for (CMOnlineIndividualResult* entry : m_startList)
    {
        if (GoesOnToRound2(*entry))
        {
            finalists.push_back(entry);
            ++passed;
            continue;
        }
        // Every finalist ranked level or worse now comes ahead of this jumper. Out in place 20
        // with five such finalists, he ends in place 25.
        entry->SetCompetitionPlace(entry->GetCompetitionPlace() + passed);
    }
    m_startList = finalists;
    // Ranks after the list is cut, so the finalists' places close up to start from 1, and the
    // places just given to the others are not touched.
    Rank();
    for (CMOnlineIndividualResult* entry : m_startList)
        entry->SetPlaceBeforeRound(entry->GetCompetitionPlace());
}

// Best points first, with those still to jump at the end in start order. Level jumpers are listed
// with the later starter first.
CMIndividualEntries CMOnlineIndividualCompetition::QualificationOrder() const
{
    CMIndividualEntries order = m_startList;
    SortOnlineEntries(order, [](const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b) {
        if (a->HasJumped(0) != b->HasJumped(0))
            return a->HasJumped(0);
        if (!a->HasJumped(0))
            return a->GetRound0StartOrder() < b->GetRound0StartOrder();
        const int compared = CompareOnlinePoints(a->GetPoints(0), b->GetPoints(0));
        return compared != 0 ? compared > 0 : a->GetRound0StartOrder() > b->GetRound0StartOrder();
    });
    return order;
}

CMIndividualEntries CMOnlineIndividualCompetition::Round1Order(bool total) const
{
    CMIndividualEntries order = m_startList;
    SortOnlineEntries(order, [total](const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b) {
        if (a->HasJumped(1) != b->HasJumped(1))
            return a->HasJumped(1);
        if (!a->HasJumped(1))
            return a->GetRound1Position() < b->GetRound1Position();
        const float va = total ? a->GetTotalPoints() : a->GetPoints(1);
        const float vb = total ? b->GetTotalPoints() : b->GetPoints(1);
        const int compared = CompareOnlinePoints(va, vb);
        return compared != 0 ? compared > 0 : a->GetRound1Position() > b->GetRound1Position();
    });
    return order;
}

// In a knock-out's round 1 the steps build on each other: the pairs come first because their
// winners cannot be lucky losers, and the places next because they settle ties among the losers.
void CMOnlineIndividualCompetition::Rank()
{
    if (m_round == kQualificationRound)
    {
        RankQualification();
        return;
    }
    if (m_round == 1 && m_knockOut)
        DecidePairs();
    const bool total = m_round == kFinalRound;
    const CMIndividualEntries order = Round1Order(total);
    GiveOnlinePlaces(
        order,
        [total](const CMOnlineIndividualResult* e) { return total ? e->GetTotalPoints() : e->GetPoints(1); },
        [](CMOnlineIndividualResult* e, uint32_t place) { e->SetCompetitionPlace(place); });
    if (m_round == 1 && m_knockOut)
        ChooseLuckyLosers(order);
}

void CMOnlineIndividualCompetition::RankQualification()
{
    const CMIndividualEntries order = QualificationOrder();
    if (m_knockOut)
    {
        // Every jump opens its own place: pairs need distinct ranks.
        uint32_t place = 1;
        float opened = 0.0f;
        for (size_t i = 0; i < order.size(); ++i)
        {
            const float points = order[i]->GetPoints(0);
            // Those still waiting open a place only when their points fall below the last one
            // opened. With three jumps of 100 points and two waiting at 0, the places are 1, 2, 3,
            // 4 and 4.
            if (i == 0 || order[i]->HasJumped(0) || CompareOnlinePoints(points, opened) < 0)
            {
                place = static_cast<uint32_t>(i + 1);
                opened = points;
            }
            order[i]->SetQualificationPlace(place);
        }
    }
    else
    {
        GiveOnlinePlaces(
            order, [](const CMOnlineIndividualResult* e) { return e->GetPoints(0); },
            [](CMOnlineIndividualResult* e, uint32_t place) { e->SetQualificationPlace(place); });
    }
    const int64_t limit = GetHill()->IsFlyingHill() && !m_knockOut ? 40 : 50;
    // Counts who could still push a jumper out of the limit: waiting jumpers may land ahead of
    // him, and pre-qualified ones go through wherever they are ranked.
    int64_t waiting = 0;
    int64_t prequalified = 0;
    for (const CMOnlineIndividualResult* entry : order)
    {
        if (!entry->HasJumped(0) && !entry->IsPrequalified())
            ++waiting;
        if (entry->IsPrequalified())
            ++prequalified;
    }
    int64_t counter = 0;
    uint32_t lastPlace = 1;
    for (CMOnlineIndividualResult* entry : order)
    {
        if (entry->IsPrequalified())
            ++counter;
        // A new place takes off the pre-qualified passed so far, the present entry included, so
        // that prequalified keeps to those who are not yet accounted for by the place itself.
        if (entry->GetQualificationPlace() > lastPlace)
        {
            prequalified -= counter;
            counter = 0;
            lastPlace = entry->GetQualificationPlace();
        }
        // Qualifies a jumper as soon as his worst case fits. With a limit of 50, place 45 with
        // three pre-qualified behind him and two waiting makes 50 and is through; a third waiting
        // makes 51 and he must wait. A waiting jumper who lands ahead adds one to the place and
        // takes one off waiting, so the sum does not grow.
        if (static_cast<int64_t>(entry->GetQualificationPlace()) + prequalified + waiting <= limit)
            entry->SetQualified(true);
    }
}

// A pair is decided only once both have finished round 1. On level points the lower position wins,
// which in a knock-out is the better qualification rank; as ranks are distinct, a pair has exactly
// one winner.
void CMOnlineIndividualCompetition::DecidePairs()
{
    for (CMOnlineIndividualResult* entry : m_startList)
    {
        const CMOnlineIndividualResult* opponent = entry->GetOpponent();
        if (opponent == nullptr || !entry->IsRoundDone(1) || !opponent->IsRoundDone(1))
            continue;
        const int compared = CompareOnlinePoints(entry->GetPoints(1), opponent->GetPoints(1));
        entry->SetPairWinner(compared > 0 ||
                             (compared == 0 && entry->GetRound1Position() < opponent->GetRound1Position()));
    }
}

void CMOnlineIndividualCompetition::ChooseLuckyLosers(const CMIndividualEntries& order)
{
    const int64_t c = static_cast<int64_t>(m_startList.size());
    // Signed: with 60 or more in the round there is no room for losers.
    const int64_t losers = std::max<int64_t>(0, c < 30 ? c - c / 2 : 30 - c / 2);
    int64_t chosen = 0;
    uint32_t lastPlace = 0;
    for (CMOnlineIndividualResult* entry : order)
    {
        const CMOnlineIndividualResult* opponent = entry->GetOpponent();
        // A jumper whose opponent is still to come may yet win the pair, so he is not considered
        // until both have jumped.
        const bool eligible = entry->HasJumped(1) && (opponent == nullptr || opponent->HasJumped(1)) &&
                              !entry->IsPairWinner();
        bool lucky = false;
        if (eligible && chosen < losers)
        {
            lucky = true;
            ++chosen;
            lastPlace = entry->GetCompetitionPlace();
        }
        else if (eligible && chosen > 0 && entry->GetCompetitionPlace() == lastPlace)
        {
            lucky = true;
        }
        // Written for everyone, false included, so that each new ranking takes back a choice that
        // a later jump has overtaken.
        entry->SetLuckyLoser(lucky);
    }
}

void CMOnlineIndividualCompetition::FinishRound()
{
    GiveMissingResults(m_startList, m_round);
    Rank();
    // Exemptions need the finished ranking to know who is out. A knock-out's qualification gives
    // none, and after the final there is no round left to reach.
    if ((m_round == kQualificationRound && !m_knockOut) || m_round == 1)
        GiveFallExemptions(m_round);
}

// Lets fallen jumpers go on who landed close to the longest jump but missed the cut, the best
// ranked first, up to the number the cup allows.
void CMOnlineIndividualCompetition::GiveFallExemptions(uint32_t round)
{
    float longest = 0.0f;
    for (const CMOnlineIndividualResult* entry : m_startList)
        longest = std::max(longest, RoundedDistance(entry->GetDistance(round)));
    CMIndividualEntries order = round == kQualificationRound ? QualificationOrder() : Round1Order(false);
    uint32_t given = 0;
    uint32_t lastPlace = 0;
    const uint32_t allowed = GetCup()->GetFallExemptions();
    for (CMOnlineIndividualResult* entry : order)
    {
        // The fall must reach 95 percent of the longest jump, both in rounded distances: with a
        // longest of 130 m, 123.5 m is enough and 123.0 m is not.
        if (!entry->HasFallen(round) ||
            FloatCompare(RoundedDistance(entry->GetDistance(round)), 0.95f * longest, 0.025f) < 0)
            continue;
        // Whoever goes on by his result anyway needs no exemption and does not use one up.
        const bool out = round == kQualificationRound ? FailsQualification(*entry) : !GoesOnToRound2(*entry);
        if (!out)
            continue;
        const uint32_t place =
            round == kQualificationRound ? entry->GetQualificationPlace() : entry->GetCompetitionPlace();
        // A tie with the last one exempted is let through above the allowance, but with an
        // allowance of 0 given stays 0 and nobody is exempted.
        if (given < allowed || (given > 0 && place == lastPlace))
        {
            entry->SetFallExemption(round, true);
            ++given;
            lastPlace = place;
        }
    }
}
