// The screens the front end's own layer makes, and what they share through
// the front end: the settings read at start-up and the ski jumper key
// listeners.
#include <algorithm>

#include "core/exception.h"
#include "core/language_table.h"
#include "frontend/front_end.h"
#include "frontend/player_screens.h"
#include "frontend/settings_screen.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "frontend/ski_jumper_list_screen.h"
#include "frontend/startup_notices.h"
#include "frontend/statistics_screens.h"

// Builds a menu screen for each of seven ids, hands it this front end, and returns an empty
// pointer for other ids. The typed getters cast whatever GetScreen holds under the same ids
// without a check, so the class made here and the class cast to must change together. Ski jumper
// key listeners sit in one list of plain pointers that adding, removing and notifying share.
CMCountedPtr<CMMenuScreen> CMFrontEnd::MakeOwnScreen(ScreenId id)
{
    switch (id)
    {
    case ScreenId::SkiJumperList:
        return CMCountedPtr<CMMenuScreen>(new CMSkiJumperListScreen(this));
    case ScreenId::SkiJumperEdit:
        return CMCountedPtr<CMMenuScreen>(new CMSkiJumperEditScreen(this));
    case ScreenId::PlayerList:
        return CMCountedPtr<CMMenuScreen>(new CMPlayerListScreen(this));
    case ScreenId::PlayerEdit:
        return CMCountedPtr<CMMenuScreen>(new CMPlayerEditScreen(this));
    case ScreenId::Settings:
        return CMCountedPtr<CMMenuScreen>(new CMSettingsScreen(this));
    case ScreenId::Statistics:
        return CMCountedPtr<CMMenuScreen>(new CMStatisticsScreen(this));
    case ScreenId::PlayerStatistics:
        return CMCountedPtr<CMMenuScreen>(new CMPlayerStatisticsScreen(this));
    default:
        return CMCountedPtr<CMMenuScreen>();
    }
}

CMSettingsScreen* CMFrontEnd::GetSettingsScreen() const
{
    return static_cast<CMSettingsScreen*>(GetScreen(ScreenId::Settings));
}

CMSkiJumperEditScreen* CMFrontEnd::GetSkiJumperEditScreen() const
{
    return static_cast<CMSkiJumperEditScreen*>(GetScreen(ScreenId::SkiJumperEdit));
}

CMPlayerEditScreen* CMFrontEnd::GetPlayerEditScreen() const
{
    return static_cast<CMPlayerEditScreen*>(GetScreen(ScreenId::PlayerEdit));
}

CMPlayerStatisticsScreen* CMFrontEnd::GetPlayerStatisticsScreen() const
{
    return static_cast<CMPlayerStatisticsScreen*>(GetScreen(ScreenId::PlayerStatistics));
}

void CMFrontEnd::ReadGeneralSettings()
{
    // The settings screen must exist by now, as it is used at once. An empty text means there is
    // nothing to report.
    const std::u16string problem =
        GetSettingsScreen()->ReadSettingsKeepingDamaged(CMSettingsScreen::GetSettingsPath());
    if (!problem.empty())
        AddStartupNotice(std::u16string(LanguageKey(u"SETBAD")), problem);
}

void CMFrontEnd::AddSkiJumperKeyListener(CMSkiJumperKeyListener* listener)
{
    // Adding the same pointer twice has no effect, so a listener is told once per change. The list
    // does not own it: it must be removed before it is destroyed.
    if (std::find(m_skiJumperKeyListeners.begin(), m_skiJumperKeyListeners.end(), listener) ==
        m_skiJumperKeyListeners.end())
        m_skiJumperKeyListeners.push_back(listener);
}

void CMFrontEnd::RemoveSkiJumperKeyListener(CMSkiJumperKeyListener* listener)
{
    // For a listener that is not in the list the erased range is empty; the others keep their
    // order.
    m_skiJumperKeyListeners.erase(
        std::remove(m_skiJumperKeyListeners.begin(), m_skiJumperKeyListeners.end(), listener),
        m_skiJumperKeyListeners.end());
}

void CMFrontEnd::NotifySkiJumperKeyChanged(const std::u16string& oldKey, const std::u16string& newKey)
{
    // A copy: a listener may leave while it is told.
    const std::vector<CMSkiJumperKeyListener*> listeners = m_skiJumperKeyListeners;
    // Listeners are told in the order they were added; one added during the round first hears of
    // the next change.
    for (CMSkiJumperKeyListener* listener : listeners)
        listener->UpdateSkiJumper(oldKey, newKey);
}

bool CMFrontEnd::RunTellingErrors(const std::function<void()>& action)
{
    // Only a CMException becomes a message; other exceptions pass on. What the action did before
    // throwing stays done.
    try
    {
        action();
        return true;
    }
    catch (const CMException& error)
    {
        QueueMessage(error.GetMessage());
        return false;
    }
}
