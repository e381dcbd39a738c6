/*
 * Fills an on-screen list and a plain-text export with the figures of round index 0. Fill copies
 * the start order into m_rowEntries, sorts it, then builds one row widget per entry.
 * MakeExportText walks the same m_rowEntries, so its row order is that of the last Fill, while the
 * figures are read from the entries again at export. Both take their cell texts from MakeRowTexts,
 * which keeps the two views in step. Without a competition set, the export is an empty text.
 */
#include "competition/screens/individual_qualification_sheet.h"

#include <algorithm>

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/individual_result_rows.h"
#include "core/date.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "hill/hill.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/ski_jumper.h"

CMIndividualQualificationSheet::CMIndividualQualificationSheet(CMWindowManager* windowManager)
    : CMIndividualSheet(windowManager, u"WCQSTITC")
{
    // The literal x values below are 50 more than the cell positions in
    // CMIndividualQualificationRow: name 160 over 110, distance 830 over 780, status 1194 over
    // 1144. Moving a column means changing both places.
    AddHeader(u"WCQS001", kListX + kRankColumnEnd, true);
    AddHeader(u"BIB", kListX + kBibColumnEnd, true);
    AddHeader(u"WCQS002", 160.0f, false);
    AddHeader(u"WCQS003", 460.0f, false);
    AddHeader(u"WCQS004", 830.0f, true);
    AddHeader(u"WCQS005", 970.0f, true);
    AddHeader(u"WCQS006", 1194.0f, true);
    SetListHeight(625.0f);
}

CMIndividualQualificationSheet::~CMIndividualQualificationSheet()
{
    // Empties the list while m_rows still exists, since members are destroyed only after this
    // body.
    GetResultList()->RemoveAllChildren();
}

CMIndividualQualificationSheet::RowTexts
CMIndividualQualificationSheet::MakeRowTexts(const CMIndividualResult& entry) const
{
    RowTexts texts;
    const bool jumped = entry.HasJumped(0);
    // A jumper without a jump gets "-", which Fill treats apart from real ranks; rank 3 becomes
    // "3.".
    texts.rank = jumped ? UnsignedToText(entry.GetQualificationRank()) + u"." : u"-";
    if (jumped)
    {
        texts.distance = FormatDistance(entry.GetDistance(0));
        texts.points = FloatToText(entry.GetPoints(0), 1);
    }
    if (entry.HasFallen(0))
        texts.marks = u"*";
    // Prequalified outranks advanced. The fall rule is tested last, so it replaces the plain
    // advanced text with the starred one, but leaves a prequalified jumper's status alone.
    if (entry.IsPrequalified())
        texts.status = Text(u"WCQS008");
    else if (entry.HasAdvanced(0))
        texts.status = Text(u"WCQS007");
    if (entry.IsAdvancedByFallRule(0) && !entry.IsPrequalified())
        texts.status = Text(u"WCQS007") + u"*";
    return texts;
}

