#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "gui/menu_screen.h"
#include "jumpers/player_map.h"

class CMCupStandings;
class CMCupStandingsRow;
class CMDropDownList;
class CMFrontEnd;
class CMIndividualCupStandings;
class CMLabel;
class CMListView;
class CMNationsCupStandings;
class CMTextButton;
class CMVerticalScrollBar;

// The standings of the season's cups, one cup a page, with the
// players' jumpers highlighted, and the shown page written as a text report
// into "Hovarin\Stats". The season object fills the pages (it keeps the
// standings alive) and pushes the screen after a competition (continue) or
// from the season screen (back).
class CMCupStandingsScreen : public CMMenuScreen
{
public:
    explicit CMCupStandingsScreen(CMFrontEnd* frontEnd);
    ~CMCupStandingsScreen() override;

    void SetContinueMode(bool continueAfterCompetition);
    bool IsContinueMode() const { return m_continueMode; }
    void ClearPages() { m_pages.clear(); }
    void AddPage(CMCupStandings* standings) { m_pages.push_back(standings); }
    // Rebuilds the page selector; `select` is selected when it is a page.
    void ShowPages(CMCupStandings* select);
    CMCupStandings* GetCurrentPage() const;
    const std::vector<CMCupStandings*>& GetPages() const { return m_pages; }

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnPageChanged(int32_t = 0);
    void OnPlayerMapChanged(uint32_t changeTime);
    void OnContinue(int32_t);
    // Writes the shown page; a failure shows its message and leaves the
    // button active.
    void OnExport(int32_t = 0);

    // The report of a page as written (without the byte-order mark).
    std::u16string MakeReport(const CMCupStandings& page) const;

    CMListView* GetRowList() const { return m_list.Get(); }
    const std::vector<CMCountedPtr<CMCupStandingsRow>>& GetRows() const { return m_rows; }
    CMDropDownList* GetPageSelector() const { return m_selector.Get(); }
    CMLabel* GetPointsHeader() const { return m_headers[6].Get(); }
    CMLabel* GetExportMessage() const { return m_exportMessage.Get(); }
    CMTextButton* GetContinueButton() const { return m_continue.Get(); }
    CMTextButton* GetExportButton() const { return m_export.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    const std::u16string& GetTitleText() const { return m_titleText; }
    const std::u16string& GetExportedPath() const { return m_exportedPath; }
    const CMPlayerMap& GetPlayerMap() const { return m_playerMap; }

private:
    // One line of a page: the texts of the screen's cells.
    struct Line
    {
        std::u16string rank, name, nation, gold, silver, bronze, points;
        bool player = false;
    };

    void LoadPlayerMap();
    void Render();
    void MakeLines(const CMCupStandings& page, std::vector<Line>& lines) const;
    std::u16string MakeTitle(const CMCupStandings& page, bool withScheduled) const;
    std::u16string PointsHeader(const CMCupStandings& page) const;
    const std::u16string& Text(const std::u16string& key) const;

    CMFrontEnd* m_owner;
    std::vector<CMCupStandings*> m_pages;
    std::vector<CMCountedPtr<CMCupStandingsRow>> m_rows;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    CMCountedPtr<CMListView> m_list;
    CMCountedPtr<CMVerticalScrollBar> m_scrollBar;
    CMCountedPtr<CMDropDownList> m_selector;
    CMCountedPtr<CMLabel> m_exportMessage;
    CMCountedPtr<CMTextButton> m_continue;
    CMCountedPtr<CMTextButton> m_export;
    CMPlayerMap m_playerMap;
    std::u16string m_titleText;
    std::u16string m_exportedPath;
    bool m_continueMode = false;
    bool m_watching = false;
};
