/*
 * The common part of the record screens: tabs for source, period and current or previous, an
 * optional country list, a text filter, and the requests for records, players and replays. A
 * request takes its choices from the tabs, goes out through the panel's own HTTP client, and its
 * reply is handed to the screen that shows it, which need not be the panel that asked. A choice
 * made on the current screen refreshes it and is copied to the sibling panels, which do not send
 * requests of their own. They compare the choices with what they show when they are resumed, and
 * refresh then if needed.
 */
#include "records/hill_records_query_panel.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "frontend/replay_info_target.h"
#include "frontend/screen_log.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/text_input_dialog.h"
#include "gui/widget_sheet.h"
#include "hill/hill_catalogue.h"
#include "records/global_hill_records_screen.h"
#include "records/hill_record_history_screen.h"
#include "records/player_hill_records_screen.h"
#include "records/record_replies.h"

namespace
{

// The order is fixed, as m_tabs uses the same indices: 0 and 1 are the source, 2 to 6 the period,
// 7 and 8 current or previous. Requests send the index within the group, so MONTHLY, entry 4 here,
// goes out as period 2.
const char16_t* const kTabKeys[9] = {u"OFFLINE", u"ONLINE",  u"ALLTIME", u"YEARLY",  u"MONTHLY",
                                     u"WEEKLY",  u"DAILY",   u"CURRENT", u"PREVIOUS"};

// Null when the screen does not exist or is not a query panel, so callers must test the result.
CMHillRecordsQueryPanel* PanelOf(CMFrontEnd* frontEnd, ScreenId id)
{
    return dynamic_cast<CMHillRecordsQueryPanel*>(frontEnd->GetScreen(id));
}

} // namespace

// Also used by the submit and download dialogs. Status 200 with 512 bytes gives a line that ends
// in "200 512".
void LogRecordExchange(const char* path, uint32_t status, uint32_t bytes)
{
    LogScreen(std::string("exchange POST ") + path + " " + std::to_string(status) + " " + std::to_string(bytes));
}

// The word "error" before the number keeps a connection error from being read as an HTTP status.
void LogRecordExchangeError(const char* path, int32_t error)
{
    LogScreen(std::string("exchange POST ") + path + " error " + std::to_string(error));
}

