// The menu screen base over a screen stack of the test's own, and the page
// frame's decoration.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/menu_screen.h"
#include "gui/screen_stack.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::WidgetFixture;

// A stack that shows its top screen, as the front end does.
class TestStack : public CMScreenStack
{
public:
    explicit TestStack(CMWindowManager* windowManager) : CMScreenStack(windowManager, 0, 0, 1280, 960) {}
    ~TestStack() override { RemoveAllChildren(); }
    // The id is an index into screens and is checked before anything changes, so a refused push
    // leaves the stack as it was. The covered screen leaves the widget tree but keeps its place in
    // the vector. OnPushed runs before the screen is attached.
    void PushScreen(uint32_t id)
    {
        if (id >= screens.size())
            throw CMExceptionInvalidData();
        if (!stack.empty())
            RemoveChild(stack.back());
        stack.push_back(screens[id]);
        stack.back()->OnPushed();
        AddChild(stack.back());
        // Pointer and key targets may still be in the screen just removed. Clearing them also
        // cancels a button that is being held there.
        GetWindowManager()->ClearInputTargets();
    }
    // Needs at least one screen on the stack. The leaving screen hears OnPopped while it is still
    // attached, and the one below hears OnResumed once it is attached again.
    void PopScreen(PopArgument argument) override
    {
        stack.back()->OnPopped(argument);
        RemoveChild(stack.back());
        stack.pop_back();
        if (!stack.empty())
        {
            AddChild(stack.back());
            stack.back()->OnResumed();
        }
        GetWindowManager()->ClearInputTargets();
    }
    // Plain pointers to screens that the tests own. The position in this vector is the id for
    // PushScreen.
    std::vector<CMMenuScreen*> screens;
    // Bottom to top; the last entry is the one attached as a child.
    std::vector<CMMenuScreen*> stack;
};

// Writes its name and each notification to a log shared by all screens of a test, so the order
// between two screens can be checked, not just the calls to one.
class LoggingScreen : public CMMenuScreen
{
public:
    LoggingScreen(CMScreenStack* stack, std::string name, std::vector<std::string>* log)
        : CMMenuScreen(stack), m_name(std::move(name)), m_log(log)
    {
    }
    void OnPopped(PopArgument argument) override
    {
        m_log->push_back(m_name + " popped " + std::to_string(argument));
    }
    void OnPushed() override { m_log->push_back(m_name + " pushed"); }
    void OnResumed() override { m_log->push_back(m_name + " resumed"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

TEST(MenuScreen, EscapePopsTheTopScreenAndTheOneBelowResumes)
{
    WidgetFixture fixture;
    std::vector<std::string> log;
    TestStack* stack = fixture.Add(std::make_unique<TestStack>(fixture.GetWindowManager()));
    LoggingScreen menu(stack, "menu", &log);
    LoggingScreen settings(stack, "settings", &log);
    stack->screens = {&menu, &settings};
    menu.SetTitle(u"Main menu");
    EXPECT_EQ(menu.GetTitle()->GetText(), u"Main menu");
    EXPECT_EQ(menu.GetFrontEnd(), stack);
    stack->PushScreen(0);
    stack->PushScreen(1);
    EXPECT_FALSE(menu.IsShown());
    fixture.Key(27);
    // The screen above is told first, then the one below. The 0 is the argument that Escape passes
    // to PopScreen.
    EXPECT_EQ(log, (std::vector<std::string>{"menu pushed", "settings pushed", "settings popped 0",
                                             "menu resumed"}));
    EXPECT_TRUE(menu.IsShown());
    EXPECT_EQ(menu.GetTitle()->GetText(), u"Main menu");
    // The last screen pops too; then nothing is shown.
    fixture.Key(27);
    EXPECT_TRUE(stack->GetChildren().empty());
    // Pushed again, a screen hears of it again.
    stack->PushScreen(1);
    EXPECT_EQ(log.back(), "settings pushed");
    // Other keys are left to the subclass.
    EXPECT_FALSE(settings.OnKeyDown(13, 1, 0, 0));
    // With two screens, the valid ids are 0 and 1.
    EXPECT_THROW(stack->PushScreen(7), CMExceptionInvalidData);
}

// The button is pressed on one screen and released after another has replaced it. Without the
// cancelling, the release would still click, or the button would look pressed when its screen came
// back.
TEST(MenuScreen, AButtonHeldWhenTheScreenChangesIsCancelled)
{
    WidgetFixture fixture;
    std::vector<std::string> log;
    TestStack* stack = fixture.Add(std::make_unique<TestStack>(fixture.GetWindowManager()));
    LoggingScreen menu(stack, "menu", &log);
    LoggingScreen other(stack, "other", &log);
    stack->screens = {&menu, &other};
    stack->PushScreen(0);
    CMTextButton button(fixture.GetWindowManager(), u"Go", 100, 200, 200, 40);
    menu.AddChild(&button);
    guitest::EventLog events;
    events.Watch(&button, {CMUiEvent::kClick});
    fixture.Move(150, 220);
    fixture.Press(150, 220);
    EXPECT_TRUE(button.IsLeftPressed());
    stack->PushScreen(1);
    EXPECT_FALSE(button.IsLeftPressed());
    EXPECT_EQ(button.GetVisualState(), 0u);
    fixture.Release(150, 220);
    EXPECT_TRUE(events.Take().empty());
    // The button is declared after the menu and so destroyed before it; it is taken out while both
    // still exist.
    menu.RemoveChild(&button);
}

// 1280 by 800 is 1.6 times as wide as high, 1.2 times the 4:3 shape, hence the divisor 1.2 in the
// widths below.
TEST(MenuPageFrame, LaysOutItsDecorationFrontToBack)
{
    WidgetFixture fixture(1280, 800);
    CMMenuPageFrame* frame = fixture.Add(std::make_unique<CMMenuPageFrame>(fixture.GetWindowManager()));
    ASSERT_EQ(frame->GetChildren().size(), 5u);
    // The newest child is in front: the title.
    EXPECT_EQ(frame->GetChildren().front(), frame->GetTitle());
    // Just the 265 is narrowed, the 30 is not: 265 / 1.2 + 30 is about 250.8.
    EXPECT_FLOAT_EQ(frame->GetVersion()->GetX(), 265.0f / 1.2f + 30.0f);
    EXPECT_EQ(frame->GetVersion()->GetText(), u"v1.13.0");
    frame->SetTitle(u"Results");
    EXPECT_EQ(frame->GetTitle()->GetText(), u"Results");
    // The logo narrows with the aspect factor.
    EXPECT_FLOAT_EQ(frame->GetChildren()[3]->GetWidth(), 256.0f / 1.2f);
}

} // namespace
