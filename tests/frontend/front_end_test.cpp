// The menu front end: its screen stack with the slots it calls, the quit
// fade, the version label, the message box, the main menu and the
// instructions page, on the program folder's archive in a temporary HOME.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/cursor.h"
#include "frontend/front_end.h"
#include "frontend/instructions_screen.h"
#include "frontend/loading_screen.h"
#include "frontend/main_menu.h"
#include "frontend/startup_notices.h"
#include "gui/buttons.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "platform/input_messages.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/reference_image.h"
#include "tests/support/text_span.h"

namespace
{

// A screen that writes its slot calls into a shared log.
class LoggingScreen : public CMMenuScreen
{
public:
    // The log is borrowed: it must outlive the screen, which writes to it up to its last pop.
    LoggingScreen(CMFrontEnd* frontEnd, std::string name, std::vector<std::string>* log)
        : CMMenuScreen(frontEnd), m_name(std::move(name)), m_log(log)
    {
    }
    // The argument goes into the log as its number, so a pop with kPopDone reads "popped 0" and a
    // wrong argument shows up in the comparison.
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

// A screen that tells of a problem as it comes up, as a screen does that
// meets a damaged file while it is pushed or resumed.
class TellingScreen : public CMMenuScreen
{
public:
    // The front end is kept a second time as a plain pointer of this class. It owns nothing: the
    // front end's own factory makes the screen, so a counted pointer back could keep both alive.
    explicit TellingScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_frontEndItself(frontEnd) {}
    void OnPushed() override { m_frontEndItself->ShowMessage(u"Pushed over a damaged file."); }
    void OnResumed() override { m_frontEndItself->ShowMessage(u"Resumed over a damaged file."); }

private:
    CMFrontEnd* m_frontEndItself;
};

// No front end is made during set-up, because its factories and left-out list are handed over at
// construction. A test either calls MakeFrontEnd or fills its own CMFrontEndParts and stores the
// result in m_frontEnd, so that TearDown can take it down.
class FrontEndTest : public fetest::ScreenFixture
{
protected:
    // A front end with logging screens for the offline cup menu, the online
    // menu and the practice hills.
    CMFrontEnd* MakeFrontEnd()
    {
        CMFrontEndParts parts;
        for (const auto& [id, name] : std::vector<std::pair<ScreenId, std::string>>{
                 {ScreenId::OfflineCupMenu, "A"}, {ScreenId::OnlineMenu, "B"}, {ScreenId::PracticeHill, "C"}})
        {
            // The name is copied into the factory: the loop's pair lives in a temporary vector
            // that is gone once the loop ends, while the factory is used later, from inside the
            // front end.
            parts.screens[id] = [this, name = name](CMFrontEnd* frontEnd)
            { return CMCountedPtr<CMMenuScreen>(new LoggingScreen(frontEnd, name, &m_log)); };
        }
        // The front end is held twice, by this counted pointer and by the root it hangs under. The
        // raw pointer returned stays good until TearDown lets go of both.
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        return m_frontEnd.Get();
    }

    void TearDown() override
    {
        // A test that builds no front end, such as the one for the loading screen, arrives here
        // with a null pointer. Otherwise the front end leaves the tree and is released before the
        // base fixture goes, whose window manager it was built on.
        if (m_frontEnd.Get() != nullptr)
            m_frontEnd->RemoveFromParent();
        m_frontEnd.Reset();
        fetest::ScreenFixture::TearDown();
    }

    // A key press as the main thread hands it on.
    void PressKey(uint32_t key)
    {
        // Down and up are both queued before anything is dispatched, as one full key stroke. The
        // deferred calls run last, since handling a key may put work off until then and the tests
        // check the outcome right after this call.
        WindowManager()->QueueMessage({kInputKeyDown, key, 1, 0});
        WindowManager()->QueueMessage({kInputKeyUp, key, 0xC0000001u, 0});
        WindowManager()->DispatchQueuedMessages();
        WindowManager()->RunDeferredCalls();
    }

