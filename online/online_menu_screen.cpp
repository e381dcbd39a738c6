/*
 * Runs the online game menu, where the player picks a profile, bib and outfit and logs in to the
 * lobby. Login checks the profile and the keys, starts the login exchange and opens the
 * connection; login messages then go through HandleLoginMessage, which waits for more, shows a box
 * or pushes the lobby screen. The close handler is exchanged once connected, so the same event
 * means a failed connect before and a lost lobby after. OnPushed takes up the listener, bindings
 * and settings; OnPopped gives them back and saves.
 */
#include "online/online_menu_screen.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/rc4_cipher.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/widget_sheet.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit_editor.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/lobby_login.h"
#include "online/lobby_screen.h"
#include "online/lobby_server_address.h"
#include "online/message_connection.h"

namespace
{

// Indexed by the same box numbers as m_boxes, so the order of the keys must agree with the kOG
// constants.
const char16_t* const kBoxKeys[] = {u"OG005", u"OG006", u"OG007", u"OG008",
                                    u"OG009", u"OG011", u"OG012", u"OG013"};

CMLabel* MakeMenuLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f);
}

} // namespace

CMOnlineMenuScreen::CMOnlineMenuScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_frontEnd(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"OGTIT"));
    const float scale = DeviceOf(windowManager)->GetUiScale();

    m_playerLabel.Reset(MakeMenuLabel(windowManager, 50.0f, 160.0f, texts.GetText(u"OG001")));
    AddChild(m_playerLabel.Get());
    m_loginButton.Reset(new CMTextButton(windowManager, texts.GetText(u"OG002"), 50.0f, 200.0f, 280.0f, 35.0f));
    m_loginButton->Connect(CMUiEvent::kClick, this, &CMOnlineMenuScreen::Login, 0);
    AddChild(m_loginButton.Get());
    m_backButton.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMOnlineMenuScreen::OnBack, 0);
    AddChild(m_backButton.Get());
    m_submitCheckBox.Reset(new CMCheckBox(windowManager, 50.0f, 340.0f, 25.0f, 25.0f));
    m_submitCheckBox->SetChecked(true);
    AddChild(m_submitCheckBox.Get());
    // The gap after the check box shrinks as the UI scale grows: at a scale of 2 the label starts
    // at 50 + 17.5 = 67.5.
    m_submitLabel.Reset(MakeMenuLabel(windowManager, 50.0f + 35.0f / scale, 340.0f, texts.GetText(u"SUBMIT-OHR")));
    AddChild(m_submitLabel.Get());
    m_bibLabel.Reset(MakeMenuLabel(windowManager, 50.0f, 390.0f, texts.GetText(u"PRABIB")));
    AddChild(m_bibLabel.Get());
    m_preview.Reset(new CMJumperPreview(windowManager, 550.0f, 130.0f, 500.0f, 700.0f));
    AddChild(m_preview.Get());
    // The editor is given the preview, so the preview has to be made first.
    m_outfitEditor.Reset(new CMOutfitEditor(frontEnd, 50.0f, 470.0f, m_preview.Get()));
    AddChild(m_outfitEditor.Get());
    m_bibList.Reset(new CMBoundDropDownList(windowManager, 50.0f, 420.0f, 450.0f, 10, true));
    m_bibList->SetFixedList(frontEnd->GetBibFiles());
    // Selected before the change handler is connected, so OnBibChanged cannot run while the screen
    // is still being built.
    m_bibList->SelectValue(u"Default", false);
    m_bibList->Connect(CMUiEvent::kChange, this, &CMOnlineMenuScreen::OnBibChanged, 0);
    AddChild(m_bibList.Get());
    // The player list opens over the widgets below it, so it comes last.
    m_playerList.Reset(new CMDropDownList(windowManager, 70.0f + MeasureCaption(windowManager, texts.GetText(u"OG001")),
                                          160.0f, 300.0f, 5, false, 30.0f, 25.0f));
    AddChild(m_playerList.Get());

    // OG006 is the box shown while the login runs. Its button is a cancel that closes the
    // connection; the buttons of the others lead to a handler that does nothing.
    for (uint32_t box = 0; box < kBoxCount; ++box)
    {
        const std::u16string& button = texts.GetText(box == kOG006 ? u"CANCEL" : u"OK");
        if (box == kOG006)
            m_boxes[box].Reset(new CMMessageBox(windowManager, texts.GetText(kBoxKeys[box]), this,
                                                &CMOnlineMenuScreen::OnLoginCancelled, button.c_str()));
        else
            m_boxes[box].Reset(new CMMessageBox(windowManager, texts.GetText(kBoxKeys[box]), this,
                                                &CMOnlineMenuScreen::OnBoxClosed, button.c_str()));
    }
    m_sendCipher = std::make_unique<CMRc4Cipher>();
    m_receiveCipher = std::make_unique<CMRc4Cipher>();
    m_connection = std::make_unique<CMMessageConnection>(*windowManager->GetNetwork());
    m_connection->SetName(u"Lobby");
    m_connection->SetReceiveTimeout(kReceiveTimeout);
    // The login is built on the connection and both ciphers, so all three must exist by now.
    m_login = std::make_unique<CMLobbyLogin>(*m_connection, *m_sendCipher, *m_receiveCipher);
    m_player = std::make_unique<CMPlayer>();
}

