/*
 * Runs the lobby screen: three tabbed lists of servers, friends and people, a chat panel, and the
 * dialogs around them. Changes to a list are gathered under a changed flag, and each Update, after
 * the base class has run, places the marked lists again and clears their flags. Names are the keys
 * for servers, friends and chatters alike, so a friend's entry leads to a server row or a
 * chatter's colour by lookup. Requests go out as text through the connection and are dropped when
 * there is none.
 */
#include "online/lobby_screen.h"

#include <algorithm>
#include <tuple>

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/screen_log.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/screen_stack.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "online/chat_panel.h"
#include "online/friend_name_dialog.h"
#include "online/lobby_rows.h"
#include "online/message_connection.h"
#include "online/online_login_info.h"

namespace
{

const std::u16string kEmpty;

struct ColumnHeading
{
    const char16_t* key;
    float x;
    bool right;
};

// Indexed by page: servers, friends, people. Each x repeats a column position used by the row
// classes, so a column has to be moved in both places. The server page has 8 headings for 9 cells
// because the state and its extra text share the one at 1030.
const std::vector<ColumnHeading> kPageHeadings[3] = {
    {{u"OGL001", 4.0f, false},
     {u"OGL002", 350.0f, false},
     {u"OGL003", 450.0f, false},
     {u"OGL004", 600.0f, false},
     {u"OGL005", 740.0f, false},
     {u"KO", 900.0f, true},
     {u"OGL006", 1030.0f, true},
     {u"OGL007", 1144.0f, true}},
    {{u"OGL008", 4.0f, false}, {u"OGL009", 300.0f, false}, {u"OGL010", 450.0f, false}, {u"OGL011", 610.0f, false}},
    {{u"OGL008", 4.0f, false}, {u"OGL009", 300.0f, false}, {u"OGL010", 1144.0f, true}}};

// Places rows 24 apart with every second one shaded.
template <typename Row> void PlaceRows(const std::vector<Row*>& rows)
{
    // Row 0 is plain and row 1 shaded; row 3 lands at 72, shaded. The order is the caller's.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->SetPosition(0.0f, 24.0f * static_cast<float>(i));
        rows[i]->SetHighlighted((i % 2) == 1);
    }
}

} // namespace

