/*
 * Turns a text plan into timed mouse actions and plays them back against a millisecond clock that
 * the caller supplies. Parsing fills one list, which is kept sorted by due time; actions tied to
 * the edge or the touchdown wait at its end until a jump cue gives their moment a time. The caller
 * then alternates between showing cues, which may shift those moments and work out lean
 * corrections, and advancing the clock, which reports the motion and button changes now due.
 * Nothing here locks, so one thread has to make these calls, and parsing has to be finished before
 * they begin.
 */
#include "programs/app/test_hand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace
{

// Indexed by Anchor, so the order has to match the enum. The same words are read from plans and
// written in the "hand sees" lines.
const char* const kAnchorNames[] = {"start", "edge", "touchdown"};
// A count of motion leans the jumper this much at the default sensitivity.
constexpr float kLeanPerCount = 0.024f;

} // namespace

bool CMTestHand::Parse(const std::string& plan, std::string& error)
{
    m_actions.clear();
    m_buttons = 0;
    m_seen.clear();
    m_steeredSerial = 0;
    m_correction = 0;
    m_corrections.clear();
    for (Moment& moment : m_moments)
        moment = Moment();
    // The start is the one moment known in advance: it stays at 0, so an action counted from it
    // has its MS as its due time.
    m_moments[kStart].fixed = true;
    std::istringstream in(plan);
    std::string item;
    while (std::getline(in, item, ','))
    {
        const size_t first = item.find_first_not_of(" \t\n");
        if (first == std::string::npos)
            continue;
        std::istringstream words(item);
        Action action;
        bool read = true;
        if (!std::isdigit(static_cast<unsigned char>(item[first])))
        {
            std::string anchor;
            words >> anchor;
            action.anchor = anchor == kAnchorNames[kEdge]        ? kEdge
                            : anchor == kAnchorNames[kTouchdown] ? kTouchdown
                                                                 : kStart;
            // kStart here means the word was neither "edge" nor "touchdown". An item that opens
            // with a minus sign ends up here too and is refused.
            read = action.anchor != kStart;
        }
        read = read && static_cast<bool>(words >> action.from);
        std::string verb;
        words >> verb;
        if (verb == "press" || verb == "release")
        {
            action.button = true;
            action.down = verb == "press";
            // The left button unless "right" follows.
            std::string which;
            if (words >> which)
            {
                read = read && which == "right";
                action.mask = 2u;
            }
        }
        else if (verb == "move")
            read = read && static_cast<bool>(words >> action.dx >> action.dy >> action.length);
        else if (verb == "lean")
        {
            action.steer = true;
            read = read && static_cast<bool>(words >> action.lean >> action.length) && action.lean >= 0.0f &&
                   action.lean <= 1.0f;
        }
        else
            read = false;
        std::string rest;
        // The upper limit on the length, one hour, also catches a negative one, which wraps to a
        // huge value when read as unsigned. Words left over after a complete action make the whole
        // plan fail.
        if (!read || action.length > 3600000 || (action.anchor == kStart && action.from < 0) ||
            (words >> rest))
        {
            error = item;
            m_actions.clear();
            return false;
        }
        action.at = static_cast<uint32_t>(std::max(0, action.from));
        m_actions.push_back(action);
    }
    SortFixed();
    return true;
}

void CMTestHand::SortFixed()
{
    // Actions of one time keep the plan's order; those still waiting for
    // their moment go last.
    std::stable_sort(m_actions.begin(), m_actions.end(),
                     [this](const Action& a, const Action& b)
                     {
                         if (IsTimed(a) != IsTimed(b))
                             return IsTimed(a);
                         return IsTimed(a) && a.at < b.at;
                     });
}

bool CMTestHand::Pending(Anchor anchor) const
{
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [anchor](const Action& a) { return !a.done && a.anchor == anchor; });
}

int32_t CMTestHand::EarliestFrom(Anchor anchor) const
{
    int32_t earliest = INT32_MAX;
    for (const Action& action : m_actions)
    {
        if (action.anchor == anchor)
            earliest = std::min(earliest, action.from);
    }
    return earliest;
}

void CMTestHand::Fix(Anchor anchor, int64_t at)
{
    m_moments[anchor].at = at;
    m_moments[anchor].fixed = true;
    for (Action& action : m_actions)
    {
        // With the edge at 2500 ms, "edge -120 press" falls due at 2380. A sum below 0 becomes 0,
        // so the action is due at once.
        if (action.anchor == anchor)
            action.at = static_cast<uint32_t>(std::clamp<int64_t>(at + action.from, 0, UINT32_MAX));
    }
    SortFixed();
}

void CMTestHand::Acted(const Action& action)
{
    Moment& moment = m_moments[action.anchor];
    // Once an action has begun, its moment must stay put: the motion already given was measured
    // from the old due time.
    if (moment.acted || action.anchor == kStart)
        return;
    moment.acted = true;
    m_seen.push_back(std::string("hand sees the ") + kAnchorNames[action.anchor] + " at " +
                     std::to_string(moment.at) + " ms");
}

void CMTestHand::See(const CMJumpCue& cue, int64_t cueTime, int64_t now)
{
    const struct
    {
        Anchor anchor;
        int32_t phase;
        float seconds;
    } shown[] = {{kEdge, 1, cue.secondsToEdge}, {kTouchdown, 3, cue.secondsToTouchdown}};
    for (const auto& s : shown)
    {
        Moment& moment = m_moments[s.anchor];
        if (moment.acted || !Pending(s.anchor))
            continue;
        // A cue at 2000 ms showing the edge 0.5 s ahead puts it at 2500. If the phase went by with
        // no forecast, the moment is set so that the earliest action is due now and the others
        // keep their spacing: for -100 and 50 at 3000 ms, the moment is 3100 and the actions fall
        // at 3000 and 3150.
        if (cue.phase == s.phase && s.seconds < 10.0f)
            Fix(s.anchor, cueTime + std::llround(s.seconds * 1000.0f));
        else if (cue.phase > s.phase && !moment.fixed)
            Fix(s.anchor, now - EarliestFrom(s.anchor));
    }
    Steer(cue, cueTime);
}

