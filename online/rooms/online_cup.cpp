/*
 * Runs an online cup from its hill order to its standings. A cup is given hills and an order;
 * StartCompetition then picks the hill, builds a competition, draws the time of day and the
 * players' draw numbers from the seed, and enters the roster's players. AwardCupPoints adds a
 * competition's places and points to the standings and ranks them anew, and the individual cup
 * feeds those places into its next start. The competition number, the replays and the last loaded
 * hill sit in the shared base, while each kind of cup holds its own order list.
 */
#include "online/rooms/online_cup.h"

#include "core/base64.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/user_folders.h"
#include "hill/hill.h"
#include "online/rooms/online_ranking.h"

namespace
{

// The standings order and places shared by both cups: by cup points (whole
// numbers) or by summed jump points with the 0.1 tolerance; ties by the name
// that compares greater first.
template <typename Entry, typename Name, typename CupPoints, typename JumpPoints, typename Store>
void RankCupEntries(std::vector<Entry*> entries, CMOnlineCupBase::Scoring scoring, Name name,
                    CupPoints cupPoints, JumpPoints jumpPoints, Store store)
{
    SortOnlineEntries(entries, [&](Entry* a, Entry* b) {
        if (scoring == CMOnlineCupBase::kByJumpPoints)
        {
            // The sort compares exact points. A tolerance here would break the ordering, as a
            // could tie with b and b with c while a still beats c. The 0.1 tolerance enters only
            // when places are given below.
            if (jumpPoints(a) != jumpPoints(b))
                return jumpPoints(a) > jumpPoints(b);
        }
        else if (cupPoints(a) != cupPoints(b))
        {
            return cupPoints(a) > cupPoints(b);
        }
        return name(a) > name(b);
    });
    uint32_t place = 1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // place - 1 is the index of the first entry of the current tie, so each entry is measured
        // against the head of its group and not against its neighbour; small gaps cannot add up to
        // one long tie. Cup points 100, 80, 80, 50 give places 1, 2, 2, 4: the last entry is
        // compared with entries[1] and opens place i + 1 = 4.
        const bool opens =
            i == 0 || (scoring == CMOnlineCupBase::kByJumpPoints
                           ? FloatCompare(jumpPoints(entries[i]), jumpPoints(entries[place - 1]), 0.1f) < 0
                           : cupPoints(entries[i]) < cupPoints(entries[place - 1]));
        if (opens)
            place = static_cast<uint32_t>(i + 1);
        store(entries[i], place);
    }
}

// One more competition in a standing's tally, and a podium place counted.
template <typename Standing> void TallyFinish(Standing& standing, uint32_t place)
{
    standing.SetCompetitions(standing.GetCompetitions() + 1);
    if (place == 1)
        standing.SetWins(standing.GetWins() + 1);
    else if (place == 2)
        standing.SetSecondPlaces(standing.GetSecondPlaces() + 1);
    else if (place == 3)
        standing.SetThirdPlaces(standing.GetThirdPlaces() + 1);
}

} // namespace

// Shared part -----------------------------------------------------------------

CMOnlineCupBase::CMOnlineCupBase()
{
    ResetBase();
}

void CMOnlineCupBase::ResetBase()
{
    // Runs from the base constructor and again through each cup's Reset, so it must not rely on
    // the derived cup.
    m_currentCompetition = 0;
    m_hillOrderCount = 0;
    m_hills.clear();
    m_globalHillRecords.Clear();
    m_sharedWind = false;
    m_scoring = kByCupPoints;
    m_roomPlayerCount = 0;
    m_cupName.clear();
    m_cupLabel.clear();
    m_startTimeLimit = 10;
    m_day = 1;
    // New record sets replace the old ones instead of emptying them, so a holder of an earlier
    // counted pointer keeps its set as it was.
    m_worldRecords.Reset(new CMOnlineHillRecords);
    m_nationalRecords.Reset(new CMOnlineHillRecords);
    m_personalRecords.Reset(new CMOnlineHillRecords);
    m_submitHillRecords = true;
    // Without a kept hill KeepsHill answers false at its first test, so the custom and partial
    // flags need no reset.
    m_keptHill.Reset();
    m_keptHillPath.clear();
}

