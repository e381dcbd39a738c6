#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/bound_method.h"
#include "gui/menu_screen.h"
#include "online/peer_names.h"
#include "online/chat_panel.h"

class CMButtonGroup;
class CMExceptionInvalidData;
class CMChatPanel;
class CMFriendNameDialog;
class CMLabel;
class CMListView;
class CMLobbyChatter;
class CMLobbyChatterRow;
class CMLobbyFriendRow;
class CMLobbyListEntry;
class CMLobbyServerEntry;
class CMMessageBox;
class CMMessageConnection;
class CMOnlineLoginInfo;
struct CMPeerNumberBound;
class CMTabButton;
class CMTextButton;
class CMVerticalScrollBar;

// The lines of one message or snapshot of the lobby or a cup server, read
// one after another; past the last line every line is empty. `message` names
// it in the words of a refusal ("Lobby message", "Room snapshot"). Every
// number has the one form and bound of online/peer_number_bounds.h: one of
// another form or beyond its bound is a broken message
// (CMExceptionPeerNumber).
class CMLobbyLines
{
public:
    CMLobbyLines(const std::u16string& text, std::u16string message);
    std::u16string Next();
    // Lines not read yet.
    size_t Remaining() const { return m_lines.size() - m_next; }
    // Where the next line is, and a jump there (past a record that was
    // refused halfway).
    size_t GetPosition() const { return m_next; }
    void SkipTo(size_t position) { m_next = std::min(position, m_lines.size()); }
    // The name of the message in later refusals ("Room message PL RESULT").
    void SetMessage(std::u16string message) { m_message = std::move(message); }
    const std::u16string& GetMessage() const { return m_message; }
    bool NextBoolean();
    // A count of records of `linesEach` lines: more than the lines left is a
    // broken message (CMExceptionInvalidData).
    uint32_t NextCount(uint32_t linesEach);
    float NextFloat(const CMPeerNumberBound& bound);
    uint32_t NextNumber(const CMPeerNumberBound& bound);
    // A signed number: a minus sign may come first (not before 0).
    int32_t NextInteger(const CMPeerNumberBound& bound);
    // A number's text as the columns show numbers (the sent "0009" shows
    // as "9"), refused as NextNumber refuses its value.
    std::u16string NextNumberText(const CMPeerNumberBound& bound);
    // A rating's text, as NextNumberText gives it.
    std::u16string NextRating();
    // Refuses the message as broken (CMExceptionInvalidData): its name, " with
    // " and `what`.
    [[noreturn]] void Refuse(const std::u16string& what) const;
    // Refuses the message for a number (CMExceptionPeerNumber).
    [[noreturn]] void Refuse(const CMPeerNumberBound& bound, const std::u16string& line) const;

private:
    // The next line, refused when it is longer than any number has.
    std::u16string NextNumberLine(const CMPeerNumberBound& bound);
    // The value of a line of digits, refused beyond the bound.
    uint32_t DigitsValue(const CMPeerNumberBound& bound, const std::u16string& line, size_t from) const;

    std::vector<std::u16string> m_lines;
    size_t m_next = 0;
    std::u16string m_message;
};

// The online lobby: the cup servers, the player's
// friends and the people present, on three tabs above the chat panel. It
// takes over the online game menu's connection after the login and follows
// the lobby server's messages; the player's lines become chat and commands.
class CMLobbyScreen : public CMMenuScreen
{
public:
    using ServerChoice = CMBoundMethod<void(const std::u16string&, const std::u16string&, uint16_t)>;

    // Colours of the lobby's texts.
    static constexpr uint32_t kGreen = 0x00FF00u;
    static constexpr uint32_t kRed = 0xFF0000u;
    static constexpr uint32_t kRowColour = 0xFFFF77u;
    static constexpr uint32_t kFriendColour = 0x93F67Cu;
    static constexpr uint32_t kOwnColour = 0xCCFFFFu;
    // Each list holds at most this many entries, so that a hostile server
    // cannot make the lobby build rows without end.
    static constexpr size_t kMaxEntries = 5000;
    // The server list holds fewer: each server is a row of nine cells made
    // at once, and a lobby runs a handful of cup servers, not thousands.
    static constexpr size_t kMaxServers = 200;
    // The longest texts an entry keeps, in UTF-16 units. Real names, host
    // names and column texts are far shorter; without a bound a hostile
    // server could make each of those entries hold a megabyte. An entry whose
    // name or address is longer is refused (a cut one would name another
    // server or person), a name as in a room, with a word in the chat; its
    // other texts are cut.
    static constexpr size_t kMaxNameLength = kMaxPeerNameLength;
    static constexpr size_t kMaxAddressLength = 255;
    static constexpr size_t kMaxTextLength = 64;
    // The rows of the people a snapshot names are made over the following
    // frames, at most this many and for at most this long a frame (at least
    // one), so that a snapshot naming thousands holds no frame for seconds.
    static constexpr size_t kChatterRowsPerFrame = 250;
    static constexpr uint64_t kChatterRowMicroseconds = 4000;

