/*
 * Shows a hill's online records as five pages, one for each period, with three rows each, one for
 * each kind. Fill writes one kind's row on every page, and the two arrows switch which page is
 * visible. The page index belongs to the file and not to a list, so a newly built list opens at
 * the period chosen last. Rows measure their texts in the current language and font to place the
 * columns.
 */
#include "online/rooms/online_record_list.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/online_hill_records.h"

namespace
{

// Stays within 0 to 4 because both arrow handlers stop at the ends; they index the pages with it
// unchecked.
int32_t g_currentPage = 0;

// With `right` set, x is the right edge of the text, otherwise its left edge.
CMLabel* RecordRowLabel(CMWindowManager* windowManager, float x, float size, bool right)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, size, 0xFFFF77u, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

// How wide a text is in the label's letters, in units.
float TextWidth(const CMLabel& label, const std::u16string& text)
{
    // The sign is turned because the callers add and subtract a positive width.
    return -label.GetFont()
                ->MeasureText(static_cast<uint32_t>(text.size()), 0, text, label.GetTextSize(), 1.0f, 1.0f, 0, 0)
                .first;
}

} // namespace

// The columns are worked out from both ends: distance, flag and nation from the right edge, kind,
// period and name from the left. The name gets the room left between them, so it can only be sized
// once the flag and the period have their places.
CMOnlineRecordRow::CMOnlineRecordRow(CMWindowManager* windowManager, float y)
    : CMUiElement(windowManager, 0.0f, y, 415.0f, kRecordLinePitch)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    // Made before the flag is placed, since its font measures the widest distance.
    m_cells.Set(kDistance, RecordRowLabel(windowManager, 415.0f, 24.0f, true), 0.0f);
    m_flag.Reset(new CMFlagSprite(windowManager, 0.0f, 4.0f, 16.0f));
    // The flag ends a gap before the widest record a row shows: at 270 +
    // 35 / m it covered the first digit of "131.00 m".
    const float distanceLeft = 415.0f - TextWidth(*m_cells.Get(kDistance), u"999.99 m");
    // The smaller value is the one further left. With m = 1 the scaled place is 305, which holds
    // unless the measured distance needs the flag to stand further left.
    const float flagX = std::min(270.0f + 35.0f / m, distanceLeft - kNationCodeGap - m_flag->GetWidth());
    m_flag->SetPosition(flagX, 4.0f);
    // The kind, the period and the distance are the game's own short texts;
    // the holder's name and nation come from the server and keep to their
    // columns. The period follows the widest kind and the name the widest
    // period: at 20 / m and 45 "WR" ran into "365" and "365" into the name.
    m_cells.Set(kKind, RecordRowLabel(windowManager, 0.0f, 24.0f, false), 0.0f);
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    float periodX = 20.0f / m;
    // All three kinds are measured, not just this row's, so the periods line up in every row
    // whatever the language's texts are.
    for (const char16_t* key : {u"OPB", u"ONR", u"OWR"})
        periodX = std::max(periodX, TextWidth(*m_cells.Get(kKind), texts.GetText(key)) + 2.0f);
    m_cells.Set(kPeriod, RecordRowLabel(windowManager, periodX, 16.0f, false), 0.0f);
    float nameX = 45.0f;
    // 45 is the least x; a wide period name pushes the name column right and so narrows it.
    for (uint32_t period = 0; period < 5; ++period)
        nameX = std::max(nameX, periodX + TextWidth(*m_cells.Get(kPeriod), GetRecordPeriodName(period)) +
                                    kColumnGap);
    // Counts back from the flag: the gap to the nation code, the code's own room, then a column
    // gap. What remains from nameX on is the name's width.
    m_cells.Set(kName, RecordRowLabel(windowManager, nameX, 24.0f, false),
                flagX - kNationCodeGap - kNationCodeRoom - kColumnGap - nameX);
    m_cells.Set(kNation, RecordRowLabel(windowManager, flagX - kNationCodeGap, 24.0f, true), kNationCodeRoom);
    m_cells.AddTo(*this, kKind, kDistance);
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kDistance);
}

CMOnlineRecordRow::~CMOnlineRecordRow() = default;

void CMOnlineRecordRow::SetTexts(const std::u16string& kind, const std::u16string& period,
                                 const std::u16string& name, const std::u16string& nation,
                                 const std::u16string& distance)
{
    m_cells.SetText(kKind, kind);
    m_cells.SetText(kPeriod, period);
    m_cells.SetText(kName, name);
    m_cells.SetText(kNation, nation);
    m_cells.SetText(kDistance, distance);
    // Code and flag take the same nation here, so they cannot disagree when a row is filled again.
    m_flag->SetNation(nation);
}