// Rebuilds the whole sheet on each call. The competition is dereferenced at once, so it must not
// be null, and it is kept for the export; onTurn is just passed on to the record panels.
void CMIndividualQualificationSheet::Fill(CMIndividualCompetition* competition, CMSkiJumper* onTurn,
                                          SheetMode sheetMode)
{
    m_competition = competition;
    CMHill& hill = *competition->GetHill();
    GetHillInfoPanel()->Fill(hill);
    const char16_t* key = sheetMode == kSheetStartList      ? u"WCQSTITA"
                          : sheetMode == kSheetRoundRunning ? u"WCQSTITB"
                                                            : u"WCQSTITC";
    SetTitle(HillDisplayName(hill) + u" - " + Text(key));
    GetExportButton()->SetEmphasis(sheetMode != kSheetRoundResult);

    HideMessage();
    CMListView& list = *GetResultList();
    list.RemoveAllChildren();
    m_rows.clear();
    m_rowEntries.clear();
    float best = 0.0f;
    // The longest distance has to be known before the first row is made, so this pass runs over
    // all entries first. Those yet to jump are listed but don't count towards it.
    for (uint32_t i = 0; i < competition->GetStartOrderCount(); ++i)
    {
        CMIndividualResult* entry = competition->GetStartOrderEntry(i);
        m_rowEntries.push_back(entry);
        if (entry->HasJumped(0))
            best = std::max(best, entry->GetDistance(0));
    }
    // The stable sort leaves entries that compare equal in start order.
    std::stable_sort(m_rowEntries.begin(), m_rowEntries.end(), CompareTrialSheetOrder);

    std::u16string lastRank;
    for (size_t x = 0; x < m_rowEntries.size(); ++x)
    {
        const CMIndividualResult& entry = *m_rowEntries[x];
        const uint32_t colour = entry.GetSkiJumper()->GetPlayer() != nullptr ? 0xCCFFFFu : 0xFFFF77u;
        CMCountedPtr<CMIndividualQualificationRow> row(new CMIndividualQualificationRow(
            GetWindowManager(), 0.0f, CMIndividualResultRow::kHeight * static_cast<float>(x), colour));
        // Distances within 0.01 of the best are brightened, so joint leaders all stand out. A list
        // of one entry has nothing to compare with and keeps its plain colour.
        if (m_rowEntries.size() > 1 && entry.HasJumped(0) &&
            FloatCompare(entry.GetDistance(0), best, 0.01f) == 0)
            row->SetDistanceColour(MakeColourBrighter(colour));
        RowTexts texts = MakeRowTexts(entry);
        // A rank equal to the one above stays blank: 1., 2., 2., 4. shows as 1., 2., blank, 4. The
        // "-" of jumpers still to come is written on each of their rows.
        if (texts.rank == u"-" || texts.rank != lastRank)
        {
            row->SetText(CMIndividualQualificationRow::kRank, texts.rank);
            lastRank = texts.rank;
        }
        row->SetText(CMIndividualQualificationRow::kBib, UnsignedToText(entry.GetQualificationBibNumber()));
        row->SetText(CMIndividualQualificationRow::kName, entry.GetSkiJumper()->GetName());
        row->SetNation(entry.GetSkiJumper()->GetNation());
        row->SetText(CMIndividualQualificationRow::kDistance, texts.distance);
        // On the sheet a fall that still qualified shows twice.
        row->SetText(CMIndividualQualificationRow::kMarks,
                     entry.IsAdvancedByFallRule(0) ? u"**" : texts.marks);
        row->SetText(CMIndividualQualificationRow::kPoints, texts.points);
        row->SetText(CMIndividualQualificationRow::kStatus, texts.status);
        row->SetHighlighted((x & 1) != 0);
        list.AddChild(row.Get());
        m_rows.push_back(row);
    }
    GetScrollBar()->SetItemCount(static_cast<uint32_t>(m_rows.size()));
    FillRecordPanels(*competition, onTurn);
    LogScreen("sheet round 0 mode " + std::to_string(sheetMode));
}

std::u16string CMIndividualQualificationSheet::MakeExportText() const
{
    if (m_competition == nullptr)
        return {};
    std::u16string text = MakeExportTitle() + u"\r\n\r\n";
    text += FitExportLeft(Text(u"WCQS001"), 5) + u" " + FitExportLeft(Text(u"BIB"), 5) + u" " +
            FitExportLeft(Text(u"WCQS002"), 30) + u" " + FitExportLeft(Text(u"WCQS003"), 8) + u" " +
            FitExportRight(Text(u"WCQS004"), 12) + u"   " + FitExportRight(Text(u"WCQS005"), 10) + u" " +
            FitExportRight(Text(u"WCQS006"), 11) + u"\r\n";
    // One object serves the whole loop, because it is given the ranks row after row.
    CMExportRankColumn ranks;
    for (const CMIndividualResult* entry : m_rowEntries)
    {
        const RowTexts texts = MakeRowTexts(*entry);
        // Distance (12), marks (2) and one blank take the same 15 characters as the head's 12 and
        // its three blanks, which keeps the points column under its head.
        text += FitExportLeft(ranks.Next(texts.rank), 5) + u" " +
                FitExportLeft(UnsignedToText(entry->GetQualificationBibNumber()), 5) + u" " +
                FitExportLeft(entry->GetSkiJumper()->GetName(), 30) + u" " +
                FitExportLeft(entry->GetSkiJumper()->GetNation(), 8) + u" " +
                FitExportRight(texts.distance, 12) + FitExportLeft(texts.marks, 2) + u" " +
                FitExportRight(texts.points, 10) + u" " + FitExportRight(texts.status, 11) + u"\r\n";
    }
    return text;
}
