#include "programs/app/test_hand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace
{

const char* const kAnchorNames[] = {"start", "edge", "touchdown"};

} // namespace

bool CMTestHand::Parse(const std::string& plan, std::string& error)
{
    m_actions.clear();
    m_buttons = 0;
    m_seen.clear();
    for (Moment& moment : m_moments)
        moment = Moment();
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
        else
            read = false;
        std::string rest;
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
        if (action.anchor == anchor)
            action.at = static_cast<uint32_t>(std::clamp<int64_t>(at + action.from, 0, UINT32_MAX));
    }
    SortFixed();
}

void CMTestHand::Acted(const Action& action)
{
    Moment& moment = m_moments[action.anchor];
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
        if (cue.phase == s.phase && s.seconds < 10.0f)
            Fix(s.anchor, cueTime + std::llround(s.seconds * 1000.0f));
        else if (cue.phase > s.phase && !moment.fixed)
            Fix(s.anchor, now - EarliestFrom(s.anchor));
    }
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
        const uint32_t into = to - action.at;
        const double part =
            action.length == 0 ? 1.0 : std::min(1.0, static_cast<double>(into) / action.length);
        // Whole counts as a mouse reports them, the remainder kept for later.
        const auto wantX = static_cast<int32_t>(std::lround(action.dx * part));
        const auto wantY = static_cast<int32_t>(std::lround(action.dy * part));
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
    if (dx != 0 || dy != 0)
        report(dx, dy, m_buttons, to);
}

bool CMTestHand::IsDone() const
{
    return std::all_of(m_actions.begin(), m_actions.end(), [](const Action& a) { return a.done; });
}
