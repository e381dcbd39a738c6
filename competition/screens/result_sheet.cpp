/*
 * Builds the common frame of a result page: the result list with its scroll bar, the hill info
 * that can take its place, three record lines, the buttons and a message line. Clicks on continue,
 * info and stats leave as events for the owner, which answers through ShowHillInfo, SetWaiting and
 * FillRecordPanels. Export goes the other way: Export is called directly, and WriteExport saves a
 * finished text and reports the outcome in the message line. The free functions at the top supply
 * the sheet orders and fixed-width text columns.
 */
#include "competition/screens/result_sheet.h"

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/hill_records.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/personal_hill_record.h"
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"

namespace
{

constexpr uint32_t kYellow = 0xFFFF00u;

bool IsLeadSurrogate(char16_t c)
{
    // 0xD800 to 0xDBFF is the range of the first half of a UTF-16 surrogate pair.
    return c >= 0xD800 && c <= 0xDBFF;
}

std::u16string FitExport(const std::u16string& text, uint32_t width, bool padBefore)
{
    // Width 0 is settled here because width - 1 below would wrap round to a huge unsigned number.
    if (width == 0)
        return {};
    if (text.size() > width)
    {
        // One unit is kept for the closing dot: "Planica" at width 5 becomes "Plan.". At width 1
        // the cut is empty and only the dot remains, hence the check before back() is called.
        std::u16string cut = text.substr(0, width - 1);
        // A cut through a surrogate pair would leave half a character, which has no valid UTF-8
        // form. A space replaces it, so the result still has exactly `width` units.
        if (!cut.empty() && IsLeadSurrogate(cut.back()))
            cut.back() = u' ';
        return cut + u".";
    }
    // Text of exactly the width gets no padding, and "Planica" at width 10 gets three spaces. The
    // width counts UTF-16 units, so a character made of a pair counts as two.
    const std::u16string padding(width - text.size(), u' ');
    return padBefore ? padding + text : text + padding;
}

CMLabel* BrightYellowLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                           bool right)
{
    // The label is returned as a bare new object, so the caller has to put it into a counted
    // pointer, as the constructor and AddHeader do.
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, kYellow, 1.0f, 1.0f, right ? 2u : 0u,
                       0, -1.0f, -1.0f);
}

std::u16string Metres(float length)
{
    return FloatToText(length, 2) + u" m";
}

} // namespace

std::u16string FitExportLeft(const std::u16string& text, uint32_t width)
{
    return FitExport(text, width, false);
}

std::u16string FitExportRight(const std::u16string& text, uint32_t width)
{
    return FitExport(text, width, true);
}

bool CompareTrialSheetOrder(const CMCompetitionEntry* a, const CMCompetitionEntry* b)
{
    // Equal ranks are ordered by start number: of two entries ranked 3 with numbers 12 and 7,
    // number 7 comes first. Two entries equal in both compare false either way, as a strict order
    // for sorting requires.
    if (a->GetQualificationRank() != b->GetQualificationRank())
        return a->GetQualificationRank() < b->GetQualificationRank();
    return a->GetQualificationStartNumber() < b->GetQualificationStartNumber();
}

bool CompareSheetOrder(const CMCompetitionEntry* a, const CMCompetitionEntry* b)
{
    if (a->GetRank() != b->GetRank())
        return a->GetRank() < b->GetRank();
    return a->GetStartNumber() < b->GetStartNumber();
}

std::u16string HillDisplayName(const CMHill& hill)
{
    return CMHillName(hill.GetFileName(), hill.IsCustom()).GetDisplayName();
}