    // Declared before m_frontEnd and so destroyed after it: the screens hold a pointer to this
    // vector.
    std::vector<std::string> m_log;
    CMCountedPtr<CMFrontEnd> m_frontEnd;
};

TEST_F(FrontEndTest, PushAndPopCallTheSlotsInOrderAndShowOnlyTheTop)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    frontEnd->PushScreen(ScreenId::OnlineMenu);
    CMMenuScreen* a = frontEnd->GetScreen(ScreenId::OfflineCupMenu);
    CMMenuScreen* b = frontEnd->GetScreen(ScreenId::OnlineMenu);
    // Only the top screen hangs in the tree. A covered one has no parent but stays on the stack,
    // which is why GetScreen still finds it and a later pop can bring it back.
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), frontEnd);
    EXPECT_EQ(frontEnd->GetCurrentScreen(), b);
    frontEnd->PopScreen(kPopDone);
    EXPECT_EQ(a->GetParent(), frontEnd);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A pushed", "B pushed", "B popped 0", "A resumed"}));

    // 9 and the count name no screen: a push throws and nothing changes.
    EXPECT_THROW(frontEnd->PushScreen(static_cast<ScreenId>(9)), CMExceptionInvalidData);
    // kScreenCount is tested beside 9 because it is the first value past the range, where a bound
    // checked with the wrong comparison would let it through.
    EXPECT_THROW(frontEnd->PushScreen(static_cast<ScreenId>(CMFrontEnd::kScreenCount)),
                 CMExceptionInvalidData);
    EXPECT_EQ(frontEnd->GetDepth(), 1u);
    EXPECT_EQ(frontEnd->GetCurrentScreen(), a);

    // The stack still holds A from above, but the log starts afresh. That is why the list below
    // opens with B and yet ends with A being popped.
    m_log.clear();
    frontEnd->PushScreen(ScreenId::OnlineMenu);
    frontEnd->PushScreen(ScreenId::PracticeHill);
    // The stack is emptied one screen at a time, not in one sweep: each uncovered screen is
    // resumed before it is popped itself. With A, B, C stacked, C goes, B is resumed and goes,
    // then A is resumed and goes.
    frontEnd->PopAllScreens();
    EXPECT_EQ(frontEnd->GetDepth(), 0u);
    EXPECT_EQ(m_log, (std::vector<std::string>{"B pushed", "C pushed", "C popped 0", "B resumed",
                                               "B popped 0", "A resumed", "A popped 0"}));
}

TEST_F(FrontEndTest, LeftOutScreensAreNotMadeButTheMainMenuAndTheSettingsScreenAre)
{
    CMFrontEndParts parts;
    parts.screens[ScreenId::OfflineCupMenu] = [this](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new LoggingScreen(frontEnd, "A", &m_log)); };
    parts.screens[ScreenId::OnlineMenu] = [this](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new LoggingScreen(frontEnd, "B", &m_log)); };
    // The list mixes three cases: the main menu and the settings, which are made in spite of it;
    // OnlineMenu, which has a factory above and is still not made; and two screens without a
    // factory here, which stay away.
    parts.leftOut = {ScreenId::MainMenu, ScreenId::SkiJumperEdit, ScreenId::OnlineMenu, ScreenId::PlayerList,
                     ScreenId::Settings};
    m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
    m_screen->root->AddChild(m_frontEnd.Get());
    for (ScreenId id :
         {ScreenId::MainMenu, ScreenId::OfflineCupMenu, ScreenId::SkiJumperList, ScreenId::PlayerEdit,
          ScreenId::Settings, ScreenId::Instructions, ScreenId::Statistics, ScreenId::PlayerStatistics})
        EXPECT_TRUE(m_frontEnd->HasScreen(id)) << static_cast<uint32_t>(id);
    for (ScreenId id : {ScreenId::SkiJumperEdit, ScreenId::OnlineMenu, ScreenId::PlayerList})
        EXPECT_FALSE(m_frontEnd->HasScreen(id)) << static_cast<uint32_t>(id);
    // The typed getter returns null for a screen left out, so a caller has to check it before use.
    EXPECT_EQ(m_frontEnd->GetSkiJumperEditScreen(), nullptr);
    EXPECT_NE(m_frontEnd->GetSettingsScreen(), nullptr);
    // The main menu must not only exist but also work as the bottom of the stack when its
    // neighbours are missing.
    m_frontEnd->Restart();
    EXPECT_THROW(m_frontEnd->PushScreen(ScreenId::OnlineMenu), CMExceptionInvalidData);
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    // The refused push of the online menu left no trace in the log, and the main menu does not
    // write to it, so A's push stands alone.
    EXPECT_EQ(m_log, (std::vector<std::string>{"A pushed"}));
}

