/*
 * Builds the sheet of a competition round from scratch on each Fill: it picks and sorts the
 * entries, turns them into rows and, in a knockout round, adds a dividing line and a small list
 * with one pair. Fill stores the competition and the mode first, because its helpers read them
 * from the members. The entry on turn is stored last, since the pair list still needs the one from
 * the fill before. The export goes its own way: it sorts the ranked entrants itself and shares
 * only the cell texts with the rows, through MakeRowTexts.
 */
#include "competition/screens/individual_competition_sheet.h"

#include <algorithm>

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/individual_result_rows.h"
#include "competition/screens/screen_colours.h"
#include "core/date.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/hill.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/ski_jumper.h"

namespace
{

constexpr uint32_t kHumanColour = 0xCCFFFFu;

bool IsHuman(const CMIndividualResult& entry)
{
    return entry.GetSkiJumper()->GetPlayer() != nullptr;
}

bool IsRanked(const CMIndividualResult& entry)
{
    return entry.GetRank() != CMCompetitionEntry::kNoRank;
}

std::u16string RankText(const CMIndividualResult& entry)
{
    // Depends on a jump in round 1 and not on the rank, so a jumper shows "-" until he has jumped
    // there.
    return entry.HasJumped(1) ? UnsignedToText(entry.GetRank()) + u"." : u"-";
}

// The longest distance of each round among the ranked entries (0 for none).
std::array<float, CMCompetitionSettings::kMaxRounds> BestDistances(const CMIndividualCompetition& competition,
                                                                   uint32_t roundCount)
{
    // Rounds count from 1 and the array from 0, so round 1 is best[0]. The round count must not
    // exceed kMaxRounds, as the index is not checked.
    std::array<float, CMCompetitionSettings::kMaxRounds> best{};
    for (uint32_t i = 0; i < competition.GetEntrantCount(); ++i)
    {
        const CMIndividualResult& entry = *competition.GetEntrant(i);
        if (!IsRanked(entry))
            continue;
        for (uint32_t k = 1; k <= roundCount; ++k)
        {
            if (entry.HasJumped(k))
                best[k - 1] = std::max(best[k - 1], entry.GetDistance(k));
        }
    }
    return best;
}

// Puts the better rank first and splits a shared rank by start number: two jumpers on rank 3 with
// start numbers 12 and 40 come in that order.
bool CompareRankOrder(const CMIndividualResult* a, const CMIndividualResult* b)
{
    if (a->GetRank() != b->GetRank())
        return a->GetRank() < b->GetRank();
    return a->GetStartNumber() < b->GetStartNumber();
}

} // namespace

// Puts those who have jumped in this round ahead of those who have not. The waiting ones follow by
// pair position, which keeps partners together. The others go by total points, highest first, and
// when the comparison with its tolerance of 0.1 calls two totals equal, the higher start number
// comes first.
bool CMIndividualCompetitionSheet::CompareKnockoutOrder(uint32_t round, const CMIndividualResult* a,
                                                        const CMIndividualResult* b)
{
    const bool aJumped = a->HasJumped(round);
    const bool bJumped = b->HasJumped(round);
    if (aJumped != bJumped)
        return aJumped;
    if (!aJumped)
        return a->GetPairPosition() < b->GetPairPosition();
    const int order = FloatCompare(a->GetTotalPoints(), b->GetTotalPoints(), 0.1f);
    if (order != 0)
        return order > 0;
    return a->GetStartNumber() > b->GetStartNumber();
}

CMIndividualCompetitionSheet::CMIndividualCompetitionSheet(CMWindowManager* windowManager)
    : CMIndividualSheet(windowManager, u"WCCSTITF")
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    AddHeader(u"WCCS001", kListX + kRankColumnEnd, true);
    AddHeader(u"BIB", kListX + kBibColumnEnd, true);
    AddHeader(u"WCCS002", 160.0f, false);
    AddHeader(u"WCCS003", 460.0f, false);
    AddHeader(u"WCCS006", 1194.0f, true);
    // The round heads; Fill places them for the competition's round count.
    m_roundHeaders[0] = AddHeader(u"JUMP1", 830.0f, true);
    m_roundHeaders[1] = AddHeader(u"JUMP2", 830.0f, true);
    m_roundHeaders[2] = AddHeader(u"JUMP3", 830.0f, true);
    m_roundHeaders[3] = AddHeader(u"JUMP4", 830.0f, true);

    m_separator.Reset(new CMShadeBox(windowManager, 0.0f, 0.0f, 1180.0f - 16.0f / a, 1.5f));
    m_separator->SetVisible(false);
    // Created once and kept for the sheet's lifetime; AddRows takes it out of the list with the
    // old rows and puts it back each time.
    GetResultList()->AddChild(m_separator.Get());
    m_duelList.Reset(
        new CMListView(windowManager, 50.0f, 615.0f, 1180.0f - 16.0f / a, 50.0f, 1180.0f - 16.0f / a, 25.0f));
    m_duelList->SetVisible(false);
    GetResultsPanel()->AddChild(m_duelList.Get());
    SetListHeight(625.0f);
}

