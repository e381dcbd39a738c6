/*
 * Runs a cup server's screen from connecting to handing the connection over to a room.
 * HandleMessage drives it: HELLO draws two keys and sends them over the lobby connection, INIT
 * rebuilds the lists and puts the screen up, and JOIN RESULT shows a refusal or fires a room
 * event. The join button compares the announced custom hills with the catalogue and fetches
 * missing ones one by one before Join sends the request. m_keyed holds back messages other than
 * HELLO until the ciphers are set, m_joinPending allows one join at a time, and m_handingOver
 * keeps the connection open while a room takes it.
 */
#include "online/cup_server_screen.h"

#include <algorithm>

#include "core/big_integer.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/http_client.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/label_cells.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "hill/hill_reference.h"
#include "online/chat_panel.h"
#include "online/cup_server_rows.h"
#include "online/lobby_screen.h"
#include "online/peer_number_bounds.h"
#include "online/message_connection.h"
#include "online/password_dialog.h"

namespace
{

constexpr uint32_t kTextColour = 0xFFFF77u;

// The JOIN RESULT words and their boxes.
const std::pair<const char16_t*, const char16_t*> kJoinRefusals[] = {
    {u"full", u"OGS013"},
    {u"low elo", u"OGS014"},
    {u"high elo", u"OGS015"},
    {u"nationality limited", u"OGS016"},
    {u"duplicate login", u"OGS017"},
    {u"incorrect password", u"OGS018"},
    {u"kicked", u"OGS019"},
    {u"server error", u"OGS020"},
};

// Indexed by DescriptionRow, so both lists must keep the same order and length: entry 5, OGS006,
// is the caption beside the value at kPasswordRow.
const char16_t* const kCaptionKeys[9] = {u"OGS001", u"OGS002", u"OGS003", u"OGS004", u"OGS005",
                                         u"OGS006", u"OGS008", u"OGS012", u"KO-COUNT"};

enum DescriptionRow : uint32_t
{
    kNationRow,
    kCupTypeRow,
    kRow3,
    kRatingRow,
    kRow5,
    kPasswordRow,
    kRow8,
    kRow12,
    kKnockOutRow
};

// Returns a bare new object that the callers put into a counted pointer at once. With right set, x
// is the right end of the text, not its start.
CMLabel* MakeLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text, bool right)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, kTextColour, 1.0f, 1.0f, right ? 2u : 0u, 0,
                       -1.0f, -1.0f);
}

// A value the server sends, right-aligned at its place, ends short of its
// caption: a longer one is cut before it is laid out and ends in "...".
void ClipBesideCaption(CMLabel& value, const CMLabel& caption)
{
    // With a caption at x 50 that is 120 wide and a value at x 414, 244 units remain, less one
    // kColumnGap. A caption that reaches too far would make this zero or negative, so the width
    // stops at kColumnGap.
    const float captionEnd = caption.GetX() + caption.GetTextWidth(0);
    value.SetClipWidth(std::max(kColumnGap, value.GetX() - captionEnd - kColumnGap));
}

// A connection key: the big number as 16 bytes, most significant first, and
// as 32 upper-case hexadecimal digits.
struct ConnectionKey
{
    uint8_t bytes[16] = {};
    std::u16string text;
};

ConnectionKey DrawConnectionKey()
{
    ConnectionKey key;
    CMByteBuffer little;
    const uint32_t count = CreateEntropySeed().ToBytes(little);
    // Turns the order round: little[0] goes to bytes[15]. A number of 14 bytes leaves bytes[0] and
    // bytes[1] at their initial zero, and bytes past the sixteenth are dropped.
    for (uint32_t i = 0; i < count && i < 16; ++i)
        key.bytes[15 - i] = little[i];
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    for (uint8_t byte : key.bytes)
    {
        // The high half comes first, so 0x3F gives "3F". Zero bytes are written too, which keeps
        // the text at 32 digits.
        key.text += kDigits[byte >> 4];
        key.text += kDigits[byte & 15];
    }
    return key;
}

// A hill reference a server may name: its file name and identity must be
// names this game can store and look up.
void CheckHillReference(const CMHillReference& reference)
{
    // The identity is checked when the reference has one. AddHillRow calls this before it stores
    // or shows anything of the hill, so a refused reference leaves no row behind.
    if (!IsUsableServerName(reference.GetFileName()) ||
        (reference.HasHillId() && !IsUsableServerName(reference.GetHillId())))
        throw CMExceptionInvalidData(u"The cup server names an unsafe hill.");
}

} // namespace

