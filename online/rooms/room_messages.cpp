// The room's side of the conversation with the cup server after the join.

#include "core/base64.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/hill_reference.h"
#include "hill/online_hill_records.h"
#include "jump/replay.h"
#include "online/chat_panel.h"
#include "online/lobby_screen.h"
#include "online/peer_number_bounds.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"
#include "online/rooms/online_room_model.h"

namespace
{

constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kCyan = 0x00FFFFu;
// No message of the room has a longer name.
constexpr size_t kMaxMessageNameLength = 32;

} // namespace

// The first line names the message and the branch for it reads the remaining lines in their fixed
// order. A name no branch knows changes nothing in the room's state. ShowChatBacklog calls this
// method again for each chat message put aside, so it must stand being entered from within itself.
void CMOnlineRoomModel::HandleMessage(const std::u16string& text)
{
    // Messages come faster than they are shown: a peer's public chat is put
    // aside unread (the newest shown with the next frame, the rest left
    // out), so that what the room must act on is not held back behind it.
    std::u16string sender;
    // While the backlog is being shown its messages come through here again; without the IsShowing
    // test they could be put aside once more instead of shown.
    if (!m_chatBacklog.IsShowing() && m_connection != nullptr && m_connection->IsBehind() &&
        FindPublicChatSender(text, sender))
    {
        // With the chat off or the sender ignored the message is dropped without being counted as
        // left out.
        if (IsChatEnabled() && m_ignored.count(sender) == 0 && m_chatBacklog.Keep(text))
            View().LeaveOutChatLine();
        return;
    }
    // What was put aside comes first, so the chat keeps the order of arrival.
    ShowChatBacklog();
    // Cleared only after the backlog, whose messages run through this same method and may set both
    // flags.
    m_longNameReported = false;
    m_lookalikeNameReported = false;
    CMLobbyLines lines(text, u"Room message");
    const std::u16string name = lines.Next();
    // Named in refusals; only names of the room's messages can be refused.
    if (name.size() <= kMaxMessageNameLength)
        lines.SetMessage(u"Room message " + name);
    // Null when no competition runs. The pointer is fetched before the message acts, so a branch
    // that drops or starts a competition must not use it afterwards.
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    if (name == u"ADD PLAYER")
    {
        // All four fields are read before the first test, so a message with a broken one is
        // refused before it changes anything.
        const std::u16string player = lines.Next();
        const std::u16string nation = lines.Next();
        const std::u16string rating = lines.NextRating();
        const bool chatOn = lines.NextBoolean();
        if (!AcceptsPlayerName(player))
            return;
        // Who is here stays who he is: a second announcement would give his
        // row another nation and rating in the middle of the cup.
        if (FindPresentPlayer(player) != nullptr)
        {
            Notice(u"CHAT050", player);
            return;
        }
        // Both tests on room come before the notice, so the chat does not announce a player who
        // gets no row. This one leaves the player out and counts him; the next refuses the whole
        // message.
        if (!AdmitsPlayer())
            return;
        // Must stay before AddCupPlayer, whose result is used below without a test for null.
        CheckRoomForPlayer(lines, player);
        Notice(u"CHAT001", player);
        CMOnlinePlayer* added = AddCupPlayer(player, nation, rating);
        added->SetChatOn(chatOn);
        added->SetFriend(m_friends.count(player) != 0);
        View().AddCompletionName(player);
        RefreshStateScreen();
    }
    else if (name == u"REMOVE PLAYER")
    {
        const std::u16string player = lines.Next();
        if (CMOnlinePlayer* known = FindCupPlayer(player))
        {
            // A player flagged by KICKED OUT gets no further notice on leaving. The flag is then
            // cleared, so that if he returns, a later departure is told as usual.
            if (!known->IsKickedOut())
                Notice(u"CHAT002", player);
            known->SetKickedOut(false);
        }
        MarkPlayerAbsent(player);
        View().RemoveCompletionName(player);
        if (competition != nullptr)
        {
            // The entry stays in the competition with its results and is only marked as not
            // present.
            if (CMOnlineRoundResults* entry = FindEntry(player))
                entry->SetPresent(false);
        }
        // Only while the room waits for players are absent ones removed at once; in the other
        // states this message just marks them.
        if (m_state == kRoomWaitPlayers)
            RemoveAbsentPlayers();
        RefreshStateScreen();
    }
    else if (name == u"PL READY" || name == u"PL HOLD")
    {
        if (CMOnlinePlayer* player = FindCupPlayer(lines.Next()))
            player->SetReady(name == u"PL READY");
        RefreshStateScreen();
    }
    else if (name == u"PL RESULT")
    {
        const std::u16string player = lines.Next();
        const float distance = lines.NextFloat(PeerNumbers::kDistance);
        const float points = lines.NextFloat(PeerNumbers::kJumpPoints);
        const bool fell = lines.NextBoolean();
        // The check of the points needs the current competition's hill, so without a competition
        // the result is dropped here.
        if (competition == nullptr)
            return;
        // Comes before the entry is touched: a refused result leaves the earlier figures standing.
        CheckJumpPoints(lines, distance, points);
        if (CMOnlineRoundResults* entry = FindEntry(player))
        {
            // The message names no round. The result goes to the round the competition is in, so
            // it has to be handled before the message that begins the next one.
            const uint32_t round = competition->GetRound();
            entry->SetJumped(round, true);
            entry->SetDistance(round, distance);
            entry->SetPoints(round, points);
            entry->SetFell(round, fell);
            entry->SetNoJump(round, false);
        }
        RefreshStateScreen();
    }
    else if (name == u"UPDATE ELO")
    {
        // Reset for everyone first, so players the message does not list show no change instead of
        // an old one.
        ForEachPlayer([](CMOnlinePlayer& player) { player.SetChangeText(u"\u00B10"); });
        const uint32_t count = lines.NextCount(2);
        for (uint32_t i = 0; i < count; ++i)
        {
            const std::u16string player = lines.Next();
            const std::u16string rating = lines.NextRating();
            if (CMOnlinePlayer* known = FindOnlinePlayer(player))
                known->SetRating(rating, true);
        }
        RefreshStateScreen();
    }
    else if (name == u"WAIT PLAYERS")
    {
        IncreaseStep(lines);
        OnWaitPlayers(lines.NextNumber(PeerNumbers::kCountdown));
    }
    else if (name == u"START CUP")
    {
        IncreaseStep(lines);
        OnStartCup(lines);
    }
    else if (name == u"START JUMP")
    {
        IncreaseStep(lines);
        OnStartJump(lines.NextNumber(PeerNumbers::kCountdown));
    }
    else if (name == u"FINISH ROUND")
    {
        // Unlike the other messages that move the room on, this one leaves the step number as it
        // is.
        OnFinishRound(lines.NextNumber(PeerNumbers::kCountdown));
    }
    else if (name == u"START NEXT ROUND")
    {
        IncreaseStep(lines);
        OnStartNextRound(lines.NextNumber(PeerNumbers::kCountdown));
    }
    else if (name == u"FINISH COMPETITION")
    {
        IncreaseStep(lines);
        OnFinishCompetition(lines.NextNumber(PeerNumbers::kCountdown));
    }
    else if (name == u"START NEXT COMPETITION")
    {
        IncreaseStep(lines);
        // Read into locals because C++ does not fix the order in which a call's arguments are
        // evaluated; with several reads inside the call, countdown and seeds could change places.
        // Only the last read may stand in the call itself.
        const uint32_t countdown = lines.NextNumber(PeerNumbers::kCountdown);
        const uint32_t seed = lines.NextNumber(PeerNumbers::kSeed);
        BeginCompetition(countdown, seed, lines.NextNumber(PeerNumbers::kSeed));
    }
    else if (name == u"SAY PUBLIC" || name == u"SAY PRIVATE" || name == u"SAID PRIVATE" || name == u"ME" ||
             name == u"IGNORE" || name == u"UNIGNORE")
    {
        OnChatMessage(name, lines);
    }
    else if (name == u"STOP FLOODING")
    {
        Notice(u"CHAT003");
    }
    else if (name == u"KICK" || name == u"UNKICK")
    {
        const std::u16string a = lines.Next();
        const std::u16string b = lines.Next();
        // The votes cast and the players who may vote: counts, in the one
        // form and within the bound of every count a peer sends.
        const std::u16string c = lines.NextNumberText(PeerNumbers::kVotes);
        const std::u16string d = lines.NextNumberText(PeerNumbers::kVotes);
        // A line naming two unfit names is counted once, as the second is not tested after the
        // first fails. The last value is the votes that make a majority: 5 voters give 5 / 2 + 1 =
        // 3, and 4 voters also give 3.
        if (ShowsLineNaming(a) && ShowsLineNaming(b))
            Notice(name == u"KICK" ? u"CHAT006" : u"CHAT007", a, b, c + u"/" + d,
                   UnsignedToText(TextToUnsigned(d) / 2 + 1));
    }
    else if (name == u"KICKED OUT")
    {
        const std::u16string player = lines.Next();
        // Set before the player's REMOVE PLAYER is handled, which reads the flag to hold back its
        // own notice.
        if (CMOnlinePlayer* known = FindCupPlayer(player))
            known->SetKickedOut(true);
        if (player == m_loginName)
            ShowKickedDialog();
        else if (ShowsLineNaming(player))
            Notice(u"CHAT008", player);
    }
    else if (name == u"ADD FRIEND RESULT")
    {
        const std::u16string player = lines.Next();
        if (lines.NextBoolean())
        {
            // Kept even when the player is not in the cup; ADD PLAYER looks here to mark him as a
            // friend when he comes.
            m_friends.insert(player);
            if (CMOnlinePlayer* known = FindCupPlayer(player))
            {
                known->SetFriend(true);
                RefreshStateScreen();
            }
            if (ShowsLineNaming(player))
                Notice(u"CHAT028", player);
        }
        else if (ShowsLineNaming(player))
        {
            Notice(u"CHAT032", player);
        }
    }
    else if (name == u"SYSTEM MESSAGE")
    {
        // Goes straight to the panel, whatever the chat switch says.
        View().AddChatText(u"*** " + lines.Next() + u" ***", kRed);
    }
    else if (name == u"DOWNLOAD REPLAY")
    {
        OnDownloadReplay(lines);
    }
    else if (name == u"REPLAY")
    {
        OnReplay(lines);
    }
    else if (name == u"CHAT ON" || name == u"CHAT OFF")
    {
        if (CMOnlinePlayer* player = FindCupPlayer(lines.Next()))
            player->SetChatOn(name == u"CHAT ON");
        RefreshStateScreen();
    }
    else if (name == u"UPDATE HILL RECORD")
    {
        OnUpdateHillRecord(lines);
    }
    else if (name == u"RESET HILL RECORDS")
    {
        OnResetHillRecords(lines);
    }
}