CMIndividualCompetitionSheet::~CMIndividualCompetitionSheet()
{
    // The lists give up the rows and the separator here, before the members that also hold them
    // are destroyed after this body.
    GetResultList()->RemoveAllChildren();
    m_duelList->RemoveAllChildren();
}

uint32_t CMIndividualCompetitionSheet::RowColour(const CMIndividualResult& entry, bool knockout,
                                                 uint32_t round) const
{
    const bool human = IsHuman(entry);
    uint32_t colour = human ? kHumanColour : kCpuColour;
    // A jumper out of contention is darkened only in a knockout round. A player's jumper keeps
    // 0.65 of his colour against 0.5 for a CPU jumper, so he still stands out among the
    // eliminated.
    if (knockout && !entry.IsInContention(round))
        colour = ScaleColour(colour, human ? 0.65f : 0.5f);
    return colour;
}

CMIndividualCompetitionSheet::RowTexts
CMIndividualCompetitionSheet::MakeRowTexts(const CMIndividualResult& entry) const
{
    const uint32_t n = m_competition->GetSettings().GetRoundCount();
    RowTexts texts;
    texts.rank = RankText(entry);
    // The export prints this text with the lucky loser's star attached; the rows on screen put the
    // number and the star into separate cells instead.
    texts.bib = UnsignedToText(entry.GetBibNumber()) + (entry.IsLuckyLoser() ? u"*" : u"");
    // Rounds count from 1 and the cells from 0, so round 2 fills values[1]. The second condition
    // keeps the index inside the arrays.
    for (uint32_t k = 1; k <= n && k <= CMCompetitionSettings::kMaxRounds; ++k)
    {
        if (entry.HasJumped(k))
            texts.values[k - 1] = FormatDistance(entry.GetDistance(k));
        // One star marks a fall, two a fall after which the fall rule still let the jumper
        // advance. The last round has nothing to advance to, so k < n leaves it with one star.
        if (entry.HasFallen(k))
            texts.marks[k - 1] = k < n && entry.IsAdvancedByFallRule(k) ? u"**" : u"*";
    }
    // Before the first round's jump the total stays empty instead of reading 0.0, in step with the
    // "-" of RankText.
    if (entry.HasJumped(1))
        texts.total = FloatToText(entry.GetTotalPoints(), 1);
    return texts;
}

void CMIndividualCompetitionSheet::Fill(CMIndividualCompetition* competition, CMIndividualResult* onTurn,
                                        SheetMode sheetMode)
{
    // Stored before the helpers run: MakeTitle, OrderRowEntries, AddRows and ShowDuelList read the
    // competition from the member, and MakeTitle the mode as well.
    m_competition = competition;
    m_sheetMode = sheetMode;
    const CMCompetitionSettings& settings = competition->GetSettings();
    const uint32_t n = settings.GetShownRoundCount();
    const uint32_t r = competition->GetRound();
    const bool knockout = settings.IsKnockoutRound(r);

    PlaceRoundHeaders(n);
    CMHill& hill = *competition->GetHill();
    GetHillInfoPanel()->Fill(hill);
    SetTitle(MakeTitle(hill, n, knockout));
    // Only the result of the last shown round counts as final. With two rounds, the result of
    // round 1 is still a list of the start order, while that of round 2 takes in the ranked
    // entrants.
    const bool final = sheetMode == kSheetRoundResult && r == n;
    GetExportButton()->SetEmphasis(!final);

    HideMessage();
    OrderRowEntries(final, knockout);
    AddRows(n, knockout);
    FillRecordPanels(*competition, onTurn != nullptr ? onTurn->GetSkiJumper() : nullptr);
    ShowDuelList(knockout && (sheetMode == kSheetRoundRunning || sheetMode == kSheetRoundResult));
    // Must come after ShowDuelList, which still needs the previous entry: when jumper 7 comes on
    // turn after jumper 6, the list shows the pair of jumper 6 with his result.
    m_currentEntry = onTurn;
    LogScreen("sheet round " + std::to_string(r) + " mode " + std::to_string(sheetMode));
}

