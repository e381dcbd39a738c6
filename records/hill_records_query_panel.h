#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "core/search_filter.h"
#include "engine/net/http_client.h"
#include "gui/grid_viewport.h"
#include "gui/menu_screen.h"
#include "gui/scroll_bars.h"

class CMButtonGroup;
class CMByteReader;
class CMDropDownList;
class CMEditBox;
class CMFrontEnd;
class CMLabel;
class CMMessageBox;
class CMServerRequestBody;
class CMTabButton;
class CMTextButton;
class CMTextInputDialog;
struct CMPlayerReply;

// The base of the record-table screens (global, history, player, online
// personal): the query controls along the bottom (source, period,
// current-or-previous, optionally a country list, FILTER, busy label), one
// HTTP client, and the three requests of the record tables. The source,
// period, current-or-previous and country choices stay equal on the global, history and
// player screens: a change on the screen on top of the stack is copied to the others and
// re-queries only that screen.
class CMHillRecordsQueryPanel : public CMMenuScreen
{
public:
    static constexpr const char* kRecordsPath = "/download-hillrecords/";
    static constexpr const char* kReplayPath = "/download-replay/";
    static constexpr const char* kPlayerPath = "/download-player/";

    CMHillRecordsQueryPanel(CMFrontEnd* frontEnd, bool countryList);
    ~CMHillRecordsQueryPanel() override;

    void Update() override;
    void OnResumed() override;
    // Sends the screen's own request with the current filters.
    virtual void Refresh() = 0;
    // Blanks the table before a new request.
    virtual void ClearTable() {}
    // Lays out the rows that match the FILTER text.
    virtual void ApplyFilterText() {}

    // The request's key followed by the failure's key, in the one-button box.
    void ShowMessage(const std::u16string& text);
    void Report(const char16_t* requestKey, const char16_t* failureKey);
    void ShowPlayerSearch(int32_t = 0);
    void OnPlayerSearchClosed(int32_t result);
    void RequestReplay(int32_t replayId);
    void RequestRecords(int32_t hillId);
    void RequestPlayer(const std::u16string& name);
    void SelectSource(int32_t index);
    void SelectPeriod(int32_t index);
    void SelectCurrentOrPrevious(int32_t index);
    void SelectCountry(const std::u16string& text);
    // Refills the country list from a tab-separated list; the chosen country
    // and the scroll position stay where they can.
    void SetCountries(const std::u16string& list);
    void ClearFilterText(bool fire);
    void ConnectFilterEvents();
    void DisconnectFilterEvents();

    void OnReplayReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnReplayError(int32_t error);
    void OnRecordsReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnRecordsError(int32_t error);
    void OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnPlayerError(int32_t error);

    void OnRefreshClicked(int32_t);
    void OnBackClicked(int32_t);
    void OnSourceChanged(int32_t);
    void OnPeriodChanged(int32_t);
    void OnCurrentOrPreviousChanged(int32_t);
    void OnCountryChanged(int32_t);
    void OnFilterChanged(int32_t);

    // The choices of the controls; the country is "*" for WORLD.
    uint32_t GetSourceIndex() const;
    uint32_t GetPeriodIndex() const;
    uint32_t GetCurrentOrPreviousIndex() const;
    std::u16string GetCountry() const;

    // The filters of the table shown.
    uint32_t m_shownSource = 0;
    uint32_t m_shownPeriod = 0;
    uint32_t m_shownCurrentOrPrevious = 0;
    std::u16string m_shownCountry = u"*";