TEST_F(FrontEndTest, RestartLeavesTheMainMenuAloneWithTheCursorShown)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    frontEnd->PushScreen(ScreenId::OnlineMenu);
    // The cursor is hidden first, so that finding it visible afterwards proves that Restart showed
    // it.
    m_screen->device->GetCursor()->SetVisible(false);
    frontEnd->Restart();
    EXPECT_EQ(frontEnd->GetDepth(), 1u);
    EXPECT_EQ(frontEnd->GetCurrentScreen(), frontEnd->GetMainMenu());
    EXPECT_TRUE(m_screen->device->GetCursor()->IsVisible());
}

TEST_F(FrontEndTest, QuitFadesToBlackAndRaisesFifteenOnceAfter255Ms)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->Restart();
    guitest::EventLog events;
    events.Watch(frontEnd, {CMFrontEnd::kQuitEvent});
    Frame();
    frontEnd->Quit();
    EXPECT_FALSE(m_screen->device->GetCursor()->IsVisible());
    // The steps add up to 0, 100 and 255 ms, and the alpha equals that sum. At 255 the screen is
    // fully black but the event is still held back.
    const struct
    {
        uint32_t step;
        uint32_t alpha;
    } frames[] = {{0, 0}, {100, 100}, {155, 255}};
    for (const auto& frame : frames)
    {
        Frame(frame.step);
        EXPECT_EQ(frontEnd->GetFadeOverlay()->GetAlpha(), frame.alpha) << frame.step;
        EXPECT_TRUE(events.Take().empty());
    }
    // One more millisecond takes the fade past 255, and this frame raises the event, so the black
    // picture has had a frame of its own before the program is told to end.
    Frame(1);
    EXPECT_EQ(events.Take(), (std::vector<int32_t>{CMFrontEnd::kQuitEvent}));
    Frame(16);
    EXPECT_TRUE(events.Take().empty());
    // Raising the event also ends the quitting state, which is what keeps the following frame from
    // raising it again.
    EXPECT_FALSE(frontEnd->IsQuitting());
}

TEST_F(FrontEndTest, ShowMessageOpensAModalBoxWithOk)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->Restart();
    frontEnd->ShowMessage(u"Something to know.");
    ASSERT_NE(frontEnd->GetMessageBox(), nullptr);
    EXPECT_EQ(WindowManager()->GetModal(), frontEnd->GetMessageBox());
    EXPECT_EQ(frontEnd->GetMessageBox()->GetButton()->GetCaption()->GetText(), u"OK");
    PressKey(kKeyReturn);
    // An answered box leaves the tree but the front end keeps it, so GetMessageBox is not null
    // yet. Whether a box is showing must be read from its parent; CloseMessage is what clears the
    // pointer.
    EXPECT_EQ(frontEnd->GetMessageBox()->GetParent(), nullptr);
    frontEnd->CloseMessage();
    EXPECT_EQ(frontEnd->GetMessageBox(), nullptr);
}