void CMIndividualCompetitionSheet::PlaceRoundHeaders(uint32_t roundCount)
{
    for (uint32_t i = 0; i < CMCompetitionSettings::kMaxRounds; ++i)
    {
        // The column offset depends on the round count, so the heads are placed anew on each fill;
        // one sheet can serve competitions with different numbers of rounds.
        m_roundHeaders[i]->SetPosition(830.0f + GetRoundColumnOffset(roundCount, i), 0.0f);
        m_roundHeaders[i]->SetVisible(i < roundCount);
    }
}

std::u16string CMIndividualCompetitionSheet::MakeTitle(const CMHill& hill, uint32_t roundCount,
                                                       bool knockout) const
{
    const uint32_t r = m_competition->GetRound();
    std::u16string key;
    // The key is built from mode and round: in round 2 the start list takes WCCSTITA2, the running
    // round WCCSTITB2 and the result WCCSTITC2. The result of the last round takes WCCSTITF, which
    // has no number.
    if (m_sheetMode == kSheetStartList)
        key = u"WCCSTITA" + UnsignedToText(r);
    else if (m_sheetMode == kSheetRoundRunning)
        key = u"WCCSTITB" + UnsignedToText(r);
    else
        key = r == roundCount ? std::u16string(u"WCCSTITF") : u"WCCSTITC" + UnsignedToText(r);
    std::u16string title = HillDisplayName(hill) + u" - " + Text(key);
    if (knockout)
        title += u" (" + Text(u"KO") + u")";
    return title;
}

void CMIndividualCompetitionSheet::OrderRowEntries(bool final, bool knockout)
{
    const CMIndividualCompetition& competition = *m_competition;
    m_rowEntries.clear();
    // The final result takes the ranked entrants, so jumpers who went out in an earlier round are
    // listed too. The start order used otherwise holds only those of the current round.
    if (final)
    {
        for (uint32_t i = 0; i < competition.GetEntrantCount(); ++i)
        {
            if (IsRanked(*competition.GetEntrant(i)))
                m_rowEntries.push_back(competition.GetEntrant(i));
        }
    }
    else
    {
        for (uint32_t i = 0; i < competition.GetStartOrderCount(); ++i)
            m_rowEntries.push_back(competition.GetStartOrderEntry(i));
    }
    // Orders with a tolerance are not transitive: a merge sort stays within
    // the range whatever they answer.
    const uint32_t r = competition.GetRound();
    // The kind of round alone picks the order, so a last round in knockout form is sorted this way
    // even for the final result.
    if (knockout)
        std::stable_sort(m_rowEntries.begin(), m_rowEntries.end(),
                         [r](const CMIndividualResult* a, const CMIndividualResult* b)
                         { return CompareKnockoutOrder(r, a, b); });
    else
        std::stable_sort(m_rowEntries.begin(), m_rowEntries.end(), CompareRankOrder);
}