void CMOnlineRoomModel::OnStartCup(CMLobbyLines& lines)
{
    CMOnlineCupBase& cup = GetCupBase();
    const uint32_t countdown = lines.NextNumber(PeerNumbers::kCountdown);
    // The entries read next are added to the order, so the last cup's must go first.
    cup.ClearHillOrder();
    ReadHillOrder(lines);
    cup.SetDay(lines.NextNumber(PeerNumbers::kDay));
    cup.SetCupLabel(lines.Next());
    // Both seeds are read before the running competition is dropped, so a message refused for one
    // of them leaves that competition in place.
    const uint32_t seed = lines.NextNumber(PeerNumbers::kSeed);
    const uint32_t weatherSeed = lines.NextNumber(PeerNumbers::kSeed);
    // The order matters: the old competition goes first, then the cup is reset, and only then does
    // the new competition begin on the new order, day and label.
    DropCompetition();
    ResetForNewCup();
    BeginCompetition(countdown, seed, weatherSeed);
}

// Messages are kept as raw text and read only now, so the chat switch and the ignored names count
// as they stand at this moment, not as they stood on arrival.
void CMOnlineRoomModel::ShowChatBacklog()
{
    m_chatBacklog.Show([this](const std::u16string& message) { HandleMessage(message); });
}