// Builds the widgets and boxes once; INIT later fills the same labels. The boxes get no parent
// here: they are added as children when shown, and GetShownBox and OnPopped read the parent as the
// sign that a box is up.
CMCupServerScreen::CMCupServerScreen(CMScreenStack* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();

    m_descriptionCaption.Reset(MakeLabel(windowManager, 50.0f, 160.0f, texts.GetText(u"OGS000"), false));
    AddChild(m_descriptionCaption.Get());
    m_descriptionView.Reset(new CMListView(windowManager, 50.0f, 200.0f, 384.0f, 216.0f, 384.0f, 24.0f));
    AddChild(m_descriptionView.Get());
    m_descriptionBar.Reset(new CMVerticalScrollBar(windowManager, 434.0f, 200.0f, 216.0f));
    m_descriptionBar->SetTarget(m_descriptionView.Get());
    // Nine rows of 24 units make 216, the height of the view.
    m_descriptionBar->SetItemCount(9);
    AddChild(m_descriptionBar.Get());
    for (uint32_t row = 0; row < 9; ++row)
    {
        const float y = 24.0f * static_cast<float>(row);
        m_captions[row].Reset(MakeLabel(windowManager, 4.0f, y, texts.GetText(kCaptionKeys[row]), false));
        m_values[row].Reset(MakeLabel(windowManager, 365.0f, y, std::u16string(), true));
        ClipBesideCaption(*m_values[row], *m_captions[row]);
        m_descriptionView->AddChild(m_captions[row].Get());
        m_descriptionView->AddChild(m_values[row].Get());
    }

    m_stateCaption.Reset(MakeLabel(windowManager, 50.0f, 448.0f, texts.GetText(u"OGS009"), false));
    m_stateValue.Reset(MakeLabel(windowManager, 414.0f, 448.0f, std::u16string(), true));
    ClipBesideCaption(*m_stateValue, *m_stateCaption);
    AddChild(m_stateCaption.Get());
    AddChild(m_stateValue.Get());
    m_hillView.Reset(new CMListView(windowManager, 50.0f, 488.0f, 384.0f, 288.0f, 384.0f, 24.0f));
    AddChild(m_hillView.Get());
    m_hillBar.Reset(new CMVerticalScrollBar(windowManager, 434.0f, 488.0f, 288.0f));
    m_hillBar->SetTarget(m_hillView.Get());
    AddChild(m_hillBar.Get());

    m_messageBar.Reset(new CMListView(windowManager, 50.0f, 793.0f, 1230.0f, 30.0f, 1230.0f, 30.0f));
    m_messageLabel.Reset(MakeLabel(windowManager, 4.0f, 2.0f, std::u16string(), false));
    // Leaves the same margin at both ends: 1230 less twice 4 gives 1222.
    m_messageLabel->SetClipWidth(m_messageBar->GetWidth() - 2.0f * m_messageLabel->GetX());
    m_messageBar->AddChild(m_messageLabel.Get());
    AddChild(m_messageBar.Get());

    m_playersCaption.Reset(MakeLabel(windowManager, 500.0f, 160.0f, texts.GetText(u"OGS010"), false));
    m_playersValue.Reset(MakeLabel(windowManager, 1193.0f, 160.0f, std::u16string(), true));
    ClipBesideCaption(*m_playersValue, *m_playersCaption);
    AddChild(m_playersCaption.Get());
    AddChild(m_playersValue.Get());
    // The bar takes 16 units divided by the interface scale, and the list gives up as much. At
    // scale 1 the list is 714 wide, at scale 2 it is 722 with the bar at x 1222; either way list
    // and bar meet.
    const float playerWidth = 730.0f - 16.0f / a;
    m_playerView.Reset(new CMListView(windowManager, 500.0f, 200.0f, playerWidth, 576.0f, playerWidth, 24.0f));
    AddChild(m_playerView.Get());
    m_playerBar.Reset(new CMVerticalScrollBar(windowManager, 1230.0f - 16.0f / a, 200.0f, 576.0f));
    m_playerBar->SetTarget(m_playerView.Get());
    AddChild(m_playerBar.Get());

    m_joinButton.Reset(new CMTextButton(windowManager, texts.GetText(u"OGS011"), 50.0f, 852.0f, 280.0f, 35.0f));
    m_joinButton->Connect(CMUiEvent::kClick, this, &CMCupServerScreen::OnJoinClicked, 0);
    AddChild(m_joinButton.Get());
    m_backButton.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMCupServerScreen::OnBackClicked, 0);
    AddChild(m_backButton.Get());

    const char16_t* ok = texts.GetText(u"OK").c_str();
    // One box for each refusal, stored under its text key, so that OnJoinResult can go from the
    // server's word to the key and from there to the box.
    for (const auto& [word, key] : kJoinRefusals)
        m_resultBoxes[key].Reset(new CMMessageBox(windowManager, texts.GetText(key), CMResultHandler(), ok, nullptr,
                                                  nullptr));
    // YES is the first button and comes back as answer 0, which OnDownloadAnswer takes as consent.
    m_questionBox.Reset(new CMMessageBox(windowManager, std::u16string(), this, &CMCupServerScreen::OnDownloadAnswer,
                                         texts.GetText(u"YES").c_str(), texts.GetText(u"NO").c_str()));
    m_progressBox.Reset(new CMMessageBox(windowManager, std::u16string(), this,
                                         &CMCupServerScreen::OnDownloadAborted, texts.GetText(u"ABORT").c_str(),
                                         nullptr));
    m_failureBox.Reset(new CMMessageBox(windowManager, std::u16string(), CMResultHandler(), ok, nullptr, nullptr));
    m_passwordDialog.Reset(new CMPasswordDialog(windowManager, this, &CMCupServerScreen::JoinWithPassword));

    m_connection = std::make_unique<CMMessageConnection>(*windowManager->GetNetwork());
    m_connection->SetName(u"Server");
    m_connection->SetReceiveTimeout(30000);
    m_http = std::make_unique<CMHttpClient>(windowManager->GetNetwork());
    m_http->SetUserAgent(kClientIdentifier);
    // No cup message is known yet, so the message bar starts hidden and the lists start at their
    // taller height.
    SetListHeights(true);
}

