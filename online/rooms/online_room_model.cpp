#include "online/rooms/online_room_model.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "hill/hill_reference.h"
#include "hill/online_hill_records.h"
#include "hill/server_hills.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/peer_names.h"
#include "online/peer_number_bounds.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"

namespace
{

constexpr int32_t kSnapshotEntryLines = 23;

// The phases of the standings while a round is jumped and once it is over.
StandingsPhase JumpingPhase(uint32_t round)
{
    return round == kFinalRound ? kPhaseFinalJumping : kPhaseJumping;
}

StandingsPhase ResultsPhase(uint32_t round)
{
    return round == kFinalRound ? kPhaseFinalResults : kPhaseResults;
}

// The snapshot of a room in these states holds the competition's entries.
bool HasResultBlock(OnlineRoomState state)
{
    return state == kRoomStartList || state == kRoomJump || state == kRoomRoundStats ||
           state == kRoomCupStats;
}

} // namespace

std::u16string RoomStateName(OnlineRoomState state)
{
    switch (state)
    {
    case kRoomWaitPlayers:
        return u"WAITPLAYERS";
    case kRoomStartList:
        return u"STARTLIST";
    case kRoomJump:
        return u"JUMP";
    case kRoomRoundStats:
        return u"ROUNDSTATS";
    case kRoomCupStats:
        return u"CUPSTATS";
    case kRoomNoState:
        break;
    }
    return std::u16string();
}

OnlineRoomState RoomStateFromName(const std::u16string& name)
{
    for (OnlineRoomState state :
         {kRoomWaitPlayers, kRoomStartList, kRoomJump, kRoomRoundStats, kRoomCupStats})
    {
        if (name == RoomStateName(state))
            return state;
    }
    return kRoomNoState;
}

CMOnlineRoomModel::CMOnlineRoomModel(const CMLanguageTable& texts) : m_texts(texts) {}

CMOnlineRoomModel::~CMOnlineRoomModel() = default;

const std::u16string& CMOnlineRoomModel::Text(const std::u16string& key) const
{
    return m_texts.GetText(key);
}

void CMOnlineRoomModel::Send(const std::u16string& text)
{
    if (m_connection != nullptr)
        m_connection->Send(text);
}

void CMOnlineRoomModel::Notice(const std::u16string& key, const std::u16string& first,
                               const std::u16string& second, const std::u16string& third,
                               const std::u16string& fourth)
{
    View().AddChatNotice(Text(key), {first, second, third, fourth}, 0x00FF00u);
}

PeerNameFault CMOnlineRoomModel::CheckPeerName(const std::u16string& name) const
{
    return name == m_loginName ? PeerNameFault::kNone : FindPeerNameFault(name);
}

bool CMOnlineRoomModel::AcceptsPlayerName(const std::u16string& name)
{
    const PeerNameFault fault = CheckPeerName(name);
    if (fault == PeerNameFault::kTooLong && !m_longNameReported)
    {
        m_longNameReported = true;
        Notice(u"CHAT043", UnsignedToText(static_cast<uint32_t>(kMaxPeerNameLength)));
    }
    else if (fault == PeerNameFault::kLooksLikeAnother && !m_lookalikeNameReported)
    {
        m_lookalikeNameReported = true;
        Notice(u"CHAT043A");
    }
    return fault == PeerNameFault::kNone;
}

bool CMOnlineRoomModel::ShowsLineNaming(const std::u16string& name)
{
    if (CheckPeerName(name) != PeerNameFault::kLooksLikeAnother)
        return true;
    ++m_linesLeftOut;
    return false;
}

void CMOnlineRoomModel::IncreaseStep(const CMLobbyLines& lines)
{
    // READY and HOLD carry the number back; one past the largest signed
    // 32-bit number is none the server could have counted to.
    if (m_stepNumber == INT32_MAX)
        lines.Refuse(u"a step beyond " + UnsignedToText(static_cast<uint32_t>(INT32_MAX)));
    ++m_stepNumber;
}

// Lookups -------------------------------------------------------------------------------