void CMOnlineCupBase::LoadGlobalHillRecords()
{
    try
    {
        m_globalHillRecords.Load(GetUserFilePath(kHillRecordsFolder, u"Global Hill Records.ghr"));
    }
    catch (const CMExceptionFileNotFound&)
    {
        // Drops what an earlier load may have left. Errors other than a missing file pass on to
        // the caller.
        m_globalHillRecords.Clear();
    }
}

void CMOnlineCupBase::AddHill(const std::u16string& name, const std::u16string& fileName,
                              const std::u16string& identity)
{
    m_hills.push_back({name, fileName, identity});
}

void CMOnlineCupBase::ClearHillOrder()
{
    // Only the count goes to zero, as the entries belong to the derived cup. They stay in its list
    // until the next AddHillOrder cuts the list to this count.
    m_hillOrderCount = 0;
}

const CMOnlineCupHill& CMOnlineCupBase::GetNextHill() const
{
    // Competitions count from 1 and order entries from 0, so the current number is already the
    // index of the next entry: with competition 1 running, entry 1 is the second hill.
    const uint32_t entry = m_currentCompetition;
    // The count must be tested first, because GetOrderHillIndex reads the list without a range
    // check.
    if (entry >= m_hillOrderCount || GetOrderHillIndex(entry) >= m_hills.size())
        throw CMExceptionInvalidData(u"The cup has no further hill.");
    return m_hills[GetOrderHillIndex(entry)];
}

const CMOnlineCupHill* CMOnlineCupBase::PrepareCompetition(uint32_t number, uint32_t hillIndex)
{
    // Both checks come before any change, so a rejected start leaves the replays and the current
    // competition as they were.
    if (number == 0 || hillIndex >= m_hills.size())
        throw CMExceptionInvalidData(u"The cup names no such competition.");
    m_replays.clear();
    m_currentCompetition = number;
    // Points into the hill list, so it holds only until a hill is added or the list is cleared.
    return &m_hills[hillIndex];
}

bool CMOnlineCupBase::KeepsHill(const CMOnlineCupHill& hill, bool partial) const
{
    const bool custom = !hill.identity.empty();
    // A custom hill whose file changed since (a newer download) is read
    // again: the cup names the hill by its identity.
    return m_keptHill.Get() != nullptr && m_keptHillCustom == custom && (partial || !m_keptHillPartial) &&
           m_keptHillPath == CMHill::GetHillFilePath(hill.fileName, custom) &&
           (!custom || m_keptHill->GetIdentity() == hill.identity);
}

CMCountedPtr<CMHill> CMOnlineCupBase::LoadCompetitionHill(const CMOnlineCupHill& hill, bool partial)
{
    // The same object is handed out again, so a change made to the hill during one competition is
    // still there in the next.
    if (KeepsHill(hill, partial))
        return m_keptHill;
    const bool custom = !hill.identity.empty();
    const std::u16string path = CMHill::GetHillFilePath(hill.fileName, custom);
    CMCountedPtr<CMHill> loaded;
    if (m_hillLoader)
    {
        loaded = m_hillLoader(path, custom, partial);
    }
    else
    {
        loaded.Reset(new CMHill);
        loaded->Load(path, custom, GetVisibilitySetting(), partial);
    }
    // Reached only after a successful load; if loading throws, the previously kept hill and its
    // path, kind and extent still match each other.
    m_keptHill = loaded;
    m_keptHillPath = path;
    m_keptHillCustom = custom;
    m_keptHillPartial = partial;
    return loaded;
}