bool CMTestHand::WantedLean(int64_t at, float& lean) const
{
    // Relies on the list being in time order: the last lean action already begun decides the
    // result, and the target of the one before it is where its ramp starts. Going from 0.2 to 0.8
    // over 400 ms gives 0.35 after 100 ms.
    bool started = false;
    int64_t end = 0;
    float before = 0.0f;
    for (const Action& action : m_actions)
    {
        if (!action.steer || !IsTimed(action))
            continue;
        // Taken before the check for actions still to come, so in a gap between two timed lean
        // actions the last lean is held instead of the steering ending.
        end = std::max<int64_t>(end, static_cast<int64_t>(action.at) + action.length);
        if (at < action.at)
            continue;
        const int64_t into = at - action.at;
        // The first lean action starts from its own lean.
        const float from = started ? before : action.lean;
        started = true;
        lean =
            into < static_cast<int64_t>(action.length)
                ? from + (action.lean - from) * static_cast<float>(into) / static_cast<float>(action.length)
                : action.lean;
        before = action.lean;
    }
    return started && at <= end;
}

void CMTestHand::Steer(const CMJumpCue& cue, int64_t cueTime)
{
    if (cue.phase != kPhaseFlight || cue.flightLean < 0.0f || cue.serial == m_steeredSerial)
        return;
    // Marked even when no lean is wanted, so a picture is judged once however often the caller
    // polls the same cue.
    m_steeredSerial = cue.serial;
    float wanted = 0.0f;
    if (!WantedLean(cueTime, wanted))
        return;
    // What was given after the picture's moment is not in it yet.
    int32_t unseen = m_correction;
    // Dropped for good, which relies on later cues not carrying earlier times.
    m_corrections.erase(std::remove_if(m_corrections.begin(), m_corrections.end(),
                                       [cueTime](const std::pair<int64_t, int32_t>& c)
                                       { return c.first <= cueTime; }),
                        m_corrections.end());
    for (const auto& c : m_corrections)
        unseen += c.second;
    // A picture 0.12 short of the wanted lean calls for 5 counts. If 3 were given since its moment
    // and 1 is still pending, unseen is 4 and the pending count becomes 1 + 5 - 4 = 2. Without the
    // subtraction, each picture would ask again for counts already on their way.
    m_correction += static_cast<int32_t>(std::lround((wanted - cue.flightLean) / kLeanPerCount)) - unseen;
}

std::vector<std::string> CMTestHand::TakeSeen()
{
    std::vector<std::string> seen;
    seen.swap(m_seen);
    return seen;
}

void CMTestHand::TakeMotion(uint32_t to, int32_t& dx, int32_t& dy)
{
    for (Action& action : m_actions)
    {
        if (action.button || action.done || !IsTimed(action) || action.at > to)
            continue;
        Acted(action);
        if (action.steer)
        {
            // Its corrections come with the pictures.
            action.done = to - action.at >= action.length;
            continue;
        }
        const uint32_t into = to - action.at;
        const double part =
            action.length == 0 ? 1.0 : std::min(1.0, static_cast<double>(into) / action.length);
        // Whole counts as a mouse reports them, the remainder kept for later.
        const auto wantX = static_cast<int32_t>(std::lround(action.dx * part));
        const auto wantY = static_cast<int32_t>(std::lround(action.dy * part));
        // Rounding the running total, not each slice, keeps the sum exact: 10 counts over 4 ms
        // come out as 3, 2, 3 and 2.
        dx += wantX - action.doneX;
        dy += wantY - action.doneY;
        action.doneX = wantX;
        action.doneY = wantY;
        action.done = part >= 1.0;
    }
}

void CMTestHand::Advance(uint32_t to, const Report& report)
{
    for (Action& action : m_actions)
    {
        if (!action.button || action.done || !IsTimed(action) || action.at > to)
            continue;
        Acted(action);
        // The motion made before the button changes comes first.
        int32_t dx = 0;
        int32_t dy = 0;
        // Stops at the button's own time, so a click in the middle of a move splits it. For 100
        // counts over 100 ms with a press at 40, advancing from 0 to 60 reports 40 counts with the
        // button up, the press, then 20 counts with it down.
        TakeMotion(action.at, dx, dy);
        if (dx != 0 || dy != 0)
            report(dx, dy, m_buttons, action.at);
        m_buttons = action.down ? (m_buttons | action.mask) : (m_buttons & ~action.mask);
        action.done = true;
        report(0, 0, m_buttons, action.at);
    }
    int32_t dx = 0;
    int32_t dy = 0;
    TakeMotion(to, dx, dy);
    if (m_correction != 0)
    {
        dy += m_correction;
        // Remembered with its time so that Steer can tell which pictures are too old to show it.
        m_corrections.emplace_back(to, m_correction);
        m_correction = 0;
    }
    if (dx != 0 || dy != 0)
        report(dx, dy, m_buttons, to);
}

bool CMTestHand::IsDone() const
{
    // True at once for an empty plan. An action whose moment never comes keeps this false, so the
    // caller needs its own way to stop.
    return std::all_of(m_actions.begin(), m_actions.end(), [](const Action& a) { return a.done; });
}