CMCupServerScreen::~CMCupServerScreen()
{
    // The request's callbacks are bound to this object, so it is stopped before anything else
    // goes.
    m_http->Abort();
    if (!m_handingOver)
        m_connection->Close();
    for (auto& [key, box] : m_resultBoxes)
        CloseModalBox(box.Get());
    CloseModalBox(m_questionBox.Get());
    CloseModalBox(m_progressBox.Get());
    CloseModalBox(m_failureBox.Get());
    CloseModalDialog(m_passwordDialog.Get());
}

CMFrontEnd* CMCupServerScreen::FrontEnd() const
{
    // Gives null over a screen stack that is not a CMFrontEnd, which is why the callers test the
    // result before they use the catalogue or the folder watching.
    return dynamic_cast<CMFrontEnd*>(GetFrontEnd());
}

const std::u16string& CMCupServerScreen::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

// Both pointers are borrowed and must stay valid while the screen uses them. Without a lobby no
// failure box is shown and INIT does not push the screen; without a lobby connection a matching
// HELLO throws.
void CMCupServerScreen::SetLobby(CMLobbyScreen* lobby, CMMessageConnection* lobbyConnection)
{
    m_lobby = lobby;
    m_lobbyConnection = lobbyConnection;
}

// Connecting ---------------------------------------------------------------------

void CMCupServerScreen::Connect(const std::u16string& name, const std::u16string& address, uint16_t port)
{
    (void)name;
    // A connection still open is given up: the new server starts afresh,
    // unkeyed.
    m_connection->Close();
    // HELLO arrives before any keys are agreed, so ciphers left from an earlier server would
    // garble it.
    m_connection->SetReceiveCipher(nullptr);
    m_connection->SetSendCipher(nullptr);
    m_connection->SetKeepAliveInterval(0);
    m_keyed = false;
    // A join left unanswered by the earlier server would otherwise block joining this one.
    m_joinPending = false;
    m_connection->SetMessageHandler(this, &CMCupServerScreen::HandleMessage);
    // Until OnConnected replaces this handler, a close means that the server was not reached, and
    // the lobby shows its fail box instead of the break box.
    m_connection->SetCloseHandler(this, &CMCupServerScreen::OnConnectFailed);
    m_connection->SetDisconnectHandler(this, &CMCupServerScreen::OnConnectionLost);
    m_connection->Connect(WideToAnsi(address), port, this, &CMCupServerScreen::OnConnected);
}

void CMCupServerScreen::OnConnected()
{
    m_connection->SetCloseHandler(this, &CMCupServerScreen::OnConnectionClosed);
}

void CMCupServerScreen::LeaveToLobby(bool broken)
{
    // While connecting, the lobby is still the current screen, since OnInit pushes this one later.
    // Popping without the test would take the lobby away.
    if (FrontEnd() != nullptr && FrontEnd()->GetCurrentScreen() == this)
        FrontEnd()->PopScreen(kPopDone);
    if (m_lobby != nullptr)
    {
        if (broken)
            m_lobby->ShowCupServerBreakBox(m_connection->GetFailure());
        else
            m_lobby->ShowCupServerFailBox();
    }
}

