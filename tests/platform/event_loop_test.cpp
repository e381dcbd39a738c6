/*
 * Drives the event loop with real SDL events, signals, a lock file and a second thread, and checks
 * what reaches its client. A drawing thread asks frame questions and blocks until the loop's
 * thread has answered them through the client, or until a cancel answers no for it. Run goes on
 * until an end notice is posted or the client throws. So each test that calls Run arranges one of
 * these beforehand, either from the drawing thread or from the client itself.
 */
#include "platform/event_loop.h"

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input_messages.h"
#include "platform/main_window.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "tests/support/temp_folder.h"

namespace
{

using platform::EventLoop;

// The event system alone: no window is needed for the loop's own traffic.
class EventLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    platform::MainWindow m_window; // never created
};

// Records what the loop delivers. With its loop pointer set, a close or activation request also
// posts the end notice, so Run returns after it; the pointer must name the loop that is running.
// With a null pointer the end has to come from elsewhere, such as the drawing thread.
class Client : public platform::EventLoopClient
{
public:
    void OnInput(const platform::InputMessage& message) override { inputs.push_back(message); }
    void OnMouseMotion(const platform::MouseMotion&) override { ++motions; }
    bool OnFrameQuestion() override
    {
        // Counted before the throw, so a question that fails is counted too.
        ++questions;
        if (throwOnQuestion)
            throw std::runtime_error("device failed");
        return answer;
    }
    void OnActivateApp(bool) override {}
    void OnCloseRequest() override
    {
        ++closeRequests;
        if (loop != nullptr)
            loop->PostThreadEnded();
    }
    void OnActivationRequest() override
    {
        ++activations;
        if (loop != nullptr)
            loop->PostThreadEnded();
    }

    EventLoop* loop = nullptr;
    std::vector<platform::InputMessage> inputs;
    int motions = 0;
    int questions = 0;
    int closeRequests = 0;
    int activations = 0;
    bool answer = true;
    bool throwOnQuestion = false;
};

TEST_F(EventLoopTest, FrameQuestionsAreAnsweredByTheLoopUntilTheThreadEnds)
{
    EventLoop loop(m_window);
    Client client;
    std::vector<bool> answers;
    std::thread drawing(
        [&]
        {
            answers.push_back(loop.AskFrameQuestion());
            client.answer = false; // read by the loop only after the first answer
            answers.push_back(loop.AskFrameQuestion());
            loop.PostThreadEnded();
        });
    loop.Run(client);
    drawing.join();
    EXPECT_EQ(client.questions, 2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0]);
    EXPECT_FALSE(answers[1]);
}

TEST_F(EventLoopTest, AnErrorWhileAnsweringLeavesTheLoopAndCancelFreesTheAsker)
{
    EventLoop loop(m_window);
    Client client;
    client.throwOnQuestion = true;
    std::atomic<int> answered{0};
    // Starts as true so that the false checked at the end can only have come from the cancelled
    // question.
    std::atomic<bool> firstAnswer{true};
    std::thread drawing(
        [&]
        {
            firstAnswer = loop.AskFrameQuestion();
            ++answered;
            // After the cancel every question is answered no at once.
            if (!loop.AskFrameQuestion())
                ++answered;
        });
    EXPECT_THROW(loop.Run(client), std::runtime_error);
    // The asker still waits for its answer; the shutdown gives it.
    loop.CancelFrameQuestions();
    // Joining before the cancel would hang, because the thread is still blocked in its first
    // question. Once cancelled, that question returns false and the count goes to 1; the second is
    // refused at once and makes it 2.
    drawing.join();
    EXPECT_EQ(answered, 2);
    EXPECT_FALSE(firstAnswer);
}

TEST_F(EventLoopTest, SecondStartsWithinOnePassRaiseTheWindowOnce)
{
    hvr4test::TempFolder folder;
    const std::string lockPath = (folder.Path() / "Hovarin.lock").string();
    platform::InstanceLock lock;
    ASSERT_EQ(lock.Acquire(lockPath), platform::InstanceLock::Result::First);
    // All three requests are made before the loop starts, so they are waiting together at its
    // first pass and must give one activation, not three.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(platform::InstanceLock::RequestActivation(lockPath));
    EventLoop loop(m_window);
    loop.SetInstanceLock(&lock);
    Client client;
    client.loop = &loop;
    loop.Run(client);
    EXPECT_EQ(client.activations, 1);
}

TEST_F(EventLoopTest, QuestionsAfterCancelNeverBlock)
{
    EventLoop loop(m_window);
    loop.CancelFrameQuestions();
    // No thread runs this loop, so a question that waited for its answer would never return.
    EXPECT_FALSE(loop.AskFrameQuestion());
}

TEST_F(EventLoopTest, QuitEventAndStopSignalAskToClose)
{
    EventLoop loop(m_window);
    Client client;
    client.loop = &loop;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    loop.Run(client);
    EXPECT_EQ(client.closeRequests, 1);

    EventLoop second(m_window);
    // The client must point to the second loop before it runs, or the end notice would go to the
    // first one. Its count of close requests carries on, so the signal brings it from 1 to 2.
    client.loop = &second;
    platform::InstallQuitSignalHandlers();
    // As the loop itself does while it runs; outside it the signal would end
    // this test program.
    platform::DeferQuitSignals(true);
    // raise returns only after the handler has run, so the flag can be checked on the next line.
    std::raise(SIGTERM);
    EXPECT_TRUE(platform::QuitSignalReceived());
    second.Run(client);
    EXPECT_EQ(client.closeRequests, 2);
    // Puts the default actions back, so that later tests in the same program do not keep these
    // handlers.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

// Two pushed events become three input messages: the Escape key gives a key message and then a
// character message, and the button press gives the third. One mouse motion is reported as well,
// though no motion event was pushed.
TEST_F(EventLoopTest, InputEventsReachTheClientInOrder)
{
    EventLoop loop(m_window);
    Client client;
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event button = {};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&button);
    // A close request after them ends this loop (the client posts the end notice).
    client.loop = &loop;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // Pushed last because SDL hands out events in the order they were queued, so both inputs come
    // before the request that ends the loop.
    SDL_PushEvent(&quit);
    loop.Run(client);
    ASSERT_EQ(client.inputs.size(), 3u);
    EXPECT_EQ(client.inputs[0].param, kKeyEscape);
    EXPECT_EQ(client.inputs[1].message, kInputChar);
    EXPECT_EQ(client.inputs[2].message, kInputLeftButtonDown);
    EXPECT_EQ(client.motions, 1);
}

} // namespace