// A message that ends what the player was in (a room the game could not
// follow) shows on a panel in the middle of the screen, as the game's
// questions do, not across the screen from its top left; Enter answers it.
// Messages queued in one frame share a box, a panel only when all asked for
// one.
TEST_F(FrontEndTest, AMessageOnAPanelIsShownAsTheGamesQuestionsAre)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->Restart();
    const std::u16string text = u"The cup server sent a message this game cannot read:\nSomething is wrong.";
    frontEnd->QueueMessage(text, CMFrontEnd::MessageStyle::kPanel);
    // Queuing opens nothing by itself. The box comes with the next frame, which lets several
    // messages of one frame be gathered first.
    EXPECT_EQ(frontEnd->GetPanelMessageBox(), nullptr);
    Frame();
    CMMessageBox* box = frontEnd->GetPanelMessageBox();
    ASSERT_NE(box, nullptr);
    // Panel boxes and plain boxes have separate getters, and just one of them is set for a
    // message.
    EXPECT_EQ(frontEnd->GetMessageBox(), nullptr);
    EXPECT_EQ(WindowManager()->GetModal(), box);
    EXPECT_EQ(box->GetMessage()->GetText(), text);
    // The texts and the button lie on the panel, which lies in the middle.
    EXPECT_EQ(box->GetMessage()->GetParent(), box->GetPanel());
    ASSERT_NE(box->GetButton(0), nullptr);
    EXPECT_EQ(box->GetButton(0)->GetParent(), box->GetPanel());
    EXPECT_EQ(box->GetButton(0)->GetCaption()->GetText(), u"OK");
    // The left edge plus half the width gives the centre, which should be 640, half of the 1280
    // units across the screen.
    const float middle = box->GetPanel()->GetX() + box->GetPanel()->GetWidth() / 2.0f;
    EXPECT_NEAR(middle, 640.0f, 1.0f);
    EXPECT_GT(box->GetPanel()->GetY(), 300.0f);
    PressKey(kKeyReturn);
    // The raw pointer is read after the box was answered. This relies on the front end still
    // holding the box at that point.
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_EQ(WindowManager()->GetModal(), nullptr);

    // One message asks for a panel and the other does not, so the plain box is used. It joins the
    // texts in the order queued, with a blank line between them.
    frontEnd->QueueMessage(text, CMFrontEnd::MessageStyle::kPanel);
    frontEnd->QueueMessage(u"A file could not be read.");
    Frame();
    ASSERT_NE(frontEnd->GetMessageBox(), nullptr);
    EXPECT_EQ(frontEnd->GetMessageBox()->GetMessage()->GetText(), text + u"\n\nA file could not be read.");
    PressKey(kKeyReturn);
}

TEST_F(FrontEndTest, ABoxOpenedWhileAScreenComesUpStaysModalAndOnTop)
{
    CMFrontEndParts parts;
    parts.screens[ScreenId::OfflineCupMenu] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new TellingScreen(frontEnd)); };
    parts.screens[ScreenId::OnlineMenu] = [this](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new LoggingScreen(frontEnd, "B", &m_log)); };
    m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
    m_screen->root->AddChild(m_frontEnd.Get());
    // The order of the passes matters. The first pushes the telling screen and leaves it on the
    // stack; the second covers it with B and pops B again, which resumes it and makes it speak a
    // second time.
    for (const bool resume : {false, true})
    {
        if (resume)
        {
            m_frontEnd->PushScreen(ScreenId::OnlineMenu);
            m_frontEnd->PopScreen(kPopDone);
        }
        else
        {
            m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
        }
        // In the second pass the getter may still return the box answered in the first, so a
        // pointer that is not null proves little. The modal and parent checks show that a box
        // really opened.
        CMInfoBox* box = m_frontEnd->GetMessageBox();
        ASSERT_NE(box, nullptr);
        // Modal, so that Enter answers it, and drawn over the screen.
        EXPECT_EQ(WindowManager()->GetModal(), box) << resume;
        // The front of the child list is what is drawn on top, so the box has to stand before the
        // screen that was being added when it opened.
        EXPECT_EQ(m_frontEnd->GetChildren().front(), box) << resume;
        PressKey(kKeyReturn);
        EXPECT_EQ(box->GetParent(), nullptr) << resume;
        EXPECT_EQ(WindowManager()->GetModal(), nullptr) << resume;
    }
}