CMOnlinePlayer* CMOnlineRoomModel::FindOnlinePlayer(const std::u16string& name) const
{
    return FindCupPlayer(name);
}

CMOnlinePlayer* CMOnlineRoomModel::FindPresentPlayer(const std::u16string& name) const
{
    CMOnlinePlayer* player = FindCupPlayer(name);
    return player != nullptr && player->IsPresent() ? player : nullptr;
}

std::u16string CMOnlineRoomModel::MatchPlayerName(const std::u16string& text) const
{
    if (FindPresentPlayer(text) != nullptr)
        return text;
    for (size_t blank = text.rfind(u' '); blank != std::u16string::npos && blank > 0;
         blank = text.rfind(u' ', blank - 1))
    {
        const std::u16string candidate = text.substr(0, blank);
        if (FindPresentPlayer(candidate) != nullptr)
            return candidate;
    }
    return std::u16string();
}

void CMOnlineRoomModel::AddFriendName(const std::u16string& name)
{
    m_friends.insert(name);
    if (CMOnlinePlayer* player = FindCupPlayer(name))
        player->SetFriend(true);
}

// Entering -------------------------------------------------------------------------------

void CMOnlineRoomModel::Enter(const std::u16string& cupName, const std::u16string& snapshot,
                              const CMOutfit& outfit, const std::u16string& bibName, bool customBib,
                              const std::u16string& loginName, const std::u16string& nation,
                              bool submitHillRecords, CMHillCatalogue* catalogue)
{
    View().ClearForEntry();
    m_cupName = cupName;
    m_loginName = loginName;
    m_nation = nation;
    m_catalogue = catalogue;
    ResetCup(bibName, customBib);
    GetCupBase().SetCupName(cupName);
    GetCupBase().SetSubmitHillRecords(submitHillRecords);
    for (const char16_t* command : {u"/help ", u"/ignore ", u"/kick ", u"/msg ", u"/me ", u"/who ",
                                    u"/unignore ", u"/unkick ", u"/friend ", u"/unfriend ", u"/chat "})
        View().AddCompletionName(command);
    m_ignored.clear();
    m_kickVotes.clear();
    m_friends.clear();
    m_takesPart = false;
    m_stillIn = false;
    m_replayRequests = 0;
    m_playersLeftOut = 0;
    m_linesLeftOut = 0;
    GetCupBase().LoadGlobalHillRecords();
    try
    {
        ReadSnapshot(snapshot, outfit);
    }
    catch (const CMException& error)
    {
        // The reader's words alone ("A round beyond the second.") do not say
        // whose fault it is.
        throw CMExceptionInvalidData(Text(u"OGS024") + u"\n" + error.GetMessage());
    }
}

void CMOnlineRoomModel::AddSnapshotHill(const std::u16string& line)
{
    const CMHillReference reference(line);
    // Names a hostile server gives must not reach file paths.
    if (!IsUsableServerName(reference.GetFileName()) ||
        (reference.HasHillId() && !IsUsableServerName(reference.GetHillId())))
        throw CMExceptionInvalidData(u"The cup server names an unsafe hill.");
    if (!reference.HasHillId())
    {
        GetCupBase().AddHill(line, line, u"");
        return;
    }
    const std::u16string* file =
        m_catalogue != nullptr ? m_catalogue->FindFileById(reference.GetHillId()) : nullptr;
    if (file == nullptr)
        throw CMExceptionFile(u"Hill not found!");
    if (file->empty())
        throw CMExceptionFile(u"Failed to resolve hill file!");
    GetCupBase().AddHill(reference.GetFileName(), *file, reference.GetHillId());
}