void CMIndividualCompetitionSheet::AddRows(uint32_t roundCount, bool knockout)
{
    const uint32_t n = roundCount;
    const uint32_t r = m_competition->GetRound();
    // Taken over the ranked entrants and not over the rows shown. If the longest jump of round 1
    // came from someone who is out by round 2, no row of round 2 need be brightened in that
    // column.
    const std::array<float, CMCompetitionSettings::kMaxRounds> best = BestDistances(*m_competition, n);
    CMListView& list = *GetResultList();
    // This removes the separator as well, so it has to be added again below, hidden until a row
    // calls for it.
    list.RemoveAllChildren();
    m_rows.clear();
    list.AddChild(m_separator.Get());
    m_separator->SetVisible(false);

    std::u16string lastRank;
    bool lastJumped = false;
    bool separatorPlaced = false;
    for (size_t x = 0; x < m_rowEntries.size(); ++x)
    {
        const CMIndividualResult& entry = *m_rowEntries[x];
        const uint32_t colour = RowColour(entry, knockout, r);
        const float y = CMIndividualResultRow::kHeight * static_cast<float>(x);
        CMCountedPtr<CMIndividualResultRow> row(
            new CMIndividualResultRow(GetWindowManager(), 0.0f, y, colour, n));
        // A single row would be the best in each of its rounds by itself, so nothing is brightened
        // then.
        if (m_rowEntries.size() >= 2)
        {
            for (uint32_t k = 1; k <= n; ++k)
            {
                // Compared with a tolerance of 0.01 rather than for equality, so several jumpers
                // who share the longest distance are each brightened.
                if (entry.HasJumped(k) && FloatCompare(entry.GetDistance(k), best[k - 1], 0.01f) == 0)
                    row->SetRoundColour(k - 1, MakeColourBrighter(colour));
            }
        }
        const RowTexts texts = MakeRowTexts(entry);
        // A shared rank is written on its first row only: ranks 1, 2, 2, 4 appear as "1.", "2.",
        // blank, "4.". The "-" of those without a rank text is repeated on each row.
        if (texts.rank == u"-" || texts.rank != lastRank)
        {
            row->SetText(CMIndividualResultRow::kRank, texts.rank);
            lastRank = texts.rank;
        }
        row->SetText(CMIndividualResultRow::kBib, UnsignedToText(entry.GetBibNumber()));
        row->SetText(CMIndividualResultRow::kLuckyLoser, entry.IsLuckyLoser() ? u"*" : u"");
        row->SetText(CMIndividualResultRow::kName, entry.GetSkiJumper()->GetName());
        row->SetNation(entry.GetSkiJumper()->GetNation());
        for (uint32_t k = 0; k < n; ++k)
        {
            row->SetRoundText(k, texts.values[k]);
            row->SetRoundMarks(k, texts.marks[k]);
        }
        row->SetText(CMIndividualResultRow::kTotal, texts.total);

        const bool jumped = entry.HasJumped(r);
        const bool odd = (x & 1) != 0;
        // Bit 1 of the pair position changes with each pair: positions 0 and 1 give false, 2 and 3
        // true, 4 and 5 false again. Waiting partners thus share one shade, while rows that have
        // jumped, or that are not in a knockout round, alternate singly.
        const bool pairBit = (entry.GetPairPosition() & 2) != 0;
        if (jumped || !knockout)
            row->SetHighlighted(odd);
        else
            row->SetHighlighted(pairBit);
        // The knockout order puts those who have jumped first, so this holds at the first waiting
        // row below them. If nobody or everybody has jumped, no line is placed.
        if (knockout && !jumped && lastJumped && !separatorPlaced)
        {
            separatorPlaced = true;
            PlaceSeparator(y, odd, pairBit);
        }
        lastJumped = jumped;
        list.AddChild(row.Get());
        m_rows.push_back(row);
    }
    GetScrollBar()->SetItemCount(static_cast<uint32_t>(m_rows.size()));
}

void CMIndividualCompetitionSheet::PlaceSeparator(float y, bool oddRow, bool pairBit)
{
    m_separator->SetPosition(0.0f, y);
    // Between bands of the same shade the line shows where the pairs that
    // have jumped end.
    if (oddRow != pairBit)
    {
        // An odd row here means both bands are plain, and they get a faint white line; between two
        // highlighted bands the line is black and stronger.
        m_separator->SetColour(oddRow ? 0xFFFFFFu : 0x000000u);
        m_separator->SetAlpha(oddRow ? 32u : 96u);
        m_separator->SetVisible(true);
    }
}

void CMIndividualCompetitionSheet::ShowDuelList(bool shown)
{
    m_duelList->RemoveAllChildren();
    m_duelRowFirst.Reset();
    m_duelRowSecond.Reset();
    // The result list gives up 75 units of height to make room for the pair list beneath it.
    SetListHeight(shown ? 550.0f : 625.0f);
    m_duelList->SetVisible(shown);
    // The pair of the jumper on turn before this fill.
    if (!shown || m_currentEntry == nullptr)
        return;
    const CMIndividualCompetition& competition = *m_competition;
    // Clearing the lowest bit gives the first of the pair: positions 6 and 7 both lead to 6. The
    // pair position is used directly as an index into the start order, so that order must keep
    // partners side by side.
    const uint32_t p = m_currentEntry->GetPairPosition() & ~1u;
    if (p < competition.GetStartOrderCount())
        FillDuelRow(m_duelRowFirst, 0.0f, competition.GetStartOrderEntry(p));
    // With an odd number of starters the last one has no partner: of 49, position 48 fills the
    // first row and the second stays null.
    if (p + 1 < competition.GetStartOrderCount())
        FillDuelRow(m_duelRowSecond, 25.0f, competition.GetStartOrderEntry(p + 1));
}