TEST_F(FrontEndTest, StartUpNoticesShowInOneBoxOnTheFirstMainMenu)
{
    // Notices are added through a free function and need no front end, so they can be given before
    // one exists. The first argument is a key of the language table, the second a detail shown on
    // the line below its text.
    AddStartupNotice(u"MIGMAP", u"first");
    AddStartupNotice(u"MIGBAD", u"second");
    CMFrontEnd* frontEnd = MakeFrontEnd();
    // A message the start queued joins them rather than taking their place.
    frontEnd->QueueMessage(u"third");
    frontEnd->Restart();
    ASSERT_NE(frontEnd->GetMessageBox(), nullptr);
    const std::u16string text = frontEnd->GetMessageBox()->GetMessage()->GetText();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    EXPECT_EQ(text,
              texts.GetText(u"MIGMAP") + u"\nfirst\n\n" + texts.GetText(u"MIGBAD") + u"\nsecond\n\nthird");
    // A further update must not show the queued message again: it was used up when it joined the
    // notices.
    frontEnd->Update();
    EXPECT_EQ(frontEnd->GetMessageBox()->GetMessage()->GetText(), text);
    PressKey(kKeyReturn);
    // The notices are used up by the first showing, so coming back to the main menu opens no new
    // box. The pointer read below is still the answered one, now without a parent.
    frontEnd->Restart();
    EXPECT_EQ(frontEnd->GetMessageBox()->GetParent(), nullptr);
}

TEST_F(FrontEndTest, MainMenuButtonsPushTheirScreensAndMissingOnesLookInactive)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->Restart();
    auto* menu = static_cast<CMMainMenu*>(frontEnd->GetMainMenu());
    // The screens in the order of the buttons from top to bottom. The rows start at 160 and are 40
    // apart, so button 0 stands at 160 and button 9 at 520.
    const ScreenId ids[] = {ScreenId::OfflineCupMenu, ScreenId::OnlineMenu,  ScreenId::PracticeHill,
                            ScreenId::PlayerList,     ScreenId::HillRecords, ScreenId::Statistics,
                            ScreenId::ReplayList,     ScreenId::CustomHills, ScreenId::Settings,
                            ScreenId::Instructions};
    for (uint32_t i = 0; i < CMMainMenu::kButtonCount; ++i)
    {
        EXPECT_EQ(CMMainMenu::GetButtonScreen(i), ids[i]);
        CMTextButton* button = menu->GetButton(i);
        EXPECT_EQ(button->GetX(), 50.0f);
        EXPECT_EQ(button->GetY(), 160.0f + 40.0f * static_cast<float>(i));
        // The emphasised look marks a button whose screen does not exist. Which buttons that
        // concerns is asked of the front end, so the loop holds whatever set of screens it has.
        EXPECT_EQ(button->IsEmphasised(), !frontEnd->HasScreen(ids[i])) << i;
        // The click is handled before this call returns, so the current screen can be checked at
        // once. With a missing screen the click must do nothing, neither throw nor leave the menu.
        button->FireEventNow(CMUiEvent::kClick);
        if (frontEnd->HasScreen(ids[i]))
        {
            EXPECT_EQ(frontEnd->GetCurrentScreen(), frontEnd->GetScreen(ids[i])) << i;
            // Back to the menu, so that the next button is pressed from the same state.
            frontEnd->PopScreen(kPopDone);
        }
        EXPECT_EQ(frontEnd->GetCurrentScreen(), menu) << i;
    }
    EXPECT_EQ(menu->GetButton(0)->GetCaption()->GetText(), u"Offline cup");
}

