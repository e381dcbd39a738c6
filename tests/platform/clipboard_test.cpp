// The system clipboard through SDL under the test display, directly and
// through the event loop's blocking requests from another thread.
#include "platform/clipboard.h"

#include <string>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/event_loop.h"
#include "platform/main_window.h"

namespace
{

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(platform::InitVideo()); }
    void TearDown() override { platform::QuitVideo(); }

    platform::MainWindow m_window; // never created
};

class IdleClient : public platform::EventLoopClient
{
public:
    void OnInput(const platform::InputMessage&) override {}
    void OnMouseMotion(const platform::MouseMotion&) override {}
    bool OnFrameQuestion() override { return false; }
    void OnActivateApp(bool) override {}
    void OnCloseRequest() override {}
    void OnActivationRequest() override {}
};

TEST_F(ClipboardTest, TextMakesTheRoundTripAsUtf8)
{
    // The literal is cut before its last "e" because a hex escape takes in every hex digit after
    // it: "\x9Fe" would be read as one number too large for a char.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e";
    ASSERT_TRUE(platform::SetClipboardUtf8(text));
    EXPECT_EQ(platform::GetClipboardUtf8(), text);
}

// A second thread makes both requests while this one runs the loop that carries them out.
TEST_F(ClipboardTest, TheDrawingThreadReachesTheClipboardThroughTheLoop)
{
    platform::EventLoop loop(m_window);
    IdleClient client;
    std::string read;
    bool written = false;
    std::thread drawing(
        [&]
        {
            written = loop.WriteClipboard("Gr\xC3\xBC\xC3\x9F"
                                          "e 2");
            read = loop.ReadClipboard();
            // The end notice is what lets Run return; without it the join below would never be
            // reached.
            loop.PostThreadEnded();
        });
    loop.Run(client);
    // The join comes before the checks because the other thread sets both results without a lock.
    drawing.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(read, "Gr\xC3\xBC\xC3\x9F"
                    "e 2");
    // A direct read shows that the text reached the system clipboard and was not merely handed
    // back by the loop.
    EXPECT_EQ(platform::GetClipboardUtf8(), "Gr\xC3\xBC\xC3\x9F"
                                            "e 2");
}

TEST_F(ClipboardTest, RequestsAfterShutdownBeganAreAnsweredAtOnceWithNothing)
{
    platform::EventLoop loop(m_window);
    ASSERT_TRUE(platform::SetClipboardUtf8("kept"));
    // Run is never called on this loop, so a request that waited for an answer would hang the
    // test.
    loop.CancelFrameQuestions();
    EXPECT_EQ(loop.ReadClipboard(), "");
    EXPECT_FALSE(loop.WriteClipboard("lost"));
    EXPECT_EQ(platform::GetClipboardUtf8(), "kept");
}

} // namespace