void CMIndividualCompetitionSheet::FillDuelRow(CMCountedPtr<CMIndividualResultRow>& row, float y,
                                               CMIndividualResult* entry)
{
    const uint32_t n = m_competition->GetSettings().GetShownRoundCount();
    const uint32_t r = m_competition->GetRound();
    row.Reset(new CMIndividualResultRow(GetWindowManager(), 0.0f, y, 0xFFFFFFu, n));
    // The knockout flag is fixed to true because Fill shows this list only in knockout rounds.
    row->SetColour(RowColour(*entry, true, r));
    row->SetHighlighted(false);
    row->SetText(CMIndividualResultRow::kBib, UnsignedToText(entry->GetBibNumber()));
    row->SetText(CMIndividualResultRow::kName, entry->GetSkiJumper()->GetName());
    row->SetNation(entry->GetSkiJumper()->GetNation());
    // Round 0 would make r - 1 wrap around, hence the first test.
    if (r >= 1 && entry->HasJumped(r))
    {
        row->SetRoundText(r - 1, FormatDistance(entry->GetDistance(r)));
        if (entry->HasFallen(r))
            row->SetRoundMarks(r - 1, r < n && entry->IsAdvancedByFallRule(r) ? u"**" : u"*");
        // The total column holds the points of this round only, since these are what the pair is
        // compared by here; the rows of the main list show the total over the rounds.
        row->SetText(CMIndividualResultRow::kTotal, FloatToText(entry->GetPoints(r), 1));
    }
    row->SetText(CMIndividualResultRow::kLuckyLoser, entry->IsLuckyLoser() ? u"*" : u"");
    row->SetText(CMIndividualResultRow::kRank, RankText(*entry));
    if (entry->HasWonPair())
        row->ShowStrong();
    m_duelList->AddChild(row.Get());
}

std::u16string CMIndividualCompetitionSheet::MakeExportText() const
{
    // Before the first Fill there is no competition to read, and the export is empty.
    if (m_competition == nullptr)
        return {};
    const CMCompetitionSettings& settings = m_competition->GetSettings();
    const uint32_t n = settings.GetShownRoundCount();
    const uint32_t r = m_competition->GetRound();

    std::u16string text = MakeExportTitle();
    if (settings.IsKnockoutRound(r))
        text += u" (" + Text(u"KO") + u")";
    text += u"\r\n\r\n";
    text += FitExportLeft(Text(u"WCCS001"), 5) + u" " + FitExportLeft(Text(u"BIB"), 5) + u" " +
            FitExportLeft(Text(u"WCCS002"), 30) + u" " + FitExportLeft(Text(u"WCCS003"), 8) + u"   ";
    // Each head takes 10 characters and 3 spaces. The rows below use 10 for the distance, 2 for
    // the marks and 1 space, also 13, so a change to one must be made to the other.
    for (uint32_t k = 1; k <= n; ++k)
        text += FitExportRight(Text(u"JUMP" + UnsignedToText(k)), 10) + u"   ";
    text += FitExportRight(Text(u"WCCS006"), 10) + u"\r\n";

    std::vector<CMIndividualResult*> entries;
    for (uint32_t i = 0; i < m_competition->GetEntrantCount(); ++i)
    {
        // The sheet's mode plays no part here: the ranked entrants are exported in rank order even
        // while the sheet shows a start list or a knockout order.
        if (IsRanked(*m_competition->GetEntrant(i)))
            entries.push_back(m_competition->GetEntrant(i));
    }
    std::stable_sort(entries.begin(), entries.end(), CompareRankOrder);
    CMExportRankColumn ranks;
    for (const CMIndividualResult* entry : entries)
    {
        const RowTexts texts = MakeRowTexts(*entry);
        text += FitExportLeft(ranks.Next(texts.rank), 5) + u" " +
                FitExportLeft(texts.bib, 5) + u" " + FitExportLeft(entry->GetSkiJumper()->GetName(), 30) +
                u" " + FitExportLeft(entry->GetSkiJumper()->GetNation(), 8) + u"   ";
        for (uint32_t k = 0; k < n; ++k)
            text += FitExportRight(texts.values[k], 10) + FitExportLeft(texts.marks[k], 2) + u" ";
        text += FitExportRight(texts.total, 10) + u"\r\n";
    }
    return text;
}