TEST_F(FrontEndTest, EscapeAsksToQuitAndNeverPopsTheMainMenu)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->Restart();
    auto* menu = static_cast<CMMainMenu*>(frontEnd->GetMainMenu());
    PressKey(kKeyEscape);
    // The question hangs under the menu itself and is no screen of its own, hence the depth stays
    // at 1.
    EXPECT_EQ(menu->GetQuitBox()->GetParent(), menu);
    EXPECT_EQ(frontEnd->GetDepth(), 1u);
    // The box answers the second Escape with NO.
    PressKey(kKeyEscape);
    EXPECT_EQ(menu->GetQuitBox()->GetParent(), nullptr);
    EXPECT_FALSE(frontEnd->IsQuitting());
    // QUIT opens it again; Enter answers YES.
    menu->GetQuitButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(WindowManager()->GetModal(), menu->GetQuitBox());
    PressKey(kKeyReturn);
    // YES has to reach both objects: the menu notes that it is leaving and the front end starts
    // its fade.
    EXPECT_TRUE(menu->IsQuitting());
    EXPECT_TRUE(frontEnd->IsQuitting());
    // From then on Escape is the menu's no longer.
    PressKey(kKeyEscape);
    EXPECT_EQ(menu->GetQuitBox()->GetParent(), nullptr);
    EXPECT_EQ(frontEnd->GetDepth(), 1u);
}

TEST_F(FrontEndTest, InstructionsHaveTheirPageAndBackAndEscapeReturn)
{
    CMFrontEnd* frontEnd = MakeFrontEnd();
    frontEnd->Restart();
    frontEnd->PushScreen(ScreenId::Instructions);
    auto* page = static_cast<CMInstructionsScreen*>(frontEnd->GetCurrentScreen());
    // Fatal on a mismatch, since the lines below index the first and last labels and would read
    // outside an empty list.
    ASSERT_EQ(page->GetLabels().size(), 38u);
    EXPECT_EQ(page->GetLabels()[0]->GetText(), u"How to jump");
    EXPECT_EQ(page->GetLabels().back()->GetY(), 775.0f);
    EXPECT_EQ(page->GetLabels().back()->GetX(), 265.0f);
    for (const auto& label : page->GetLabels())
        EXPECT_NE(label->GetText(), u"!");
    // The button and Escape are two separate ways back, so the page is pushed again to try the
    // second.
    page->GetBackButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(frontEnd->GetCurrentScreen(), frontEnd->GetMainMenu());
    frontEnd->PushScreen(ScreenId::Instructions);
    PressKey(kKeyEscape);
    EXPECT_EQ(frontEnd->GetCurrentScreen(), frontEnd->GetMainMenu());
}

TEST_F(FrontEndTest, TheLoadingScreenShowsItsTitleAndTheLastHillName)
{
    // The loading screen needs just the window manager, no front end, and is an ordinary local
    // that goes at the end of the test.
    CMLoadingScreen loading(WindowManager());
    EXPECT_EQ(loading.GetTitle()->GetText(), u"Loading the hill");
    EXPECT_EQ(loading.GetHillName()->GetText(), u"");
    loading.SetHillName(u"Lindvika HS104");
    EXPECT_EQ(loading.GetHillName()->GetText(), u"Lindvika HS104");
}

class WideFrontEndTest : public FrontEndTest
{
protected:
    // The size is set in the constructor because gtest runs that before SetUp. By the time a test
    // body runs, m_screen already exists and a change would come too late.
    WideFrontEndTest() { m_width = 1920, m_height = 1080; }
};