void CMCupServerScreen::OnConnectFailed(int32_t)
{
    LeaveToLobby(false);
}

void CMCupServerScreen::OnConnectionClosed(int32_t)
{
    LeaveToLobby(true);
}

void CMCupServerScreen::OnConnectionLost()
{
    LeaveToLobby(true);
}

void CMCupServerScreen::OnBackClicked(int32_t)
{
    // Goes through the plain screen stack, so it also works where FrontEnd() is null. Closing the
    // connection and the boxes is left to OnPopped.
    GetFrontEnd()->PopScreen(kPopDone);
}

void CMCupServerScreen::OnPopped(PopArgument)
{
    // A room event may pop this screen while the room is taking over the connection, which must
    // then stay open.
    if (!m_handingOver)
        m_connection->Close();
    m_http->Abort();
    // A download the screen leaves (BACK, a lost connection) ends as an
    // aborted one: its box goes and the hills folder is watched again.
    if (m_progressBox->GetParent() != nullptr)
        EndDownload();
    CloseModalBox(m_questionBox.Get());
    for (const char16_t* key : {u"OGS015", u"OGS014", u"OGS016", u"OGS013", u"OGS017", u"OGS018"})
        CloseModalBox(m_resultBoxes[key].Get());
    CloseModalDialog(m_passwordDialog.Get());
}

// Messages -------------------------------------------------------------------------

void CMCupServerScreen::HandleMessage(const std::u16string& text)
{
    // The lines are read once, in order. The handlers get this same reader and go on from the line
    // after the name.
    CMLobbyLines lines(text, u"Cup server message");
    const std::u16string name = lines.Next();
    // Named in refusals; only names of the cup server's messages can be refused.
    if (name.size() <= 32)
        lines.SetMessage(u"Cup server message " + name);
    if (name == u"HELLO")
    {
        OnHello(lines);
        return;
    }
    // Nothing counts before the server has proved who it is: the connection
    // is unkeyed until then.
    if (!m_keyed)
        return;
    if (name == u"INIT")
    {
        OnInit(lines);
    }
    else if (name == u"ADD PLAYER")
    {
        const std::u16string player = lines.Next();
        const std::u16string nation = lines.Next();
        // C++ does not fix the order in which arguments are evaluated, so just one line is read
        // inside the call and the others go into locals first.
        AddPlayerRow(player, nation, lines.NextRating());
        LayoutPlayerRows();
        ShowPlayerCount();
    }
    else if (name == u"REMOVE PLAYER")
    {
        RemovePlayerRow(lines.Next());
        LayoutPlayerRows();
        ShowPlayerCount();
    }
    else if (name == u"UPDATE ELO")
    {
        // The argument matches the lines of one entry: a player and a rating. OnInit passes 3 for
        // its players and hills in the same way.
        const uint32_t count = lines.NextCount(2);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Both lines are read before the lookup, so that an unknown player does not shift the
            // entries after it.
            const std::u16string player = lines.Next();
            const std::u16string rating = lines.NextRating();
            auto found = m_playerRows.find(player);
            if (found != m_playerRows.end())
                found->second->SetText(CMCupServerPlayerRow::kRating, rating);
        }
    }
    else if (name == u"UPDATE STATE")
    {
        // The total comes from the last INIT: state 3 with a total of 12 shows "3/12".
        m_stateValue->SetText(lines.Next() + u"/" + m_stateTotalText);
    }
    else if (name == u"JOIN RESULT")
    {
        OnJoinResult(lines, text);
    }
}

void CMCupServerScreen::OnHello(CMLobbyLines& lines)
{
    const std::u16string identity = lines.Next();
    // This line is not used, but has to be read to reach the two after it, which go to the lobby
    // server unchanged.
    lines.Next();
    const std::u16string first = lines.Next();
    const std::u16string second = lines.Next();
    // Another kind of server leaves m_keyed false, so its later messages are dropped and no join
    // is sent to it.
    if (identity != kServerIdentity)
        return;
    if (m_lobbyConnection == nullptr)
        throw CMExceptionInvalidData(u"No lobby to key the cup server.");
    // Each direction has its own key, because two RC4 streams must not run on the same keystream.
    const ConnectionKey sendKey = DrawConnectionKey();
    const ConnectionKey receiveKey = DrawConnectionKey();
    m_receiveCipher.SetKey(receiveKey.bytes, 16);
    // Both ends have to skip the same stretch of keystream, or the bytes that follow will not
    // decrypt.
    m_receiveCipher.DiscardKeystream();
    // Set before the keys leave for the lobby server, so that the cup server's first enciphered
    // bytes already meet the right cipher.
    m_connection->SetReceiveCipher(&m_receiveCipher);
    m_lobbyConnection->Send(u"LOGIN CUP SERVER\n" + first + u"\n" + second + u"\n" + sendKey.text + u"\n" +
                            receiveKey.text + u"\n");
    m_sendCipher.SetKey(sendKey.bytes, 16);
    m_sendCipher.DiscardKeystream();
    m_connection->SetSendCipher(&m_sendCipher);
    // Comes last, when both ciphers are in place, as it opens the way for the other messages and
    // for joining.
    m_keyed = true;
}