// The order matters: the source tabs must be in their group before the online page is fetched, and
// the change handlers are connected near the end, so that selecting the first country here does
// not reach OnCountryChanged. The message box and the search dialog are created but not added as
// children until they are needed.
CMHillRecordsQueryPanel::CMHillRecordsQueryPanel(CMFrontEnd* frontEnd, bool countryList) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const std::u16string ok = Text(u"OK");
    m_messageBox.Reset(new CMMessageBox(windowManager, u"", CMResultHandler(), ok.c_str(), nullptr, nullptr));
    m_client = std::make_unique<CMHttpClient>(windowManager->GetNetwork());
    m_client->SetUserAgent(kClientIdentifier);
    m_search.Reset(new CMTextInputDialog(windowManager, this, &CMHillRecordsQueryPanel::OnPlayerSearchClosed));

    // All five period tabs share one width, the widest caption plus 20 but at least 80. A widest
    // caption of 50 gives 80, one of 75 gives 95.
    float w1 = 0.0f;
    for (uint32_t k = 2; k < 7; ++k)
        w1 = std::max(w1, MeasureCaption(windowManager, Text(kTabKeys[k])));
    w1 = std::max(80.0f, 20.0f + w1);
    const float w2 = std::max(
        100.0f, 20.0f + std::max(MeasureCaption(windowManager, Text(u"CURRENT")),
                                 MeasureCaption(windowManager, Text(u"PREVIOUS"))));

    // Placed by the width of the text with all three dots. Update changes the number of dots, and
    // the fixed left edge keeps the words from moving.
    const std::u16string busyText = Text(u"GHR017") + u"...";
    m_busyLabel.Reset(new CMLabel(windowManager, 1214.0f - MeasureCaption(windowManager, busyText), 845.0f, u"",
                                  kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    m_busyLabel->SetVisible(false);

    // Two tabs of 2.5 widths span the same length as the five period tabs below: with w1 at 80,
    // twice 200 and five times 80 are both 400.
    m_tabs[0].Reset(new CMTabButton(windowManager, Text(kTabKeys[0]), 50.0f, 810.0f, 2.5f * w1, 30.0f));
    m_tabs[1].Reset(new CMTabButton(windowManager, Text(kTabKeys[1]), 50.0f + 2.5f * w1, 810.0f, 2.5f * w1, 30.0f));
    m_sourceGroup.Reset(new CMButtonGroup(windowManager, 50.0f, 840.0f, 1000.0f, 40.0f));
    AddChild(m_sourceGroup.Get());
    AddChild(m_tabs[0].Get());
    AddChild(m_tabs[1].Get());
    m_sourceGroup->AddButton(m_tabs[0].Get());
    m_sourceGroup->AddButton(m_tabs[1].Get());
    CMUiElement* online = GetOnlinePage();

    m_periodGroup.Reset(new CMButtonGroup(windowManager, 50.0f, 840.0f, 0.0f, 0.0f));
    m_currentGroup.Reset(new CMButtonGroup(windowManager, 50.0f, 840.0f, 0.0f, 0.0f));
    AddChild(m_periodGroup.Get());
    AddChild(m_currentGroup.Get());
    // These tabs are children of the online page, though their groups belong to the panel, so they
    // are part of the online view and not of the offline one.
    for (uint32_t k = 2; k < 7; ++k)
    {
        m_tabs[k].Reset(new CMTabButton(windowManager, Text(kTabKeys[k]), static_cast<float>(k - 2) * w1, 8.0f, w1,
                                        30.0f));
        online->AddChild(m_tabs[k].Get());
        m_periodGroup->AddButton(m_tabs[k].Get());
    }
    for (uint32_t k = 7; k < 9; ++k)
    {
        // Follows the five period tabs after a gap of 30. With w1 at 80 and w2 at 100 the two
        // stand at 430 and 530.
        m_tabs[k].Reset(new CMTabButton(windowManager, Text(kTabKeys[k]),
                                        5.0f * w1 + 30.0f + static_cast<float>(k - 7) * w2, 8.0f, w2, 30.0f));
        online->AddChild(m_tabs[k].Get());
        m_currentGroup->AddButton(m_tabs[k].Get());
    }

    if (countryList)
    {
        m_countries.Reset(new CMDropDownList(windowManager, 5.0f * w1 + 80.0f, 810.0f, 2.0f * w2, 20, true, 30.0f,
                                             25.0f));
        // WORLD must stay entry 0, because GetCountry, SelectCountry and the comparisons with the
        // shown country all take index 0 to mean no country.
        m_countries->AddItem(Text(u"WORLD"));
        m_countries->Select(0);
        AddChild(m_countries.Get());
    }
    AddChild(m_busyLabel.Get());

    m_filter.Reset(new CMEditBox(windowManager, 24, 1039.0f, 810.0f, 190.0f, 30.0f, Text(u"FILTER").c_str()));
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    m_filter->Connect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnFilterChanged, 0);
    AddChild(m_filter.Get());
    ConnectFilterEvents();
    // No change event has run yet, so the first state has to be set by hand.
    UpdateCurrentVisibility();
}

// The request handlers point to this panel, so the client goes first, while the other members
// still exist.
CMHillRecordsQueryPanel::~CMHillRecordsQueryPanel()
{
    m_client.reset();
}

// The extra width 16 - 16 / s makes up for the UI scale and is added to both the table and the
// bar's position, so that they keep touching. At scale 1 it is 0 and both meet at 1214; at scale 2
// it is 8 and they meet at 1222.
void CMHillRecordsQueryPanel::AddRecordTable()
{
    CMWindowManager* windowManager = GetWindowManager();
    const float s = DeviceOf(windowManager)->GetUiScale();
    m_view.Reset(new CMListView(windowManager, 50.0f, 200.0f, 1164.0f + 16.0f - 16.0f / s, 600.0f, 0.0f, kRowHeight));
    m_bar.Reset(new CMVerticalScrollBar(windowManager, 1214.0f + 16.0f - 16.0f / s, 200.0f, 600.0f));
    m_bar->SetTarget(m_view.Get());
    AddChild(m_view.Get());
    AddChild(m_bar.Get());
}