CMResultSheet::CMResultSheet(CMWindowManager* windowManager) : CMMenuPageFrame(windowManager)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();

    m_resultsPanel.Reset(new CMUiElement(windowManager, 0.0f, 160.0f, 1280.0f, 665.0f));
    AddChild(m_resultsPanel.Get());
    m_hillInfoPanel.Reset(new CMHillInfoPanel(windowManager));
    m_hillInfoPanel->SetVisible(false);
    AddChild(m_hillInfoPanel.Get());

    // The bar's 16 is divided by the interface scale, and the same amount is taken from the list's
    // width so that the two move together. At scale 2 it is 8 units: the bar starts at 1222 and
    // the list is 1172 wide.
    m_scrollBar.Reset(new CMVerticalScrollBar(windowManager, 1230.0f - 16.0f / a, 40.0f, 625.0f));
    m_resultList.Reset(
        new CMListView(windowManager, kListX, 40.0f, 1180.0f - 16.0f / a, 625.0f, 1180.0f - 16.0f / a, 25.0f));
    m_resultsPanel->AddChild(m_resultList.Get());
    m_resultsPanel->AddChild(m_scrollBar.Get());
    m_scrollBar->SetTarget(m_resultList.Get());

    // The three record lines end where they always did, in line with the
    // buttons.
    const float recordLine = kRecordLinePitch;
    // The global line is fixed at 907 and the other two are stacked upwards from it. With a pitch
    // of 25 they would stand at 857 and 882.
    m_personalRecord.Reset(new CMInfoPanel(windowManager, 800.0f, 907.0f - 2.0f * recordLine));
    m_personalRecord->SetText(CMInfoPanel::kCaption, texts.GetText(u"SPHR"));
    m_localRecord.Reset(new CMInfoPanel(windowManager, 800.0f, 907.0f - recordLine));
    m_localRecord->SetText(CMInfoPanel::kCaption, texts.GetText(u"SLHR"));
    m_globalRecord.Reset(new CMInfoPanel(windowManager, 800.0f, 907.0f));
    m_globalRecord->SetText(CMInfoPanel::kCaption, texts.GetText(u"SGHR"));
    AddChild(m_personalRecord.Get());
    AddChild(m_localRecord.Get());
    AddChild(m_globalRecord.Get());

    m_nextJumper.Reset(BrightYellowLabel(windowManager, 55.0f, 855.0f, std::u16string(), false));
    AddChild(m_nextJumper.Get());

    m_continue.Reset(new CMTextButton(windowManager, texts.GetText(u"CONT"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_export.Reset(new CMTextButton(windowManager, texts.GetText(u"EXPORT"), 340.0f, 892.0f, 200.0f, 35.0f));
    m_info.Reset(new CMTextButton(windowManager, texts.GetText(u"INFO"), 550.0f, 892.0f, 220.0f, 35.0f));
    // This button has the same place and size as the info button, so only one of them may be
    // visible at a time; ShowHillInfo keeps to that.
    m_stats.Reset(new CMTextButton(windowManager, texts.GetText(u"STATS"), 550.0f, 892.0f, 220.0f, 35.0f));
    m_stats->SetVisible(false);
    for (CMTextButton* button : {m_continue.Get(), m_export.Get(), m_info.Get(), m_stats.Get()})
        AddChild(button);
    m_continue->Connect(CMUiEvent::kClick, this, &CMResultSheet::OnContinue, 0);
    m_export->Connect(CMUiEvent::kClick, this, &CMResultSheet::OnExport, 0);
    m_info->Connect(CMUiEvent::kClick, this, &CMResultSheet::OnInfo, 0);
    m_stats->Connect(CMUiEvent::kClick, this, &CMResultSheet::OnStats, 0);

    m_message.Reset(BrightYellowLabel(windowManager, 55.0f, 830.0f, std::u16string(), false));
    m_message->SetVisible(false);
    AddChild(m_message.Get());
}

CMResultSheet::~CMResultSheet()
{
    // The children are detached while the counted pointers still hold them, before the members are
    // released.
    RemoveAllChildren();
}

const std::u16string& CMResultSheet::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

CMLabel* CMResultSheet::AddHeader(const std::u16string& key, float x, bool right)
{
    // The header is held by m_headers and is also a child of the results panel, so it disappears
    // with the panel when the hill info is shown. The returned pointer is only borrowed.
    m_headers.emplace_back(BrightYellowLabel(GetWindowManager(), x, 0.0f, Text(key), right));
    m_resultsPanel->AddChild(m_headers.back().Get());
    return m_headers.back().Get();
}

void CMResultSheet::SetListHeight(float height)
{
    m_resultList->SetSize(m_resultList->GetWidth(), height);
    m_scrollBar->SetSize(m_scrollBar->GetWidth(), height);
    // The bar takes the list's new page size only when attached again.
    m_scrollBar->SetTarget(m_resultList.Get());
}

void CMResultSheet::SetWaiting(bool waiting)
{
    // The flag is what stops OnContinue from firing; the caption and the emphasis merely show the
    // state.
    m_waiting = waiting;
    m_continue->SetCaption(Text(waiting ? u"WAIT" : u"CONT"));
    m_continue->SetEmphasis(waiting);
}

void CMResultSheet::ScrollToTop()
{
    m_scrollBar->ScrollToTop();
}

void CMResultSheet::ShowHillInfo(bool show)
{
    // Two pairs are switched against each other: the hill info with the stats button, and the
    // results with the info button. No separate flag is kept, since IsShowingHillInfo reads the
    // panel's visibility.
    m_stats->SetVisible(show);
    m_hillInfoPanel->SetVisible(show);
    m_info->SetVisible(!show);
    m_resultsPanel->SetVisible(!show);
}

bool CMResultSheet::IsShowingHillInfo() const
{
    return m_hillInfoPanel->IsVisible();
}

void CMResultSheet::OnContinue(int32_t)
{
    // Clicks during waiting are dropped and not remembered, so the player has to click again once
    // SetWaiting(false) was called.
    if (!m_waiting)
        FireEvent(kContinueEvent);
}

void CMResultSheet::OnInfo(int32_t)
{
    FireEvent(kHillInfoEvent);
}

void CMResultSheet::OnStats(int32_t)
{
    FireEvent(kStatsEvent);
}

void CMResultSheet::OnExport(int32_t)
{
    Export();
}

void CMResultSheet::HideMessage()
{
    m_message->SetVisible(false);
}

void CMResultSheet::FillRecordPanels(const CMIndividualCompetition& competition, const CMSkiJumper* onTurn)
{
    std::u16string nextLine;
    // With nobody on turn the line stays empty, and the jumper is not touched. The false below
    // selects the form "Name (Country)" for the global record.
    if (onTurn != nullptr)
        nextLine = Text(u"WCNEXT") + u" " + onTurn->GetName() + u" (" + onTurn->GetNation() + u")";
    FillRecordPanels(competition, onTurn, nextLine, false);
}

void CMResultSheet::FillRecordPanels(const CMCompetitionRun& competition, const CMSkiJumper* onTurn,
                                     const std::u16string& nextLine, bool commaCountry)
{
    const CMGlobalHillRecord* global = competition.GetGlobalHillRecord();
    // A record whose replay id is 0 counts as none, just like a null pointer, and shows the SNA
    // text with an empty value.
    if (global != nullptr && global->GetReplayId() != 0)
    {
        m_globalRecord->SetText(CMInfoPanel::kText,
                                commaCountry ? global->GetName() + u", " + global->GetCountry()
                                             : global->GetName() + u" (" + global->GetCountry() + u")");
        m_globalRecord->SetText(CMInfoPanel::kValue, Metres(global->GetLength()));
    }
    else
    {
        m_globalRecord->SetText(CMInfoPanel::kText, Text(u"SNA"));
        m_globalRecord->SetText(CMInfoPanel::kValue, std::u16string());
    }

    const CMHillRecords* local = competition.GetHillRecords();
    // Entry 0 is the one shown, so an empty list has to be caught before it is read.
    if (local != nullptr && local->GetCount() > 0)
    {
        m_localRecord->SetText(CMInfoPanel::kText, local->GetEntry(0)->GetName());
        m_localRecord->SetText(CMInfoPanel::kValue, Metres(local->GetEntry(0)->GetLength()));
    }
    else
    {
        m_localRecord->SetText(CMInfoPanel::kText, Text(u"SNA"));
        m_localRecord->SetText(CMInfoPanel::kValue, std::u16string());
    }

    // Leaving here keeps the null jumper from being used below. The old texts are cleared as well
    // as hidden, and `nextLine` is ignored.
    if (onTurn == nullptr)
    {
        m_personalRecord->SetText(CMInfoPanel::kText, std::u16string());
        m_personalRecord->SetText(CMInfoPanel::kValue, std::u16string());
        m_personalRecord->SetVisible(false);
        m_nextJumper->SetText(std::u16string());
        return;
    }
    // A jumper without a player shows the PLCPU text and no record. For one with a player the
    // record is looked up by the hill's id, so the competition must have its hill by then.
    if (const CMPlayer* player = onTurn->GetPlayer())
    {
        m_personalRecord->SetText(CMInfoPanel::kText, player->GetName());
        const CMPersonalHillRecord* record = player->FindHillRecord(competition.GetHill()->GetId());
        m_personalRecord->SetText(CMInfoPanel::kValue,
                                  record != nullptr ? Metres(record->GetLength()) : Text(u"SNA"));
    }
    else
    {
        m_personalRecord->SetText(CMInfoPanel::kText, Text(u"PLCPU"));
        m_personalRecord->SetText(CMInfoPanel::kValue, Text(u"SNA"));
    }
    m_personalRecord->SetVisible(true);
    m_nextJumper->SetText(nextLine);
}

bool CMResultSheet::WriteExport(const std::u16string& baseName, const std::u16string& text)
{
    try
    {
        const std::u16string folder = GetDocumentsPath(kStatsFolder, true);
        // The base name is encoded for use as a file name, and a unique path is taken so that an
        // earlier export is not overwritten.
        const std::u16string path = MakeUniquePath(folder + EncodeFileName(baseName) + u".txt");
        // The three bytes in front are the UTF-8 byte order mark, by which text editors recognise
        // the encoding. The size saved is that of the bytes and not of the text, as a letter such
        // as ä takes two.
        std::string bytes = "\xEF\xBB\xBF" + WideToUtf8(text);
        FileSave(path, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        // The path is stored only after the save has succeeded, so a failed export leaves the path
        // of the previous one in place.
        m_exportedPath = path;
        m_message->SetText(ReplaceAll(Text(u"EXPORTED"), u"%1", GetFileName(path, true)));
        m_message->SetVisible(true);
        LogScreen("export " + WideToUtf8(GetFileName(path, true)));
        return true;
    }
    catch (const CMException& error)
    {
        // The sheet stays as it was, so the player can free the folder and
        // try again.
        m_message->SetText(error.GetMessage());
        m_message->SetVisible(true);
        LogScreen("export failed");
        return false;
    }
}