// Reads the fields strictly in the order they arrive and fills the labels afterwards. It can run
// again on an open screen, so it first clears what an earlier INIT left.
void CMCupServerScreen::OnInit(CMLobbyLines& lines)
{
    m_connection->SetKeepAliveInterval(10000);
    m_descriptionBar->ScrollTo(0);
    m_hillBar->ScrollTo(0);
    m_playerBar->ScrollTo(0);
    // The view holds the rows as children, so clearing the vector alone would leave the old ones
    // on show.
    for (auto& row : m_hillRows)
        row->RemoveFromParent();
    m_hillRows.clear();
    for (auto& [player, row] : m_playerRows)
        row->RemoveFromParent();
    m_playerRows.clear();
    m_customHills.clear();
    // Holds plain pointers to entries that m_customHills owns, so the two must be emptied
    // together.
    m_missing.clear();

    m_cupName = lines.Next();
    m_passwordRequired = lines.NextBoolean();
    m_maxPlayersText = lines.Next();
    const std::u16string lowest = lines.Next();
    const std::u16string highest = lines.Next();
    const std::u16string nationLimit = lines.Next();
    const uint32_t playerCount = lines.NextCount(3);
    // Checked before the loop, so that an excessive count creates no rows.
    if (playerCount > kMaxPlayers)
        throw CMExceptionInvalidData(u"Too many players on the cup server.");
    for (uint32_t i = 0; i < playerCount; ++i)
    {
        const std::u16string player = lines.Next();
        const std::u16string nation = lines.Next();
        AddPlayerRow(player, nation, lines.NextRating());
    }
    const uint32_t cupType = lines.NextNumber(PeerNumbers::kCupType);
    const bool field9 = lines.NextBoolean();
    const bool field10 = lines.NextBoolean();
    const bool field11 = lines.NextBoolean();
    const bool twoPerHill = lines.NextBoolean();
    const bool field13 = lines.NextBoolean();
    const uint32_t hillCount = lines.NextCount(3);
    if (hillCount > kMaxHills)
        throw CMExceptionInvalidData(u"Too many hills on the cup server.");
    for (uint32_t i = 0; i < hillCount; ++i)
    {
        const std::u16string reference = lines.Next();
        const uint32_t version = lines.NextNumber(PeerNumbers::kHillVersion);
        AddHillRow(i, reference, version, lines.NextBoolean(), twoPerHill);
    }
    m_hillBar->SetItemCount(hillCount);
    const std::u16string state = lines.Next();
    m_stateTotalText = lines.Next();
    const uint32_t kind = lines.NextNumber(PeerNumbers::kRoomKind);
    // Kind 1 later selects the team room event. A kind above 1 leaves the earlier value in place.
    if (kind <= 1)
        m_roomKind = kind;
    const std::u16string knockOut = lines.Next();
    const std::u16string message = lines.Next();

    auto yesNo = [this](bool value) { return Text(value ? u"YES" : u"NO"); };
    // "WORLD" is shown as a translated text; any other value is shown as it was sent.
    m_values[kNationRow]->SetText(nationLimit == u"WORLD" ? Text(u"OGLWRL") : nationLimit);
    if (cupType <= 1)
        m_values[kCupTypeRow]->SetText(Text(cupType == 0 ? u"OGS002A" : u"OGS002B"));
    m_values[kRatingRow]->SetText(lowest + u"-" + highest);
    // The message order is not the row order: the ninth field belongs to kRow5 and the tenth to
    // kRow3.
    m_values[kRow5]->SetText(yesNo(field9));
    m_values[kRow3]->SetText(yesNo(field10));
    m_values[kRow8]->SetText(yesNo(field11));
    m_values[kRow12]->SetText(yesNo(field13));
    m_values[kPasswordRow]->SetText(yesNo(m_passwordRequired));
    m_values[kKnockOutRow]->SetText(knockOut == u"0" ? u"-" : knockOut);
    m_playersValue->SetText(UnsignedToText(playerCount) + u"/" + m_maxPlayersText);
    LayoutPlayerRows();
    // The number in brackets counts two for each hill when twoPerHill is set: state 3, total 12
    // and 5 hills show "3/12 (10)".
    m_stateValue->SetText(state + u"/" + m_stateTotalText + u" (" +
                          UnsignedToText(twoPerHill ? 2 * hillCount : hillCount) + u")");
    m_messageLabel->SetText(message);
    SetListHeights(!message.empty());
    SetTitle(m_cupName);

    CMFrontEnd* frontEnd = FrontEnd();
    // Pushes the screen while the lobby is on top, once its contents are ready. A further INIT
    // with this screen already up refreshes it without pushing it twice.
    if (m_lobby != nullptr && frontEnd != nullptr && frontEnd->GetCurrentScreen() == m_lobby)
        frontEnd->PushScreen(ScreenId::CupServer);
}