void CMOnlineRoomModel::ReadSnapshot(const std::u16string& snapshot, const CMOutfit& outfit)
{
    m_longNameReported = false;
    m_lookalikeNameReported = false;
    CMLobbyLines lines(snapshot, u"Room snapshot");
    m_stepNumber = lines.NextInteger(PeerNumbers::kStepNumber);
    const std::u16string stateName = lines.Next();
    const OnlineRoomState state = RoomStateFromName(stateName);
    // A room in a state this game does not know would show nothing of its
    // own and answer nothing: it is refused as a broken snapshot is.
    if (state == kRoomNoState)
        throw CMExceptionInvalidData(u"Unknown room state: \"" + stateName + u"\".");
    ReadSnapshotCup(lines);
    const uint32_t competition = lines.NextNumber(PeerNumbers::kCompetitionNumber);
    const uint32_t round = lines.NextNumber(PeerNumbers::kRound);
    if (round > kFinalRound)
        throw CMExceptionInvalidData(u"A round beyond the second.");
    // The standings count the competitions finished: in the cup standings and
    // while waiting for players the one named, while one runs those before it.
    const uint32_t finished = state == kRoomCupStats || state == kRoomWaitPlayers ? competition
                              : competition > 0                                 ? competition - 1
                                                                                : 0;
    m_heldCompetitions = std::min(finished, GetCupBase().GetHillOrderCount());
    m_standingsFigures.clear();
    ReadSnapshotPlayers(lines, outfit);
    ReadTeamStandings(lines);
    PeerNumbers::CheckCupStandings(lines, m_standingsFigures, m_heldCompetitions);
    m_standingsFigures.clear();
    RankStandings();
    const uint32_t seed = lines.NextNumber(PeerNumbers::kSeed);
    const uint32_t weatherSeed = lines.NextNumber(PeerNumbers::kSeed);
    DropCompetition();
    // Only the states after the players' wait carry the competition's entries.
    const bool restored =
        HasResultBlock(state) && RestoreCompetition(lines, state, competition, round, seed, weatherSeed);
    // Only the cup standings show without a competition; a start list or a
    // round of one the cup does not hold would leave the room without a
    // screen.
    if (!restored && state != kRoomWaitPlayers && state != kRoomCupStats)
        throw CMExceptionInvalidData(u"The cup names no such competition.");
    const uint32_t countdown = lines.NextNumber(PeerNumbers::kCountdown);
    ReadSnapshotRoom(lines);
    // A room never shows more players in it than it holds.
    const uint32_t present = CountPresentPlayers();
    if (present > GetCupBase().GetRoomPlayerCount())
        lines.Refuse(UnsignedToText(present) + u" players present in a room of " +
                     UnsignedToText(GetCupBase().GetRoomPlayerCount()));
    ShowSnapshotState(state, restored, countdown);
}

void CMOnlineRoomModel::ReadSnapshotCup(CMLobbyLines& lines)
{
    CMOnlineCupBase& cup = GetCupBase();
    const std::u16string scoring = lines.Next();
    if (scoring == u"0" || scoring == u"1")
        cup.SetScoring(scoring == u"1" ? CMOnlineCupBase::kByJumpPoints : CMOnlineCupBase::kByCupPoints);
    ReadSnapshotHeader(lines);
    lines.Next();
    cup.SetSharedWind(lines.NextBoolean());
    cup.SetStartTimeLimit(lines.NextNumber(PeerNumbers::kStartTimeLimit));
    if (m_catalogue != nullptr)
        m_catalogue->ProcessChanges();
    const uint32_t hills = lines.NextCount(1);
    for (uint32_t i = 0; i < hills; ++i)
        AddSnapshotHill(lines.Next());
    ReadHillOrder(lines);
}

void CMOnlineRoomModel::ReadHillOrder(CMLobbyLines& lines)
{
    const size_t at = lines.GetPosition();
    const uint32_t order = lines.NextCount(GetOrderEntryLines());
    if (order > PeerNumbers::kMaxCompetitions)
    {
        lines.SkipTo(at);
        lines.Refuse(PeerNumbers::kCompetitions, lines.Next());
    }
    for (uint32_t i = 0; i < order; ++i)
        ReadOrderEntry(lines);
}