CMOnlineMenuScreen::~CMOnlineMenuScreen()
{
    // The connection's handlers point here.
    m_connection->Close();
    for (CMCountedPtr<CMMessageBox>& box : m_boxes)
        CloseModalBox(box.Get());
}

std::u16string CMOnlineMenuScreen::GetSettingsPath()
{
    return GetUserFilePath(kOnlineGameFolder, u"Settings.cfg");
}

void CMOnlineMenuScreen::OnPushed()
{
    // The listener, the bib list's binding and the editor's activation each have their counterpart
    // in OnPopped; a new one here needs its own there.
    m_frontEnd->GetPlayerFiles()->AddListener(this);
    m_bibList->Bind(m_frontEnd->GetCustomBibFiles());
    m_outfitEditor->Activate();
    RefreshPlayerList();
    const std::u16string path = GetSettingsPath();
    try
    {
        // A missing file is no error: the widgets stay as they are and nothing is shown. Another
        // failure goes to KeepDamagedSettings.
        LoadSettings(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
    catch (const CMException& error)
    {
        KeepDamagedSettings(path, error.GetMessage());
    }
    m_outfitEditor->Refresh();
    m_preview->ResetView();
    m_preview->SetBibName(u"N/A");
}

void CMOnlineMenuScreen::KeepDamagedSettings(const std::u16string& path, const std::u16string& message)
{
    // What the reader applied before it failed is undone.
    m_submitCheckBox->SetChecked(true);
    m_outfitEditor->GetOutfit().SetDefaults();
    std::u16string text = GetWindowManager()->GetLanguageTable()->GetText(u"OGCFG01");
    try
    {
        // The damaged file is moved to an unused name, because OnPopped saves to the settings path
        // and would otherwise write over it.
        const std::u16string kept = MakeUniquePathWithDash(path);
        FileMove(path, kept);
        text += u"\n" + PathForMessage(kept);
    }
    catch (const CMException& error)
    {
        // When the move fails, its reason stands where the new path would have been. The reader's
        // own message follows in both cases.
        text += u"\n" + error.GetMessage();
    }
    m_frontEnd->ShowMessage(text + u"\n" + message);
}

void CMOnlineMenuScreen::OnPopped(PopArgument)
{
    m_bibList->Unbind();
    m_outfitEditor->Deactivate();
    m_frontEnd->GetPlayerFiles()->RemoveListener(this);
    // Close runs no handler, so leaving the screen does not bring up the box for a lost
    // connection.
    m_connection->Close();
    for (CMCountedPtr<CMMessageBox>& box : m_boxes)
        CloseModalBox(box.Get());
    try
    {
        // The folder may not exist yet, so it comes before the save. Both stand in one try: a
        // failure of either is shown and the screen is still left.
        DirCreate(GetDocumentsPath(kOnlineGameFolder, false));
        SaveSettings(GetSettingsPath());
    }
    catch (const CMException& error)
    {
        m_frontEnd->ShowMessage(GetWindowManager()->GetLanguageTable()->GetText(u"OGCFG02") + u"\n" +
                                error.GetMessage());
    }
}

void CMOnlineMenuScreen::OnListChanged(CMFileList& list)
{
    // The list that changed is told by its address; a change to another list leaves the drop-down
    // alone.
    if (&list == m_frontEnd->GetPlayerFiles())
        RefreshPlayerList();
}

void CMOnlineMenuScreen::RefreshPlayerList()
{
    // The selection is carried over by its text, copied before Clear, since an index would point
    // to another player once a file is added or removed ahead of it.
    const std::u16string shown = m_playerList->GetSelectedText();
    m_playerList->Clear();
    const CMFileList& players = *m_frontEnd->GetPlayerFiles();
    // File names are decoded for showing; Login encodes the selected text again to find the file.
    for (uint32_t i = 0; i < players.GetCount(); ++i)
        m_playerList->AddItem(DecodeFileName(players.GetName(i)));
    m_playerList->SelectByText(shown);
}

void CMOnlineMenuScreen::OnBibChanged(int32_t)
{
    // One key says both which bib it is and, by its marker, whether it is a custom one; the
    // preview takes these apart as name and flag.
    const std::u16string key = m_bibList->GetSelectedKey();
    const std::u16string problem = m_preview->WearBib(StripCustomMarker(key), HasCustomMarker(key));
    if (!problem.empty())
        m_frontEnd->QueueMessage(problem);
}

bool CMOnlineMenuScreen::IsSubmitHillRecords() const
{
    return m_submitCheckBox->IsChecked();
}

const CMOutfit& CMOnlineMenuScreen::GetOutfit() const
{
    return m_outfitEditor->GetOutfit();
}

std::u16string CMOnlineMenuScreen::GetBibName() const
{
    return StripCustomMarker(m_bibList->GetSelectedKey());
}

bool CMOnlineMenuScreen::IsCustomBib() const
{
    return HasCustomMarker(m_bibList->GetSelectedKey());
}

int32_t CMOnlineMenuScreen::GetLoginState() const
{
    return m_login->GetState();
}

void CMOnlineMenuScreen::ShowBox(uint32_t box)
{
    // A parent means the box is already up, so a second call for it adds nothing and logs nothing.
    CMMessageBox* shown = m_boxes[box].Get();
    if (shown->GetParent() != nullptr)
        return;
    AddChild(shown);
    ShowModalBox(shown);
    LogScreen("box " + WideToUtf8(kBoxKeys[box]));
}

void CMOnlineMenuScreen::CloseBox(uint32_t box)
{
    // A box that is not up is left alone, so callers may close OG006 without knowing whether it is
    // still shown.
    if (m_boxes[box]->GetParent() != nullptr)
        CloseModalBox(m_boxes[box].Get());
}

CMMessageBox* CMOnlineMenuScreen::GetShownBox(std::u16string* key) const
{
    // With several boxes up, the one with the lowest number is returned. With none, the result is
    // null and the caller's key stays untouched.
    for (uint32_t box = 0; box < kBoxCount; ++box)
    {
        if (m_boxes[box]->GetParent() != nullptr)
        {
            if (key != nullptr)
                *key = kBoxKeys[box];
            return m_boxes[box].Get();
        }
    }
    return nullptr;
}

void CMOnlineMenuScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}

void CMOnlineMenuScreen::OnBoxClosed(int32_t)
{
}

void CMOnlineMenuScreen::OnLoginCancelled(int32_t)
{
    // No close handler runs from this, so a cancelled login ends without a failure box.
    m_connection->Close();
}

void CMOnlineMenuScreen::Login(int32_t)
{
    m_playerFilePath =
        GetUserFilePath(kPlayersFolder, EncodeFileName(m_playerList->GetSelectedText()) + u"." + u"plr");
    try
    {
        m_player->Load(m_playerFilePath);
    }
    catch (const CMException&)
    {
        // A profile that cannot be read is the player's to mend: he is told
        // what stands in the way, by the file as he knows it, and no
        // connection is made.
        m_frontEnd->ShowMessage(DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(),
                                                   ShownUserFile(m_playerFilePath), m_playerFilePath));
        return;
    }
    // Checked before the address and keys are read: a profile without a password gets its own box
    // and no connection is tried.
    if (m_player->GetPassword().empty())
    {
        ShowBox(kOG005);
        return;
    }
    CMLobbyServerAddress address;
    CMLobbyKeys keys;
    // An address that cannot be read, absent program keys and a key that throws below all end in
    // the same box, OG007.
    bool ready = ReadLobbyServerAddress(address) && gProgramKeys != nullptr;
    if (ready)
    {
        try
        {
            const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(u"lobby");
            // Both numbers are kept as hexadecimal text, hence the base of 16.
            keys.modulus = CMBigInteger(key.modulus, 16);
            keys.prime = CMBigInteger(gProgramKeys->GetKeyText(u"lobby-dh-prime"), 16);
        }
        catch (const CMException&)
        {
            ready = false;
        }
    }
    if (!ready)
    {
        ShowBox(kOG007);
        return;
    }
    // The login is started and its box shown before Connect, so that the first message finds the
    // login ready and a failure finds the box to close.
    m_login->Start(keys, m_player->GetName(), m_player->GetPassword(), IsChatEnabled(), IsSubmitHillRecords());
    ShowBox(kOG006);
    m_connection->SetMessageHandler(this, &CMOnlineMenuScreen::HandleLoginMessage);
    m_connection->SetDisconnectHandler(this, &CMOnlineMenuScreen::OnLobbyConnectionLost);
    // Set anew for each login, because OnLobbyConnected puts another handler in its place.
    m_connection->SetCloseHandler(this, &CMOnlineMenuScreen::OnLobbyConnectFailed);
    // Each connection begins with plain frames, no keep-alive and a two-byte length field (bodies
    // up to 65535 bytes), whatever an earlier one left set. This has to stand before Connect, or
    // the first frame could be read with the old settings.
    m_connection->SetReceiveCipher(nullptr);
    m_connection->SetSendCipher(nullptr);
    m_connection->SetKeepAliveInterval(0);
    m_connection->SetLengthFieldSize(2);
    m_connection->Connect(address.host, address.port, this, &CMOnlineMenuScreen::OnLobbyConnected);
}