// Brings the back button along, so a screen calls either this or AddBackButton, not both.
void CMHillRecordsQueryPanel::AddQueryButtons()
{
    CMWindowManager* windowManager = GetWindowManager();
    m_refreshButton.Reset(new CMTextButton(windowManager, Text(u"GHR006"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_refreshButton->Connect(CMUiEvent::kClick, this, &CMHillRecordsQueryPanel::OnRefreshClicked, 0);
    m_searchButton.Reset(new CMTextButton(windowManager, Text(u"GHR018"), 840.0f, 892.0f, 190.0f, 35.0f));
    m_searchButton->Connect(CMUiEvent::kClick, this, &CMHillRecordsQueryPanel::ShowPlayerSearch, 0);
    AddChild(m_refreshButton.Get());
    AddChild(m_searchButton.Get());
    AddBackButton();
}

void CMHillRecordsQueryPanel::AddBackButton()
{
    m_backButton.Reset(new CMTextButton(GetWindowManager(), Text(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMHillRecordsQueryPanel::OnBackClicked, 0);
    AddChild(m_backButton.Get());
}

void CMHillRecordsQueryPanel::OnRefreshClicked(int32_t)
{
    Refresh();
}

void CMHillRecordsQueryPanel::OnBackClicked(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}

// Calls add for the standard hills first and then for the custom ones. A standard hill's key is
// its file name, a custom hill's key is its catalogue id with an asterisk: id "abc" becomes
// "abc*".
void CMHillRecordsQueryPanel::ForEachInstalledHill(
    const std::function<void(const std::u16string& fileName, const std::u16string& key, bool custom)>& add) const
{
    CMFrontEnd* frontEnd = FrontEnd();
    const CMFileList& hills = *frontEnd->GetHillFiles();
    for (uint32_t i = 0; i < hills.GetCount(); ++i)
        add(hills.GetName(i), hills.GetName(i), false);
    const CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    const CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    for (uint32_t i = 0; i < customHills.GetCount(); ++i)
    {
        // A hill the catalogue does not know has no key and so no row.
        if (const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(i)))
            add(customHills.GetName(i), *id + u"*", true);
    }
}

// Takes the status word off the reader, so on true the caller goes on reading right behind it. On
// false the message has already been shown.
bool CMHillRecordsQueryPanel::AcceptReplyWord(uint32_t status, CMByteReader& reader,
                                              const char16_t* requestKey)
{
    const std::string word = ReadRecordReplyWord(status, reader);
    if (word == "OK")
        return true;
    Report(requestKey, GetRecordFailureKey(word));
    return false;
}

// The reply is assigned only when the whole of it could be read; on false the caller's object is
// unchanged and a message has been shown.
bool CMHillRecordsQueryPanel::AcceptPlayerReply(uint32_t status, const uint8_t* body, uint32_t length,
                                                const std::u16string& notFound, CMPlayerReply& reply)
{
    CMByteReader reader(body, length);
    const std::string word = ReadRecordReplyWord(status, reader);
    if (word == "NOT FOUND")
    {
        ShowMessage(notFound);
        return false;
    }
    if (word != "OK")
    {
        Report(u"GHR012", GetRecordFailureKey(word));
        return false;
    }
    try
    {
        reply = ReadPlayerReply(reader);
    }
    catch (const CMException&)
    {
        // What the screen shows stays as it was.
        Report(u"GHR012", kServerKeyBadReply);
        return false;
    }
    // Taken from the server's echo and not from the tabs, which may have been changed while the
    // request was running. ShowsCurrentChoices can then tell that the table is out of date.
    m_shownSource = reply.echo.source;
    m_shownPeriod = reply.echo.period;
    m_shownCurrentOrPrevious = reply.echo.currentOrPrevious;
    return true;
}

const std::u16string& CMHillRecordsQueryPanel::GetFilterText() const
{
    return m_filter->GetRawText();
}

// The cast is unchecked and rests on the constructor taking a CMFrontEnd.
CMFrontEnd* CMHillRecordsQueryPanel::FrontEnd() const
{
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

std::u16string CMHillRecordsQueryPanel::Text(const char16_t* key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

CMUiElement* CMHillRecordsQueryPanel::GetOfflinePage() const
{
    return m_sourceGroup->GetPage(0);
}

CMUiElement* CMHillRecordsQueryPanel::GetOnlinePage() const
{
    return m_sourceGroup->GetPage(1);
}

bool CMHillRecordsQueryPanel::IsCurrent() const
{
    CMFrontEnd* frontEnd = FrontEnd();
    // The depth is tested first, so that the current screen is not asked for when the stack is
    // empty.
    return frontEnd->GetDepth() > 0 && frontEnd->GetCurrentScreen() == this;
}

uint32_t CMHillRecordsQueryPanel::GetSourceIndex() const
{
    return static_cast<uint32_t>(m_sourceGroup->GetSelectedIndex());
}

uint32_t CMHillRecordsQueryPanel::GetPeriodIndex() const
{
    return static_cast<uint32_t>(m_periodGroup->GetSelectedIndex());
}

uint32_t CMHillRecordsQueryPanel::GetCurrentOrPreviousIndex() const
{
    return static_cast<uint32_t>(m_currentGroup->GetSelectedIndex());
}

// Gives an asterisk for a panel without a country list, for no selection and for entry 0, so the
// translated WORLD caption does not get into a request.
std::u16string CMHillRecordsQueryPanel::GetCountry() const
{
    if (m_countries.Get() == nullptr || m_countries->GetSelectedIndex() <= 0)
        return u"*";
    return m_countries->GetSelectedText();
}

// The box has a parent only while it is in use, so a null result means that no message is up. The
// pointer leads into the box's own text, which the next message replaces.
const std::u16string* CMHillRecordsQueryPanel::GetShownMessage() const
{
    return m_messageBox->GetParent() != nullptr ? &m_messageBox->GetMessage()->GetText() : nullptr;
}

void CMHillRecordsQueryPanel::ShowMessage(const std::u16string& text)
{
    LogScreen("message " + WideToUtf8(text));
    m_messageBox->SetText(text);
    // A second message can come while the first is still open; the box then just changes its text
    // and must not be added again.
    if (m_messageBox->GetParent() == nullptr)
        AddChild(m_messageBox.Get());
    ShowModalBox(m_messageBox.Get());
}

void CMHillRecordsQueryPanel::Report(const char16_t* requestKey, const char16_t* failureKey)
{
    ShowMessage(Text(requestKey) + Text(failureKey));
}

void CMHillRecordsQueryPanel::ShowPlayerSearch(int32_t)
{
    AddChild(m_search.Get());
    m_search->Show();
}

void CMHillRecordsQueryPanel::OnPlayerSearchClosed(int32_t result)
{
    // Result 0 is the confirmed search; any other result closes the dialog without a request.
    if (result == 0)
        RequestPlayer(m_search->GetText());
}

// Update counts from here for the busy label's dots and its fade-in.
void CMHillRecordsQueryPanel::MarkRequestStart()
{
    m_requestStart = GetWindowManager()->GetClock()->GetTime();
}

// The new client must not be null, as Post and Update use it unchecked. The user agent set in the
// constructor belongs to the old one, so the caller has to prepare the new client itself.
void CMHillRecordsQueryPanel::ReplaceHttpClient(std::unique_ptr<CMHttpClient> client)
{
    m_client = std::move(client);
}

// False means that nothing was sent and the user has been told. Callers that tell another screen
// about the request can use this to hold back.
bool CMHillRecordsQueryPanel::Post(const char* path, const CMServerRequestBody& body, const char16_t* requestKey,
                                   const CMHttpClient::DoneHandler& done, const CMHttpClient::ErrorHandler& error)
{
    if (!body.IsValid())
    {
        // A typed name with a line break would split the request's lines.
        Report(requestKey, kServerKeyBadReply);
        return false;
    }
    const CMServerSettings& settings = GetServerSettings();
    m_client->Post(settings.statistics.host.c_str(), path, settings.statistics.port, kServerContentType,
                   body.GetText().data(), static_cast<uint32_t>(body.GetText().size()), done, error);
    MarkRequestStart();
    return true;
}

void CMHillRecordsQueryPanel::RequestReplay(int32_t replayId)
{
    CMServerRequestBody body;
    AddRecordRequestHead(body);
    body.AddLine(GetSourceWord(GetSourceIndex()));
    body.AddNumber(static_cast<uint32_t>(replayId));
    Post(kReplayPath, body, u"GHR013", CMHttpClient::DoneHandler(this, &CMHillRecordsQueryPanel::OnReplayReply),
         CMHttpClient::ErrorHandler(this, &CMHillRecordsQueryPanel::OnReplayError));
}

// The server gets these values as bare lines, so their order is part of the request: hill,
// country, source, period, current or previous.
void CMHillRecordsQueryPanel::RequestRecords(int32_t hillId)
{
    CMServerRequestBody body;
    AddRecordRequestHead(body);
    body.AddNumber(static_cast<uint32_t>(hillId));
    body.AddLine(WideToUtf8(GetCountry()));
    body.AddLine(GetSourceWord(GetSourceIndex()));
    body.AddNumber(GetPeriodIndex());
    body.AddNumber(GetCurrentOrPreviousIndex());
    Post(kRecordsPath, body, u"GHR011", CMHttpClient::DoneHandler(this, &CMHillRecordsQueryPanel::OnRecordsReply),
         CMHttpClient::ErrorHandler(this, &CMHillRecordsQueryPanel::OnRecordsError));
    // The history screen learns the hill now, because OnRecordsReply later passes it just the raw
    // reply and the panel that asked.
    if (auto* history =
            dynamic_cast<CMHillRecordHistoryScreen*>(FrontEnd()->GetScreen(ScreenId::HillRecordHistory)))
        history->SetHillId(static_cast<uint32_t>(hillId));
}

void CMHillRecordsQueryPanel::RequestPlayer(const std::u16string& name)
{
    CMFrontEnd* frontEnd = FrontEnd();
    CMServerRequestBody body;
    AddRecordRequestHead(body);
    body.AddLine(WideToUtf8(name));
    body.AddLine(GetSourceWord(GetSourceIndex()));
    body.AddNumber(GetPeriodIndex());
    body.AddNumber(GetCurrentOrPreviousIndex());
    AddCustomHillPrefixes(body, *frontEnd->GetCustomHillFiles(), *frontEnd->GetCustomHillCatalogue());
    // When the name is refused the player screen is not touched, so it keeps the name that belongs
    // to its rows.
    if (!Post(kPlayerPath, body, u"GHR012", CMHttpClient::DoneHandler(this, &CMHillRecordsQueryPanel::OnPlayerReply),
              CMHttpClient::ErrorHandler(this, &CMHillRecordsQueryPanel::OnPlayerError)))
        return;
    if (auto* player =
            dynamic_cast<CMPlayerHillRecordsScreen*>(frontEnd->GetScreen(ScreenId::PlayerHillRecords)))
        player->SetRequestedName(name);
}

void CMHillRecordsQueryPanel::OnReplayReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kReplayPath, status, length);
    CMByteReader reader(body, length);
    if (!AcceptReplyWord(status, reader, u"GHR013"))
        return;
    CMFrontEnd* frontEnd = FrontEnd();
    auto* target = dynamic_cast<CMReplayInfoTarget*>(frontEnd->GetScreen(ScreenId::ReplayInfo));
    if (target == nullptr)
    {
        LogScreen("replay " + std::to_string(reader.GetRemaining()) + " bytes, no replay screen");
        return;
    }
    try
    {
        const uint32_t rest = reader.GetRemaining();
        // The replay is whatever follows the status word. If 3 of 1000 bytes have been read, rest
        // is 997 and the replay starts at body + 3.
        target->OpenReplayBuffer(body + (length - rest), rest);
    }
    catch (const CMException&)
    {
        Report(u"GHR013", kServerKeyBadReply);
        return;
    }
    // Pushed last, so that a replay that cannot be opened leaves the user on this screen with a
    // message.
    frontEnd->PushScreen(ScreenId::ReplayInfo);
}

void CMHillRecordsQueryPanel::OnReplayError(int32_t error)
{
    LogRecordExchangeError(kReplayPath, error);
    // An answer that came but could not be understood gets a different text from a connection that
    // failed.
    Report(u"GHR013", error == CMHttpClient::kBadReply ? kServerKeyBadReply : kServerKeyConnection);
}

void CMHillRecordsQueryPanel::OnRecordsReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kRecordsPath, status, length);
    auto* history =
        dynamic_cast<CMHillRecordHistoryScreen*>(FrontEnd()->GetScreen(ScreenId::HillRecordHistory));
    if (history == nullptr)
        return;
    // Cleared without an event, so that the old rows are not filtered anew just before the reply
    // replaces them.
    history->ClearFilterText(false);
    history->OnRecordsReply(status, body, length, this);
}

void CMHillRecordsQueryPanel::OnRecordsError(int32_t error)
{
    LogRecordExchangeError(kRecordsPath, error);
    Report(u"GHR011", error == CMHttpClient::kBadReply ? kServerKeyBadReply : kServerKeyConnection);
}

// The reply goes to the player screen whichever panel asked; this panel is passed along so that
// the screen knows where the request came from.
void CMHillRecordsQueryPanel::OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kPlayerPath, status, length);
    if (auto* player =
            dynamic_cast<CMPlayerHillRecordsScreen*>(FrontEnd()->GetScreen(ScreenId::PlayerHillRecords)))
        player->OnPlayerReply(status, body, length, this);
}

