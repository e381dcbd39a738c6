#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "competition/screens/edit_comp_screen.h"
#include "competition/screens/offline_cup_screens.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/edit_box.h"
#include "gui/factors_dialog.h"
#include "gui/label.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "tests/competition/screens/native_path.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/builtin_hills.h"

namespace
{

namespace fs = std::filesystem;

using screenstest::Native;

class EditCompScreenTest : public fetest::FrontEndScreens
{
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (IsSkipped())
            return;
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        fetest::KeepOnlyScreens(parts, {14});
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
        Screen().LoadHillInfo(hvr4test::kBuiltinHillNames[0], false);
        m_frontEnd->PushScreen(14);
        Pump();
    }

    CMEditCompScreen& Screen() { return *static_cast<CMEditCompScreen*>(m_frontEnd->GetScreen(14)); }
    fs::path FactorsFile() { return Native(CMCustomFactors::GetFilePath(*Screen().GetHill())); }

    // The dialog opened, the three fields typed, OK.
    void Confirm(const std::u16string& head, const std::u16string& tail, const std::u16string& gate)
    {
        Screen().OnEditFactors();
        CMFactorsDialog& dialog = *Screen().GetFactorsDialog();
        const std::u16string texts[] = {head, tail, gate};
        for (uint32_t i = 0; i < 3; ++i)
        {
            dialog.GetField(i)->SetText(texts[i], true);
            dialog.Normalise(static_cast<int32_t>(i));
        }
        dialog.Finish(0);
        Pump();
    }
};

TEST_F(EditCompScreenTest, TheTitleAndTheHillsOwnFactorsAsDefaults)
{
    const CMHillName name(hvr4test::kBuiltinHillNames[0], false);
    EXPECT_EQ(Screen().GetTitleText(),
              WindowManager()->GetLanguageTable()->GetText(u"HITIT") + u" - " + name.GetDisplayName());
    Screen().OnEditFactors();
    CMFactorsDialog& dialog = *Screen().GetFactorsDialog();
    const CMHill& hill = *Screen().GetHill();
    const bool defined[] = {hill.HasHeadWindFactor(), hill.HasTailWindFactor(), hill.HasGateFactor()};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(dialog.GetField(i)->GetText(), u"");
        if (!defined[i])
            EXPECT_EQ(dialog.GetHint(i)->GetText(), u"(-)") << i;
    }
    dialog.Finish(1);
    EXPECT_FALSE(fs::exists(FactorsFile()));
}

TEST_F(EditCompScreenTest, ConfirmedFactorsAreWrittenClampedAndDeletedWhenNoneIsLeft)
{
    struct Case
    {
        const char16_t* head;
        const char16_t* tail;
        const char16_t* gate;
        bool file;
        bool gateOnly;
        float gateValue;
    };
    const Case cases[] = {
        {u"", u"", u"7.5", true, true, 7.5f},
        {u"", u"", u"25", true, true, 20.0f},
        {u"8", u"30", u"", true, false, 0.0f},
        {u"", u"", u"", false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Confirm(c.head, c.tail, c.gate);
        EXPECT_EQ(fs::exists(FactorsFile()), c.file) << WideToUtf8(c.gate);
        if (!c.file)
            continue;
        CMCustomFactors read;
        read.Load(CMCustomFactors::GetFilePath(*Screen().GetHill()));
        EXPECT_EQ(read.HasHeadWind(), !c.gateOnly);
        EXPECT_EQ(read.HasGate(), c.gateOnly);
        if (c.gateOnly)
            EXPECT_FLOAT_EQ(read.GetGate(), c.gateValue);
        else
            EXPECT_FLOAT_EQ(read.GetTailWind(), 20.0f);
    }
    // Cancelling changes nothing.
    Confirm(u"", u"", u"3");
    Screen().OnEditFactors();
    Screen().GetFactorsDialog()->GetField(2)->SetText(u"9", true);
    Screen().GetFactorsDialog()->Finish(1);
    CMCustomFactors read;
    read.Load(CMCustomFactors::GetFilePath(*Screen().GetHill()));
    EXPECT_FLOAT_EQ(read.GetGate(), 3.0f);
}

TEST_F(EditCompScreenTest, AFailedWriteIsToldAndKeepsTheFileAndTheShownFactors)
{
    Confirm(u"", u"", u"4");
    {
        fetest::FailingPlainWriter failing;
        fetest::PlainWriterSwap swap(&failing);
        Confirm(u"", u"", u"6");
    }
    EXPECT_FALSE(MessageText().empty());
    EXPECT_FLOAT_EQ(Screen().GetFactors().GetGate(), 4.0f);
    CMCustomFactors read;
    read.Load(CMCustomFactors::GetFilePath(*Screen().GetHill()));
    EXPECT_FLOAT_EQ(read.GetGate(), 4.0f);
}

TEST_F(EditCompScreenTest, PoppingReleasesTheHill)
{
    m_frontEnd->PopScreen(0);
    EXPECT_EQ(Screen().GetHill(), nullptr);
    EXPECT_FALSE(Screen().GetFactors().HasGate());
}

} // namespace