void CMOnlineRoomModel::ReadSnapshotPlayers(CMLobbyLines& lines, const CMOutfit& outfit)
{
    const uint32_t players = lines.NextCount(8);
    for (uint32_t i = 0; i < players; ++i)
    {
        const std::u16string name = lines.Next();
        if (!AcceptsPlayerName(name))
        {
            // Nation, rating, four flags, the competition flag and the standings.
            for (uint32_t k = 0; k < 7 + GetPlayerStandingsLines(); ++k)
                lines.Next();
            continue;
        }
        // A second entry would silently take the first one's place.
        if (FindCupPlayer(name) != nullptr)
            lines.Refuse(u"a second entry of the player " + QuotedName(name));
        CheckRoomForPlayer(lines, name);
        const std::u16string nation = lines.Next();
        const std::u16string rating = lines.NextRating();
        CMOnlinePlayer* player = AddCupPlayer(name, nation, rating);
        View().AddCompletionName(name);
        player->SetPresent(lines.NextBoolean());
        player->SetChatOn(lines.NextBoolean());
        player->SetReady(lines.NextBoolean());
        if (name == m_loginName)
        {
            player->SetLocal(true);
            player->GetOutfit().CopyFrom(outfit);
        }
        const bool inCompetition = lines.NextBoolean();
        SetSlotFlags(name, inCompetition, lines.NextBoolean());
        ReadPlayerStandings(lines, name);
    }
}

bool CMOnlineRoomModel::RestoreCompetition(CMLobbyLines& lines, OnlineRoomState state, uint32_t competition,
                                           uint32_t round, uint32_t seed, uint32_t weatherSeed)
{
    const bool restored = StartCompetition(competition, seed, weatherSeed, true);
    if (restored)
        StartRounds();
    ReadSnapshotEntries(lines, restored);
    if (!restored)
        return false;
    while (GetCompetitionBase()->GetRound() < round)
    {
        const uint32_t before = GetCompetitionBase()->GetRound();
        FinishRound();
        NextRound();
        if (GetCompetitionBase()->GetRound() == before)
            break;
    }
    if (state == kRoomRoundStats || state == kRoomCupStats)
        FinishRound();
    return true;
}

void CMOnlineRoomModel::ReadSnapshotEntries(CMLobbyLines& lines, bool restored)
{
    struct Round
    {
        bool jumped;
        float distance;
        float points;
        bool fell;
        uint32_t world;
        uint32_t national;
        uint32_t personal;
    };
    const uint32_t entries = lines.NextCount(kSnapshotEntryLines);
    std::set<std::u16string> named;
    for (uint32_t i = 0; i < entries; ++i)
    {
        const std::u16string name = lines.Next();
        // A second entry would silently take the first one's place.
        if (!named.insert(name).second)
            lines.Refuse(u"a second results entry for " + QuotedName(name));
        // Every entry is read whole, a participant's or not.
        const bool present = lines.NextBoolean();
        Round rounds[kOnlineRoundCount];
        for (Round& round : rounds)
        {
            round.jumped = lines.NextBoolean();
            round.distance = lines.NextFloat(PeerNumbers::kDistance);
            round.points = lines.NextFloat(PeerNumbers::kJumpPoints);
            CheckJumpPoints(lines, round.distance, round.points);
            round.fell = lines.NextBoolean();
            round.world = lines.NextNumber(PeerNumbers::kRecordPeriods);
            round.national = lines.NextNumber(PeerNumbers::kRecordPeriods);
            round.personal = lines.NextNumber(PeerNumbers::kRecordPeriods);
        }
        CMOnlineRoundResults* entry = restored ? FindEntry(name) : nullptr;
        // Not a participant of this competition: dropped.
        if (entry == nullptr)
            continue;
        entry->SetPresent(present);
        for (uint32_t r = 0; r < kOnlineRoundCount; ++r)
        {
            entry->SetJumped(r, rounds[r].jumped);
            entry->SetDistance(r, rounds[r].distance);
            entry->SetPoints(r, rounds[r].points);
            entry->SetFell(r, rounds[r].fell);
            entry->SetWorldPeriods(r, rounds[r].world);
            entry->SetNationalPeriods(r, rounds[r].national);
            entry->SetPersonalPeriods(r, rounds[r].personal & 16u);
        }
    }
}

