/*
 * Tests the screen that edits a hill's wind and gate factors, from the dialog's fields to the
 * factors file on disk. The fixture loads a built-in hill and pushes the screen; most tests then
 * go through Confirm, which fills the dialog and accepts it, and read the file back into a
 * separate CMCustomFactors. Where the state of a field under edit matters, mouse and character
 * messages are queued in the window manager instead. A last, parameterised test checks the button
 * caption at several display sizes.
 */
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
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/factors_dialog.h"
#include "gui/label.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/native_path.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/text_span.h"

namespace
{

namespace fs = std::filesystem;

using screenstest::Native;

class EditCompScreenTest : public fetest::FrontEndScreens
{
protected:
    // The size is a parameter so that EditCompAtSize can run the same set-up on other back
    // buffers.
    explicit EditCompScreenTest(uint32_t width = 1280, uint32_t height = 960) : FrontEndScreens(width, height)
    {
    }

    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (IsSkipped())
            return;
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        fetest::KeepOnlyScreens(parts, {ScreenId::EditComp});
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
        // The hill is loaded before the push, so the screen has one to show when it opens.
        Screen().LoadHillInfo(hvr4test::kBuiltinHillNames[0], false);
        m_frontEnd->PushScreen(ScreenId::EditComp);
        Pump();
    }

    CMEditCompScreen& Screen()
    {
        return *static_cast<CMEditCompScreen*>(m_frontEnd->GetScreen(ScreenId::EditComp));
    }
    // Needs a loaded hill: GetHill is null once the screen has been popped, so this must not be
    // called after that.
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
            // Text set from code never goes through the end of an edit, which is where a typed
            // text gets tidied, so that step is done by hand for each field.
            dialog.Normalise(static_cast<int32_t>(i));
        }
        // 0 accepts the dialog; the tests that cancel pass 1.
        dialog.Finish(0);
        Pump();
    }

    // Mouse input through the window manager, at 1280 x 960 one pixel a unit.
    void Mouse(uint32_t message, uint32_t state, float x, float y)
    {
        // Done before each message, since a dialog or message box may have joined the tree after
        // the last one.
        m_screen->root->AssignLayers(0xFFFFFFFFu);
        // Packs y into the high 16 bits and x into the low 16: 640, 480 becomes 0x01E00280. Both
        // must be non-negative and below 65536.
        const uint32_t position = (static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x);
        WindowManager()->QueueMessage(CMInputRecord{message, state, position, 0});
        WindowManager()->DispatchQueuedMessages();
        WindowManager()->RunDeferredCalls();
    }

    // Aims at the element's centre: with a parent origin of 100, an x of 20 and a width of 60,
    // that is 150. The move comes first so that the pointer is over the element when the button
    // goes down.
    void ClickOn(const CMUiElement& element)
    {
        const float x = element.GetParentOriginX() + element.GetX() + element.GetWidth() / 2.0f;
        const float y = element.GetParentOriginY() + element.GetY() + element.GetHeight() / 2.0f;
        Mouse(kInputMouseMove, 0, x, y);
        Mouse(kInputLeftButtonDown, kMouseStateLeft, x, y);
        Mouse(kInputLeftButtonUp, 0, x, y);
        Pump();
    }

    // Goes to whatever has the keyboard, so a field must be clicked first. Each character is
    // handled completely before the next is queued.
    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
        {
            WindowManager()->QueueMessage(CMInputRecord{kInputChar, c, 1, 0});
            WindowManager()->DispatchQueuedMessages();
            WindowManager()->RunDeferredCalls();
        }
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
        // The fields stay empty while nothing custom is stored; a factor that the hill itself
        // lacks has "(-)" as its hint.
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
    // Values are held to -20 to 20, so 25 becomes 20 and -25 becomes -20, while -12.57 passes
    // unchanged. The order matters: the fifth case follows stored gate factors and must drop them,
    // and the last needs a file left by the one before to show that it is deleted.
    const Case cases[] = {
        {u"", u"", u"7.5", true, true, 7.5f},
        {u"", u"", u"25", true, true, 20.0f},
        {u"", u"", u"-12.57", true, true, -12.57f},
        {u"", u"", u"-25", true, true, -20.0f},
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
    // The 9 must not reach the file, which keeps the 3 confirmed just before.
    Screen().GetFactorsDialog()->GetField(2)->SetText(u"9", true);
    Screen().GetFactorsDialog()->Finish(1);
    CMCustomFactors read;
    read.Load(CMCustomFactors::GetFilePath(*Screen().GetHill()));
    EXPECT_FLOAT_EQ(read.GetGate(), 3.0f);
    // A stored factor below zero, opened and confirmed, keeps its sign.
    CMCustomFactors stored;
    stored.SetGate(-12.57f);
    stored.Save(CMCustomFactors::GetFilePath(*Screen().GetHill()));
    // Loads the hill again so that the screen picks up the file that was written behind its back.
    Screen().LoadHillInfo(hvr4test::kBuiltinHillNames[0], false);
    Screen().OnEditFactors();
    Screen().GetFactorsDialog()->Finish(0);
    Pump();
    read.Load(CMCustomFactors::GetFilePath(*Screen().GetHill()));
    EXPECT_FLOAT_EQ(read.GetGate(), -12.57f);
}

