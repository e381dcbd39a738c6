#include "programs/app/test_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/screen_log.h"
#include "jump/jump_cue.h"
#include "platform/event_loop.h"
#include "platform/input_messages.h"

namespace
{

std::string ReadScreenLog()
{
    const char* path = std::getenv("HVR4_TEST_SCREEN_LOG");
    if (path == nullptr)
        return std::string();
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountIn(const std::string& log, const std::string& text)
{
    size_t found = 0;
    for (size_t at = log.find(text); at != std::string::npos && !text.empty(); at = log.find(text, at + 1))
        ++found;
    return found;
}

void Send(platform::EventLoopClient& client, uint32_t message, uint32_t param, uint32_t packed, uint8_t mods)
{
    platform::InputMessage input;
    input.message = message;
    input.param = param;
    input.packed = packed;
    input.modifiers = mods;
    client.OnInput(input);
}

} // namespace

CMTestInput::CMTestInput(const std::string& script, CMWindowManager* windowManager)
    : m_windowManager(windowManager)
{
    std::string step;
    std::istringstream in(script);
    while (std::getline(in, step, ';'))
    {
        const size_t first = step.find_first_not_of(" \t\n");
        if (first != std::string::npos)
            m_steps.push_back(step.substr(first));
    }
}

CMTestInput::~CMTestInput()
{
    StopHand();
}

void CMTestInput::StartHand(const std::string& plan)
{
    StopHand();
    std::string error;
    if (!m_hand.Parse(plan, error))
    {
        std::fprintf(stderr, "HVR4: test hand action not understood: %s\n", error.c_str());
        return;
    }
    // The jump screen tells what it shows coming only to a watching hand.
    WatchJumpCues();
    m_handStop = false;
    m_handDone = false;
    m_lastQuestionTicks = std::chrono::steady_clock::now().time_since_epoch().count();
    m_handThread = std::thread([this] { RunHand(); });
}

void CMTestInput::StopHand()
{
    m_handStop = true;
    if (m_handThread.joinable())
        m_handThread.join();
}

void CMTestInput::RunHand()
{
    // As the device's own reports reach the mouse: each millisecond what the
    // hand did since the last one, stamped now.
    CMMouse* mouse = m_windowManager->GetInputDevices() != nullptr
                         ? m_windowManager->GetInputDevices()->GetMouse()
                         : nullptr;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Each report is stamped with the time it was due, so that a thread the
    // busy machine let sleep too long still clicks when the hand meant to.
    const uint32_t startStamp = PreciseTime();
    auto last = start;
    Clock::duration held{};
    uint32_t buttons = 0;
    // Only the cues of frames drawn since the hand started are of its jump.
    const uint32_t firstSerial = GetJumpCue().serial + 1;
    while (!m_handStop && !m_hand.IsDone())
    {
        const auto now = Clock::now();
        // A jump runs at most 100 steps (2/3 s) a frame: a frame that lasts
        // longer leaves the game's time behind the clock's. A person sees
        // the picture stand still and waits; so does the hand.
        if (now - Clock::time_point(Clock::duration(m_lastQuestionTicks.load())) > kHandWaitAfter)
            held += now - last;
        last = now;
        const auto elapsed =
            static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start - held).count());
        const auto heldMs = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(held).count());
        // Each new picture of the hand's jump shows what comes next.
        const CMJumpCue cue = GetJumpCue();
        if (cue.serial >= firstSerial)
        {
            const uint32_t base = startStamp + heldMs;
            m_hand.See(cue, static_cast<int32_t>(cue.stamp - base),
                       static_cast<int32_t>(PreciseTime() - base));
        }
        m_hand.Advance(elapsed,
                       [&](int32_t dx, int32_t dy, uint32_t down, uint32_t at)
                       {
                           if (mouse != nullptr)
                               mouse->AddRelativeMotion(dx, dy, down, startStamp + heldMs + at);
                           // The window hears of the left button only.
                           if ((down & 1u) != (buttons & 1u))
                           {
                               std::lock_guard<std::mutex> guard(m_handLock);
                               m_handButtons.push_back((down & 1u) != 0);
                           }
                           buttons = down;
                       });
        const std::vector<std::string> seen = m_hand.TakeSeen();
        if (!seen.empty())
        {
            std::lock_guard<std::mutex> guard(m_handLock);
            m_handSeen.insert(m_handSeen.end(), seen.begin(), seen.end());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_handHeld = std::chrono::duration_cast<std::chrono::milliseconds>(held).count();
    m_handDone = true;
}