void CMOnlineRoomModel::CheckJumpPoints(const CMLobbyLines& lines, float distance, float points) const
{
    const CMOnlineCompetitionBase* competition = GetCompetitionBase();
    if (competition == nullptr)
        return;
    const CMHill& hill = *competition->GetHill();
    // The points are written to a tenth.
    if (points > PeerNumbers::MaxPointsForDistance(distance, hill.GetK(), hill.GetMeterValue(), hill.IsFlyingHill()) +
                     0.05)
        lines.Refuse(FloatToText(points, 1) + u" points for a jump of " + FloatToText(distance, 2) + u" m");
}

std::u16string CMOnlineRoomModel::QuotedName(const std::u16string& name)
{
    const bool cut = name.size() > kMaxPeerNameLength;
    return u"\"" + name.substr(0, kMaxPeerNameLength) + (cut ? u"...\"" : u"\"");
}

bool CMOnlineRoomModel::AdmitsPlayer()
{
    if (CountPresentPlayers() < GetCupBase().GetRoomPlayerCount())
        return true;
    ++m_playersLeftOut;
    return false;
}

void CMOnlineRoomModel::CheckRoomForPlayer(const CMLobbyLines& lines, const std::u16string& name)
{
    if (!MakeRoomForPlayer(name))
        lines.Refuse(u"more players than the " + UnsignedToText(static_cast<uint32_t>(kMaxKeptPlayers)) +
                     u" a cup keeps");
}

uint32_t CMOnlineRoomModel::CountPresentPlayers() const
{
    uint32_t present = 0;
    ForEachPlayer([&present](CMOnlinePlayer& player) { present += player.IsPresent() ? 1 : 0; });
    return present;
}

void CMOnlineRoomModel::TellLeftOut()
{
    if (m_playersLeftOut != 0)
        Notice(u"CHAT048", UnsignedToText(GetCupBase().GetRoomPlayerCount()),
               UnsignedToText(m_playersLeftOut));
    if (m_linesLeftOut != 0)
        Notice(u"CHAT049", UnsignedToText(m_linesLeftOut));
    m_playersLeftOut = 0;
    m_linesLeftOut = 0;
}

void CMOnlineRoomModel::ReadSnapshotRoom(CMLobbyLines& lines)
{
    CMOnlineCupBase& cup = GetCupBase();
    cup.SetRoomPlayerCount(lines.NextNumber(PeerNumbers::kRoomPlayers));
    cup.SetCupLabel(lines.Next());
    cup.SetDay(lines.NextNumber(PeerNumbers::kDay));
    ReadSettingsAfterDay(lines);
    const int32_t periodOrder = static_cast<int32_t>(lines.NextNumber(PeerNumbers::kPeriodOrder));
    for (const auto* records : {&cup.GetWorldRecords(), &cup.GetNationalRecords(), &cup.GetPersonalRecords()})
        (*records)->SetPeriodOrder(periodOrder);
    ReadRecords(lines, *cup.GetWorldRecords(), false);
    ReadRecords(lines, *cup.GetNationalRecords(), false);
    ReadRecords(lines, *cup.GetPersonalRecords(), true);
}

void CMOnlineRoomModel::ShowSnapshotState(OnlineRoomState state, bool restored, uint32_t countdown)
{
    // The reader refused the start list and the rounds without a competition.
    const uint32_t shownRound = restored ? GetCompetitionBase()->GetRound() : 0;
    if (state == kRoomJump || state == kRoomRoundStats)
    {
        const bool jump = state == kRoomJump;
        View().SetRoundPhase(shownRound, jump ? JumpingPhase(shownRound) : ResultsPhase(shownRound));
        Show(kRoomRoundStats, jump ? 0 : countdown);
    }
    else
    {
        Show(state, countdown);
    }
}

void CMOnlineRoomModel::ReadRecords(CMLobbyLines& lines, CMOnlineHillRecords& records, bool personal)
{
    const uint32_t count = lines.NextCount(personal ? 3 : 5);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t period = lines.NextNumber(PeerNumbers::kRecordPeriod);
        const CMHillReference reference(lines.Next());
        const std::u16string name = personal ? m_loginName : lines.Next();
        const std::u16string nation = personal ? m_nation : lines.Next();
        const float distance = lines.NextFloat(PeerNumbers::kDistance);
        // Only the five periods exist; a record of another is dropped, and
        // so is one whose holder the lists would not name.
        if (period <= 4 && (personal || AcceptsPlayerName(name)))
            records.Add(1u << period, reference.GetKey(), name, nation, distance);
    }
}