// Private lines are shown even with the chat off; public ones, /me lines and ignore notices are
// not.
void CMOnlineRoomModel::OnChatMessage(const std::u16string& name, CMLobbyLines& lines)
{
    const bool chat = IsChatEnabled();
    // With the chat off these are dropped unread.
    if (!chat && (name == u"SAY PUBLIC" || name == u"ME" || name == u"IGNORE" || name == u"UNIGNORE"))
        return;
    const std::u16string sender = lines.Next();
    if (name == u"IGNORE" || name == u"UNIGNORE")
    {
        if (ShowsLineNaming(sender))
            Notice(name == u"IGNORE" ? u"CHAT004" : u"CHAT005", sender);
        return;
    }
    const std::u16string text = lines.Next();
    // An ignored sender's lines are hidden as they stand (SAID PRIVATE names
    // the recipient, whom nobody ignores here); a line naming a name that
    // would look like another would pass for that other's.
    const bool hidden = (name != u"SAID PRIVATE" && m_ignored.count(sender) != 0) || !ShowsLineNaming(sender);
    // The ignored names are tested first in the condition above, so a line from an ignored sender
    // is not also counted as left out for its name.
    if (hidden)
        return;
    if (name == u"SAY PUBLIC")
    {
        // An empty login name would be found in any text, so it must not count as a mention. The
        // name is matched anywhere, even inside a longer word. A mention turns both colours from
        // 0xFFFF00 to 0xFFFFFF: the mask makes 0xFFFFF00 into 0xFFFF00.
        const bool mentioned = text.find(m_loginName) != std::u16string::npos && !m_loginName.empty();
        // The text colour has 0xf000000 added; the panel draws the low 24 bits.
        View().AddChatMessage(u"<" + sender + u">", text, mentioned ? 0xFFFFFFu : 0xFFFF00u,
                              (mentioned ? 0xFFFFFFFu : 0xFFFFF00u) & 0xFFFFFFu);
    }
    else if (name == u"SAY PRIVATE")
    {
        View().AddChatMessage(u"<" + sender + u">", m_loginName + u": " + text, kCyan, kCyan);
    }
    else if (name == u"SAID PRIVATE")
    {
        // Here the sender field holds the recipient, so the line appears under the local player's
        // name with the recipient before the text.
        View().AddChatMessage(u"<" + m_loginName + u">", sender + u": " + text, kCyan, kCyan);
    }
    else
    {
        View().AddChatText(sender + u" " + text, 0xCCFF55u);
    }
}