void CMCupServerScreen::SetListHeights(bool withMessage)
{
    // Without a message both lists grow by one row of 24 units: the hills from 12 rows to 13, the
    // players from 24 to 25. Their lower end moves from 776 to 800, into the place of the hidden
    // bar at 793.
    const float extra = withMessage ? 0.0f : 24.0f;
    m_messageBar->SetVisible(withMessage);
    m_hillView->SetSize(m_hillView->GetWidth(), 288.0f + extra);
    m_hillBar->SetSize(m_hillBar->GetWidth(), 288.0f + extra);
    m_playerView->SetSize(m_playerView->GetWidth(), 576.0f + extra);
    m_playerBar->SetSize(m_playerBar->GetWidth(), 576.0f + extra);
}

void CMCupServerScreen::AddHillRow(uint32_t index, const std::u16string& text, uint32_t version, bool highlighted,
                                   bool twoPerHill)
{
    const CMHillReference reference(text);
    CheckHillReference(reference);
    // A reference with an identity is a custom hill. It is noted with its version for
    // OnJoinClicked to compare with the installed one, and its name gets a "*" below.
    if (reference.HasHillId())
        m_customHills.push_back(CMCountedPtr<CMServerHillEntry>(
            new CMServerHillEntry(reference.GetFileName(), reference.GetHillId(), version, false, u"")));
    const CMHillName name(reference.GetFileName(), reference.HasHillId());
    CMCountedPtr<CMCupServerHillRow> row(
        new CMCupServerHillRow(GetWindowManager(), 0.0f, 24.0f * static_cast<float>(index), highlighted));
    row->SetText(CMCupServerHillRow::kName, (twoPerHill ? u"2 x " : u"") + name.GetPlaceWithSuffix() +
                                                (reference.HasHillId() ? u"*" : u""));
    row->SetNation(name.GetNation());
    row->SetSize(name.GetSize());
    m_hillView->AddChild(row.Get());
    m_hillRows.push_back(row);
}

void CMCupServerScreen::AddPlayerRow(const std::u16string& name, const std::u16string& nation,
                                     const std::u16string& rating)
{
    // A repeated name keeps its first row, nation and rating. The test stands before the limit, so
    // a repeat in a full list does not throw.
    if (m_playerRows.count(name) != 0)
        return;
    // ADD PLAYER messages come one at a time without a count, so the limit has to hold here as
    // well as in OnInit.
    if (m_playerRows.size() >= kMaxPlayers)
        throw CMExceptionInvalidData(u"Too many players on the cup server.");
    CMCountedPtr<CMCupServerPlayerRow> row(new CMCupServerPlayerRow(GetWindowManager(), 0.0f, 0.0f));
    row->SetText(CMCupServerPlayerRow::kName, name);
    row->SetNation(nation);
    row->SetText(CMCupServerPlayerRow::kRating, rating);
    m_playerRows[name] = row;
    m_playerView->AddChild(row.Get());
}

void CMCupServerScreen::RemovePlayerRow(const std::u16string& name)
{
    auto found = m_playerRows.find(name);
    if (found == m_playerRows.end())
        return;
    // The view has to let go of the row too, or it would stay on show after the erase.
    found->second->RemoveFromParent();
    m_playerRows.erase(found);
}

// The map keeps the names sorted, so a new player can land between others and all rows are placed
// again: the third stands at y 48. Callers run this after adding or removing rows, as AddPlayerRow
// leaves new ones at y 0.
void CMCupServerScreen::LayoutPlayerRows()
{
    float y = 0.0f;
    for (auto& [name, row] : m_playerRows)
    {
        row->SetPosition(0.0f, y);
        y += 24.0f;
    }
    m_playerBar->SetItemCount(static_cast<uint32_t>(m_playerRows.size()));
}