TEST_F(EditCompScreenTest, AFailedWriteIsToldAndKeepsTheFileAndTheShownFactors)
{
    Confirm(u"", u"", u"4");
    {
        // The block confines the failing writer to the second Confirm. The swap is declared after
        // the writer it points to, so it is destroyed first.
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

// A message box that opens while a field is being edited takes the keyboard
// away without ending the edit, so the field's text is never tidied: OK must
// still not take a text that is no number for one.
TEST_F(EditCompScreenTest, AnUntidiedFieldThatIsNoNumberCountsAsEmpty)
{
    // Gives the gate a stored value, so that finding none later proves the bad text was taken as
    // empty and the old factor removed.
    Confirm(u"", u"", u"3");
    for (const char16_t* typed : {u".", u".."})
    {
        SCOPED_TRACE(WideToUtf8(typed));
        Screen().OnEditFactors();
        Pump();
        CMFactorsDialog& dialog = *Screen().GetFactorsDialog();
        dialog.GetField(0)->SetText(u"", false);
        dialog.GetField(2)->SetText(u"", false);
        ClickOn(*dialog.GetField(0));
        // A valid head wind beside the bad gate text shows that one unusable field does not spoil
        // the others, and it gives the file something to hold.
        Type(u"2");
        ClickOn(*dialog.GetField(2));
        Type(typed);
        m_frontEnd->ShowMessage(u"A message");
        Pump();
        m_frontEnd->CloseMessage();
        Pump();
        // Guards the premise: had the text been tidied by now, the checks below would prove
        // nothing about untidied text.
        ASSERT_EQ(dialog.GetValue3(), typed);
        ClickOn(*dialog.GetOkButton());
        EXPECT_EQ(dialog.GetParent(), nullptr);
        EXPECT_FLOAT_EQ(Screen().GetFactors().GetHeadWind(), 2.0f);
        EXPECT_FALSE(Screen().GetFactors().HasGate());
        CMCustomFactors read;
        read.Load(CMCustomFactors::GetFilePath(*Screen().GetHill()));
        EXPECT_FLOAT_EQ(read.GetHeadWind(), 2.0f);
        EXPECT_FALSE(read.HasGate());
        // Puts the gate factor back for the next pass and clears the head wind.
        Confirm(u"", u"", u"3");
    }
}

TEST_F(EditCompScreenTest, PoppingReleasesTheHill)
{
    m_frontEnd->PopScreen(kPopDone);
    EXPECT_EQ(Screen().GetHill(), nullptr);
    EXPECT_FALSE(Screen().GetFactors().HasGate());
}

// WithParamInterface adds just the parameter, because the fixture already derives from the test
// base class. The parameter is set before the fixture is constructed, so the constructor may read
// it.
class EditCompAtSize : public EditCompScreenTest, public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    EditCompAtSize() : EditCompScreenTest(GetParam().width, GetParam().height) {}
};

TEST_P(EditCompAtSize, TheFactorsButtonsCaptionStaysInsideTheButton)
{
    const CMTextButton& button = *Screen().GetEditButton();
    const CMLabel& caption = *button.GetCaption();
    EXPECT_EQ(caption.GetText(), WindowManager()->GetLanguageTable()->GetText(u"EDITCOMP"));
    // As much room on the right as on the left.
    EXPECT_LE(hvr4test::TextSpan(caption).second, button.GetWidth() - caption.GetX());
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditCompAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

} // namespace