void CMHillRecordsQueryPanel::OnPlayerError(int32_t error)
{
    LogRecordExchangeError(kPlayerPath, error);
    Report(u"GHR012", error == CMHttpClient::kBadReply ? kServerKeyBadReply : kServerKeyConnection);
}

void CMHillRecordsQueryPanel::SelectSource(int32_t index)
{
    m_sourceGroup->Select(index);
}

void CMHillRecordsQueryPanel::SelectPeriod(int32_t index)
{
    m_periodGroup->Select(index);
}

void CMHillRecordsQueryPanel::SelectCurrentOrPrevious(int32_t index)
{
    m_currentGroup->Select(index);
}

// Takes the form GetCountry returns, so an asterisk selects entry 0. Panels without a country list
// ignore the call.
void CMHillRecordsQueryPanel::SelectCountry(const std::u16string& text)
{
    if (m_countries.Get() == nullptr)
        return;
    if (text == u"*")
        m_countries->Select(0);
    else
        m_countries->SelectByText(text);
}

// Rebuilds the list from names separated by tabs: Austria, tab, Norway gives WORLD, Austria,
// Norway. Clearing loses the selection and the scroll position, so both are saved first.
void CMHillRecordsQueryPanel::SetCountries(const std::u16string& list)
{
    if (m_countries.Get() == nullptr)
        return;
    const std::u16string selected = m_countries->GetSelectedText();
    const uint32_t scroll = m_countries->GetScrollPosition();
    m_countries->Clear();
    m_countries->AddItem(Text(u"WORLD"));
    CMTokenizer tokens(list);
    while (tokens.HasMore())
        m_countries->AddItem(tokens.Next(u"\t"));
    // Found again by text, as the new list may have it at another index. A country that is no
    // longer listed falls back to WORLD.
    if (!m_countries->SelectByText(selected))
        m_countries->Select(0);
    m_countries->SetScrollPosition(scroll);
}