CMOnlineRecordPage::CMOnlineRecordPage(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 25.0f, 0.0f, 415.0f, 3.0f * kRecordLinePitch)
{
    // A row's index is its kind, which Fill relies on when it asks for GetRow(kind).
    for (uint32_t kind = 0; kind < 3; ++kind)
    {
        m_rows[kind].Reset(new CMOnlineRecordRow(windowManager, kRecordLinePitch * static_cast<float>(kind)));
        AddChild(m_rows[kind].Get());
    }
}

CMOnlineRecordPage::~CMOnlineRecordPage() = default;

CMOnlineRecordList::CMOnlineRecordList(CMWindowManager* windowManager)
    // Under the chat's input field, which ends a few units above.
    : CMUiElement(windowManager, 790.0f, 867.0f, 440.0f, 3.0f * kRecordLinePitch)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_up.Reset(new CMArrowButton(windowManager, 2, 0.0f, 3.0f, 20.0f / a, 20.0f));
    m_up->Connect(CMUiEvent::kClick, this, &CMOnlineRecordList::OnPreviousPeriod, 0);
    AddChild(m_up.Get());
    m_down.Reset(new CMArrowButton(windowManager, 3, 0.0f, 2.0f * kRecordLinePitch, 20.0f / a, 20.0f));
    m_down->Connect(CMUiEvent::kClick, this, &CMOnlineRecordList::OnNextPeriod, 0);
    AddChild(m_down.Get());
    // Pages start without texts; Fill has to be called once for each kind to complete them.
    for (auto& page : m_pages)
    {
        page.Reset(new CMOnlineRecordPage(windowManager));
        AddChild(page.Get());
    }
    // Has to follow the loop, as it sets the visibility of all five pages.
    ShowCurrentPeriod();
}

CMOnlineRecordList::~CMOnlineRecordList() = default;

int32_t CMOnlineRecordList::GetCurrentPage()
{
    return g_currentPage;
}

void CMOnlineRecordList::Fill(const CMOnlineHillRecords& records, uint32_t kind, const std::u16string& hillKey,
                              const std::u16string& playerName, const std::u16string& playerNation)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    static const char16_t* const kKindKeys[3] = {u"OPB", u"ONR", u"OWR"};
    // A kind beyond the table gets an empty text instead of reading past its end; a page that has
    // no such row is skipped below.
    const std::u16string kindText = kind < 3 ? texts.GetText(kKindKeys[kind]) : std::u16string();
    for (uint32_t p = 0; p < 5; ++p)
    {
        // Pages run against the period numbers: page 0 shows period 4 and page 4 shows period 0,
        // so the down arrow leads to lower periods.
        const int32_t period = 4 - static_cast<int32_t>(p);
        const std::u16string periodText = GetRecordPeriodName(static_cast<uint32_t>(period));
        CMOnlineRecordRow* row = m_pages[p]->GetRow(kind);
        if (row == nullptr)
            continue;
        // A record fills the whole row, its distance with two decimals, as in "131.00 m". Without
        // one, kind 0 still names the given player and puts the "SNA" text in the distance column,
        // while the other kinds have no holder to name and put it in the name column.
        if (const CMOnlineHillRecord* record = records.Find(period, hillKey))
            row->SetTexts(kindText, periodText, record->GetName(), record->GetNation(),
                          FloatToText(record->GetDistance(), 2) + u" m");
        else if (kind == 0)
            row->SetTexts(kindText, periodText, playerName, playerNation, texts.GetText(u"SNA"));
        else
            row->SetTexts(kindText, periodText, texts.GetText(u"SNA"), u"", u"");
    }
}

void CMOnlineRecordList::ShowCurrentPeriod()
{
    for (int32_t p = 0; p < 5; ++p)
        m_pages[p]->SetVisible(p == g_currentPage);
}

void CMOnlineRecordList::OnPreviousPeriod(int32_t)
{
    if (g_currentPage <= 0)
        return;
    // The old page is hidden before the index moves, because the index alone tells which page is
    // showing.
    m_pages[g_currentPage]->SetVisible(false);
    --g_currentPage;
    m_pages[g_currentPage]->SetVisible(true);
}

void CMOnlineRecordList::OnNextPeriod(int32_t)
{
    // Page 4 is the last; the arrow stops there and does not wrap round to page 0.
    if (g_currentPage >= 4)
        return;
    m_pages[g_currentPage]->SetVisible(false);
    ++g_currentPage;
    m_pages[g_currentPage]->SetVisible(true);
}
