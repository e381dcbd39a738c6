/*
 * Owns the menu screens, the message box and the fade at quitting. All screens are made once and
 * kept in m_screens by id; m_stack only points to them, and just the top one is a child in the
 * widget tree. PushScreen and PopScreen swap that child, release the input targets and then put an
 * open message back on top. Messages come directly through ShowMessage or from a queue that Update
 * empties into a single box.
 */
#include "frontend/front_end.h"

#include <algorithm>
#include <utility>

#include "core/directory_monitor.h"
#include "core/exception.h"
#include "core/text_conversion.h"
#include "core/file_list.h"
#include "core/language_table.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/file_watcher.h"
#include "frontend/instructions_screen.h"
#include "frontend/main_menu.h"
#include "frontend/screen_log.h"
#include "frontend/startup_notices.h"
#include "gui/background_picture.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "gui/menu_screen.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/product_logo.h"
#include "gui/widget_sheet.h"
#include "hill/hill_catalogue.h"
#include "jumpers/season/team_database.h"

namespace
{

// The order the screens are made in (the online menu comes before the lobby
// and the lobby before the cup server: each takes the connection from the one
// before it, done by the screens' own layer).
const ScreenId kCreationOrder[] = {
    ScreenId::MainMenu,          ScreenId::OfflineCupMenu,     ScreenId::Participants,
    ScreenId::SkiJumperList,     ScreenId::Calendar,           ScreenId::CupList,
    ScreenId::CupEditor,         ScreenId::OfflineCupSettings, ScreenId::SkiJumperEdit,
    ScreenId::TeamSelection,     ScreenId::SuperTeamSelection, ScreenId::TeamEditor,
    ScreenId::SuperTeamEditor,   ScreenId::EditComp,           ScreenId::OfflineGame,
    ScreenId::CupStandings,      ScreenId::OnlineMenu,         ScreenId::Lobby,
    ScreenId::CupServer,         ScreenId::PracticeHill,       ScreenId::PracticeSettings,
    ScreenId::PlayerList,        ScreenId::PlayerEdit,         ScreenId::HillRecords,
    ScreenId::LocalHillRecords,  ScreenId::LocalHillRecord,    ScreenId::PersonalHillRecords,
    ScreenId::OnlineHillRecords, ScreenId::GlobalHillRecords,  ScreenId::HillRecordHistory,
    ScreenId::PlayerHillRecords, ScreenId::ReplayList,         ScreenId::ReplayInfo,
    ScreenId::CustomHills,       ScreenId::Settings,           ScreenId::Instructions,
    ScreenId::Statistics,        ScreenId::PlayerStatistics,   ScreenId::CompetitionSetup};

} // namespace

