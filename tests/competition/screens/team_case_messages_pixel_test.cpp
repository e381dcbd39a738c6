// The team selection's messages of team files whose names differ only in
// letter case ("nor.xml" beside "NOR.xml"), of the player's set-up and of a
// running season, drawn at 1280 x 960 and 1024 x 768: every line stays on
// the screen within the margin the message starts at, and the OK button
// stands below the last line.
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "tests/competition/screens/team_selection_test_support.h"
#include "tests/gui/gl_screen.h"

namespace
{

class TeamCaseMessages : public teamseltest::TeamSelectionTest,
                         public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>>
{
protected:
    TeamCaseMessages() : TeamSelectionTest(GetParam().first, GetParam().second) {}

    // One pixel of the back buffer in units across (both sizes are 4:3).
    float Pixel() const { return 1280.0f / static_cast<float>(GetParam().first); }
};

TEST_P(TeamCaseMessages, EveryLineFitsTheScreenAboveItsButton)
{
    for (const char16_t* folder : {u"Hovarin\\Teams\\", u"Hovarin\\Runtime\\Teams\\"})
    {
        for (const char16_t* id : {u"NOR", u"nor"})
        {
            CMTeam team(false);
            team.SetName(id);
            team.Save(GetDocumentsPath(folder, true) + id + u".xml");
        }
    }
    Start();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    for (const bool runtime : {false, true})
    {
        SCOPED_TRACE(runtime ? "a running season's" : "the set-up's");
        m_frontEnd->SetRuntimeMode(runtime);
        PushSelection();
        CMInfoBox* box = m_frontEnd->GetMessageBox();
        ASSERT_TRUE(box != nullptr && box->GetParent() != nullptr);
        CMLabel& message = *box->GetMessage();
        // The message of the case, whose line is longer than the screen.
        const std::u16string key = runtime ? u"TEAMCASER" : u"TEAMCASE";
        const std::u16string start = texts.GetText(key).substr(0, texts.GetText(key).find(u'%'));
        EXPECT_EQ(message.GetText().rfind(start, 0), 0u) << WideToUtf8(message.GetText());
        const std::u16string shown = message.GetShownText();
        EXPECT_GT(std::count(shown.begin(), shown.end(), u'\n'),
                  std::count(message.GetText().begin(), message.GetText().end(), u'\n'))
            << "no line was broken";

        const uint32_t width = GetParam().first;
        const uint32_t height = GetParam().second;
        const auto [without, with] = guitest::FramesWithoutAndWith(*m_screen, message);
        const auto across = guitest::ChangedUnits(without, with, width, height, 0.0f, 960.0f);
        const auto down = guitest::ChangedUnitsDown(without, with, width, height, 0.0f, 1280.0f);
        ASSERT_GE(across.first, 0.0f) << "the message drew nothing";
        // The message starts 20 units in; each line ends as far in from the
        // right edge, give or take a pixel of the glyphs' edges.
        EXPECT_GE(across.first, message.GetX() - Pixel());
        EXPECT_LE(across.second, 1280.0f - message.GetX() + Pixel());
        const auto [noButton, button] = guitest::FramesWithoutAndWith(*m_screen, *box->GetButton());
        const auto buttonDown = guitest::ChangedUnitsDown(noButton, button, width, height, 0.0f, 1280.0f);
        ASSERT_GE(buttonDown.first, 0.0f) << "the button drew nothing";
        EXPECT_LE(down.second, buttonDown.first) << "the button covers the text";
        EXPECT_LE(buttonDown.second, 960.0f);

        m_frontEnd->CloseMessage();
        m_frontEnd->PopAllScreens();
        Pump();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TeamCaseMessages,
                         ::testing::Values(std::make_pair(1280u, 960u), std::make_pair(1024u, 768u)),
                         [](const ::testing::TestParamInfo<std::pair<uint32_t, uint32_t>>& info)
                         { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