CMLobbyScreen::CMLobbyScreen(CMScreenStack* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"OGLTIT"));
    m_tabs.Reset(new CMButtonGroup(windowManager, 50.0f, 160.0f, 1180.0f, 505.0f));
    AddChild(m_tabs.Get());
    const float tab1 = MeasureCaption(windowManager, texts.GetText(u"OGL012")) + 40.0f;
    const float tab2 = MeasureCaption(windowManager, texts.GetText(u"OGL013")) + 40.0f;
    const float tab3 = MeasureCaption(windowManager, texts.GetText(u"OGL020")) + 70.0f;
    m_tabButtons[0].Reset(new CMTabButton(windowManager, texts.GetText(u"OGL012"), 50.0f, 660.0f, tab1, 35.0f));
    m_tabButtons[1].Reset(
        new CMTabButton(windowManager, texts.GetText(u"OGL013"), 50.0f + tab1, 660.0f, tab2, 35.0f));
    m_tabButtons[2].Reset(new CMTabButton(windowManager, std::u16string(), 50.0f + tab1 + tab2, 660.0f, tab3, 35.0f));
    const float a = DeviceOf(windowManager)->GetUiScale();
    // Same formula as the chatter row's width: 1164 at a scale of 1, 1172 at 2. The scroll bar
    // begins where this ends.
    const float listWidth = 1164.0f + 16.0f - 16.0f / a;
    for (uint32_t page = 0; page < 3; ++page)
    {
        AddChild(m_tabButtons[page].Get());
        CMUiElement* area = m_tabs->AddButton(m_tabButtons[page].Get());
        for (const ColumnHeading& heading : kPageHeadings[page])
        {
            CMCountedPtr<CMLabel> label(new CMLabel(windowManager, heading.x, 0.0f, texts.GetText(heading.key),
                                                    kDefaultFont, 24.0f, 0xFFFF00u, 1.0f, 1.0f,
                                                    heading.right ? 2u : 0u, 0, -1.0f, -1.0f));
            area->AddChild(label.Get());
            m_headings.push_back(label);
        }
        // The view's height of 456 holds exactly 19 rows of 24.
        m_views[page].Reset(new CMListView(windowManager, 0.0f, 40.0f, listWidth, 456.0f, listWidth, 24.0f));
        area->AddChild(m_views[page].Get());
        m_bars[page].Reset(new CMVerticalScrollBar(windowManager, listWidth, 40.0f, 456.0f));
        m_bars[page]->SetTarget(m_views[page].Get());
        area->AddChild(m_bars[page].Get());
    }
    m_addFriendButton.Reset(new CMTextButton(windowManager, texts.GetText(u"OGL014"), 990.0f, 892.0f, 240.0f, 35.0f));
    m_addFriendButton->Connect(CMUiEvent::kClick, this, &CMLobbyScreen::ShowAddFriendDialog, 0);
    AddChild(m_addFriendButton.Get());
    m_backButton.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMLobbyScreen::OnBack, 0);
    AddChild(m_backButton.Get());
    m_friendDialog.Reset(new CMFriendNameDialog(windowManager, this, &CMLobbyScreen::AddFriend));
    m_removeBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGL016"), this,
                                       &CMLobbyScreen::OnRemoveFriendAnswer, texts.GetText(u"YES").c_str(),
                                       texts.GetText(u"NO").c_str()));
    m_breakBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSBREAK"), CMResultHandler(),
                                      texts.GetText(u"OK").c_str(), nullptr, nullptr));
    m_failBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSFAIL1"), CMResultHandler(),
                                     texts.GetText(u"OK").c_str(), nullptr, nullptr));
    m_tabs->Select(0);
    m_chat.Reset(new CMChatPanel(windowManager));
    m_chat->SetLayout(CMChatPanel::kMenuLayout);
    m_chat->SetInputHandler(this, &CMLobbyScreen::HandleChatLine);
    AddChild(m_chat.Get());
    // Gives the third tab its caption, which was left empty above, with the count of people in
    // brackets. It needs that tab button and the page's scroll bar to exist already.
    LayoutChatterList();
}

// The remove box and the friend dialog carry handlers that point at this screen, so they are
// closed before its members go.
CMLobbyScreen::~CMLobbyScreen()
{
    CloseModalBox(m_removeBox.Get());
    CloseModalBox(m_breakBox.Get());
    CloseModalBox(m_failBox.Get());
    CloseModalDialog(m_friendDialog.Get());
}

const std::u16string& CMLobbyScreen::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

const std::u16string& CMLobbyScreen::LoginName() const
{
    return m_login != nullptr ? m_login->GetLoginName() : kEmpty;
}

void CMLobbyScreen::Send(const std::u16string& text)
{
    if (m_connection != nullptr)
        m_connection->Send(text);
}

void CMLobbyScreen::Notice(const std::u16string& key, const std::u16string& first, const std::u16string& second,
                          const std::u16string& third)
{
    m_chat->AddNotice(Text(key), {first, second, third}, kGreen);
}

void CMLobbyScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}

void CMLobbyScreen::OnPopped(PopArgument)
{
    if (m_connection != nullptr)
        m_connection->Close();
    // The questions about this lobby go with it.
    CloseModalBox(m_breakBox.Get());
    CloseModalBox(m_failBox.Get());
    CloseModalBox(m_removeBox.Get());
    CloseModalDialog(m_friendDialog.Get());
}

void CMLobbyScreen::Update()
{
    // Before the chat panel makes this frame's lines.
    ShowChatBacklog();
    CMMenuScreen::Update();
    // Runs after the base update, so changes marked during it are placed in the same frame, once
    // per list however many there were.
    LayoutChangedLists();
}

void CMLobbyScreen::ShowCupServerBreakBox(const std::u16string& reason)
{
    // The box is reused, so its text is built anew from the standard line and a reason from an
    // earlier break cannot linger. An empty reason adds no blank line.
    std::u16string text = Text(u"OGSBREAK");
    if (!reason.empty())
        text += u"\n" + reason;
    m_breakBox->SetText(CutToInfoBoxWidth(GetWindowManager(), text));
    AddChild(m_breakBox.Get());
    ShowModalBox(m_breakBox.Get());
    std::string logged = WideToUtf8(m_breakBox->GetMessage()->GetText());
    std::replace(logged.begin(), logged.end(), '\n', ' ');
    LogScreen("box OGSBREAK " + logged);
}