void CMOnlineRoomModel::OnDownloadReplay(CMLobbyLines& lines)
{
    const uint32_t competition = lines.NextNumber(PeerNumbers::kCompetitionNumber);
    const uint32_t round = lines.NextNumber(PeerNumbers::kRound);
    // Competition and round are repeated in the reply, whether it is OK or FAIL, so it tells which
    // replay it answers.
    const std::u16string head =
        u"REPLAY\n" + UnsignedToText(competition) + u"\n" + UnsignedToText(round) + u"\n";
    // A round beyond the second names another competition's key.
    const std::u16string* replay =
        round <= kFinalRound ? GetCupBase().FindReplay(competition, round) : nullptr;
    // The 4 stands for "OK", its line break and the closing one. For competition 3, round 1 the
    // head has 11 characters, which leaves 1048576 - 15 = 1048561 for the replay.
    if (replay != nullptr && replay->size() + head.size() + 4 <= kMaxReplayReply)
        Send(head + u"OK\n" + *replay + u"\n");
    else
        Send(head + u"FAIL\n");
}

void CMOnlineRoomModel::OnReplay(CMLobbyLines& lines)
{
    // Only answers to the player's own requests are saved: a server could
    // otherwise fill the replays folder.
    if (m_replayRequests == 0)
    {
        Notice(u"RPLFAIL");
        return;
    }
    // Taken off before the answer is judged, so a failed answer uses up its request too.
    --m_replayRequests;
    if (lines.Next() != u"OK")
    {
        Notice(u"RPLFAIL");
        return;
    }
    const CMHillReference reference(lines.Next());
    const std::u16string jumper = lines.Next();
    const std::u16string distance = lines.Next();
    const std::u16string data = lines.Next();
    const std::u16string title = CMHillName(reference.GetFileName(), reference.HasHillId()).GetDisplayName() +
                                 u" - " + jumper + u" - " + distance + u" m";
    // The data is decoded and loaded as a replay before a path is made, so a CMException from
    // either step leaves no file behind and only the failure is told.
    try
    {
        CMByteBuffer bytes;
        Base64Decode(data, bytes);
        CMReplay replay;
        replay.LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The title is made of texts the server sent, so it is encoded before it becomes part of a
        // path.
        const std::u16string path =
            MakeUniquePath(GetUserFilePath(kReplaysFolder, EncodeFileName(title) + u".rpl"));
        replay.Write(&path, nullptr);
        Notice(u"RPLSAVED", GetFileName(path, true));
    }
    catch (const CMException&)
    {
        Notice(u"RPLFAIL");
    }
}