void CMTestInput::SendHandMessages(platform::EventLoopClient& client)
{
    std::vector<bool> changes;
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        changes.swap(m_handButtons);
    }
    for (const bool down : changes)
        Send(client, down ? kInputLeftButtonDown : kInputLeftButtonUp, down ? kMouseStateLeft : 0, m_pointer,
             0);
}

uint32_t CMTestInput::PointerAt(float x, float y) const
{
    const CMRenderDevice* device = m_windowManager->GetRenderDevice();
    const auto px = static_cast<uint32_t>(x * static_cast<float>(device->GetBackBufferWidth()) / 1280.0f);
    const auto py = static_cast<uint32_t>(y * static_cast<float>(device->GetBackBufferHeight()) / 960.0f);
    return (py << 16) | (px & 0xFFFFu);
}

void CMTestInput::FrameAsked()
{
    // A frame that holds the window manager for long is what a hang looks
    // like from here, or what a busy machine does to a working game: the
    // thread's own figures tell the two apart for the tests that read these
    // lines.
    const auto now = std::chrono::steady_clock::now();
    ThreadSchedule schedule;
    const bool told = ReadThreadSchedule(schedule);
    if (m_lastFrameAsked != std::chrono::steady_clock::time_point())
    {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastFrameAsked).count();
        if (gap >= kLongFrameMilliseconds)
        {
            std::string line = "long frame " + std::to_string(gap) + " ms";
            if (told && m_scheduleTold)
            {
                const auto ms = [](double seconds) { return std::to_string(std::llround(seconds * 1000.0)); };
                line += " (ran " + ms(schedule.running - m_lastSchedule.running) + " ms, waited for a processor " +
                        ms(schedule.waiting - m_lastSchedule.waiting) + " ms)";
            }
            LogScreen(line);
        }
    }
    m_lastFrameAsked = now;
    m_lastSchedule = schedule;
    m_scheduleTold = told;
}

void CMTestInput::Step(platform::EventLoopClient& client)
{
    // A slow machine's frame rate, as a test asks for it: the window manager
    // waits for this answer.
    if (m_shortestFrame.count() > 0)
    {
        std::this_thread::sleep_until(m_lastQuestion + m_shortestFrame);
        m_lastQuestion = std::chrono::steady_clock::now();
        ++m_rateFrames;
    }
    m_lastQuestionTicks = std::chrono::steady_clock::now().time_since_epoch().count();
    SendHandMessages(client);
    {
        std::vector<std::string> seen;
        {
            std::lock_guard<std::mutex> guard(m_handLock);
            seen.swap(m_handSeen);
        }
        for (const std::string& line : seen)
            LogScreen(line);
    }
    if (m_handDone.exchange(false))
        LogScreen("hand done, held " + std::to_string(m_handHeld.load()) + " ms");
    while (m_next < m_steps.size() && Run(m_steps[m_next], client))
        ++m_next;
}