void CMLobbyScreen::ShowCupServerFailBox()
{
    AddChild(m_failBox.Get());
    ShowModalBox(m_failBox.Get());
    LogScreen("box OGSFAIL1");
}

// The index counts in m_friends order, the order in which LayoutFriendList places the rows, so
// index 2 is the row at 48. An index past the end gives an empty name.
std::u16string CMLobbyScreen::GetFriendName(uint32_t index) const
{
    if (index >= m_friends.size())
        return std::u16string();
    auto it = m_friends.begin();
    std::advance(it, index);
    return it->first;
}

void CMLobbyScreen::AddFriendRow(const std::u16string& name, const std::u16string& nation,
                                 const std::u16string& rating, const std::u16string& presence)
{
    if (!AcceptsPeerName(name))
        return;
    // Tested before the limit, so a friend already listed is not counted as left out when the list
    // is full. The existing row keeps its nation, rating and presence.
    if (m_friends.count(name) != 0)
        return;
    if (m_friends.size() >= kMaxEntries)
    {
        ++m_leftOut[kFriendPage];
        return;
    }
    CMCountedPtr<CMLobbyFriendRow> row(new CMLobbyFriendRow(GetWindowManager(), this, 0.0f, 0.0f));
    CMLobbyListEntry& entry = *row->GetEntry();
    entry.SetText(CMLobbyListEntry::kName, name);
    entry.SetNation(CutText(nation));
    entry.SetText(CMLobbyListEntry::kRating, CutText(rating));
    ApplyPresence(entry, presence);
    m_friends[name] = row;
    m_views[kFriendPage]->AddChild(row.Get());
    FriendListChanged();
    const auto chatter = m_chatterRows.find(name);
    if (chatter != m_chatterRows.end() && name != LoginName())
        chatter->second->SetColour(kFriendColour);
}

void CMLobbyScreen::RemoveFriend(const std::u16string& name)
{
    const auto found = m_friends.find(name);
    if (found == m_friends.end())
        return;
    Send(u"REMOVE FRIEND\n" + name + u"\n");
    // The child goes before the map entry: erase ends the iterator that leads to the row, and may
    // drop the last counted reference to it.
    m_views[kFriendPage]->RemoveChild(found->second.Get());
    m_friends.erase(found);
    FriendListChanged();
    const auto chatter = m_chatterRows.find(name);
    if (chatter != m_chatterRows.end())
        chatter->second->SetColour(name == LoginName() ? kOwnColour : kRowColour);
}

// Names may contain spaces, so the whole text is tried first and then one word less each time.
// With Red and Red Fox both present, the text Red Fox hello yields Red Fox, not Red. Each pass
// shortens the text, so the loop ends; an empty result means nobody matched.
std::u16string CMLobbyScreen::FindChatterPrefix(const std::u16string& text) const
{
    std::u16string candidate = text;
    for (;;)
    {
        if (m_chatters.count(candidate) != 0)
            return candidate;
        const size_t space = candidate.rfind(u' ');
        if (space == std::u16string::npos)
            return std::u16string();
        candidate.resize(space);
    }
}

// Joinable servers come first, then display text decides, then nation. Entries alike in all three
// compare as false both ways, as std::sort requires.
bool CMLobbyScreen::CompareServerEntries(const CMLobbyServerEntry* a, const CMLobbyServerEntry* b)
{
    if (a->IsJoinable() != b->IsJoinable())
        return a->IsJoinable();
    // std::tie holds references, which works here because GetText returns a reference and not a
    // temporary string.
    const auto key = [](const CMLobbyServerEntry* entry)
    {
        return std::tie(entry->GetText(CMLobbyServerEntry::kDisplay),
                        entry->GetText(CMLobbyServerEntry::kNation));
    };
    return key(a) < key(b);
}

void CMLobbyScreen::LayoutServerList()
{
    std::vector<CMLobbyServerEntry*> rows;
    rows.reserve(m_servers.size());
    for (const auto& [name, entry] : m_servers)
        rows.push_back(entry.Get());
    std::sort(rows.begin(), rows.end(), &CMLobbyScreen::CompareServerEntries);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->SetPosition(0.0f, 24.0f * static_cast<float>(i));
        // PlaceRows does not fit here: a server row is a button whose shading lies in its bar.
        rows[i]->GetBar()->SetHighlighted((i % 2) == 1);
    }
    m_bars[kServerPage]->SetItemCount(static_cast<uint32_t>(rows.size()));
    m_serversChanged = false;
}

