#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "jump/jump_cue.h"

// For process tests: a hand on the mouse that follows a timed plan, as a
// person's hand gives its motion and clicks whatever the frame rate. The plan
// is a list of actions separated by ",", each "MS ACTION" with MS counted
// from the hand's start, or "edge MS ACTION" and "touchdown MS ACTION" with
// MS (also below 0) counted from the moment the jumper meets the table's
// edge or the skis meet the slope, as a person times them by what they see
// coming:
//   press | release   the left button
//   press right | release right   the right button
//   move DX DY LEN    relative motion of (DX, DY) counts spread evenly over
//                     LEN ms (moves may overlap; their motion adds up)
//   lean L LEN        in flight, the lean the hand wants to see goes from
//                     what it wanted before to L (0 to 1) over LEN ms; with
//                     each new picture the hand pulls or pushes the counts
//                     that make up what the picture shows short of it, as a
//                     person corrects what the moves alone did not give. It
//                     stops correcting when the last lean action ends.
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

    enum Anchor
    {
        kStart,
        kEdge,
        kTouchdown,
        kAnchorCount,
    };
    // A cue of the jump, shown at `cueTime` ms after the start and seen at
    // `now`: the moments of the edge and the touchdown as the picture shows
    // them coming, foreseen again with each new picture until the hand
    // gives the first action counted from one. A moment shown only once
    // passed is taken as now.
    void See(const CMJumpCue& cue, int64_t cueTime, int64_t now);
    // One line for each moment the hand acted on since the last call.
    std::vector<std::string> TakeSeen();
    uint32_t GetButtons() const { return m_buttons; }

private:
    struct Action
    {
        Anchor anchor = kStart;
        // From the anchor's moment; `at` once that is fixed.
        int32_t from = 0;
        uint32_t at = 0;
        bool button = false;
        // A lean to steer toward rather than motion.
        bool steer = false;
        float lean = 0.0f;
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

    struct Moment
    {
        int64_t at = 0;
        bool fixed = false;
        // An action counted from it was given: it no longer moves.
        bool acted = false;
    };

    // Times the actions counted from the anchor's moment `at`.
    void Fix(Anchor anchor, int64_t at);
    // The earliest time from the anchor of its actions.
    int32_t EarliestFrom(Anchor anchor) const;
    bool Pending(Anchor anchor) const;
    // The action is given: its anchor's moment stays.
    void Acted(const Action& action);
    bool IsTimed(const Action& action) const { return m_moments[action.anchor].fixed; }
    // The fixed actions in time order, the waiting ones after them.
    void SortFixed();
    // Motion due by `to` of the moves, added into (dx, dy).
    void TakeMotion(uint32_t to, int32_t& dx, int32_t& dy);
    // The lean the steering wants at `at` ms; false outside the lean actions.
    bool WantedLean(int64_t at, float& lean) const;
    // The correction a new picture of the flight calls for.
    void Steer(const CMJumpCue& cue, int64_t cueTime);

    std::vector<Action> m_actions;
    Moment m_moments[kAnchorCount];
    std::vector<std::string> m_seen;
    uint32_t m_buttons = 0;
    uint32_t m_steeredSerial = 0;
    // Counts of correction not given yet.
    int32_t m_correction = 0;
    // Corrections given (when, counts) that a picture may not show yet.
    std::vector<std::pair<int64_t, int32_t>> m_corrections;
};