float CMOnlineCupBase::DrawTimeOfDay(const CMHill& hill, uint32_t seed)
{
    CMRandom random(true);
    // A generator of its own with its own offset keeps the hour independent of how many numbers
    // the draw takes. The same seed and hill give the same hour.
    random.Seed(seed + 2);
    return random.Uniform(hill.GetMinHour(), hill.GetMaxHour());
}

std::vector<uint32_t> CMOnlineCupBase::DrawNumbers(uint32_t seed, uint32_t count)
{
    // Shuffles 0 to count - 1, so each number occurs exactly once; a count of 0 gives an empty
    // list.
    std::vector<uint32_t> numbers(count);
    for (uint32_t i = 0; i < count; ++i)
        numbers[i] = i;
    CMRandom random(false);
    random.Seed(seed + 1);
    for (uint32_t j = 0; j < count; ++j)
    {
        // Picks from the positions not yet settled, j to count - 1; count - j is at least 1, so
        // the remainder is defined. With count 3 and random values 5, 4, 7, k becomes 2, 1, 2 and
        // the result is 2, 1, 0.
        const uint32_t k = j + random.Next() % (count - j);
        std::swap(numbers[j], numbers[k]);
    }
    return numbers;
}

void CMOnlineCupBase::StoreReplay(uint32_t competition, uint32_t round, const void* bytes, uint32_t length)
{
    // Competition and round share one key, which is unique as long as round stays below
    // kOnlineRoundCount. Storing the same pair again replaces the text.
    m_replays[competition * kOnlineRoundCount + round] = Base64Encode(bytes, length);
}

const std::u16string* CMOnlineCupBase::FindReplay(uint32_t competition, uint32_t round) const
{
    auto found = m_replays.find(competition * kOnlineRoundCount + round);
    // The pointer stays valid until the replays are cleared, which the next competition's start
    // does, and its text changes if the same round is stored again.
    return found == m_replays.end() ? nullptr : &found->second;
}

// Team cup ----------------------------------------------------------------------

CMOnlineTeamCup::CMOnlineTeamCup()
{
    Reset();
}

void CMOnlineTeamCup::Reset()
{
    // Bib name, custom bib and hill loader are not touched and outlive the reset.
    ResetBase();
    m_hillOrder.clear();
    m_players.clear();
    m_teamStandings.clear();
}

void CMOnlineTeamCup::AddHillOrder(uint32_t hillIndex)
{
    // Cuts off entries left from before ClearHillOrder. After an order of three is cleared, the
    // count is 0, the list empties, and the new hill becomes entry 0.
    m_hillOrder.resize(GetHillOrderCount());
    m_hillOrder.push_back(hillIndex);
    CountHillOrder();
}

CMOnlineTeamCompetition* CMOnlineTeamCup::StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
                                                           bool fromSnapshot)
{
    // Beyond the order nothing has changed yet, and the caller gets null.
    if (number > GetHillOrderCount())
        return nullptr;
    // Number 0 has no entry at number - 1, so index 0 is passed just to reach PrepareCompetition,
    // which throws for it.
    const CMOnlineCupHill* hill = PrepareCompetition(number, number == 0 ? 0 : m_hillOrder[number - 1]);
    // The counted pointer frees the competition if a later step throws; Detach at the end hands
    // the reference to the caller.
    CMCountedPtr<CMOnlineTeamCompetition> competition(
        new CMOnlineTeamCompetition(this, *hill, IsSharedWind(), fromSnapshot));
    competition->SetDay(GetDay());
    competition->SetSeed(seed);
    competition->SetWeatherSeed(weatherSeed);
    competition->SetTimeOfDay(DrawTimeOfDay(*competition->GetHill(), seed));

    const std::vector<CMCountedPtr<CMOnlineTeamPlayerSlot>> participants = CollectParticipants(fromSnapshot);
    // Draws go to participants by position, so clients agree only if they collect the players in
    // the same order.
    const std::vector<uint32_t> draws = DrawNumbers(seed, static_cast<uint32_t>(participants.size()));
    for (size_t k = 0; k < participants.size(); ++k)
    {
        competition->AddParticipant(participants[k], draws[k]);
        participants[k]->SetInCompetition(true);
        participants[k]->SetInCup(true);
    }
    // The standings last for the whole cup, but their members belong to one competition.
    for (auto& [name, standing] : m_teamStandings)
        standing->ClearMembers();
    competition->SetGlobalRecord(GetGlobalHillRecords().FindRecord(competition->GetHill()->GetId()));
    return competition.Detach();
}