void CMCupServerScreen::ShowPlayerCount()
{
    m_playersValue->SetText(UnsignedToText(static_cast<uint32_t>(m_playerRows.size())) + u"/" + m_maxPlayersText);
}

// Joining ----------------------------------------------------------------------------

void CMCupServerScreen::OnJoinClicked(int32_t)
{
    if (m_joinPending)
        return;
    // Built afresh at each click, so hills installed since the last one are no longer asked for.
    m_missing.clear();
    const CMHillCatalogue* catalogue = FrontEnd() != nullptr ? FrontEnd()->GetCustomHillCatalogue() : nullptr;
    for (const auto& entry : m_customHills)
    {
        // An installed version equal to or above the announced one will do: with 2 installed and 3
        // announced the hill is missing, with 4 installed it is not. Without a catalogue the
        // installed version counts as 0.
        const uint32_t installed = catalogue != nullptr ? catalogue->GetBestVersion(entry->GetHillId()) : 0;
        if (installed < entry->GetVersion())
            m_missing.push_back(entry.Get());
    }
    if (m_missing.empty())
    {
        Join();
        return;
    }
    m_questionBox->SetText(
        ReplaceAll(Text(u"OGS021"), u"%1", UnsignedToText(static_cast<uint32_t>(m_missing.size()))));
    AddChild(m_questionBox.Get());
    ShowModalBox(m_questionBox.Get());
}

void CMCupServerScreen::Join()
{
    // An unkeyed connection would carry the join (and a password) in clear.
    if (!m_keyed || m_joinPending)
        return;
    // The dialog's answer comes back to JoinWithPassword, which then sends the join.
    if (m_passwordRequired)
    {
        AddChild(m_passwordDialog.Get());
        m_passwordDialog->Show();
        return;
    }
    SendJoin(nullptr);
}

void CMCupServerScreen::JoinWithPassword(int32_t answer)
{
    // The text is taken whatever the answer, so a cancelled entry is overwritten below as well.
    std::u16string password = m_passwordDialog->TakeText();
    // Answer 0 confirms. The key is tested again because Connect may have reset the connection
    // while the dialog was up.
    if (answer == 0 && m_keyed)
        SendJoin(&password);
    password.assign(password.size(), u'\0');
}

void CMCupServerScreen::SendJoin(const std::u16string* password)
{
    // A null password adds no line at all: "JOIN", "true". With one, a third line carries it.
    std::u16string text = u"JOIN\n" + std::u16string(IsChatEnabled() ? u"true" : u"false") + u"\n";
    if (password != nullptr)
        text += *password + u"\n";
    m_connection->Send(text);
    text.assign(text.size(), u'\0');
    // Stays set until a JOIN RESULT arrives or Connect starts anew; meanwhile further clicks do
    // nothing.
    m_joinPending = true;
}

void CMCupServerScreen::OnJoinResult(CMLobbyLines& lines, const std::u16string& text)
{
    // Only an answer to a join this client sent counts.
    if (!m_joinPending)
        return;
    m_joinPending = false;
    const std::u16string word = lines.Next();
    if (word == u"ok")
    {
        // Keeps the rest of the message as raw text for the room. In "JOIN RESULT", "ok" and more,
        // the line breaks are at 11 and 14, so the state starts at 15. If a break is missing, the
        // state is empty.
        const size_t afterName = text.find(u'\n');
        const size_t afterWord = afterName == std::u16string::npos ? afterName : text.find(u'\n', afterName + 1);
        m_joinState = afterWord == std::u16string::npos ? std::u16string() : text.substr(afterWord + 1);
        // The lobby connection goes first: a room that refuses the snapshot
        // sends the player back to the online menu, which logs in anew on it.
        if (m_lobbyConnection != nullptr)
            m_lobbyConnection->Close();
        // The handlers run inside FireEventNow, so the flag covers just that call and makes
        // OnPopped leave the connection open.
        m_handingOver = true;
        FireEventNow(m_roomKind == 1 ? kEnterTeamRoomEvent : kEnterRoomEvent);
        m_handingOver = false;
        return;
    }
    // A word not in the table shows no box, but the pending mark is already gone, so the player
    // can try again.
    for (const auto& [refusal, key] : kJoinRefusals)
    {
        if (word == refusal)
        {
            CMMessageBox* box = m_resultBoxes[key].Get();
            AddChild(box);
            ShowModalBox(box);
            return;
        }
    }
}

// Hill downloads -------------------------------------------------------------------

