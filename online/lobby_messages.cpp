/*
 * Reads the lobby server's texts and keeps the lists of servers, people and friends in step with
 * them. CMLobbyLines splits a text into lines and refuses numbers out of form or bound by
 * throwing. Enter clears the screen and loads the snapshot that came with the login; HandleMessage
 * then applies each later message. Both read records through ReadRecord, which drops a bad one and
 * goes on with the next. m_chatters holds the people and m_chatterRows their rows, which for a
 * snapshot are made later, a few per frame.
 */
#include "online/lobby_screen.h"

#include <chrono>
#include <cmath>
#include <functional>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "frontend/screen_log.h"
#include "gui/button_group.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "online/chat_panel.h"
#include "online/lobby_rows.h"
#include "online/message_connection.h"
#include "online/online_login_info.h"
#include "online/peer_number_bounds.h"

namespace
{

// Must equal the number of lines ReadServerRecord reads, from the name to the knockout value: the
// count check and the skip past a bad record both use it.
constexpr uint32_t kServerRecordLines = 15;
// Name, nation and rating, then the chat flag for a chatter or the presence for a friend.
constexpr uint32_t kPersonRecordLines = 4;

} // namespace

// A break at the very end adds no empty line, but one in the middle does: "a\n\nb\n" gives "a", ""
// and "b". A last line without a break is kept.
CMLobbyLines::CMLobbyLines(const std::u16string& text, std::u16string message) : m_message(std::move(message))
{
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
        {
            m_lines.push_back(text.substr(start));
            break;
        }
        m_lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::u16string CMLobbyLines::Next()
{
    // Past the end the position stays put and every read gives an empty line, so a short message
    // needs no test by its reader.
    if (m_next >= m_lines.size())
        return std::u16string();
    return m_lines[m_next++];
}

bool CMLobbyLines::NextBoolean()
{
    return TextToBoolean(Next());
}

uint32_t CMLobbyLines::NextCount(uint32_t linesEach)
{
    // Two servers need 2 * 15 = 30 further lines; with 29 left the count is refused. The product
    // is taken in 64 bits so that a large count cannot wrap to a small one. Enter calls this
    // outside ReadRecord, so there a bad count ends the whole snapshot.
    const uint32_t count = NextNumber(PeerNumbers::kCount);
    // Reading on past the end would only read empty lines that the numbers
    // of the records refuse; a count the text cannot hold is refused at once.
    if (static_cast<uint64_t>(count) * linesEach > Remaining())
        throw CMExceptionInvalidData(m_message + (u" with a count of " + UnsignedToText(count)) +
                                     u" records but fewer lines.");
    return count;
}

// Told once per message or snapshot: Enter and HandleMessage reset the flag, so many long names in
// one snapshot give a single notice.
void CMLobbyScreen::ReportLongName()
{
    if (m_longNameReported)
        return;
    m_longNameReported = true;
    Notice(u"CHAT043", UnsignedToText(static_cast<uint32_t>(kMaxNameLength)));
}

// Any fault refuses the name, also when its notice has been given already and nothing more is
// shown.
bool CMLobbyScreen::AcceptsPeerName(const std::u16string& name)
{
    const PeerNameFault fault = FindPeerNameFault(name);
    if (fault == PeerNameFault::kTooLong)
        ReportLongName();
    else if (fault == PeerNameFault::kLooksLikeAnother && !m_lookalikeNameReported)
    {
        m_lookalikeNameReported = true;
        Notice(u"CHAT043A");
    }
    return fault == PeerNameFault::kNone;
}

// The line is taken before it is checked, so a refusal leaves the position behind it; ReadRecord
// does its own skipping from the record's start.
std::u16string CMLobbyLines::NextNumberLine(const CMPeerNumberBound& bound)
{
    std::u16string line = Next();
    // No number the bounds admit needs more; the parser would quote all of a
    // longer line in its refusal.
    if (line.size() > PeerNumbers::kMaxNumberLength)
        Refuse(bound, line);
    return line;
}

// The caller must have checked that only digits stand from `from` on, since each character is
// turned into its value unchecked. "-45" with from = 1 gives 4, then 45. With a highest of 100,
// "1000" is refused at its fourth digit. The bound must fit in 32 bits for the final cast to keep
// the value.
uint32_t CMLobbyLines::DigitsValue(const CMPeerNumberBound& bound, const std::u16string& line, size_t from) const
{
    uint64_t value = 0;
    for (size_t i = from; i < line.size(); ++i)
    {
        value = value * 10 + static_cast<uint64_t>(line[i] - u'0');
        // Stops before 24 digits could overflow.
        if (static_cast<double>(value) > bound.highest)
            Refuse(bound, line);
    }
    return static_cast<uint32_t>(value);
}

float CMLobbyLines::NextFloat(const CMPeerNumberBound& bound)
{
    const std::u16string line = NextNumberLine(bound);
    // Only plain decimals: the parser reads "0x1p9" as 0 and "1e30" beyond
    // every column, and a sign would show as "-0.00 m".
    if (!PeerNumbers::IsPlainDecimal(line, true))
        Refuse(bound, line);
    // As a float "999.9" becomes about 999.90002, which a comparison with the double 999.9 would
    // refuse.
    const float value = TextToFloat(line);
    // The bound is compared as the float its text gives, so that "999.9"
    // itself stays in.
    if (value > static_cast<float>(bound.highest))
        Refuse(bound, line);
    return value;
}

uint32_t CMLobbyLines::NextNumber(const CMPeerNumberBound& bound)
{
    const std::u16string line = NextNumberLine(bound);
    // Decimal only: "0x10" is no number here, and "010" is ten, not eight.
    if (!PeerNumbers::IsPlainDecimal(line, false))
        Refuse(bound, line);
    return DigitsValue(bound, line, 0);
}

// The bound holds for the magnitude, so it limits both directions alike: with a highest of 50,
// "-50" passes and "-51" is refused.
int32_t CMLobbyLines::NextInteger(const CMPeerNumberBound& bound)
{
    const std::u16string line = NextNumberLine(bound);
    const bool negative = !line.empty() && line[0] == u'-';
    const std::u16string digits = negative ? line.substr(1) : line;
    if (!PeerNumbers::IsPlainDecimal(digits, false))
        Refuse(bound, line);
    const uint32_t magnitude = DigitsValue(bound, line, negative ? 1 : 0);
    // -0 is no number a peer writes.
    if (negative && magnitude == 0)
        Refuse(bound, line);
    // The subtraction is done unsigned and wraps: for 45 it gives 4294967251, which is -45 as a
    // signed number.
    return negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
}

// "0045" is read as 45 and comes back as "45".
std::u16string CMLobbyLines::NextNumberText(const CMPeerNumberBound& bound)
{
    // Leading zeros are the sender's: every column shows a number without.
    return UnsignedToText(NextNumber(bound));
}

std::u16string CMLobbyLines::NextRating()
{
    return NextNumberText(PeerNumbers::kRating);
}

// Both forms of Refuse throw, so their callers go on only with a value that has passed.
void CMLobbyLines::Refuse(const std::u16string& what) const
{
    throw CMExceptionInvalidData(m_message + (u" with " + what) + u".");
}

void CMLobbyLines::Refuse(const CMPeerNumberBound& bound, const std::u16string& line) const
{
    // Only the first kMaxNumberLength characters are quoted, with "..." for the rest, so a sender
    // cannot fill the notice with one long line.
    const bool cut = line.size() > PeerNumbers::kMaxNumberLength;
    throw CMExceptionPeerNumber(m_message, bound,
                                line.substr(0, PeerNumbers::kMaxNumberLength) + (cut ? u"..." : u""));
}

std::u16string CMLobbyScreen::CutText(const std::u16string& text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    size_t length = kMaxTextLength;
    // A character outside the basic plane takes two units. If the last unit kept is the first half
    // of such a pair, it is dropped too: with a limit of 10 and a pair at 9 and 10, the result has
    // 9 units.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

// Empties the lists, rows and counters of an earlier stay before anything is read, so the snapshot
// starts from nothing. The text holds a greeting, then the servers, the chatters and the friends,
// each group led by its count. A refused count throws out of this method, and what was read before
// it stays listed.
void CMLobbyScreen::Enter(const std::u16string& text)
{
    for (CMCountedPtr<CMListView>& view : m_views)
        view->RemoveAllChildren();
    m_friends.clear();
    m_servers.clear();
    m_chatterRows.clear();
    m_chatters.clear();
    m_pendingChatterRows.clear();
    for (size_t& count : m_leftOut)
        count = 0;
    m_bars[kServerPage]->ScrollTo(0);
    m_bars[kFriendPage]->ScrollTo(0);
    m_tabs->Select(0);
    // The screen can be entered without a connection; it then shows the snapshot and gets no
    // further messages.
    if (m_connection != nullptr)
        m_connection->SetMessageHandler(this, &CMLobbyScreen::HandleMessage);
    m_chat->Clear();
    for (const char16_t* command : {u"/help ", u"/ignore ", u"/msg ", u"/me ", u"/who ", u"/unignore ", u"/friend ",
                                    u"/unfriend ", u"/chat "})
        m_chat->AddCompletionName(command);
    ServerListChanged();
    FriendListChanged();
    ChatterListChanged();

    m_longNameReported = false;
    m_lookalikeNameReported = false;
    StartRecordReports();
    CMLobbyLines lines(text, u"Lobby snapshot");
    // Kept until the end, so the greeting is shown after any notices about the records.
    const std::u16string greeting = lines.Next();
    const uint32_t servers = lines.NextCount(kServerRecordLines);
    for (uint32_t i = 0; i < servers; ++i)
        ReadRecord(lines, kServerRecordLines, [&] { ReadServerRecord(lines); });
    const uint32_t chatters = lines.NextCount(kPersonRecordLines);
    for (uint32_t i = 0; i < chatters; ++i)
    {
        ReadRecord(lines, kPersonRecordLines,
                   [&]
                   {
                       const std::u16string name = lines.Next();
                       const std::u16string nation = lines.Next();
                       const std::u16string rating = lines.NextRating();
                       const bool chat = lines.NextBoolean();
                       // Only people who were really listed can be completed in the input line; a
                       // refused name or a full list adds nothing.
                       if (ListChatter(name, nation, rating, chat))
                           m_chat->AddCompletionName(name);
                   });
    }
    // Their rows come with the next frames.
    for (const auto& [name, chatter] : m_chatters)
        m_pendingChatterRows.push_back(name);
    // Friends come after the chatters, yet the chatters' rows can still show the friend colour,
    // because they are made in later frames when m_friends is filled.
    const uint32_t friends = lines.NextCount(kPersonRecordLines);
    for (uint32_t i = 0; i < friends; ++i)
    {
        ReadRecord(lines, kPersonRecordLines,
                   [&]
                   {
                       const std::u16string name = lines.Next();
                       const std::u16string nation = lines.Next();
                       const std::u16string rating = lines.NextRating();
                       const std::u16string presence = lines.Next();
                       AddFriendRow(name, nation, rating, presence);
                   });
    }
    TellUnreadRecords();
    LogScreen("lobby " + std::to_string(m_servers.size()) + " servers " + std::to_string(m_chatters.size()) +
              " people " + std::to_string(m_friends.size()) + " friends");
    Notice(u"OGL017", greeting);
}

void CMLobbyScreen::StartRecordReports()
{
    m_unreadReported = false;
    m_moreUnread = 0;
}

void CMLobbyScreen::ReadRecord(CMLobbyLines& lines, size_t lineCount, const std::function<void()>& read)
{
    const size_t start = lines.GetPosition();
    try
    {
        read();
    }
    catch (const CMExceptionInvalidData& error)
    {
        // Every record reads all its values before it changes a list, so
        // one refused halfway has changed nothing.
        lines.SkipTo(start);
        const std::u16string who = lines.Next();
        lines.SkipTo(start + lineCount);
        ReportUnreadRecord(who, error);
    }
}

void CMLobbyScreen::ReportUnreadRecord(const std::u16string& who, const CMExceptionInvalidData& error)
{
    // The first in a message or snapshot is told with its number, the rest
    // counted, so that a server cannot flood the chat from one snapshot.
    if (m_unreadReported)
    {
        ++m_moreUnread;
        return;
    }
    m_unreadReported = true;
    // A refused number can be named and quoted in the notice; for other bad data only the first
    // line of the record is told.
    if (const auto* number = dynamic_cast<const CMExceptionPeerNumber*>(&error))
        Notice(u"CHAT045", who, number->GetWhat(), number->GetQuoted());
    else
        Notice(u"CHAT046", who);
}

// With three bad records in a snapshot the first has its own notice and this one tells the number
// 2. HandleMessage has no need of it, since a message holds at most one record.
void CMLobbyScreen::TellUnreadRecords()
{
    if (m_moreUnread > 0)
        Notice(u"CHAT047", UnsignedToText(m_moreUnread));
    StartRecordReports();
}

// Adds or renews one server. All lines are read before the first test, so a refused number changes
// nothing and an early return still leaves the position at the next record.
void CMLobbyScreen::ReadServerRecord(CMLobbyLines& lines)
{
    const std::u16string name = lines.Next();
    const std::u16string address = lines.Next();
    // The cast keeps the value only while the highest port of the bound is at most 65535.
    const uint16_t port = static_cast<uint16_t>(lines.NextNumber(PeerNumbers::kPort));
    const std::u16string display = lines.Next();
    const uint32_t type = lines.NextNumber(PeerNumbers::kServerType);
    const std::u16string nationLimit = lines.Next();
    const bool password = lines.NextBoolean();
    const uint32_t minimum = lines.NextNumber(PeerNumbers::kMinimumRating);
    const uint32_t maximum = lines.NextNumber(PeerNumbers::kMaximumRating);
    const std::u16string state = lines.Next();
    const std::u16string stateTotal = lines.Next();
    const std::u16string stateExtra = lines.Next();
    const std::u16string players = lines.Next();
    const std::u16string playersTotal = lines.Next();
    const std::u16string knockout = lines.Next();

    // The name is the key of m_servers and is used to find the server in later messages, so a long
    // one is refused, not cut like the display texts.
    if (IsPeerNameTooLong(name))
    {
        ReportLongName();
        return;
    }
    // A cut address would be a different address, so the whole record is dropped, without a
    // notice.
    if (address.size() > kMaxAddressLength)
        return;
    const auto old = m_servers.find(name);
    // A full list turns away new names only; a server already listed can still be renewed. The
    // number left out is counted per page.
    if (old == m_servers.end() && m_servers.size() >= kMaxServers)
    {
        ++m_leftOut[kServerPage];
        return;
    }
    // A server announced again takes its new record in its own row: a
    // flood of announcements costs no new rows.
    const bool known = old != m_servers.end();
    CMCountedPtr<CMLobbyServerEntry> entry =
        known ? old->second : CMCountedPtr<CMLobbyServerEntry>(new CMLobbyServerEntry(GetWindowManager(), this, 0.0f, 0.0f));
    entry->SetName(name);
    entry->SetAddress(address);
    entry->SetPort(port);
    entry->SetText(CMLobbyServerEntry::kDisplay, CutText(display));
    // An unlisted type clears the text, so a reused row does not keep the type of its earlier
    // record.
    if (type == 0)
        entry->SetText(CMLobbyServerEntry::kType, Text(u"OGL003A"));
    else if (type == 1)
        entry->SetText(CMLobbyServerEntry::kType, Text(u"OGL003B"));
    else
        entry->SetText(CMLobbyServerEntry::kType, std::u16string());
    if (nationLimit == u"WORLD")
        entry->SetNationLimit(Text(u"OGLWRL"));
    else
        entry->SetNationLimit(CutText(nationLimit));
    entry->SetText(CMLobbyServerEntry::kPassword, Text(password ? u"YES" : u"NO"));
    entry->SetText(CMLobbyServerEntry::kRating, UnsignedToText(minimum) + u"-" + UnsignedToText(maximum));
    entry->SetState(CutText(state));
    entry->SetStateTotal(CutText(stateTotal));
    // Shown after the state and its total are set, so the row is not drawn from one new and one
    // old value.
    entry->ShowState();
    entry->SetStateExtra(CutText(stateExtra));
    entry->SetPlayers(CutText(players));
    entry->SetPlayersTotal(CutText(playersTotal));
    entry->ShowPlayers();
    entry->SetText(CMLobbyServerEntry::kKnockout, knockout == u"0" ? u"-" : CutText(knockout));
    // Without a login the rating counts as 0 and the nation as empty.
    const uint32_t rating = m_login != nullptr ? m_login->GetRating() : 0;
    const std::u16string nation = m_login != nullptr ? m_login->GetNation() : std::u16string();
    // Both rating limits are included: for 1000 to 1500 a player with 1500 may join and one with
    // 1501 may not. The nation is compared with the limit as received, since the entry may hold
    // its translated or cut text.
    entry->SetJoinable(!password && minimum <= rating && rating <= maximum &&
                       (nationLimit == u"WORLD" || nationLimit == nation));
    // A known entry is already in the map and in the view, so adding it again would list it twice.
    if (!known)
    {
        m_servers[name] = entry;
        m_views[kServerPage]->AddChild(entry.Get());
    }
    ServerListChanged();
}

// Sends the kept messages through HandleMessage like new ones; its IsShowing test stops them from
// being put aside again.
void CMLobbyScreen::ShowChatBacklog()
{
    m_chatBacklog.Show([this](const std::u16string& message) { HandleMessage(message); });
}

// Records a person in m_chatters without making a row, which lets a snapshot with many people load
// quickly. Returns false for a refused name or a full list, and callers then skip the row, the
// notice and the completion name. Someone already listed gets a new record even when the list is
// full.
bool CMLobbyScreen::ListChatter(const std::u16string& name, const std::u16string& nation,
                                const std::u16string& rating, bool chat)
{
    // The player's own name is listed whatever it is, as in a room.
    if (name != LoginName() && !AcceptsPeerName(name))
        return false;
    const bool known = m_chatters.count(name) != 0;
    if (!known && m_chatters.size() >= kMaxEntries)
    {
        ++m_leftOut[kChatterPage];
        return false;
    }
    CMCountedPtr<CMLobbyChatter> chatter(new CMLobbyChatter(name, CutText(nation), CutText(rating)));
    chatter->SetChatFlag(chat);
    m_chatters[name] = chatter;
    ChatterListChanged();
    return true;
}

bool CMLobbyScreen::AddChatter(const std::u16string& name, const std::u16string& nation,
                               const std::u16string& rating, bool chat, uint32_t colour)
{
    if (!ListChatter(name, nation, rating, chat))
        return false;
    // at() finds the name, because ListChatter returned true only after storing it.
    MakeChatterRow(*m_chatters.at(name), colour);
    return true;
}

// The row gets copies of the chatter's values, so later changes must be made to both. Any earlier
// row of the same name goes first, which keeps one row per person.
void CMLobbyScreen::MakeChatterRow(const CMLobbyChatter& chatter, uint32_t colour)
{
    RemoveChatterRow(chatter.GetName());
    CMCountedPtr<CMLobbyChatterRow> row(new CMLobbyChatterRow(GetWindowManager(), 0.0f, 0.0f, colour));
    row->SetText(CMLobbyChatterRow::kName, chatter.GetName());
    row->SetNation(chatter.GetNation());
    row->SetText(CMLobbyChatterRow::kRating, chatter.GetRating());
    row->SetChatOn(chatter.GetChatFlag());
    m_chatterRows[chatter.GetName()] = row;
    m_views[kChatterPage]->AddChild(row.Get());
    ChatterListChanged();
}

// Works off the names queued by Enter, within a limit of rows and one of time per call, so a full
// lobby does not hold up a frame.
void CMLobbyScreen::MakePendingChatterRows()
{
    const auto start = std::chrono::steady_clock::now();
    size_t made = 0;
    while (!m_pendingChatterRows.empty() && made < kChatterRowsPerFrame)
    {
        // The time is tested only after the first new row, so even a slow frame makes progress.
        if (made > 0 && std::chrono::steady_clock::now() - start >= std::chrono::microseconds(kChatterRowMicroseconds))
            break;
        const std::u16string name = std::move(m_pendingChatterRows.front());
        m_pendingChatterRows.pop_front();
        const auto chatter = m_chatters.find(name);
        // Since the snapshot the person may have left, or an ADD CHATTER may have made the row
        // already. Such names are dropped without counting as a row made.
        if (chatter == m_chatters.end() || m_chatterRows.count(name) != 0)
            continue;
        // The colours the snapshot's rows would have had: the player's own,
        // a friend's, or the plain one.
        const uint32_t colour =
            name == LoginName() ? kOwnColour : (m_friends.count(name) != 0 ? kFriendColour : kRowColour);
        MakeChatterRow(*chatter->second, colour);
        ++made;
    }
}

void CMLobbyScreen::RemoveChatterRow(const std::u16string& name)
{
    const auto row = m_chatterRows.find(name);
    if (row == m_chatterRows.end())
        return;
    // The view is told first, because erasing the map entry invalidates the iterator that leads to
    // the row.
    m_views[kChatterPage]->RemoveChild(row->second.Get());
    m_chatterRows.erase(row);
    ChatterListChanged();
}

// The presence is a server's name, "offline" or "lobby". Server names are looked up first, so a
// listed server called "lobby" would be taken as that server.
void CMLobbyScreen::ApplyPresence(CMLobbyListEntry& entry, const std::u16string& presence)
{
    const auto server = m_servers.find(presence);
    if (server != m_servers.end())
    {
        entry.SetServerName(presence);
        entry.SetText(CMLobbyListEntry::kPresence, server->second->GetText(CMLobbyServerEntry::kDisplay));
        entry.SetJoinable(server->second->IsJoinable());
        return;
    }
    // Clears what an earlier server left, so a friend who has gone from it no longer counts as
    // joinable. A word that is neither a listed server nor one of the two below gives an empty
    // text, for instance the name of a server left out of a full list.
    entry.SetServerName(std::u16string());
    entry.SetJoinable(false);
    if (presence == u"offline")
        entry.SetText(CMLobbyListEntry::kPresence, Text(u"OGL018"));
    else if (presence == u"lobby")
        entry.SetText(CMLobbyListEntry::kPresence, Text(u"OGL019"));
    else
        entry.SetText(CMLobbyListEntry::kPresence, std::u16string());
}

// The first line names the message and picks the branch; a name not listed below changes nothing.
// Missing lines read as empty, so each branch must cope with empty names and texts.
void CMLobbyScreen::HandleMessage(const std::u16string& text)
{
    // Messages come faster than they are shown: a peer's public chat is put
    // aside unread (the newest shown with the next frame, the rest left
    // out), so that the lobby's other messages are not held back.
    std::u16string sender;
    if (!m_chatBacklog.IsShowing() && m_connection != nullptr && m_connection->IsBehind() &&
        FindPublicChatSender(text, sender))
    {
        // Messages that would not be shown anyway, with chat off or from an ignored sender, are
        // dropped without being counted as left out.
        if (IsChatEnabled() && !IsIgnored(sender) && m_chatBacklog.Keep(text))
            m_chat->LeaveOut();
        return;
    }
    // What was put aside comes first, so the chat keeps the order of arrival.
    ShowChatBacklog();
    // Reset only after the backlog, because its messages run through this method too and may set
    // these flags.
    m_longNameReported = false;
    m_lookalikeNameReported = false;
    StartRecordReports();
    CMLobbyLines lines(text, u"Lobby message");
    const std::u16string name = lines.Next();
    // Named in refusals; only names of the lobby's messages can be refused.
    if (name.size() <= kMaxTextLength)
        lines.SetMessage(u"Lobby message " + name);
    if (name == u"ADD SERVER")
    {
        ReadRecord(lines, kServerRecordLines, [&] { ReadServerRecord(lines); });
    }
    else if (name == u"REMOVE SERVER")
    {
        const auto server = m_servers.find(lines.Next());
        // An unknown name is passed over. For a listed one the row leaves the view before the map
        // entry goes, while the iterator is still valid.
        if (server != m_servers.end())
        {
            m_views[kServerPage]->RemoveChild(server->second.Get());
            m_servers.erase(server);
        }
        ServerListChanged();
    }
    else if (name == u"UPDATE PLAYERS" || name == u"UPDATE STATE")
    {
        // Only the changing part is sent; the totals stay as the server's last full record set
        // them.
        const auto server = m_servers.find(lines.Next());
        const std::u16string value = lines.Next();
        if (server == m_servers.end())
            return;
        if (name == u"UPDATE PLAYERS")
        {
            server->second->SetPlayers(CutText(value));
            server->second->ShowPlayers();
        }
        else
        {
            server->second->SetState(CutText(value));
            server->second->ShowState();
        }
    }
    else if (name == u"ADD FRIEND RESULT")
    {
        // One line more than a person's record, for the yes or no after the name. With "no" only
        // those two lines are read.
        ReadRecord(lines, kPersonRecordLines + 1,
                   [&]
                   {
                       const std::u16string friendName = lines.Next();
                       if (lines.NextBoolean())
                       {
                           const std::u16string nation = lines.Next();
                           const std::u16string rating = lines.NextRating();
                           const std::u16string presence = lines.Next();
                           AddFriendRow(friendName, nation, rating, presence);
                           // FindPeerNameFault is asked directly, since AcceptsPeerName would also
                           // give a notice. A name with a fault gets no confirmation.
                           if (FindPeerNameFault(friendName) == PeerNameFault::kNone)
                               Notice(u"CHAT028", friendName);
                       }
                       else
                       {
                           Notice(u"CHAT032", friendName);
                       }
                   });
    }
    else if (name == u"UPDATE FRIEND ELO")
    {
        // A rating no rating can have is not shown; the friend keeps his last.
        ReadRecord(lines, 2,
                   [&]
                   {
                       // The rating is read and checked even when the friend is not listed, so a
                       // bad one is reported either way.
                       const auto row = m_friends.find(lines.Next());
                       const std::u16string rating = lines.NextRating();
                       if (row != m_friends.end())
                           row->second->GetEntry()->SetText(CMLobbyListEntry::kRating, CutText(rating));
                   });
    }
    else if (name == u"UPDATE FRIEND SERVER")
    {
        const auto row = m_friends.find(lines.Next());
        const std::u16string presence = lines.Next();
        // A friend who is not listed is passed over; no row is made from a presence alone.
        if (row != m_friends.end())
            ApplyPresence(*row->second->GetEntry(), presence);
    }
    else if (name == u"ADD CHATTER")
    {
        ReadRecord(lines, kPersonRecordLines,
                   [&]
                   {
                       const std::u16string chatterName = lines.Next();
                       const std::u16string nation = lines.Next();
                       const std::u16string rating = lines.NextRating();
                       const bool chat = lines.NextBoolean();
                       // The name is announced and offered for completion only if it was listed.
                       if (!AddChatter(chatterName, nation, rating, chat,
                                       m_friends.count(chatterName) != 0 ? kFriendColour : kRowColour))
                           return;
                       Notice(u"CHAT033", chatterName);
                       m_chat->AddCompletionName(chatterName);
                   });
    }
    else if (name == u"REMOVE CHATTER")
    {
        const std::u16string chatterName = lines.Next();
        const std::u16string where = lines.Next();
        // The name may still wait in m_pendingChatterRows; MakePendingChatterRows skips it there
        // because it is no longer in m_chatters.
        m_chatters.erase(chatterName);
        ChatterListChanged();
        if (where == u"offline")
        {
            Notice(u"CHAT034", chatterName);
        }
        else
        {
            // Someone who went to a server that is not listed leaves without a notice, but the row
            // and the completion name go all the same.
            const auto server = m_servers.find(where);
            if (server != m_servers.end())
                Notice(u"CHAT035", chatterName, server->second->GetText(CMLobbyServerEntry::kDisplay));
        }
        RemoveChatterRow(chatterName);
        m_chat->RemoveCompletionName(chatterName);
    }
    else if (name == u"REMOVE JOINED PLAYER")
    {
        const std::u16string player = lines.Next();
        const auto server = m_servers.find(lines.Next());
        if (server != m_servers.end())
            Notice(u"CHAT036", player, server->second->GetText(CMLobbyServerEntry::kDisplay));
    }
    else if (name == u"SAY PUBLIC")
    {
        if (!IsChatEnabled())
            return;
        const std::u16string sender = lines.Next();
        const std::u16string said = lines.Next();
        if (IsIgnored(sender))
            return;
        const std::u16string& login = LoginName();
        // An empty login name has to be excluded, since find would report it in every text. The
        // search is for a plain part of the text with matching case: "Ann" is also found in
        // "Annual" but not in "ann".
        const bool mentioned = !login.empty() && said.find(login) != std::u16string::npos;
        m_chat->AddMessage(u"<" + sender + u">", said, mentioned ? 0xFFFFFFu : 0xFFFF00u,
                           mentioned ? 0x0FFFFFFFu : 0x0FFFFF00u);
    }
    else if (name == u"SAY PRIVATE")
    {
        // Private messages are shown even with chat switched off; only the ignore list holds them
        // back.
        const std::u16string sender = lines.Next();
        const std::u16string said = lines.Next();
        if (!IsIgnored(sender))
            m_chat->AddMessage(u"<" + sender + u">", LoginName() + u": " + said, 0x00FFFFu, 0x00FFFFu);
    }
    else if (name == u"SAID PRIVATE")
    {
        // Shows a private message of the player's own, with the login name as its author and the
        // addressee before the text.
        const std::u16string addressee = lines.Next();
        const std::u16string said = lines.Next();
        m_chat->AddMessage(u"<" + LoginName() + u">", addressee + u": " + said, 0x00FFFFu, 0x00FFFFu);
    }
    else if (name == u"ME")
    {
        // Follows the same two rules as SAY PUBLIC: nothing with chat off, nothing from ignored
        // people.
        if (!IsChatEnabled())
            return;
        const std::u16string sender = lines.Next();
        const std::u16string said = lines.Next();
        if (!IsIgnored(sender))
            m_chat->AddText(sender + u" " + said, 0xCCFF55u);
    }
    else if (name == u"STOP FLOODING")
    {
        Notice(u"CHAT003");
    }
    else if (name == u"IGNORE" || name == u"UNIGNORE")
    {
        if (IsChatEnabled())
            Notice(name == u"IGNORE" ? u"CHAT004" : u"CHAT005", lines.Next());
    }
    else if (name == u"SYSTEM MESSAGE")
    {
        // Shown whatever the chat switch says.
        m_chat->AddText(u"*** " + lines.Next() + u" ***", kRed);
    }
    else if (name == u"CHAT ON" || name == u"CHAT OFF")
    {
        const bool on = name == u"CHAT ON";
        const std::u16string person = lines.Next();
        // The row and the chatter are looked up separately, because a person from the snapshot may
        // have no row yet. The flag kept in m_chatters is what MakeChatterRow uses when that row
        // is made.
        const auto row = m_chatterRows.find(person);
        if (row != m_chatterRows.end())
            row->second->SetChatOn(on);
        const auto chatter = m_chatters.find(person);
        if (chatter != m_chatters.end())
            chatter->second->SetChatFlag(on);
    }
    else if (name == u"RESET HILL RECORDS")
    {
        m_chat->AddText(u"*** " + Text(u"ROLLHR") + u" ***", kRed);
    }
}
