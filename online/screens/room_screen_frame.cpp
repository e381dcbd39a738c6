/*
 * Builds the widgets that the list screens of an online room share and keeps them in step with the
 * clock and the local player's clicks. Calls from the room only store values and switch widgets.
 * Update then does the work that depends on them: a pending rebuild through the derived class's
 * Refresh, and the countdown text from the stored start and length. READY and HOLD send the step
 * number over the connection and swap places. ExportStandings hands a finished report to
 * SaveStandingsExport together with the chat panel.
 */
#include "online/screens/room_screen_frame.h"

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "online/message_connection.h"
#include "online/rooms/online_player.h"

namespace
{

constexpr uint32_t kHeaderColour = 0xFFFF00u;
constexpr uint32_t kCountdownColour = 0xFFFF77u;
constexpr uint32_t kWaitColour = 0xDEB702u;

} // namespace

CMRoomScreenFrame::CMRoomScreenFrame(CMWindowManager* windowManager, bool standings)
    : CMMenuPageFrame(windowManager)
{
    // The 16 units kept for the scroll bar are divided by the UI scale, and the list gives up the
    // same amount. At scale 2 the list is 1172 wide and ends at x 1222, exactly where the bar
    // starts.
    const float a = DeviceOf(windowManager)->GetUiScale();
    const float listWidth = 1180.0f - 16.0f / a;
    m_listView.Reset(new CMListView(windowManager, 50.0f, 200.0f, listWidth, 500.0f, listWidth, 25.0f));
    AddChild(m_listView.Get());
    m_scrollBar.Reset(new CMVerticalScrollBar(windowManager, 1230.0f - 16.0f / a, 200.0f, 500.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    AddChild(m_scrollBar.Get());
    // READY, HOLD and the wait button occupy the same rectangle, so at most one of them may be
    // visible at a time. READY is the one left visible here.
    m_ready.Reset(new CMTextButton(windowManager, Text(u"OGREADY"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_ready->Connect(CMUiEvent::kClick, this, &CMRoomScreenFrame::OnReady, 0);
    AddChild(m_ready.Get());
    m_hold.Reset(new CMTextButton(windowManager, Text(u"OGHOLD"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_hold->Connect(CMUiEvent::kClick, this, &CMRoomScreenFrame::OnHold, 0);
    m_hold->SetVisible(false);
    AddChild(m_hold.Get());
    if (standings)
    {
        m_wait.Reset(new CMTextButton(windowManager, Text(u"OGWAIT"), 50.0f, 892.0f, 280.0f, 35.0f));
        m_wait->SetEmphasis(true);
        m_wait->SetVisible(false);
        AddChild(m_wait.Get());
        m_export.Reset(new CMTextButton(windowManager, Text(u"EXPORT"), 340.0f, 892.0f, 200.0f, 35.0f));
        // The pointer names a virtual method, so the click reaches the derived screen's override
        // of OnExport.
        m_export->Connect(CMUiEvent::kClick, this, &CMRoomScreenFrame::OnExport, 0);
        AddChild(m_export.Get());
    }
    // Right-aligned so that it ends inside the right part of READY or HOLD.
    m_countdownLabel.Reset(new CMLabel(windowManager, 315.0f, 907.5f, std::u16string(), kDefaultFont, 24.0f,
                                       kCountdownColour, 1.0f, 1.0f, 2, 1, -1.0f, -1.0f));
    m_countdownLabel->SetVisible(false);
    AddChild(m_countdownLabel.Get());
}

CMRoomScreenFrame::~CMRoomScreenFrame() = default;

const std::u16string& CMRoomScreenFrame::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

void CMRoomScreenFrame::AddHeader(const std::u16string& text, float x, bool right)
{
    CMCountedPtr<CMLabel> label(new CMLabel(GetWindowManager(), x, 160.0f, text, kDefaultFont, 24.0f, kHeaderColour,
                                            1.0f, 1.0f, right ? 2u : 0u, 0, -1.0f, -1.0f));
    AddChild(label.Get());
    // Kept besides the child list so that SetStandingsVisible can switch the headers together with
    // the list.
    m_headers.push_back(label);
}

void CMRoomScreenFrame::SetStandingsVisible(bool visible)
{
    for (const CMCountedPtr<CMLabel>& header : m_headers)
        header->SetVisible(visible);
    m_listView->SetVisible(visible);
    m_scrollBar->SetVisible(visible);
}

// The countdown runs from the frame time of this call, whether or not the label is shown;
// ShowCountdown switches only the display.
void CMRoomScreenFrame::SetCountdown(uint32_t milliseconds)
{
    m_countdownLength = milliseconds;
    m_countdownStart = GetWindowManager()->GetClock()->GetFrameTime();
}

void CMRoomScreenFrame::ShowCountdown(bool on)
{
    m_countdownOn = on;
    m_countdownLabel->SetVisible(on);
}

void CMRoomScreenFrame::ShowFrame(bool buttonsOn)
{
    // The rows are not built here but in the next Update.
    m_refreshPending = true;
    m_scrollBar->ScrollTo(0);
    m_countdownLabel->SetColour(buttonsOn ? kCountdownColour : kWaitColour);
    if (m_wait.Get() != nullptr)
        m_wait->SetVisible(!buttonsOn);
    m_ready->SetVisible(buttonsOn);
    // Every showing starts again from READY, whatever was clicked before.
    m_hold->SetVisible(false);
}

void CMRoomScreenFrame::Update()
{
    CMMenuPageFrame::Update();
    if (m_refreshPending)
    {
        Refresh();
        // Cleared after Refresh, so a MarkForRefresh made during the rebuild does not cause
        // another one.
        m_refreshPending = false;
    }
    if (m_countdownOn)
    {
        const uint32_t elapsed = GetWindowManager()->GetClock()->GetElapsed(m_countdownStart);
        // The comparison comes first because the values are unsigned: with a length of 30000 and
        // 30001 elapsed, the subtraction would wrap to 4294967295 instead of giving -1.
        m_countdownLabel->SetText(elapsed > m_countdownLength
                                      ? std::u16string(u"(0)")
                                      : u"(" + FormatDuration(m_countdownLength - elapsed) + u")");
    }
}

void CMRoomScreenFrame::Send(const std::u16string& text)
{
    if (m_connection != nullptr)
        m_connection->Send(text);
}

void CMRoomScreenFrame::OnReady(int32_t)
{
    // The buttons turn only once the message is on its way.
    Send(u"READY\n" + IntegerToText(m_stepNumber) + u"\n");
    m_ready->SetVisible(false);
    m_hold->SetVisible(true);
}

void CMRoomScreenFrame::OnHold(int32_t)
{
    Send(u"HOLD\n" + IntegerToText(m_stepNumber) + u"\n");
    m_ready->SetVisible(true);
    m_hold->SetVisible(false);
}

uint32_t CMRoomScreenFrame::PlayerColour(const CMOnlinePlayer& player)
{
    // Being the local player is tested before being a friend and so wins.
    if (player.IsLocal())
        return 0xCCFFFFu;
    if (player.IsFriend())
        return 0x93F67Cu;
    return 0xFFFF77u;
}

const std::u16string& CMRoomScreenFrame::StatusText(const CMOnlinePlayer& player) const
{
    // Absence hides readiness: a player who left shows OGLEFT even if still marked ready.
    if (!player.IsPresent())
        return Text(u"OGLEFT");
    return Text(player.IsReady() ? u"OGREADY" : u"OGHOLD");
}

bool CMRoomScreenFrame::ExportStandings(const CMOnlineCupBase& cup, const CMStandingsExport& standings)
{
    // Needs a screen built with standings set, since m_export is created only then. The emphasis
    // is set before the save and taken back if it fails.
    m_export->SetEmphasis(true);
    if (SaveStandingsExport(cup, standings, *GetWindowManager()->GetLanguageTable(), m_chat))
        return true;
    m_export->SetEmphasis(false);
    return false;
}