CMOnlineTeamCompetition* CMOnlineTeamCup::StartNextCompetition(uint32_t seed, uint32_t weatherSeed)
{
    // Gives null once the last competition of the order has been started.
    return StartCompetition(GetCurrentCompetition() + 1, seed, weatherSeed, false);
}

void CMOnlineTeamCup::ResetForNewCup()
{
    // The hills and their order stay, so the next start begins again with the first entry.
    m_currentCompetition = 0;
    for (auto& [name, slot] : m_players)
        slot->ClearFlags();
    m_teamStandings.clear();
}

CMOnlineTeamStanding* CMOnlineTeamCup::AddTeamStanding(const std::u16string& name)
{
    CMCountedPtr<CMOnlineTeamStanding> standing(new CMOnlineTeamStanding(name));
    // A standing of the same name is replaced, and its points go with it. The map keeps the
    // returned object alive.
    m_teamStandings[name] = standing;
    return standing.Get();
}

CMOnlineTeamStanding* CMOnlineTeamCup::FindTeamStanding(const std::u16string& name) const
{
    auto found = m_teamStandings.find(name);
    return found == m_teamStandings.end() ? nullptr : found->second.Get();
}

void CMOnlineTeamCup::AwardCupPoints(const CMOnlineTeamCompetition& competition)
{
    for (const auto& [name, team] : competition.GetTeams())
    {
        CMOnlineTeamStanding& standing = *team->GetStanding();
        const uint32_t place = team->GetPlace();
        // The table is indexed by the place itself, not by place - 1. Teams behind 8th get no cup
        // points but still add jump points and a competition.
        if (place <= 8)
            standing.AddCupPoints(kTeamCupPoints[place]);
        // Only the two team rounds count; the qualification, round 0, is left out.
        standing.AddJumpPoints(team->GetRoundSum(1) + team->GetRoundSum(2));
        TallyFinish(standing, place);
    }
    // Ranks once after all teams are credited. Each call adds to the totals, so a competition must
    // be awarded a single time.
    RankStandings();
}

void CMOnlineTeamCup::RankStandings()
{
    std::vector<CMOnlineTeamStanding*> entries;
    for (auto& [name, standing] : m_teamStandings)
        entries.push_back(standing.Get());
    RankCupEntries(
        entries, GetScoring(), [](CMOnlineTeamStanding* e) { return e->GetName(); },
        [](CMOnlineTeamStanding* e) { return e->GetCupPoints(); },
        [](CMOnlineTeamStanding* e) { return e->GetJumpPoints(); },
        [](CMOnlineTeamStanding* e, uint32_t place) { e->SetPlace(place); });
}

// Individual cup ----------------------------------------------------------------

CMOnlineIndividualCup::CMOnlineIndividualCup()
{
    Reset();
}

void CMOnlineIndividualCup::Reset()
{
    ResetBase();
    m_hillOrder.clear();
    m_players.clear();
    m_qualification = false;
    m_fallExemptions = 5;
    m_prequalifiedCount = 0;
    m_reversedBibs = true;
    m_orderByQualification = true;
}

void CMOnlineIndividualCup::AddHillOrder(uint32_t hillIndex, bool knockOut)
{
    m_hillOrder.resize(GetHillOrderCount());
    m_hillOrder.push_back({hillIndex, knockOut});
    CountHillOrder();
}