    CMHttpClient* GetHttpClient() const { return m_client.get(); }
    CMMessageBox* GetMessageBox() const { return m_messageBox.Get(); }
    CMTextInputDialog* GetPlayerSearch() const { return m_search.Get(); }
    CMLabel* GetBusyLabel() const { return m_busyLabel.Get(); }
    CMButtonGroup* GetSourceGroup() const { return m_sourceGroup.Get(); }
    CMButtonGroup* GetPeriodGroup() const { return m_periodGroup.Get(); }
    CMButtonGroup* GetCurrentOrPreviousGroup() const { return m_currentGroup.Get(); }
    CMTabButton* GetTab(uint32_t index) const { return index < 9 ? m_tabs[index].Get() : nullptr; }
    CMDropDownList* GetCountryList() const { return m_countries.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMListView* GetListView() const { return m_view.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_bar.Get(); }
    CMUiElement* GetOfflinePage() const;
    CMUiElement* GetOnlinePage() const;
    // The text shown while the box is open, or null.
    const std::u16string* GetShownMessage() const;

protected:
    static constexpr float kRowHeight = 25.0f;

    // The table of rows and its bar, in the one place all record screens
    // have them.
    void AddRecordTable();
    // REFRESH, SEARCH PLAYER and BACK along the bottom; or BACK alone.
    void AddQueryButtons();
    void AddBackButton();
    // Lays the rows that match the FILTER text out from the top of the table
    // and gives their count to the bar; band(row, k) marks the k-th shown
    // row (the alternate bands).
    template <typename Rows, typename Band> void ShowMatchingRows(const Rows& rows, bool keepPosition, Band band)
    {
        const CMSearchFilter filter(GetFilterText());
        m_view->RemoveAllChildren();
        if (!keepPosition)
            m_bar->ScrollToTop();
        uint32_t shown = 0;
        for (const auto& row : rows)
        {
            if (!row->Matches(filter))
                continue;
            band(*row, shown);
            row->SetPosition(0.0f, kRowHeight * static_cast<float>(shown));
            m_view->AddChild(row.Get());
            ++shown;
        }
        m_bar->SetItemCount(shown);
    }
    // The installed hills in table order: the built-in ones by file name,
    // then the custom ones the catalogue knows, by their key with "*".
    void ForEachInstalledHill(
        const std::function<void(const std::u16string& fileName, const std::u16string& key, bool custom)>& add) const;
    // Reads a "/download-player/" reply. A refusal or a damaged reply is told
    // (NOT FOUND with notFound) and gives false; otherwise the shown filters
    // follow the reply's echo.
    bool AcceptPlayerReply(uint32_t status, const uint8_t* body, uint32_t length, const std::u16string& notFound,
                           CMPlayerReply& reply);
    // Reads a reply's first word: "OK" gives true; any other word is
    // reported with the request's key and gives false.
    bool AcceptReplyWord(uint32_t status, CMByteReader& reader, const char16_t* requestKey);
    const std::u16string& GetFilterText() const;
    CMFrontEnd* FrontEnd() const;
    std::u16string Text(const char16_t* key) const;
    // Posts a statistics-server request and notes its start; an invalid body
    // is not sent and reported with the request's key.
    bool Post(const char* path, const CMServerRequestBody& body, const char16_t* requestKey,
              const CMHttpClient::DoneHandler& done, const CMHttpClient::ErrorHandler& error);
    void MarkRequestStart();
    void ReplaceHttpClient(std::unique_ptr<CMHttpClient> client);
    // Whether the control choices equal the shown filters.
    bool ShowsCurrentChoices() const;
    void UpdateCurrentVisibility();

private:
    bool IsCurrent() const;

    CMCountedPtr<CMMessageBox> m_messageBox;
    std::unique_ptr<CMHttpClient> m_client;
    CMCountedPtr<CMTextInputDialog> m_search;
    CMCountedPtr<CMLabel> m_busyLabel;
    uint32_t m_requestStart = 0;
    // OFFLINE, ONLINE, ALLTIME, YEARLY, MONTHLY, WEEKLY, DAILY, CURRENT, PREVIOUS;
    // before the groups, which let go of their members when they go.
    CMCountedPtr<CMTabButton> m_tabs[9];
    CMCountedPtr<CMButtonGroup> m_sourceGroup;
    CMCountedPtr<CMButtonGroup> m_periodGroup;
    CMCountedPtr<CMButtonGroup> m_currentGroup;
    CMCountedPtr<CMDropDownList> m_countries;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMTextButton> m_refreshButton;
    CMCountedPtr<CMTextButton> m_searchButton;
    CMCountedPtr<CMTextButton> m_backButton;

protected:
    // The screens' own rows live in the subclasses, which empty the table
    // first when they go.
    CMCountedPtr<CMListView> m_view;
    CMCountedPtr<CMVerticalScrollBar> m_bar;
};

// The screen log's line of a finished exchange: method, path, status or
// error, bytes (never a body: bodies carry hashes and tokens).
void LogRecordExchange(const char* path, uint32_t status, uint32_t bytes);
void LogRecordExchangeError(const char* path, int32_t error);