CMFrontEnd::CMFrontEnd(CMWindowManager* windowManager, const CMFrontEndParts& parts)
    : CMScreenStack(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f),
      m_loadGlobalHillRecords(parts.loadGlobalHillRecords),
      m_readPracticeSettings(parts.readPracticeSettings)
{
    CMRenderDevice* device = windowManager->GetRenderDevice();
    // Children added later cover earlier ones, so the background has to come first.
    m_background.Reset(new CMBackgroundPicture(windowManager, u"Sprites\\menubg.jpg"));
    AddChild(m_background.Get());

    // Made ahead of the screens, which may listen to these lists; the destructor takes them down
    // in the opposite order.
    CreateDataLists();

    m_logo.Reset(new CMProductLogoSmall(windowManager, 30.0f, 20.0f));
    AddChild(m_logo.Get());
    // 265 units right of the logo on a 4:3 display, nearer on wider ones.
    m_version.Reset(new CMLabel(windowManager, 30.0f + 265.0f / device->GetUiScale(), 51.0f, u"v1.13.0",
                                kDefaultFont, 20.0f, 0xFFFF00u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(m_version.Get());
    m_strip.Reset(new CMMenuStrip(windowManager, 0.0f, 90.0f, 1280.0f, 36.0f));
    AddChild(m_strip.Get());

    // Kept in a member because MakeScreens may run long after this constructor, when screensLater
    // is set.
    m_screenParts.screens = parts.screens;
    m_screenParts.leftOut = parts.leftOut;
    if (!parts.screensLater)
        MakeScreens();

    // Only made here; it joins the tree in Quit, so that it lies above everything added by then.
    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
}

void CMFrontEnd::MakeScreens()
{
    if (m_screensMade)
        return;
    m_screensMade = true;
    // Moves the makers out of the member, so whatever they captured is released when this function
    // ends.
    const CMFrontEndParts parts = std::exchange(m_screenParts, CMFrontEndParts());
    for (ScreenId id : kCreationOrder)
    {
        // The main menu and the settings cannot be left out. Restart pushes the main menu, and the
        // end of this function uses it.
        if (id != ScreenId::MainMenu && id != ScreenId::Settings && parts.leftOut.count(id) != 0)
            continue;
        CMCountedPtr<CMMenuScreen>& screen = m_screens[static_cast<uint32_t>(id)];
        // The first source that fits wins: the two screens built here, then MakeOwnScreen, then
        // the maker passed in. With none of them the slot stays null.
        if (id == ScreenId::MainMenu)
            screen = CMCountedPtr<CMMenuScreen>(new CMMainMenu(this));
        else if (id == ScreenId::Instructions)
            screen = CMCountedPtr<CMMenuScreen>(new CMInstructionsScreen(this));
        else if (CMCountedPtr<CMMenuScreen> own = MakeOwnScreen(id); own.Get() != nullptr)
            screen = own;
        else if (const auto maker = parts.screens.find(id); maker != parts.screens.end() && maker->second)
            screen = maker->second(this);
    }
    // Buttons of screens that do not exist yet look inactive.
    static_cast<CMMainMenu*>(GetMainMenu())->MarkMissingScreens();
}

CMFrontEnd::~CMFrontEnd()
{
    // The screens and boxes go while the tree still knows them.
    RemoveAllChildren();
    m_messageBox.Reset();
    // A screen still on the stack may listen to the lists: it goes first.
    for (auto screen = m_screens.rbegin(); screen != m_screens.rend(); ++screen)
        screen->Reset();
    m_lists = {};
    m_fileWatchers = {};
    m_teamCatalogues = {};
    m_customHillCatalogue.Reset();
    m_monitor.reset();
    m_overlay.Reset();
}

void CMFrontEnd::PushScreen(ScreenId id)
{
    // Checked before anything changes, so a missing screen leaves the stack as it was.
    if (!HasScreen(id))
        throw CMExceptionInvalidData();
    // The covered screen leaves the tree but stays on the stack, to be put back by PopScreen.
    if (!m_stack.empty())
        RemoveChild(m_stack.back());
    CMMenuScreen* screen = GetScreen(id);
    m_stack.push_back(screen);
    // Runs before the screen joins the tree, so a message it opens would end up beneath it;
    // ReopenMessage below corrects that.
    screen->OnPushed();
    AddChild(screen);
    GetWindowManager()->ClearInputTargets();
    ReopenMessage();
    LogScreen("push " + std::to_string(static_cast<uint32_t>(id)));
}

void CMFrontEnd::PopScreen(PopArgument argument)
{
    if (m_stack.empty())
        return;
    CMMenuScreen* top = m_stack.back();
    // Told while it is still on the stack and in the tree.
    top->OnPopped(argument);
    RemoveChild(top);
    m_stack.pop_back();
    if (!m_stack.empty())
    {
        // Unlike in PushScreen, the screen is back in the tree before it is told.
        AddChild(m_stack.back());
        m_stack.back()->OnResumed();
    }
    GetWindowManager()->ClearInputTargets();
    ReopenMessage();
    // The position in m_screens is the screen's id. The pointer is still good after the pop
    // because m_screens owns the screen.
    const auto id =
        std::find_if(m_screens.begin(), m_screens.end(),
                     [top](const CMCountedPtr<CMMenuScreen>& screen) { return screen.Get() == top; });
    LogScreen("pop " + std::to_string(id - m_screens.begin()));
}

void CMFrontEnd::PopAllScreens()
{
    // Each pop resumes the screen beneath, so covered screens get OnResumed just before their own
    // OnPopped.
    while (!m_stack.empty())
        PopScreen(kPopDone);
}

void CMFrontEnd::Restart()
{
    ReloadGlobalHillRecords();
    CMRenderDevice* device = GetWindowManager()->GetRenderDevice();
    device->SetClearColour(0);
    device->GetCursor()->SetVisible(true);
    PopAllScreens();
    PushScreen(ScreenId::MainMenu);
    // Comes after the push so that the box opens over the main menu.
    ShowStartupNotices();
}

void CMFrontEnd::ShowStartupNotices()
{
    if (m_noticesShown)
        return;
    // Set even when there is nothing to tell, so a later Restart does not ask again.
    m_noticesShown = true;
    const std::vector<CMStartupNotice> notices = TakeStartupNotices();
    // Messages already queued are left alone here; the next Update shows them.
    if (notices.empty())
        return;
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    std::u16string text;
    for (const CMStartupNotice& notice : notices)
    {
        if (!text.empty())
            text += u"\n\n";
        text += texts.GetText(notice.key) + u"\n" + notice.detail;
    }
    // What the start queued (a player file the practice settings could not
    // read, a default player that could not be made) joins the notices: a
    // box of its own in the next update would take the notices' place.
    for (const auto& queued : m_queuedMessages)
        text += u"\n\n" + queued.first;
    // Emptied because their text is now in this box; Update would otherwise replace it with a
    // second one.
    m_queuedMessages.clear();
    ShowMessage(text);
}

void CMFrontEnd::Quit()
{
    CMWindowManager* windowManager = GetWindowManager();
    m_quitting = true;
    // The fade is measured from this frame. A second call starts it again, but adds the overlay
    // only once.
    m_quitStart = windowManager->GetClock()->GetFrameTime();
    windowManager->GetRenderDevice()->GetCursor()->SetVisible(false);
    if (m_overlay->GetParent() == nullptr)
        AddChild(m_overlay.Get());
}

void CMFrontEnd::UpdateQuitFade()
{
    if (!m_quitting)
        return;
    const uint32_t elapsed = GetWindowManager()->GetClock()->GetElapsed(m_quitStart);
    // The elapsed time serves directly as the alpha: 128 after 128 units of the clock, then held
    // at 255.
    m_overlay->SetAlpha(std::min<uint32_t>(elapsed, 255));
    if (elapsed > 255)
    {
        // Cleared first, so the quit event fires once for each fade.
        m_quitting = false;
        FireEvent(kQuitEvent);
    }
}

void CMFrontEnd::PushPreparedScreen(ScreenId id, const std::function<void()>& prepare)
{
    // A failed preparation becomes a message and the current screen stays. PushScreen is outside
    // the try, so its own exceptions reach the caller.
    try
    {
        prepare();
    }
    catch (const CMException& error)
    {
        ShowMessage(error.GetMessage());
        return;
    }
    PushScreen(id);
}

void CMFrontEnd::ShowMessage(const std::u16string& text, MessageStyle style)
{
    CMWindowManager* windowManager = GetWindowManager();
    const std::u16string& ok = windowManager->GetLanguageTable()->GetText(u"OK");
    CMCountedPtr<CMUiElement> box(
        style == MessageStyle::kPanel
            ? static_cast<CMUiElement*>(
                  new CMMessageBox(windowManager, text, CMResultHandler(), ok.c_str(), nullptr, nullptr))
            : new CMInfoBox(windowManager, text, CMResultHandler(), ok));
    // The old box must leave the tree before the pointer is replaced, or it would remain on screen
    // with nothing here referring to it.
    if (m_messageBox.Get() != nullptr)
        m_messageBox->RemoveFromParent();
    m_messageBox = box;
    AddChild(m_messageBox.Get());
    ShowModalBox(m_messageBox.Get());
    LogScreen("message " + WideToUtf8(text));
}

void CMFrontEnd::ReopenMessage()
{
    // A screen that tells of a damaged file while it is pushed or resumed
    // opens its box before the screen change releases the input targets:
    // the box would stay on screen without taking Enter and Escape, and the
    // screen added after it would cover it.
    CMUiElement* box = m_messageBox.Get();
    // The pointer outlives the box's time on screen: one without this parent has already been
    // closed and must not come back.
    if (box == nullptr || box->GetParent() != this)
        return;
    // Taking it out and adding it again moves it to the top.
    RemoveChild(box);
    AddChild(box);
    ShowModalBox(box);
}

void CMFrontEnd::CloseMessage()
{
    m_messageBox.Reset();
}

CMInfoBox* CMFrontEnd::GetMessageBox() const
{
    // Null when there is no message or when the box is of the other style.
    return dynamic_cast<CMInfoBox*>(m_messageBox.Get());
}

CMMessageBox* CMFrontEnd::GetPanelMessageBox() const
{
    return dynamic_cast<CMMessageBox*>(m_messageBox.Get());
}

void CMFrontEnd::SetBackground(const std::u16string& pictureFile)
{
    m_background->SetPicture(pictureFile);
}

void CMFrontEnd::Update()
{
    // Joined into one text because ShowMessage replaces the open box: shown singly, only the last
    // would remain. A single kNotice message makes the whole box a notice.
    if (!m_queuedMessages.empty())
    {
        std::u16string text;
        MessageStyle style = MessageStyle::kPanel;
        for (const auto& [message, own] : m_queuedMessages)
        {
            text += (text.empty() ? u"" : u"\n\n") + message;
            if (own == MessageStyle::kNotice)
                style = MessageStyle::kNotice;
        }
        m_queuedMessages.clear();
        ShowMessage(text, style);
    }
    UpdateQuitFade();
    // The lists are brought up to date before the screens get their update.
    UpdateLists();
    CMScreenStack::Update();
}