// With fire the filter box reports the change as if the user had emptied it; without it,
// notification is turned off around the call and must be turned on again, or typing would no
// longer filter.
void CMHillRecordsQueryPanel::ClearFilterText(bool fire)
{
    if (fire)
    {
        m_filter->SetText(u"", true);
        return;
    }
    m_filter->SetNotifyEachChange(false);
    m_filter->SetText(u"", false);
    m_filter->SetNotifyEachChange(true);
}

// Must name the same handlers as DisconnectFilterEvents. The filter box is not among them; it is
// connected once in the constructor.
void CMHillRecordsQueryPanel::ConnectFilterEvents()
{
    m_sourceGroup->Connect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnSourceChanged, 0);
    m_periodGroup->Connect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnPeriodChanged, 0);
    m_currentGroup->Connect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnCurrentOrPreviousChanged,
                            0);
    if (m_countries.Get() != nullptr)
        m_countries->Connect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnCountryChanged, 0);
}

// Until ConnectFilterEvents is called again, choices can be set without a refresh and without
// being copied to the other panels.
void CMHillRecordsQueryPanel::DisconnectFilterEvents()
{
    m_sourceGroup->Disconnect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnSourceChanged);
    m_periodGroup->Disconnect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnPeriodChanged);
    m_currentGroup->Disconnect(CMUiEvent::kChange, this,
                               &CMHillRecordsQueryPanel::OnCurrentOrPreviousChanged);
    if (m_countries.Get() != nullptr)
        m_countries->Disconnect(CMUiEvent::kChange, this, &CMHillRecordsQueryPanel::OnCountryChanged);
}

