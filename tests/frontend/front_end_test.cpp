// The front end's screen stack: pushing, popping, resuming and the input
// targets it clears on every change.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "frontend/front_end.h"
#include "gui/menu_screen.h"
#include "tests/gui/widget_fixture.h"

namespace
{

class Screen : public CMMenuScreen
{
public:
    Screen(CMScreenStack* stack, std::string name, std::vector<std::string>* log)
        : CMMenuScreen(stack), m_name(std::move(name)), m_log(log)
    {
    }
    void OnPopped(int32_t argument) override
    {
        m_log->push_back(m_name + " popped " + std::to_string(argument));
    }
    void OnPushed() override { m_log->push_back(m_name + " pushed"); }
    void OnResumed() override { m_log->push_back(m_name + " resumed"); }
    void OnCancel() override { m_log->push_back(m_name + " cancelled"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

TEST(FrontEnd, ShowsTheTopScreenOfItsStack)
{
    guitest::WidgetFixture fixture;
    std::vector<std::string> log;
    CMFrontEnd* frontEnd = fixture.Add(std::make_unique<CMFrontEnd>(fixture.GetWindowManager()));
    Screen menu(frontEnd, "menu", &log);
    Screen hills(frontEnd, "hills", &log);
    frontEnd->SetScreen(1, &menu);
    frontEnd->SetScreen(2, &hills);
    EXPECT_THROW(frontEnd->PushScreen(3), CMExceptionInvalidData);
    frontEnd->PushScreen(1);
    // The screen holding the focus is cancelled once the next one is shown.
    fixture.GetWindowManager()->SetKeyboardFocus(&menu);
    frontEnd->PushScreen(2);
    EXPECT_EQ(frontEnd->GetTopScreen(), &hills);
    EXPECT_EQ(frontEnd->GetChildren(), CMChildList{&hills});
    frontEnd->PopScreen(1);
    EXPECT_EQ(frontEnd->GetChildren(), CMChildList{&menu});
    frontEnd->PopScreen(0);
    EXPECT_TRUE(frontEnd->GetChildren().empty());
    EXPECT_EQ(frontEnd->GetDepth(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"menu pushed", "hills pushed", "menu cancelled",
                                             "hills popped 1", "menu resumed", "menu popped 0"}));
    // A pop of an empty stack does nothing.
    frontEnd->PopScreen(0);
}

} // namespace