void CMOnlineRoomModel::OnUpdateHillRecord(CMLobbyLines& lines)
{
    CMOnlineCupBase& cup = GetCupBase();
    const bool personal = lines.NextBoolean();
    const std::u16string referenceText = lines.Next();
    const CMHillReference reference(referenceText);
    const std::u16string jumper = lines.Next();
    const std::u16string nation = lines.Next();
    const float distance = lines.NextFloat(PeerNumbers::kDistance);
    const uint32_t world = lines.NextNumber(PeerNumbers::kRecordPeriods);
    const uint32_t national = lines.NextNumber(PeerNumbers::kRecordPeriods);
    // The personal part is read before anything changes: a message refused
    // for one of its numbers leaves the records as they were.
    uint32_t personalPeriods = 0;
    uint32_t number = 0;
    uint32_t round = 0;
    if (personal)
    {
        personalPeriods = lines.NextNumber(PeerNumbers::kRecordPeriods);
        number = lines.NextNumber(PeerNumbers::kCompetitionNumber);
        round = lines.NextNumber(PeerNumbers::kRound);
    }
    // Records are listed under their holders' names, as in the snapshot.
    if (!AcceptsPlayerName(jumper))
        return;
    // The key ties the record to its hill, both in the record lists and in the comparison with the
    // current competition's hill.
    const std::u16string& key = reference.GetKey();
    cup.GetWorldRecords()->Add(world, key, jumper, nation, distance);
    // The national list is that of the local player's nation; records of other nations do not
    // enter it.
    if (nation == m_nation)
        cup.GetNationalRecords()->Add(national, key, jumper, nation, distance);
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    // The marks on the entries belong to the hill being jumped, so a record from another hill must
    // not touch them.
    const bool onThisHill = competition != nullptr && competition->GetHill()->GetId() == key;
    if (onThisHill)
    {
        ForEachEntry([&](CMOnlineRoundResults& entry, CMOnlinePlayer& player) {
            for (uint32_t r = 0; r < kOnlineRoundCount; ++r)
            {
                // The new record takes over the periods in its mask, so their marks are removed
                // from each entry and round: marks 20 with a mask of 16 leave 4. National marks go
                // only from players of the record holder's nation.
                entry.SetWorldPeriods(r, entry.GetWorldPeriods(r) & ~world);
                if (player.GetNation() == nation)
                    entry.SetNationalPeriods(r, entry.GetNationalPeriods(r) & ~national);
            }
        });
    }
    // Without the personal part there is no competition or round to mark, and no notice is given.
    if (!personal)
    {
        RefreshStateScreen();
        return;
    }
    // The personal list is the local player's own; another jumper's personal periods only touch
    // his entry below.
    if (jumper == m_loginName)
        cup.GetPersonalRecords()->Add(personalPeriods, key, jumper, nation, distance);
    // The message can arrive after the room has moved on. The marks are set only if the
    // competition is still the one named and the round has begun; the last test keeps the round
    // within those an entry holds.
    if (onThisHill && cup.GetCurrentCompetition() == number && round <= competition->GetRound() &&
        round <= kFinalRound)
    {
        if (CMOnlineRoundResults* entry = FindEntry(jumper))
        {
            // Old marks are cleared in all rounds before the new ones are set; the other way round
            // the loop would wipe the mark just given.
            for (uint32_t r = 0; r < kOnlineRoundCount; ++r)
                entry->SetPersonalPeriods(r, entry->GetPersonalPeriods(r) & ~personalPeriods);
            entry->SetWorldPeriods(round, world);
            entry->SetNationalPeriods(round, national);
            // Of the personal periods only bit 16 is kept as a mark: 24 gives 16, while 12 gives
            // 0.
            entry->SetPersonalPeriods(round, personalPeriods & 16u);
        }
    }
    const CMHillName hill(referenceText, reference.HasHillId());
    const std::u16string key3 = FloatToText(distance, 2) + u" m";
    const std::u16string key4 = hill.GetPlace() + u" " + hill.GetSize();
    // Only bit 16 leads to a notice. The world record is tested first, so a jump that sets both is
    // told once.
    if ((world & 16u) != 0)
        Notice(u"WRMSG", jumper, nation, key3, key4);
    else if ((national & 16u) != 0)
        Notice(u"NRMSG", jumper, nation, key3, key4);
    RefreshStateScreen();
}