bool CMTestInput::Run(const std::string& step, platform::EventLoopClient& client)
{
    std::istringstream in(step);
    std::string verb;
    in >> verb;
    if (verb == "wait-log")
    {
        std::string text;
        std::getline(in >> std::ws, text);
        return ReadScreenLog().find(text) != std::string::npos;
    }
    if (verb == "wait-log-count")
    {
        // Steps that repeat (one competition after another) wait for their
        // n-th line.
        size_t count = 0;
        std::string text;
        in >> count;
        std::getline(in >> std::ws, text);
        return CountIn(ReadScreenLog(), text) >= count;
    }
    if (verb == "click-until-log-count")
    {
        size_t count = 0;
        float x = 0.0f;
        float y = 0.0f;
        std::string text;
        in >> count >> x >> y;
        std::getline(in >> std::ws, text);
        const std::string log = ReadScreenLog();
        if (CountIn(log, text) >= count)
        {
            m_clickWaiting = false;
            return true;
        }
        // A click the screen answered (the log grew) is followed by the next
        // once the screen had a few frames to settle; one nothing answered
        // met a screen not yet taking input and is repeated after two seconds.
        const auto now = std::chrono::steady_clock::now();
        if (m_clickWaiting)
        {
            if (log.size() > m_clickLogLength)
                ++m_framesSinceAnswer;
            if (m_framesSinceAnswer < kSettleFrames && now < m_nextClick)
                return false;
        }
        m_pointer = PointerAt(x, y);
        Send(client, kInputMouseMove, 0, m_pointer, 0);
        Send(client, kInputLeftButtonDown, kMouseStateLeft, m_pointer, 0);
        Send(client, kInputLeftButtonUp, 0, m_pointer, 0);
        m_clickWaiting = true;
        m_clickLogLength = log.size();
        m_framesSinceAnswer = 0;
        m_nextClick = now + std::chrono::seconds(2);
        return false;
    }
    if (verb == "answer-boxes")
    {
        // The window manager takes the key on its own thread: each Enter
        // gets time to close its box before the next look.
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextAnswer)
            return false;
        if (!m_windowManager->HasModal() || m_answers >= 20)
        {
            m_answers = 0;
            return true;
        }
        Send(client, kInputKeyDown, 13, 1, 0);
        Send(client, kInputKeyUp, 13, 0xC0000001u, 0);
        LogScreen("answer box");
        ++m_answers;
        m_nextAnswer = now + std::chrono::milliseconds(400);
        return false;
    }
    if (verb == "hand")
    {
        std::string plan;
        std::getline(in >> std::ws, plan);
        StartHand(plan);
        return true;
    }
    if (verb == "frame-rate")
    {
        uint32_t rate = 0;
        in >> rate;
        // How many frames the last rate gave, for the tests to see it held.
        const auto now = std::chrono::steady_clock::now();
        if (m_shortestFrame.count() > 0)
        {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_rateStart).count();
            LogScreen("frames " + std::to_string(m_rateFrames) + " in " + std::to_string(ms) + " ms");
        }
        m_shortestFrame = rate > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::seconds(1)) /
                                         rate
                                   : std::chrono::steady_clock::duration{};
        m_lastQuestion = now;
        m_rateStart = now;
        m_rateFrames = 0;
        return true;
    }
    if (verb == "sleep")
    {
        if (!m_sleeping)
        {
            uint32_t ms = 0;
            in >> ms;
            m_sleeping = true;
            m_wakeUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        }
        if (std::chrono::steady_clock::now() < m_wakeUp)
            return false;
        m_sleeping = false;
        return true;
    }
    if (verb == "stall")
    {
        uint32_t ms = 0;
        in >> ms;
        SleepMilliseconds(ms);
        return true;
    }
    if (verb == "key")
    {
        uint32_t key = 0;
        uint32_t mods = 0;
        in >> key;
        if (!(in >> mods))
            mods = 0;
        Send(client, kInputKeyDown, key, 1, static_cast<uint8_t>(mods));
        Send(client, kInputKeyUp, key, 0xC0000001u, static_cast<uint8_t>(mods));
        return true;
    }
    if (verb == "text")
    {
        // The rest of the step, one character message per byte (ASCII).
        std::string text;
        std::getline(in >> std::ws, text);
        for (const unsigned char c : text)
            Send(client, kInputChar, c, 1, 0);
        return true;
    }
    if (verb == "click")
    {
        float x = 0.0f;
        float y = 0.0f;
        in >> x >> y;
        m_pointer = PointerAt(x, y);
        Send(client, kInputMouseMove, 0, m_pointer, 0);
        Send(client, kInputLeftButtonDown, kMouseStateLeft, m_pointer, 0);
        Send(client, kInputLeftButtonUp, 0, m_pointer, 0);
        return true;
    }
    if (verb == "drag")
    {
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        in >> x1 >> y1 >> x2 >> y2;
        m_pointer = PointerAt(x1, y1);
        Send(client, kInputMouseMove, 0, m_pointer, 0);
        Send(client, kInputLeftButtonDown, kMouseStateLeft, m_pointer, 0);
        for (int step = 1; step <= 4; ++step)
        {
            const float t = static_cast<float>(step) / 4.0f;
            m_pointer = PointerAt(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
            Send(client, kInputMouseMove, 0, m_pointer, 0);
        }
        Send(client, kInputLeftButtonUp, 0, m_pointer, 0);
        return true;
    }
    if (verb == "move")
    {
        platform::MouseMotion motion;
        in >> motion.dx >> motion.dy;
        motion.buttons = m_buttons;
        client.OnMouseMotion(motion);
        return true;
    }
    if (verb == "button")
    {
        std::string which;
        std::string state;
        in >> which >> state;
        if (which == "left")
        {
            const bool down = state == "down";
            Send(client, down ? kInputLeftButtonDown : kInputLeftButtonUp, down ? kMouseStateLeft : 0,
                 m_pointer, 0);
            // As from the window: the raw mouse gets the button too.
            m_buttons = down ? (m_buttons | 1u) : (m_buttons & ~1u);
            client.OnMouseMotion(platform::MouseMotion{0, 0, m_buttons});
            return true;
        }
    }
    std::fprintf(stderr, "HVR4: test input step not understood: %s\n", step.c_str());
    return true;
}