    explicit CMLobbyScreen(CMScreenStack* frontEnd);
    ~CMLobbyScreen() override;

    void SetConnection(CMMessageConnection* connection) { m_connection = connection; }
    CMMessageConnection* GetConnection() const { return m_connection; }
    void SetLoginInfo(const CMOnlineLoginInfo* login) { m_login = login; }
    // Where a chosen server goes (name, address, port): the cup-server screen.
    void SetServerChoice(const ServerChoice& choice) { m_serverChoice = choice; }

    void Enter(const std::u16string& text);
    void HandleMessage(const std::u16string& text);
    // Shows the public chat put aside while the connection was behind, once
    // a frame.
    void ShowChatBacklog();
    void HandleChatLine(const std::u16string& line);
    void OnPopped(PopArgument argument) override;
    void Update() override;

    // The box of a lost cup-server connection; `reason` (a message the
    // cup-server screen refused, or a frame it could not read) follows its
    // text.
    void ShowCupServerBreakBox(const std::u16string& reason = std::u16string());
    void ShowCupServerFailBox();
    uint32_t GetFriendCount() const { return static_cast<uint32_t>(m_friends.size()); }
    std::u16string GetFriendName(uint32_t index) const;

    void AddFriendRow(const std::u16string& name, const std::u16string& nation, const std::u16string& rating,
                      const std::u16string& presence);
    void RemoveFriend(const std::u16string& name);
    std::u16string FindChatterPrefix(const std::u16string& text) const;

    void LayoutServerList();
    void LayoutFriendList();
    void LayoutChatterList();
    // Makes this frame's share of the rows still to be made and lays out the
    // lists changed since the last frame.
    void LayoutChangedLists();
    // People listed whose rows are still to be made.
    size_t GetPendingChatterRows() const { return m_pendingChatterRows.size(); }
    static bool CompareServerEntries(const CMLobbyServerEntry* a, const CMLobbyServerEntry* b);

    void OnServerChosen(CMLobbyServerEntry* entry);
    void JoinServerByName(CMLobbyListEntry* entry);
    void ShowAddFriendDialog(int32_t unused);
    void AddFriend(int32_t result);
    void AskRemoveFriend(CMLobbyListEntry* entry);
    void OnRemoveFriendAnswer(int32_t button);

    // For the tests and the screen log.
    const std::map<std::u16string, CMCountedPtr<CMLobbyServerEntry>>& GetServers() const { return m_servers; }
    const std::map<std::u16string, CMCountedPtr<CMLobbyFriendRow>>& GetFriends() const { return m_friends; }
    const std::map<std::u16string, CMCountedPtr<CMLobbyChatterRow>>& GetChatterRows() const
    {
        return m_chatterRows;
    }
    const std::map<std::u16string, CMCountedPtr<CMLobbyChatter>>& GetChatters() const { return m_chatters; }
    const std::set<std::u16string>& GetIgnoreList() const { return m_ignored; }
    CMChatPanel* GetChatPanel() const { return m_chat.Get(); }
    CMButtonGroup* GetTabs() const { return m_tabs.Get(); }
    CMTabButton* GetTab(uint32_t index) const { return index < 3 ? m_tabButtons[index].Get() : nullptr; }
    CMListView* GetListView(uint32_t page) const { return page < 3 ? m_views[page].Get() : nullptr; }
    CMVerticalScrollBar* GetScrollBar(uint32_t page) const { return page < 3 ? m_bars[page].Get() : nullptr; }
    CMFriendNameDialog* GetFriendDialog() const { return m_friendDialog.Get(); }
    CMMessageBox* GetRemoveFriendBox() const { return m_removeBox.Get(); }
    CMMessageBox* GetBreakBox() const { return m_breakBox.Get(); }
    CMMessageBox* GetFailBox() const { return m_failBox.Get(); }
    CMTextButton* GetAddFriendButton() const { return m_addFriendButton.Get(); }
    CMTextButton* GetBackButton() const { return m_backButton.Get(); }

private:
    enum Page : uint32_t
    {
        kServerPage,
        kFriendPage,
        kChatterPage
    };

    void OnBack(int32_t unused);
    void Send(const std::u16string& text);
    void Notice(const std::u16string& key, const std::u16string& first = std::u16string(),
                const std::u16string& second = std::u16string(), const std::u16string& third = std::u16string());
    const std::u16string& Text(const std::u16string& key) const;
    const std::u16string& LoginName() const;

