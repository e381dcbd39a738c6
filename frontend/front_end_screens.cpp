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

CMCountedPtr<CMMenuScreen> CMFrontEnd::MakeOwnScreen(uint32_t id)
{
    switch (id)
    {
    case 6:
        return CMCountedPtr<CMMenuScreen>(new CMSkiJumperListScreen(this));
    case 8:
        return CMCountedPtr<CMMenuScreen>(new CMSkiJumperEditScreen(this));
    case 22:
        return CMCountedPtr<CMMenuScreen>(new CMPlayerListScreen(this));
    case 23:
        return CMCountedPtr<CMMenuScreen>(new CMPlayerEditScreen(this));
    case kSettingsScreen:
        return CMCountedPtr<CMMenuScreen>(new CMSettingsScreen(this));
    case 40:
        return CMCountedPtr<CMMenuScreen>(new CMStatisticsScreen(this));
    case 41:
        return CMCountedPtr<CMMenuScreen>(new CMPlayerStatisticsScreen(this));
    default:
        return CMCountedPtr<CMMenuScreen>();
    }
}

CMSettingsScreen* CMFrontEnd::GetSettingsScreen() const
{
    return static_cast<CMSettingsScreen*>(GetScreen(kSettingsScreen));
}

CMSkiJumperEditScreen* CMFrontEnd::GetSkiJumperEditScreen() const
{
    return static_cast<CMSkiJumperEditScreen*>(GetScreen(8));
}

CMPlayerEditScreen* CMFrontEnd::GetPlayerEditScreen() const
{
    return static_cast<CMPlayerEditScreen*>(GetScreen(23));
}

CMPlayerStatisticsScreen* CMFrontEnd::GetPlayerStatisticsScreen() const
{
    return static_cast<CMPlayerStatisticsScreen*>(GetScreen(41));
}

void CMFrontEnd::ReadGeneralSettings()
{
    const std::u16string problem =
        GetSettingsScreen()->ReadSettingsKeepingDamaged(CMSettingsScreen::GetSettingsPath());
    if (!problem.empty())
        AddStartupNotice(std::u16string(LanguageKey(u"SETBAD")), problem);
}

void CMFrontEnd::AddSkiJumperKeyListener(CMSkiJumperKeyListener* listener)
{
    if (std::find(m_skiJumperKeyListeners.begin(), m_skiJumperKeyListeners.end(), listener) ==
        m_skiJumperKeyListeners.end())
        m_skiJumperKeyListeners.push_back(listener);
}

void CMFrontEnd::RemoveSkiJumperKeyListener(CMSkiJumperKeyListener* listener)
{
    m_skiJumperKeyListeners.erase(
        std::remove(m_skiJumperKeyListeners.begin(), m_skiJumperKeyListeners.end(), listener),
        m_skiJumperKeyListeners.end());
}

void CMFrontEnd::NotifySkiJumperKeyChanged(const std::u16string& oldKey, const std::u16string& newKey)
{
    // A copy: a listener may leave while it is told.
    const std::vector<CMSkiJumperKeyListener*> listeners = m_skiJumperKeyListeners;
    for (CMSkiJumperKeyListener* listener : listeners)
        listener->UpdateSkiJumper(oldKey, newKey);
}

bool CMFrontEnd::RunTellingErrors(const std::function<void()>& action)
{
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