// Transitions ----------------------------------------------------------------------------

void CMOnlineRoomModel::Show(OnlineRoomState state, uint32_t countdown)
{
    const OnlineRoomState previous = m_state;
    m_state = state;
    View().ShowState(previous, countdown);
}

void CMOnlineRoomModel::RefreshStateScreen()
{
    View().RefreshState();
}

void CMOnlineRoomModel::OnWaitPlayers(uint32_t countdown)
{
    ClearReadyFlags();
    RemoveAbsentPlayers();
    Show(kRoomWaitPlayers, countdown);
}

void CMOnlineRoomModel::BeginCompetition(uint32_t countdown, uint32_t seed, uint32_t weatherSeed)
{
    ClearReadyFlags();
    RankStandings();
    CMOnlineCupBase& cup = GetCupBase();
    // Beyond the cup's order there is no competition to show: the room stays
    // where it is.
    if (cup.GetCurrentCompetition() >= cup.GetHillOrderCount())
        return;
    m_takesPart = true;
    m_stillIn = true;
    View().HideScreens(m_state);
    const CMOnlineCupHill& hill = cup.GetNextHill();
    // The hill of the last competition is kept: then nothing loads, and no
    // loading screen is drawn.
    const bool loads = !cup.KeepsHill(hill, false);
    if (loads)
        View().BeginHillLoad(CMHillName(hill.fileName, !hill.identity.empty()).GetDisplayName());
    try
    {
        StartCompetition(cup.GetCurrentCompetition() + 1, seed, weatherSeed, false);
    }
    catch (...)
    {
        if (loads)
            View().EndHillLoad();
        throw;
    }
    if (loads)
        View().EndHillLoad();
    StartRounds();
    Show(kRoomStartList, countdown);
}

void CMOnlineRoomModel::OnStartJump(uint32_t)
{
    ClearReadyFlags();
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    if (competition == nullptr)
        return;
    const uint32_t round = competition->GetRound();
    View().SetRoundPhase(round, JumpingPhase(round));
    CMOnlineRoundResults* entry = FindEntry(m_loginName);
    CMOnlinePlayer* local = FindCupPlayer(m_loginName);
    if (entry != nullptr && local != nullptr && local->IsPresent() && m_takesPart && m_stillIn &&
        View().CanStartJump())
        Show(kRoomJump, 0);
    else
        Show(kRoomRoundStats, 0);
}

void CMOnlineRoomModel::OnStartNextRound(uint32_t countdown)
{
    ClearReadyFlags();
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    // A round after the final one is nothing to follow.
    if (competition == nullptr || competition->GetRound() >= kFinalRound)
        return;
    if (const CMOnlineRoundResults* entry = FindEntry(m_loginName))
        m_stillIn = StaysIn(*entry);
    NextRound();
    if (ShowsStartListAtRoundStart())
        Show(kRoomStartList, countdown);
    else
        OnStartJump(countdown);
}

void CMOnlineRoomModel::OnFinishRound(uint32_t countdown)
{
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    if (competition == nullptr)
        return;
    FinishRound();
    const uint32_t round = competition->GetRound();
    View().ShowRoundFinished(round, ResultsPhase(round), countdown);
}

void CMOnlineRoomModel::OnFinishCompetition(uint32_t countdown)
{
    ClearReadyFlags();
    if (GetCompetitionBase() != nullptr)
        AwardCupPoints();
    DropCompetition();
    Show(kRoomCupStats, countdown);
}

void CMOnlineRoomModel::OnJumpLeft(uint32_t remaining)
{
    m_state = kRoomNoState; // the jump is left already
    Show(kRoomRoundStats, remaining);
}

void CMOnlineRoomModel::Leave()
{
    GetCupBase().ClearReplays();
    DropCompetition();
    m_state = kRoomNoState;
}
