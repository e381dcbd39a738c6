#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// For process tests: a hand on the mouse that follows a timed plan, as a
// person's hand gives its motion and clicks whatever the frame rate. The plan
// is a list of actions separated by ",", each "MS ACTION" with MS counted
// from the hand's start:
//   press | release   the left button
//   press right | release right   the right button
//   move DX DY LEN    relative motion of (DX, DY) counts spread evenly over
//                     LEN ms (moves may overlap; their motion adds up)
// The hand is advanced to a time and reports what it did since the last
// time: the motion in whole counts and each button change in order.
class CMTestHand
{
public:
    // Motion (dx, dy) with the buttons then down (bit 0 left, bit 1 right), made `at` ms
    // after the start (a button change at its own time, motion at the time
    // advanced to).
    using Report = std::function<void(int32_t dx, int32_t dy, uint32_t buttons, uint32_t at)>;

    // False with the action it could not read; the hand then does nothing.
    bool Parse(const std::string& plan, std::string& error);

    // Everything due up to `to` ms after the start: motion first, then a
    // button change, in the order of the plan's times. A report with no
    // motion stands for a button change alone.
    void Advance(uint32_t to, const Report& report);
    // True once every action is done.
    bool IsDone() const;
    uint32_t GetButtons() const { return m_buttons; }

private:
    struct Action
    {
        uint32_t at = 0;
        bool button = false;
        bool down = false;
        // The button's bit.
        uint32_t mask = 1u;
        int32_t dx = 0;
        int32_t dy = 0;
        uint32_t length = 0;
        // How much of the motion has been given.
        int32_t doneX = 0;
        int32_t doneY = 0;
        bool done = false;
    };

    // Motion due by `to` of the moves, added into (dx, dy).
    void TakeMotion(uint32_t to, int32_t& dx, int32_t& dy);

    std::vector<Action> m_actions;
    uint32_t m_buttons = 0;
};