CMOnlineIndividualCompetition* CMOnlineIndividualCup::StartCompetition(uint32_t number, uint32_t seed,
                                                                       uint32_t weatherSeed, bool fromSnapshot)
{
    if (number > GetHillOrderCount())
        return nullptr;
    // For number 0 a placeholder entry avoids reading before the list; PrepareCompetition then
    // throws.
    const CMOrderEntry order = number == 0 ? CMOrderEntry{0, false} : m_hillOrder[number - 1];
    const CMOnlineCupHill* hill = PrepareCompetition(number, order.hillIndex);
    CMCountedPtr<CMOnlineIndividualCompetition> competition(new CMOnlineIndividualCompetition(
        this, *hill, m_qualification, m_prequalifiedCount, order.knockOut, IsSharedWind(), fromSnapshot));
    competition->SetDay(GetDay());
    competition->SetSeed(seed);
    competition->SetWeatherSeed(weatherSeed);
    competition->SetReversedBibs(m_reversedBibs);
    competition->SetOrderByQualification(m_orderByQualification);
    competition->SetTimeOfDay(DrawTimeOfDay(*competition->GetHill(), seed));

    const std::vector<CMCountedPtr<CMOnlineIndividualPlayerSlot>> participants =
        CollectParticipants(fromSnapshot);
    const std::vector<uint32_t> draws = DrawNumbers(seed, static_cast<uint32_t>(participants.size()));
    for (size_t k = 0; k < participants.size(); ++k)
    {
        CMOnlineIndividualPlayerSlot* slot = participants[k].Get();
        // A slot without a tallied competition has no cup place to pass on, so 999 takes its
        // position.
        const uint32_t cupPlace = slot->GetCompetitions() > 0 ? static_cast<uint32_t>(slot->GetPlace()) : 999u;
        competition->AddParticipant(participants[k], cupPlace, draws[k]);
        slot->SetInCompetition(true);
        slot->SetInCup(true);
    }
    competition->SetGlobalRecord(GetGlobalHillRecords().FindRecord(competition->GetHill()->GetId()));
    return competition.Detach();
}

CMOnlineIndividualCompetition* CMOnlineIndividualCup::StartNextCompetition(uint32_t seed, uint32_t weatherSeed)
{
    return StartCompetition(GetCurrentCompetition() + 1, seed, weatherSeed, false);
}

void CMOnlineIndividualCup::ResetForNewCup()
{
    m_currentCompetition = 0;
    // The slots themselves carry the standings here, so each is reset whole where the team cup
    // clears flags and drops its team standings.
    for (auto& [name, slot] : m_players)
        slot->Reset();
}

void CMOnlineIndividualCup::AwardCupPoints(const CMOnlineIndividualCompetition& competition)
{
    for (const auto& [name, entry] : competition.GetParticipants())
    {
        CMOnlineIndividualPlayerSlot& slot = *entry->GetSlot();
        const uint32_t place = entry->GetCompetitionPlace();
        // Places 1 to 30 score, again indexed by the place itself; everyone entered gets jump
        // points and the tally.
        if (place <= 30)
            slot.AddCupPoints(static_cast<int32_t>(kIndividualCupPoints[place]));
        slot.AddJumpPoints(entry->GetTotalPoints());
        TallyFinish(slot, place);
    }
    RankStandings();
}

void CMOnlineIndividualCup::RankStandings()
{
    std::vector<CMOnlineIndividualPlayerSlot*> entries;
    // Takes every slot of the roster, including players who missed the last competition, so their
    // places shift as others score.
    for (auto& [name, slot] : m_players)
        entries.push_back(slot.Get());
    RankCupEntries(
        entries, GetScoring(), [](CMOnlineIndividualPlayerSlot* e) { return e->GetPlayer()->GetName(); },
        [](CMOnlineIndividualPlayerSlot* e) { return e->GetCupPoints(); },
        [](CMOnlineIndividualPlayerSlot* e) { return e->GetJumpPoints(); },
        [](CMOnlineIndividualPlayerSlot* e, uint32_t place) { e->SetPlace(static_cast<int32_t>(place)); });
}
