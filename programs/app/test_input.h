#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "programs/app/test_hand.h"
#include "platform/timing.h"

namespace platform
{
class EventLoopClient;
}
class CMWindowManager;

// For process tests: the input steps of the environment variable
// HVR4_TEST_INPUT, separated by ";", fed in on the main thread as if they
// came from the window, one batch at each frame question:
//   wait-log TEXT   wait until the screen log (HVR4_TEST_SCREEN_LOG) holds TEXT
//   wait-log-count N TEXT   wait until the screen log holds TEXT N times
//   sleep MS        wait that long
//   key VK [MODS]   a key press and release (key code, modifier bits)
//   text STRING     the characters of the rest of the step, typed (ASCII)
//   click X Y       the mouse to (X, Y) in virtual units, left button press and release
//   drag X1 Y1 X2 Y2  the left button pressed at (X1, Y1), the mouse moved to
//                   (X2, Y2) in four steps and the button released there
//   move DX DY      relative mouse motion (with the buttons held)
//   button left down|up   also to the raw mouse, as from the window
//   click-until-log-count N X Y TEXT   until the screen log holds TEXT N
//                   times, a click at (X, Y) each time the screen answered
//                   the last one in the log, or after two seconds without
//                   an answer (continue on sheets until a screen comes whose
//                   place in the order the script cannot know)
//   answer-boxes    while a modal box is open, Enter (its first button), at
//                   most twenty times (a box Enter does not close is left)
//   hand PLAN       a hand on the mouse from now on (the plan of CMTestHand):
//                   a thread of its own gives its motion and buttons to the
//                   raw mouse each millisecond, stamped as they happen, so
//                   that its timing does not follow the frames; the button
//                   messages go to the window at the next frame question.
//                   The step is done at once and later steps run meanwhile.
//                   While a frame lasts longer than the jump can follow
//                   (2/3 s) the hand waits; when it is done, "hand done,
//                   held MS ms" goes to the screen log.
//   frame-rate N    from now on at most N frames a second: each frame
//                   question waits until 1/N s after the one before (0: no
//                   limit); the end of a limit writes "frames F in MS ms"
//                   to the screen log
//   stall MS        holds the frame question that long: a game that stops
//                   drawing, for the tests of the hang check
// A step it cannot read is written to standard error and skipped. A frame
// of a second or more between two frame questions is written to the screen
// log as "long frame <ms> ms (ran <ms> ms, waited for a processor <ms> ms)":
// how long the window manager thread ran in it and how long it was ready but
// kept waiting by a busy machine (the part in brackets only where the system
// tells).
class CMTestInput
{
public:
    CMTestInput(const std::string& script, CMWindowManager* windowManager);
    ~CMTestInput();
    CMTestInput(const CMTestInput&) = delete;
    CMTestInput& operator=(const CMTestInput&) = delete;

    // Feeds the steps up to the next one that has to wait.
    void Step(platform::EventLoopClient& client);
    // On the window manager thread, before each frame question: notes a long
    // frame since the last question.
    void FrameAsked();
    bool IsDone() const { return m_next >= m_steps.size(); }

private:
    // True when the step is done.
    bool Run(const std::string& step, platform::EventLoopClient& client);
    uint32_t PointerAt(float x, float y) const;
    void StartHand(const std::string& plan);
    void RunHand();
    void StopHand();
    // The button messages the hand made, sent on the main thread.
    void SendHandMessages(platform::EventLoopClient& client);

    std::vector<std::string> m_steps;
    size_t m_next = 0;
    CMWindowManager* m_windowManager;
    bool m_sleeping = false;
    std::chrono::steady_clock::time_point m_wakeUp;
    uint32_t m_pointer = 0;
    uint32_t m_buttons = 0;
    static constexpr long long kLongFrameMilliseconds = 1000;
    // The window manager thread's at its last frame question.
    std::chrono::steady_clock::time_point m_lastFrameAsked;
    ThreadSchedule m_lastSchedule;
    bool m_scheduleTold = false;
    // Frames a screen has after answering a click before the next one.
    static constexpr int kSettleFrames = 3;
    bool m_clickWaiting = false;
    size_t m_clickLogLength = 0;
    int m_framesSinceAnswer = 0;
    std::chrono::steady_clock::time_point m_nextClick;
    int m_answers = 0;
    std::chrono::steady_clock::time_point m_nextAnswer;
    std::chrono::steady_clock::duration m_shortestFrame{};
    std::chrono::steady_clock::time_point m_lastQuestion;
    std::chrono::steady_clock::time_point m_rateStart;
    uint32_t m_rateFrames = 0;

    CMTestHand m_hand;
    std::thread m_handThread;
    std::atomic<bool> m_handStop{false};
    std::mutex m_handLock;
    std::vector<bool> m_handButtons;
    // What the hand saw coming, for the screen log.
    std::vector<std::string> m_handSeen;
    // When the last frame question came (steady clock ticks), and how long
    // after it the hand waits for the next.
    std::atomic<int64_t> m_lastQuestionTicks{0};
    static constexpr std::chrono::milliseconds kHandWaitAfter{640};
    std::atomic<bool> m_handDone{false};
    std::atomic<int64_t> m_handHeld{0};
};
