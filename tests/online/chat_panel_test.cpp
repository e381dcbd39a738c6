#include "online/chat_panel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "tests/frontend/front_end_fixture.h"

namespace
{

constexpr uint32_t kUp = 0x26;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kTab = 0x09;

class ChatPanelTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        if (IsSkipped())
            return;
        panel.Reset(new CMChatPanel(WindowManager()));
        m_screen->root->AddChild(panel.Get());
        panel->SetInputHandler(this, &ChatPanelTest::OnLine);
    }
    void TearDown() override
    {
        panel.Reset();
        fetest::ScreenFixture::TearDown();
    }
    void OnLine(const std::u16string& line) { lines.push_back(line); }
    void Type(const std::u16string& text)
    {
        panel->GetInput()->SetText(text, false);
        panel->GetInput()->SetCursor(static_cast<uint32_t>(text.size()));
    }
    void Enter(const std::u16string& text)
    {
        Type(text);
        panel->OnInputEnter(0);
    }
    void Key(uint32_t key) { panel->OnKeyDown(key, 1, 0, 0); }
    std::u16string Input() const { return panel->GetInput()->GetRawText(); }
    const std::u16string& LeftOutText() { return WindowManager()->GetLanguageTable()->GetText(u"CHAT044"); }
    // The texts of the line widgets, in order.
    std::vector<std::u16string> Shown()
    {
        std::vector<std::u16string> texts;
        for (const auto& line : panel->GetLines())
        {
            if (auto* text = dynamic_cast<CMChatTextLine*>(line.Get()))
                texts.push_back(text->GetLabel()->GetText());
            else if (auto* named = dynamic_cast<CMChatNameLine*>(line.Get()))
                texts.push_back(named->GetNameLabel()->GetText() + u"|" + named->GetTextLabel()->GetText());
        }
        return texts;
    }

    CMCountedPtr<CMChatPanel> panel;
    std::vector<std::u16string> lines;
};

TEST_F(ChatPanelTest, OnlyTheNewest32LinesStay)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"line " + UnsignedToText(static_cast<uint32_t>(i)) + u"\n";
    panel->AddText(text, 0x00FF00u);
    const std::vector<std::u16string> shown = Shown();
    ASSERT_EQ(shown.size(), 32u);
    EXPECT_EQ(shown.front(), u"line 8");
    EXPECT_EQ(shown.back(), u"line 39");
    EXPECT_EQ(panel->GetScrollBar()->GetItemCount(), 32u);
    for (size_t i = 0; i < panel->GetLines().size(); ++i)
        EXPECT_EQ(panel->GetLines()[i]->GetY(), 19.0f * static_cast<float>(i));
}

// A flood trims a line per message; the kept lines are re-placed once, by
// the frame's update, and then the window shows the newest lines in order
// and, under them, how many were left out.
TEST_F(ChatPanelTest, AfterAFloodTheFramesUpdateShowsTheNewestLinesInOrder)
{
    for (int i = 0; i < 45; ++i)
        panel->AddText(u"line " + UnsignedToText(static_cast<uint32_t>(i)), 0xFFFFFFu);
    m_screen->root->UpdateTree();
    std::vector<std::pair<float, std::u16string>> shown;
    for (CMUiElement* child : panel->GetTextArea()->GetChildren())
    {
        if (auto* line = dynamic_cast<CMChatTextLine*>(child); line != nullptr && line->IsShown())
            shown.emplace_back(line->GetY(), line->GetLabel()->GetText());
    }
    ASSERT_GE(shown.size(), 2u);
    std::sort(shown.begin(), shown.end());
    // Under the newest lines, the one that says how many were left out.
    EXPECT_EQ(shown.back().second, ReplaceAll(LeftOutText(), u"%1", u"14"));
    EXPECT_EQ(shown.back().first, 19.0f * 31.0f);
    EXPECT_EQ(shown[shown.size() - 2].second, u"line 44");
    for (size_t i = 0; i + 1 < shown.size(); ++i)
    {
        const uint32_t number = 45 - static_cast<uint32_t>(shown.size() - 1) + static_cast<uint32_t>(i);
        EXPECT_EQ(shown[i].second, u"line " + UnsignedToText(number));
        EXPECT_EQ(shown[i].first, 19.0f * static_cast<float>(number - 14));
    }
}