void CMLobbyScreen::LayoutFriendList()
{
    std::vector<CMLobbyFriendRow*> rows;
    rows.reserve(m_friends.size());
    for (const auto& [name, row] : m_friends)
        rows.push_back(row.Get());
    PlaceRows(rows);
    m_bars[kFriendPage]->SetItemCount(static_cast<uint32_t>(rows.size()));
    m_friendsChanged = false;
}

void CMLobbyScreen::LayoutChatterList()
{
    std::vector<CMLobbyChatterRow*> rows;
    rows.reserve(m_chatterRows.size());
    for (const auto& [name, row] : m_chatterRows)
        rows.push_back(row.Get());
    PlaceRows(rows);
    m_bars[kChatterPage]->SetItemCount(static_cast<uint32_t>(rows.size()));
    // The tab counts the people in m_chatters, while the scroll bar above counts the rows made for
    // them.
    m_tabButtons[2]->SetCaption(Text(u"OGL020") + u" (" +
                                UnsignedToText(static_cast<uint32_t>(m_chatters.size())) + u")");
    m_chattersChanged = false;
}

void CMLobbyScreen::TellLeftOut()
{
    // By page: servers, friends, people.
    static const char16_t* const keys[3] = {u"OGL021", u"OGL022", u"OGL023"};
    const size_t kept[3] = {kMaxServers, kMaxEntries, kMaxEntries};
    for (uint32_t page = 0; page < 3; ++page)
    {
        if (m_leftOut[page] == 0)
            continue;
        // The count is capped before the cast to 32 bits; without the cap 0x100000001 would be
        // told as 1.
        Notice(keys[page], UnsignedToText(static_cast<uint32_t>(kept[page])),
               UnsignedToText(static_cast<uint32_t>(std::min<size_t>(m_leftOut[page], 0xFFFFFFFFu))));
        m_leftOut[page] = 0;
    }
}

void CMLobbyScreen::LayoutChangedLists()
{
    TellLeftOut();
    // Comes before the flags are tested, so that rows made here can be placed in the same pass.
    MakePendingChatterRows();
    if (m_serversChanged)
        LayoutServerList();
    if (m_friendsChanged)
        LayoutFriendList();
    if (m_chattersChanged)
        LayoutChatterList();
}

void CMLobbyScreen::OnServerChosen(CMLobbyServerEntry* entry)
{
    if (entry != nullptr && m_serverChoice.IsSet())
        m_serverChoice(entry->GetName(), entry->GetAddress(), entry->GetPort());
}

void CMLobbyScreen::JoinServerByName(CMLobbyListEntry* entry)
{
    if (entry == nullptr)
        return;
    const auto server = m_servers.find(entry->GetServerName());
    if (server == m_servers.end())
        return;
    OnServerChosen(server->second.Get());
}

void CMLobbyScreen::ShowAddFriendDialog(int32_t)
{
    AddChild(m_friendDialog.Get());
    m_friendDialog->Show();
}

// Only the request goes out, and no row is made here. A result other than 0 sends nothing.
void CMLobbyScreen::AddFriend(int32_t result)
{
    if (result == 0)
        Send(u"ADD FRIEND\n" + m_friendDialog->GetText() + u"\n");
}

void CMLobbyScreen::AskRemoveFriend(CMLobbyListEntry* entry)
{
    if (entry == nullptr)
        return;
    // The name is kept rather than the entry, because the row may be gone by the time the answer
    // comes; RemoveFriend looks it up again.
    m_friendToRemove = entry->GetName();
    AddChild(m_removeBox.Get());
    ShowModalBox(m_removeBox.Get());
}

void CMLobbyScreen::OnRemoveFriendAnswer(int32_t button)
{
    // Button 0 is YES, the first of the two captions given to the box in the constructor.
    if (button != 0)
        return;
    const std::u16string name = m_friendToRemove;
    RemoveFriend(name);
    Notice(u"CHAT029", name);
}