void CMHillRecordsQueryPanel::UpdateCurrentVisibility()
{
    // Period 0 is ALLTIME, which has no previous period to choose, and offline the choice does not
    // apply.
    const bool shown = GetSourceIndex() == 1 && GetPeriodIndex() != 0;
    m_tabs[7]->SetVisible(shown);
    m_tabs[8]->SetVisible(shown);
}

void CMHillRecordsQueryPanel::OnSourceChanged(int32_t)
{
    if (IsCurrent())
    {
        Refresh();
        const auto index = static_cast<int32_t>(GetSourceIndex());
        // Selecting on the other panels can bring their own handlers here, but they are not
        // current, so they neither refresh nor copy the choice further. This is what ends the
        // chain.
        for (ScreenId id :
             {ScreenId::GlobalHillRecords, ScreenId::HillRecordHistory, ScreenId::PlayerHillRecords})
        {
            if (CMHillRecordsQueryPanel* panel = PanelOf(FrontEnd(), id))
                panel->SelectSource(index);
        }
    }
    UpdateCurrentVisibility();
}

void CMHillRecordsQueryPanel::OnPeriodChanged(int32_t)
{
    if (IsCurrent())
    {
        Refresh();
        const auto index = static_cast<int32_t>(GetPeriodIndex());
        for (ScreenId id :
             {ScreenId::GlobalHillRecords, ScreenId::HillRecordHistory, ScreenId::PlayerHillRecords})
        {
            if (CMHillRecordsQueryPanel* panel = PanelOf(FrontEnd(), id))
                panel->SelectPeriod(index);
        }
    }
    // Outside the test above, so that a panel whose period was set from another screen also shows
    // or hides its current and previous tabs.
    UpdateCurrentVisibility();
}