// The relative luminance of a colour 0xRRGGBB, as contrast ratios use it.
double Luminance(uint32_t rgb)
{
    // Each channel is masked to its low byte, so the caller may pass a shifted value as it is. The
    // result runs from 0 for black to 1 for white; the text's 0xFFFF77 gives about 0.94.
    const auto channel = [](uint32_t value)
    {
        const double c = static_cast<double>(value & 0xFFu) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// A pixel of the page's yellow text (or of its smoothed edge), not of what
// lies behind it.
bool IsInk(uint32_t argb)
{
    // Yellow has red and green both well above blue. Full ink 0xFFFF77 has 255 against 119 and
    // passes, as does its half blend over black, 127 against 59. White fails for lack of a
    // difference, and very faint edges count as background.
    const int r = static_cast<int>((argb >> 16) & 0xFFu);
    const int g = static_cast<int>((argb >> 8) & 0xFFu);
    const int b = static_cast<int>(argb & 0xFFu);
    return std::min(r, g) > 90 && std::min(r, g) - b > 40;
}

// The instructions page as drawn at the fixture's size: every line ends on
// the screen and, in the key table, well before its description; each text
// stands out from what lies behind it; the steps say how a jump is flown.
void CheckInstructionsPage(CMFrontEnd* frontEnd, guitest::GlScreen& screen)
{
    frontEnd->Restart();
    frontEnd->PushScreen(ScreenId::Instructions);
    auto* page = static_cast<CMInstructionsScreen*>(frontEnd->GetCurrentScreen());
    bool takeOffByButton = false;
    bool leanTold = false;
    for (const auto& label : page->GetLabels())
    {
        // The shown text is walked line by line, split at its line breaks. The condition start <=
        // size lets an empty text still count as one line, and stepping to end + 1 after the last
        // line ends the loop.
        const std::u16string shown = label->GetShownText();
        size_t start = 0;
        for (uint32_t line = 0; start <= shown.size(); ++line)
        {
            const size_t end = std::min(shown.find(u'\n', start), shown.size());
            // The first value measured has its sign turned to give a width that can be added to
            // the label's left edge.
            const float width = -label->GetFont()
                                     ->MeasureText(static_cast<uint32_t>(end - start), line, shown,
                                                   label->GetTextSize(), 1.0f, 1.0f, 0, 0)
                                     .first;
            // Labels at x 85 from y 450 down are the key names, and 265 is where the descriptions
            // begin. Labels elsewhere need only stay within the 1280 units of the screen.
            if (label->GetX() == 85.0f && label->GetY() >= 450.0f)
                EXPECT_LT(label->GetX() + width, 265.0f) << WideToUtf8(label->GetText());
            EXPECT_LT(label->GetX() + width, 1280.0f) << WideToUtf8(label->GetText());
            start = end + 1;
        }
        if (label->GetText().find(u"take-off") != std::u16string::npos)
        {
            EXPECT_EQ(label->GetText().find(u"move it forward"), std::u16string::npos);
            // This is overwritten by each label that speaks of the take-off, so the last such
            // label decides.
            takeOffByButton = label->GetText().find(u"mouse button") != std::u16string::npos;
        }
        if (label->GetText().find(u"towards you to lean forward") != std::u16string::npos)
            leanTold = true;
    }
    EXPECT_TRUE(takeOffByButton);
    EXPECT_TRUE(leanTold);
    // A step's lines end before the next step's row (the last one before
    // the heading of the keys).
    const std::vector<CMCountedPtr<CMLabel>>& labels = page->GetLabels();
    // The steps are every second label from index 2, that is 2, 4, 6 and 8. The fifth value is the
    // row of the heading below and serves just as the limit for the last step.
    const float rows[] = {200.0f, 230.0f, 285.0f, 340.0f, 410.0f};
    for (uint32_t i = 0; i < 4; ++i)
    {
        const CMLabel& step = *labels[2 + 2 * i];
        // Guards the index rule: if labels are added or moved on the page, the check stops here
        // instead of measuring the wrong text. A fatal assertion leaves just this function, which
        // has to return void for it.
        ASSERT_EQ(step.GetY(), rows[i]);
        const std::u16string shown = step.GetShownText();
        // Line breaks plus one gives the lines. Two lines of a step at 230 fit if twice the text
        // size is at most 55, the distance to 285.
        const auto lines = static_cast<float>(std::count(shown.begin(), shown.end(), u'\n') + 1);
        EXPECT_LE(step.GetY() + lines * step.GetTextSize(), rows[i + 1]) << WideToUtf8(step.GetText());
    }

    const guitest::Image image = screen.Draw(0xFF000000u);
    const uint32_t w = screen.GetWidth();
    const uint32_t h = screen.GetHeight();
    const float perX = screen.device->GetUnitsPerPixelX();
    const float perY = screen.device->GetUnitsPerPixelY();
    // Turns screen units into a pixel of the row-by-row image. If 1280 units span 1920 pixels, x
    // 265 falls on column 397. A label reaching the very edge is held to the last column or row;
    // coordinates must not be negative.
    const auto pixel = [&](float x, float y)
    {
        const auto px = std::min(w - 1, static_cast<uint32_t>(x / perX));
        const auto py = std::min(h - 1, static_cast<uint32_t>(y / perY));
        return image[static_cast<size_t>(py) * w + px];
    };
    // Key and description of each table row: what is drawn of the key ends
    // a clear gap (a letter's height) before what is drawn of its
    // description.
    for (size_t i = 0; i + 1 < labels.size(); ++i)
    {
        const CMLabel& key = *labels[i];
        const CMLabel& description = *labels[i + 1];
        // A pair counts if the first label is in the key column of the table and the next one
        // shares its row. This needs the page to add each description directly after its key.
        if (key.GetX() != 85.0f || key.GetY() < 450.0f || description.GetY() != key.GetY())
            continue;
        EXPECT_LE(hvr4test::InkSpan(key).second + description.GetTextSize(),
                  hvr4test::InkSpan(description).first)
            << WideToUtf8(key.GetText()) << " (" << w << " x " << h << ")";
    }
    // What lies behind each text is dark enough for its yellow: a contrast
    // of at least 4.5 to 1 against the mean of the pixels around its glyphs.
    const double ink = Luminance(0xFFFF77u);
    for (const auto& label : labels)
    {
        // Just the first line is sampled: its width across and one text height down, in steps of
        // one pixel.
        const float width = label->GetTextWidth(0);
        double sum = 0.0;
        uint32_t count = 0;
        for (float v = label->GetY(); v < label->GetY() + label->GetTextSize(); v += perY)
        {
            for (float u = label->GetX(); u < label->GetX() + width; u += perX)
            {
                const uint32_t argb = pixel(u, v);
                if (IsInk(argb))
                    continue;
                // Luminances are averaged, not colours, because the contrast ratio is defined on
                // luminance, which does not grow evenly with the channel values.
                sum += Luminance(argb & 0xFFFFFFu);
                ++count;
            }
        }
        // Keeps the division below from having a zero count. A label with no width, such as an
        // empty one, would stop here too.
        ASSERT_GT(count, 0u) << WideToUtf8(label->GetText());
        const double behind = sum / count;
        // With ink at about 0.94, a ratio of 4.5 allows a mean background luminance of at most
        // about 0.17.
        EXPECT_GE((ink + 0.05) / (behind + 0.05), 4.5)
            << WideToUtf8(label->GetText()) << " (" << w << " x " << h << ")";
    }
    // The size is part of the picture's name, so the two fixtures that share this function compare
    // with separate references.
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references",
                                                "instructions-" + std::to_string(w) + "x" + std::to_string(h),
                                                image, w, h, 4));
}

TEST_F(FrontEndTest, InstructionsKeepKeyNamesOutOfTheirDescriptionsAndTellHowToTakeOff)
{
    CheckInstructionsPage(MakeFrontEnd(), *m_screen);
}

TEST_F(WideFrontEndTest, InstructionsKeepKeyNamesOutOfTheirDescriptionsAndTellHowToTakeOff)
{
    // The same checks at 1920 x 1080, where a unit covers a different number of pixels and the
    // glyphs come out at other widths.
    CheckInstructionsPage(MakeFrontEnd(), *m_screen);
}

TEST_F(FrontEndTest, TheVersionLabelStands265UnitsRightOfTheLogoOn4By3)
{
    EXPECT_FLOAT_EQ(MakeFrontEnd()->GetVersionLabel()->GetX(), 295.0f);
}

TEST_F(WideFrontEndTest, TheVersionLabelComesNearerOnWideDisplays)
{
    // Both values fit an offset of 265 from x 30 that shrinks with the aspect ratio: 4:3 divided
    // by 16:9 is 0.75, and 30 + 265 * 0.75 = 228.75.
    EXPECT_FLOAT_EQ(MakeFrontEnd()->GetVersionLabel()->GetX(), 228.75f);
}

} // namespace
