#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/sheet_mode.h"
#include "core/counted_ptr.h"
#include "gui/menu_screen.h"

class CMCompetitionEntry;
class CMCompetitionRun;
class CMHill;
class CMHillInfoPanel;
class CMIndividualCompetition;
class CMIndividualResult;
class CMInfoPanel;
class CMLabel;
class CMListView;
class CMSkiJumper;
class CMTextButton;
class CMVerticalScrollBar;

// Cuts or pads a text to a fixed width of UTF-16 units as FitTextLeft and
// FitTextRight do, but never keeps half of a surrogate pair: a cut that would
// end in a lead surrogate drops it and pads the line back to the width.
std::u16string FitExportLeft(const std::u16string& text, uint32_t width);
std::u16string FitExportRight(const std::u16string& text, uint32_t width);

// The rank column of an exported report: a rank equal to the line before's
// is left empty, so a tie shows its rank once. (The first line's rank is
// compared with an empty one, which only an empty rank equals.)
class CMExportRankColumn
{
public:
    std::u16string Next(const std::u16string& rank)
    {
        const bool repeated = rank == m_last;
        m_last = rank;
        return repeated ? std::u16string() : rank;
    }

private:
    std::u16string m_last;
};

// The qualification and trial lists' order: qualification (trial) rank,
// then qualification (trial) start number, both ascending.
bool CompareTrialSheetOrder(const CMCompetitionEntry* a, const CMCompetitionEntry* b);
// The round lists' order: rank, then start number, both ascending (an
// unranked entry last).
bool CompareSheetOrder(const CMCompetitionEntry* a, const CMCompetitionEntry* b);

// A hill's display name as the individual sheets show it in their titles
// and reports.
std::u16string HillDisplayName(const CMHill& hill);

// What the result sheets of the offline competitions share: the page frame,
// a results page and a hill page, the three record panels, the next jumper
// line, the four buttons, the message line and the text export into the
// documents folder "Hovarin\Stats".
class CMResultSheet : public CMMenuPageFrame
{
public:
    // Its events to the owner: CONTINUE (not while waiting), INFO and STATS.
    enum Event : uint32_t
    {
        kContinueEvent = 15,
        kHillInfoEvent,
        kStatsEvent
    };

    // Where the result list starts across the results panel.
    static constexpr float kListX = 50.0f;

    explicit CMResultSheet(CMWindowManager* windowManager);
    ~CMResultSheet() override;

    // The continue button reads WAIT and is emphasised while waiting.
    void SetWaiting(bool waiting);
    bool IsWaiting() const { return m_waiting; }
    void ScrollToTop();
    // True shows the hill page and STATS, false the results and INFO.
    void ShowHillInfo(bool show);
    bool IsShowingHillInfo() const;

    void OnContinue(int32_t);
    void OnInfo(int32_t);
    void OnStats(int32_t);
    void OnExport(int32_t);
    // Writes the sheet's text file; does nothing while EXPORT is emphasised.
    // A failed write shows its message and leaves EXPORT active.
    virtual void Export() = 0;

    CMUiElement* GetResultsPanel() const { return m_resultsPanel.Get(); }
    CMHillInfoPanel* GetHillInfoPanel() const { return m_hillInfoPanel.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMListView* GetResultList() const { return m_resultList.Get(); }
    CMInfoPanel* GetPersonalRecordPanel() const { return m_personalRecord.Get(); }
    CMInfoPanel* GetLocalRecordPanel() const { return m_localRecord.Get(); }
    CMInfoPanel* GetGlobalRecordPanel() const { return m_globalRecord.Get(); }
    CMLabel* GetNextJumperLabel() const { return m_nextJumper.Get(); }
    CMTextButton* GetContinueButton() const { return m_continue.Get(); }
    CMTextButton* GetExportButton() const { return m_export.Get(); }
    CMTextButton* GetInfoButton() const { return m_info.Get(); }
    CMTextButton* GetStatsButton() const { return m_stats.Get(); }
    CMLabel* GetMessageLabel() const { return m_message.Get(); }
    // The path of the last file written, empty before.
    const std::u16string& GetExportedPath() const { return m_exportedPath; }

protected:
    // A yellow header label of the results page at y 0.
    CMLabel* AddHeader(const std::u16string& key, float x, bool right);
    // Places the list and its scroll bar for a list height.
    void SetListHeight(float height);
    // The three record panels and the next jumper line for a competition and
    // the jumper on turn (none: the personal panel hides).
    void FillRecordPanels(const CMIndividualCompetition& competition, const CMSkiJumper* onTurn);
    // The same for any competition with a next-jumper line of the caller's; the
    // global record's country follows its holder's name in parentheses, or
    // after ", " when commaCountry is set.
    void FillRecordPanels(const CMCompetitionRun& competition, const CMSkiJumper* onTurn,
                          const std::u16string& nextLine, bool commaCountry);
    // Saves the text as UTF-8 with a byte-order mark under the encoded base
    // name + ".txt" in "Hovarin\Stats" (made unique) and shows EXPORTED with
    // the file's name; a failure shows its message instead. True when
    // written.
    bool WriteExport(const std::u16string& baseName, const std::u16string& text);
    void HideMessage();
    const std::u16string& Text(const std::u16string& key) const;

private:
    CMCountedPtr<CMUiElement> m_resultsPanel;
    CMCountedPtr<CMHillInfoPanel> m_hillInfoPanel;
    CMCountedPtr<CMVerticalScrollBar> m_scrollBar;
    CMCountedPtr<CMListView> m_resultList;
    CMCountedPtr<CMInfoPanel> m_personalRecord;
    CMCountedPtr<CMInfoPanel> m_localRecord;
    CMCountedPtr<CMInfoPanel> m_globalRecord;
    CMCountedPtr<CMLabel> m_nextJumper;
    CMCountedPtr<CMTextButton> m_continue;
    CMCountedPtr<CMTextButton> m_export;
    CMCountedPtr<CMTextButton> m_info;
    CMCountedPtr<CMTextButton> m_stats;
    CMCountedPtr<CMLabel> m_message;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    std::u16string m_exportedPath;
    bool m_waiting = false;
};