    // Lobby messages (lobby_messages.cpp).
    void ReadServerRecord(CMLobbyLines& lines);
    // Runs `read` over a record of `lineCount` lines (a server, a person, a
    // friend) that starts at the lines' position. A record with a number no
    // rating or port can have, or another value this game cannot read, is
    // left out: nothing of it is listed, the chat says so and the lines go
    // on after it.
    void ReadRecord(CMLobbyLines& lines, size_t lineCount, const std::function<void()>& read);
    void ReportUnreadRecord(const std::u16string& who, const CMExceptionInvalidData& error);
    // A message or snapshot starts telling of records left out, and ends it
    // with the count of those not told one by one.
    void StartRecordReports();
    void TellUnreadRecords();
    // False when the person is not listed (a name too long, or the list full).
    bool AddChatter(const std::u16string& name, const std::u16string& nation, const std::u16string& rating,
                    bool chat, uint32_t colour);
    // Lists the person without a row; false as AddChatter.
    bool ListChatter(const std::u16string& name, const std::u16string& nation, const std::u16string& rating,
                     bool chat);
    // Makes (or makes again) the row of a listed person.
    void MakeChatterRow(const CMLobbyChatter& chatter, uint32_t colour);
    void MakePendingChatterRows();
    void RemoveChatterRow(const std::u16string& name);
    void ApplyPresence(CMLobbyListEntry& entry, const std::u16string& presence);
    bool IsIgnored(const std::u16string& name) const { return m_ignored.count(name) != 0; }
    // Says once for the message being handled that the server sent a name
    // too long to list.
    void ReportLongName();
    // Whether a person's name is one the lists take (FindPeerNameFault);
    // when not, says once for the message being handled why it was left out.
    bool AcceptsPeerName(const std::u16string& name);
    // The text cut to kMaxTextLength, never between the halves of a pair.
    static std::u16string CutText(const std::u16string& text);
    // Tells in the chat how many entries each full list left out since the
    // last frame.
    void TellLeftOut();
    void ServerListChanged() { m_serversChanged = true; }
    void FriendListChanged() { m_friendsChanged = true; }
    void ChatterListChanged() { m_chattersChanged = true; }

    // Chat commands (lobby_chat_commands.cpp).
    void IgnoreCommand(const std::u16string& name);
    void UnignoreCommand(const std::u16string& name);
    void MessageCommand(const std::u16string& argument);
    void HelpCommand(const std::u16string& topic);

    CMMessageConnection* m_connection = nullptr;
    const CMOnlineLoginInfo* m_login = nullptr;
    ServerChoice m_serverChoice;
    // The group forgets its buttons when it goes, so it goes first.
    CMCountedPtr<CMTabButton> m_tabButtons[3];
    CMCountedPtr<CMButtonGroup> m_tabs;
    std::vector<CMCountedPtr<CMLabel>> m_headings;
    CMCountedPtr<CMListView> m_views[3];
    CMCountedPtr<CMVerticalScrollBar> m_bars[3];
    CMCountedPtr<CMTextButton> m_addFriendButton;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMFriendNameDialog> m_friendDialog;
    CMCountedPtr<CMMessageBox> m_removeBox;
    CMCountedPtr<CMMessageBox> m_breakBox;
    CMCountedPtr<CMMessageBox> m_failBox;
    CMCountedPtr<CMChatPanel> m_chat;
    std::map<std::u16string, CMCountedPtr<CMLobbyServerEntry>> m_servers;
    std::map<std::u16string, CMCountedPtr<CMLobbyFriendRow>> m_friends;
    std::map<std::u16string, CMCountedPtr<CMLobbyChatterRow>> m_chatterRows;
    std::map<std::u16string, CMCountedPtr<CMLobbyChatter>> m_chatters;
    // Names of the snapshot's people in name order, whose rows the frames
    // make; a name that has gone or has a row by then is passed over.
    std::deque<std::u16string> m_pendingChatterRows;
    std::set<std::u16string> m_ignored;
    std::u16string m_friendToRemove;
    CMChatBacklog m_chatBacklog;
    // Entries a full list left out, by page, not yet told.
    size_t m_leftOut[3] = {};
    bool m_serversChanged = false;
    bool m_friendsChanged = false;
    bool m_chattersChanged = false;
    // Whether the message being handled has said that a name was too long.
    bool m_longNameReported = false;
    // Whether it has said that a name would look like another.
    bool m_lookalikeNameReported = false;
    // Whether it has told of a record left out, and how many more it left.
    bool m_unreadReported = false;
    uint32_t m_moreUnread = 0;
};