// A chat flood between two frames costs no widgets per message: the frame
// makes the lines of the newest messages only, and the older ones that could
// never be shown are dropped, which a line after the newest says.
TEST_F(ChatPanelTest, AFloodBetweenTwoFramesMakesOnlyTheLinesThePanelShows)
{
    panel->AddText(u"old", 0xFFFFFFu);
    m_screen->root->UpdateTree();
    // Read from here on as it stands, not brought up to date by asking the
    // panel for it.
    const CMUiElement* area = panel->GetTextArea();
    ASSERT_EQ(area->GetChildren().size(), 1u);
    for (uint32_t i = 0; i < 2000; ++i)
        panel->AddMessage(u"<Flooder>", u"line " + UnsignedToText(i), 0xFFFF00u, 0xFFFF00u);
    EXPECT_EQ(area->GetChildren().size(), 1u);
    m_screen->root->UpdateTree();
    EXPECT_EQ(area->GetChildren().size(), 32u);
    const std::vector<std::u16string> shown = Shown();
    ASSERT_EQ(shown.size(), 32u);
    EXPECT_EQ(shown.front(), u"<Flooder>|line 1969");
    EXPECT_EQ(shown[30], u"<Flooder>|line 1999");
    EXPECT_EQ(shown.back(), ReplaceAll(LeftOutText(), u"%1", u"1969"));
    EXPECT_EQ(panel->GetScrollBar()->GetItemCount(), 32u);
    for (size_t i = 0; i < panel->GetLines().size(); ++i)
        EXPECT_EQ(panel->GetLines()[i]->GetY(), 19.0f * static_cast<float>(i));
}

// Messages its owner left out unread (a flood faster than the frames) and
// messages the panel dropped are told by one line after the newest, where
// the panel's rows show it; the count starts again after each such line, and
// the line keeps its place however many lines the newest messages take.
TEST_F(ChatPanelTest, MessagesLeftOutAreToldByOneLineAfterTheNewest)
{
    const struct
    {
        const char* what;
        uint32_t leftOut;
        uint32_t added;
        uint32_t linesEach;
        const char16_t* told;
        const char16_t* last;
    } cases[] = {
        {"nothing left out", 0, 3, 1, nullptr, u"m2"},
        {"left out by the owner", 500, 3, 1, u"500", u"m2"},
        {"dropped by the panel", 0, 40, 1, u"9", u"m39"},
        {"both", 7, 40, 1, u"16", u"m39"},
        {"long messages", 3, 20, 3, u"3", u"m19"},
    };
    for (const auto& test : cases)
    {
        panel->Clear();
        for (uint32_t i = 0; i < test.leftOut; ++i)
            panel->LeaveOut();
        std::u16string lines;
        for (uint32_t k = 1; k < test.linesEach; ++k)
            lines += u"\nmore";
        for (uint32_t i = 0; i < test.added; ++i)
            panel->AddText(u"m" + UnsignedToText(i) + lines, 0xFFFFFFu);
        m_screen->root->UpdateTree();
        const std::vector<std::u16string> shown = Shown();
        ASSERT_FALSE(shown.empty()) << test.what;
        EXPECT_LE(shown.size(), CMChatPanel::kMaxLines) << test.what;
        const std::u16string notice = test.told ? ReplaceAll(LeftOutText(), u"%1", test.told) : u"";
        EXPECT_EQ(std::count(shown.begin(), shown.end(), ReplaceAll(LeftOutText(), u"%1", test.told ? test.told : u"0")),
                  test.told ? 1 : 0)
            << test.what;
        if (test.told)
            EXPECT_EQ(shown.back(), notice) << test.what;
        const size_t lastAt = shown.size() - test.linesEach - (test.told ? 1 : 0);
        EXPECT_EQ(shown[lastAt], test.last) << test.what;
        EXPECT_EQ(panel->GetLeftOut(), 0u) << test.what;
    }
    // Told once: the next messages come without it.
    panel->Clear();
    panel->LeaveOut();
    panel->AddText(u"before", 0xFFFFFFu);
    m_screen->root->UpdateTree();
    panel->AddText(u"after", 0xFFFFFFu);
    m_screen->root->UpdateTree();
    const std::vector<std::u16string> shown = Shown();
    EXPECT_EQ(shown.back(), u"after");
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::u16string& line) { return line.find(u"left out") != std::u16string::npos; }),
              1);
}

TEST_F(ChatPanelTest, LongWordsBreakInsideAndSpacesBreakAfterTheLastThatFits)
{
    const std::u16string word(600, u'm');
    panel->AddText(word, 0xFFFFFFu);
    std::u16string joined;
    for (const std::u16string& line : Shown())
    {
        EXPECT_FALSE(line.empty());
        joined += line;
    }
    EXPECT_GT(Shown().size(), 1u);
    EXPECT_EQ(joined, word);

    panel->Clear();
    std::u16string words;
    for (int i = 0; i < 60; ++i)
        words += u"word" + UnsignedToText(static_cast<uint32_t>(i)) + u" ";
    panel->AddText(words, 0xFFFFFFu);
    const std::vector<std::u16string> shown = Shown();
    ASSERT_GT(shown.size(), 1u);
    for (size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown[i].back(), u' ') << i;
}

TEST_F(ChatPanelTest, AVeryLongNameLeavesTheFirstTextEmpty)
{
    panel->AddMessage(u"<" + std::u16string(200, u'W') + u">", u"hello there", 0xFFFF00u, 0xFFFF00u);
    const std::vector<std::u16string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(shown[0].size() - 1), u"|");
    EXPECT_EQ(shown[1], u"hello there");
}