void CMCupServerScreen::OnDownloadAnswer(int32_t answer)
{
    // Answer 0 is YES. An INIT that came while the question was up may have emptied the list of
    // missing hills.
    if (answer != 0 || m_missing.empty() || FrontEnd() == nullptr)
        return;
    // The hills folder is left unwatched while files are written to it; EndDownload or
    // OnDownloadAborted turns the watching on again.
    FrontEnd()->SetWatchCustomHills(false);
    AddChild(m_progressBox.Get());
    DownloadHill(0);
    ShowModalBox(m_progressBox.Get());
}

// Starts one request; OnHillDownloaded starts the next. The position counts from 0 and must lie
// within m_missing, while the box counts from 1: position 0 of 3 shows "1/3".
void CMCupServerScreen::DownloadHill(uint32_t position)
{
    m_downloadPosition = position;
    m_progressBox->SetText(ReplaceAll(Text(u"OGS022"), u"%1",
                                      UnsignedToText(position + 1) + u"/" +
                                          UnsignedToText(static_cast<uint32_t>(m_missing.size()))));
    const CMServerHillEntry& entry = *m_missing[position];
    const CMServerSettings& settings = GetServerSettings();
    const std::string path = GetServerHillPath(entry.GetHillId(), entry.GetVersion());
    m_http->Get(settings.hills.host.c_str(), path.c_str(), settings.hills.port, this,
                &CMCupServerScreen::OnHillDownloaded, &CMCupServerScreen::OnHillDownloadFailed);
}

// Shared end of a finished, failed or abandoned download. It runs before a failure box or the
// join, so the progress box is gone by then.
void CMCupServerScreen::EndDownload()
{
    CloseModalBox(m_progressBox.Get());
    if (FrontEnd() != nullptr)
        FrontEnd()->SetWatchCustomHills(true);
}

void CMCupServerScreen::ShowFailure(const std::u16string& text)
{
    m_failureBox->SetText(text);
    AddChild(m_failureBox.Get());
    ShowModalBox(m_failureBox.Get());
}

void CMCupServerScreen::OnHillDownloaded(uint32_t status, const uint8_t* body, uint32_t length)
{
    // The position is tested again because an INIT during the download empties m_missing.
    if (status != 200 || m_downloadPosition >= m_missing.size() || FrontEnd() == nullptr)
    {
        EndDownload();
        ShowFailure(Text(u"OGS023") + Text(u"GHR021"));
        return;
    }
    try
    {
        InstallServerHill(*m_missing[m_downloadPosition], body, length, *FrontEnd()->GetCustomHillCatalogue());
        // With the folder unwatched, the new hill has to be made known by an explicit refresh.
        FrontEnd()->RefreshCustomHills();
    }
    catch (const CMExceptionInvalidData&)
    {
        // Not the hill the cup announced: a bad reply.
        EndDownload();
        ShowFailure(Text(u"OGS023") + Text(u"GHR021"));
        return;
    }
    catch (const CMException& error)
    {
        // Other failures show the exception's own text instead of the bad-reply one. Hills
        // installed before the failure stay, so the next click asks for the remaining ones.
        EndDownload();
        ShowFailure(error.GetMessage());
        return;
    }
    if (m_downloadPosition + 1 < m_missing.size())
    {
        DownloadHill(m_downloadPosition + 1);
        return;
    }
    EndDownload();
    // Goes straight to Join without another comparison; Join itself tests the key and the pending
    // mark again, as both may have changed during the download.
    Join();
}

void CMCupServerScreen::OnHillDownloadFailed(int32_t)
{
    EndDownload();
    // GHR020 stands for a request that failed, GHR021 above for a reply that could not be used.
    ShowFailure(Text(u"OGS023") + Text(u"GHR020"));
}

void CMCupServerScreen::OnDownloadAborted(int32_t)
{
    if (FrontEnd() != nullptr)
        FrontEnd()->SetWatchCustomHills(true);
    m_http->Abort();
}

// Looks through the refusal boxes in key order, then the other three, and returns the first that
// has a parent. The key may be null, and it is left untouched when no box is up.
CMMessageBox* CMCupServerScreen::GetShownBox(std::u16string* key) const
{
    for (const auto& [boxKey, box] : m_resultBoxes)
    {
        if (box->GetParent() != nullptr)
        {
            if (key != nullptr)
                *key = boxKey;
            return box.Get();
        }
    }
    // Points at the members' counted pointers rather than copying them.
    const std::pair<const CMCountedPtr<CMMessageBox>*, const char16_t*> others[] = {
        {&m_questionBox, u"OGS021"}, {&m_progressBox, u"OGS022"}, {&m_failureBox, u"OGS023"}};
    for (const auto& [box, boxKey] : others)
    {
        if ((*box)->GetParent() != nullptr)
        {
            if (key != nullptr)
                *key = boxKey;
            return box->Get();
        }
    }
    return nullptr;
}