void CMOnlineRoomModel::OnResetHillRecords(CMLobbyLines& lines)
{
    CMOnlineCupBase& cup = GetCupBase();
    // Both numbers are read before the notice and the clearing, so a refused message leaves the
    // records untouched.
    const uint32_t mask = lines.NextNumber(PeerNumbers::kRecordPeriods);
    const int32_t order = static_cast<int32_t>(lines.NextNumber(PeerNumbers::kPeriodOrder));
    View().AddChatText(u"*** " + Text(u"ROLLHR") + u" ***", kRed);
    // The loop runs over pointers to the cup's own holders, so the three lists themselves are
    // changed.
    for (const auto* records : {&cup.GetWorldRecords(), &cup.GetNationalRecords(), &cup.GetPersonalRecords()})
    {
        (*records)->Clear(mask);
        (*records)->SetPeriodOrder(order);
    }
    // Entries exist only with a competition. Their marks for the cleared periods go too, or the
    // standings would still show records the lists no longer hold.
    if (GetCompetitionBase() != nullptr)
    {
        ForEachEntry([mask](CMOnlineRoundResults& entry, CMOnlinePlayer&) {
            for (uint32_t r = 0; r < kOnlineRoundCount; ++r)
            {
                entry.SetWorldPeriods(r, entry.GetWorldPeriods(r) & ~mask);
                entry.SetNationalPeriods(r, entry.GetNationalPeriods(r) & ~mask);
                entry.SetPersonalPeriods(r, entry.GetPersonalPeriods(r) & ~mask);
            }
        });
    }
    RefreshStateScreen();
}