// A peer's name of 600 KB is cut to the line before anything measures or
// lays it out: the name label holds what fits and "...", ending short of
// the scroll bar, and the text starts on the line below. A name that fits
// stays whole.
TEST_F(ChatPanelTest, APeersLongNameIsCutToTheLine)
{
    const std::u16string name = u"<" + std::u16string(300000, u'W') + u">";
    panel->AddMessage(name, u"hello there", 0xFFFF00u, 0xFFFF00u);
    const auto& lines = panel->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    const auto* named = dynamic_cast<const CMChatNameLine*>(lines[0].Get());
    ASSERT_NE(named, nullptr);
    const std::u16string shown = named->GetNameLabel()->GetText();
    EXPECT_LT(shown.size(), 200u);
    EXPECT_EQ(shown.substr(0, 4), u"<WWW");
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    EXPECT_LE(named->GetNameLabel()->GetX() + named->GetNameLabel()->GetShownLineWidth(), CMChatPanel::kLineWidth);
    EXPECT_EQ(named->GetTextLabel()->GetText(), u"");
    EXPECT_EQ(Shown()[1], u"hello there");

    panel->Clear();
    const std::u16string fits = u"<" + std::u16string(10, u'W') + u">";
    panel->AddMessage(fits, u"hello", 0xFFFF00u, 0xFFFF00u);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{fits + u"|hello"});
}

TEST_F(ChatPanelTest, ScrolledUpTheSameLinesStayInView)
{
    for (int i = 0; i < 20; ++i)
        panel->AddText(u"row " + UnsignedToText(static_cast<uint32_t>(i)), 0xFFFFFFu);
    panel->GetScrollBar()->ScrollTo(3);
    panel->AddText(u"new", 0xFFFFFFu);
    EXPECT_EQ(panel->GetScrollBar()->GetPosition(), 3u);
    // Twelve more trim the oldest line: the view moves up with it.
    for (int i = 0; i < 12; ++i)
        panel->AddText(u"more", 0xFFFFFFu);
    EXPECT_EQ(panel->GetScrollBar()->GetPosition(), 2u);
}

TEST_F(ChatPanelTest, HistoryKeepsEachLineOnceAndUpOnNothingEmpties)
{
    Key(kUp);
    EXPECT_EQ(Input(), u"");
    Enter(u"first");
    Enter(u"first");
    Enter(u"second");
    EXPECT_EQ(panel->GetHistory(), (std::deque<std::u16string>{u"second", u"first"}));
    Key(kUp);
    EXPECT_EQ(Input(), u"second");
    Key(kUp);
    EXPECT_EQ(Input(), u"first");
    Key(kUp);
    EXPECT_EQ(Input(), u"first");
    Key(kDown);
    EXPECT_EQ(Input(), u"second");
    // Recalled and entered unchanged: not added again.
    panel->OnInputEnter(0);
    EXPECT_EQ(panel->GetHistory().size(), 2u);
    Enter(u"");
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"first", u"first", u"second", u"second", u""}));
}

TEST_F(ChatPanelTest, TabCompletesNamesAndCommands)
{
    const struct
    {
        const char16_t* input;
        const char16_t* once;
        const char16_t* twice;
    } cases[] = {
        {u"An", u"Anna: ", u"Antti: "},
        {u"an", u"an", u"an"},
        {u"/msg An", u"/msg Anna ", u"/msg Antti "},
        {u"/m", u"/msg", u"/msg"},
        {u"/ignore An", u"/ignore Anna", u"/ignore Antti"},
        {u"Zed", u"Zed", u"Zed"},
    };
    for (const auto& test : cases)
    {
        panel->Clear();
        for (const char16_t* name : {u"Anna", u"Antti", u"/msg"})
            panel->AddCompletionName(name);
        Type(test.input);
        panel->GetInput()->TakeTouched();
        Key(kTab);
        EXPECT_EQ(Input(), test.once) << std::string(test.input, test.input + std::char_traits<char16_t>::length(test.input));
        Key(kTab);
        EXPECT_EQ(Input(), test.twice);
        Key(kTab);
        EXPECT_EQ(Input(), test.once);
    }
}

TEST_F(ChatPanelTest, TheSwitchAndTheLayouts)
{
    EXPECT_TRUE(IsChatEnabled());
    SetChatEnabled(false);
    EXPECT_FALSE(IsChatEnabled());
    SetChatEnabled(true);
    panel->SetLayout(CMChatPanel::kJumpLayout);
    EXPECT_EQ(panel->GetX(), 20.0f);
    EXPECT_EQ(panel->GetY(), 740.0f);
    EXPECT_EQ(panel->GetWidth(), 1240.0f);
    panel->SetLayout(static_cast<CMChatPanel::Layout>(7));
    EXPECT_EQ(panel->GetX(), 20.0f);
    panel->SetLayout(CMChatPanel::kMenuLayout);
    EXPECT_EQ(panel->GetX(), 50.0f);
    EXPECT_EQ(panel->GetInput()->GetMaxLength(), 256u);
}

} // namespace
