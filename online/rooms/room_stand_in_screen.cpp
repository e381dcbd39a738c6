/*
 * Turns a room's requests into stored values, lines of text in a bounded log, or both. The setters
 * store their value first and then go through Record, while calls without state, such as Show,
 * leave only their line. A click is the one input, and it adds nothing to the log.
 */
#include "online/rooms/room_stand_in_screen.h"

#include "core/text_conversion.h"

namespace
{

// The record keeps the latest calls; a long room does not grow it without end.
constexpr size_t kMaxCalls = 200;

} // namespace

CMRoomStandInScreen::CMRoomStandInScreen(CMWindowManager* windowManager, const std::u16string& name, bool jump)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_name(name), m_jump(jump)
{
}

CMRoomStandInScreen::~CMRoomStandInScreen() = default;

void CMRoomStandInScreen::Record(const std::u16string& call)
{
    // Dropping the oldest line before adding keeps the log at 200 lines at most: call 201 pushes
    // out call 1, and the rest keep their order.
    if (m_calls.size() >= kMaxCalls)
        m_calls.erase(m_calls.begin());
    m_calls.push_back(call);
}

void CMRoomStandInScreen::SetCountdown(uint32_t milliseconds)
{
    m_countdown = milliseconds;
    Record(u"SetCountdown " + UnsignedToText(milliseconds));
}

void CMRoomStandInScreen::ShowCountdown(bool on)
{
    m_countdownShown = on;
    Record(on ? u"ShowCountdown true" : u"ShowCountdown false");
}

void CMRoomStandInScreen::SetPhase(int32_t phase)
{
    m_phase = phase;
    Record(u"SetPhase " + IntegerToText(phase));
}

void CMRoomStandInScreen::SetStepNumber(int32_t step)
{
    m_step = step;
    Record(u"SetStepNumber " + IntegerToText(step));
}

void CMRoomStandInScreen::Show()
{
    Record(u"Show");
}

void CMRoomStandInScreen::MarkForRefresh()
{
    Record(u"MarkForRefresh");
}

void CMRoomStandInScreen::SetInfoMode(bool on)
{
    m_infoMode = on;
    Record(on ? u"SetInfoMode true" : u"SetInfoMode false");
}

void CMRoomStandInScreen::ClearRows()
{
    Record(u"ClearRows");
}

void CMRoomStandInScreen::StartJump(const std::u16string& jumper)
{
    Record(u"StartJump " + jumper);
}

void CMRoomStandInScreen::RestorePanels()
{
    Record(u"RestorePanels");
}

void CMRoomStandInScreen::Leave()
{
    Record(u"Leave");
}

bool CMRoomStandInScreen::OnLeftDown(float, float, uint32_t, uint8_t)
{
    // Without the jump flag from the constructor a click fires no event and returns false.
    if (!m_jump)
        return false;
    FireEvent(15);
    return true;
}
