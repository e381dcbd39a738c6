#include "programs/app/test_hand.h"

#include <algorithm>
#include <cmath>
#include <sstream>

bool CMTestHand::Parse(const std::string& plan, std::string& error)
{
    m_actions.clear();
    m_buttons = 0;
    std::istringstream in(plan);
    std::string item;
    while (std::getline(in, item, ','))
    {
        std::istringstream words(item);
        Action action;
        std::string verb;
        if (!(words >> action.at))
        {
            if (item.find_first_not_of(" \t\n") == std::string::npos)
                continue;
            error = item;
            m_actions.clear();
            return false;
        }
        words >> verb;
        bool read = true;
        if (verb == "press" || verb == "release")
        {
            action.button = true;
            action.down = verb == "press";
            // The left button unless "right" follows.
            std::string which;
            if (words >> which)
            {
                read = which == "right";
                action.mask = 2u;
            }
        }
        else if (verb == "move")
            read = static_cast<bool>(words >> action.dx >> action.dy >> action.length);
        else
            read = false;
        std::string rest;
        if (!read || (words >> rest))
        {
            error = item;
            m_actions.clear();
            return false;
        }
        m_actions.push_back(action);
    }
    // Actions of one time keep the plan's order.
    std::stable_sort(m_actions.begin(), m_actions.end(),
                     [](const Action& a, const Action& b) { return a.at < b.at; });
    return true;
}

void CMTestHand::TakeMotion(uint32_t to, int32_t& dx, int32_t& dy)
{
    for (Action& action : m_actions)
    {
        if (action.button || action.done || action.at > to)
            continue;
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
        if (!action.button || action.done || action.at > to)
            continue;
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