void CMHillRecordsQueryPanel::OnCurrentOrPreviousChanged(int32_t)
{
    // Unlike the source and the period, this choice does not affect which tabs are visible, so a
    // panel that is not current has nothing to do.
    if (!IsCurrent())
        return;
    Refresh();
    const auto index = static_cast<int32_t>(GetCurrentOrPreviousIndex());
    for (ScreenId id :
         {ScreenId::GlobalHillRecords, ScreenId::HillRecordHistory, ScreenId::PlayerHillRecords})
    {
        if (CMHillRecordsQueryPanel* panel = PanelOf(FrontEnd(), id))
            panel->SelectCurrentOrPrevious(index);
    }
}

void CMHillRecordsQueryPanel::OnCountryChanged(int32_t)
{
    const std::u16string text = m_countries->GetSelectedText();
    // The table already shows this country, as when SetCountries selects it again after rebuilding
    // the list, so no request is needed. Entry 0 is tested apart, because its caption is WORLD
    // while the shown country is an asterisk.
    if (text == m_shownCountry || (m_countries->GetSelectedIndex() == 0 && m_shownCountry == u"*"))
        return;
    if (!IsCurrent())
        return;
    Refresh();
    // Passed on in the request form, so that world arrives as an asterisk. The player screen is
    // left out, as a player request carries no country.
    const std::u16string country = GetCountry();
    for (ScreenId id : {ScreenId::GlobalHillRecords, ScreenId::HillRecordHistory})
    {
        if (CMHillRecordsQueryPanel* panel = PanelOf(FrontEnd(), id))
            panel->SelectCountry(country);
    }
}

void CMHillRecordsQueryPanel::OnFilterChanged(int32_t)
{
    ApplyFilterText();
}

// Compares the tabs with the values of the last accepted reply. The country counts only on panels
// that have a list.
bool CMHillRecordsQueryPanel::ShowsCurrentChoices() const
{
    if (GetSourceIndex() != m_shownSource || GetPeriodIndex() != m_shownPeriod ||
        GetCurrentOrPreviousIndex() != m_shownCurrentOrPrevious)
        return false;
    return m_countries.Get() == nullptr || m_countries->GetSelectedText() == m_shownCountry ||
           (m_countries->GetSelectedIndex() == 0 && m_shownCountry == u"*");
}

// Another screen may have changed this panel's choices while it was covered. The table is emptied
// before the request, so that old rows do not stand under the new tabs while the answer is
// awaited.
void CMHillRecordsQueryPanel::OnResumed()
{
    if (ShowsCurrentChoices())
        return;
    ClearTable();
    Refresh();
}

void CMHillRecordsQueryPanel::Update()
{
    CMMenuScreen::Update();
    if (!m_client->IsActive())
    {
        m_busyLabel->SetVisible(false);
        return;
    }
    const uint32_t t = GetWindowManager()->GetClock()->GetElapsed(m_requestStart);
    // One more dot every 200 units, from none to three and round again: t = 500 gives two dots, t
    // = 800 none.
    m_busyLabel->SetText(Text(u"GHR017") + std::u16string((t / 200) % 4, u'.'));
    // Fades in over the first 500 units, so that a quick answer hardly flashes the label: t = 250
    // gives 127, and from 500 on the cap holds it at 255.
    m_busyLabel->SetAlpha(std::min<uint32_t>(255u, t * 255u / 500u));
    m_busyLabel->SetVisible(true);
}