void CMOnlineMenuScreen::OnLobbyConnected()
{
    // From here on a close is a lost lobby (OG008), no longer a failed connect (OG007).
    m_connection->SetCloseHandler(this, &CMOnlineMenuScreen::OnLobbyConnectionClosed);
}

void CMOnlineMenuScreen::OnLobbyConnectFailed(int32_t)
{
    CloseBox(kOG006);
    ShowBox(kOG007);
}

void CMOnlineMenuScreen::OnLobbyConnectionClosed(int32_t)
{
    OnLobbyConnectionLost();
}

void CMOnlineMenuScreen::OnLobbyConnectionLost()
{
    // Screens above this one are popped first, so that the box appears on the current screen. The
    // depth test keeps the bottom screen and ends the loop if this screen is not found.
    while (m_frontEnd->GetCurrentScreen() != this && m_frontEnd->GetDepth() > 1)
        m_frontEnd->PopScreen(kPopDone);
    // Needed for both ways in; as it runs no handler, it cannot lead back here.
    m_connection->Close();
    CloseBox(kOG006);
    ShowBox(kOG008);
}

void CMOnlineMenuScreen::HandleLoginMessage(const std::u16string& text)
{
    switch (m_login->Handle(text))
    {
    case CMLobbyLogin::Outcome::Continue:
        return;
    case CMLobbyLogin::Outcome::UnlistedResult:
        CloseBox(kOG006);
        return;
    case CMLobbyLogin::Outcome::LoggedIn:
        CloseBox(kOG006);
        // Copied before the push, so that the lobby finds the new name, nation and rating when it
        // asks for them, not those of an earlier login.
        m_loginName = m_login->GetLoginName();
        m_nation = m_login->GetNation();
        m_rating = m_login->GetRating();
        m_frontEnd->PushScreen(ScreenId::Lobby);
        // Looked at only after the push, and the snapshot is handed over only if there is a lobby
        // by then.
        if (m_lobby != nullptr)
            m_lobby->Enter(m_login->GetSnapshot());
        return;
    case CMLobbyLogin::Outcome::ProtocolError:
        // An exchange that breaks the protocol looks to the player like a failed connect: OG006
        // goes and OG007 comes.
        OnLobbyConnectFailed(0);
        return;
    case CMLobbyLogin::Outcome::WrongServer:
        CloseBox(kOG006);
        ShowBox(kOG012);
        return;
    case CMLobbyLogin::Outcome::SignatureFailed:
        CloseBox(kOG006);
        ShowBox(kOG009);
        return;
    case CMLobbyLogin::Outcome::Banned:
        CloseBox(kOG006);
        ShowBox(kOG011);
        return;
    case CMLobbyLogin::Outcome::Duplicate:
        CloseBox(kOG006);
        ShowBox(kOG013);
        return;
    }
}
