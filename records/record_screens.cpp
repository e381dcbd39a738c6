/*
 * Fills the front end's parts with a factory for each hill record screen and with the function
 * that loads the global records file. Registering creates no screen: a factory builds its screen
 * when it is called with a front end. The loader looks up the global records screen at call time
 * and passes the path on to it.
 */
#include "records/record_screens.h"

#include "core/text_conversion.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "records/global_hill_records_screen.h"
#include "records/hill_record_history_screen.h"
#include "records/hill_records_screen.h"
#include "records/local_hill_record_screen.h"
#include "records/local_hill_records_screen.h"
#include "records/online_hill_records_screen.h"
#include "records/personal_hill_records_screen.h"
#include "records/player_hill_records_screen.h"

namespace
{

template <typename Screen> void Register(CMFrontEndParts& parts, ScreenId id)
{
    // The lambda captures nothing; the screen type is fixed by the template, and each type needs a
    // constructor that takes the front end pointer.
    parts.screens[id] = [](CMFrontEnd* frontEnd) { return CMCountedPtr<CMMenuScreen>(new Screen(frontEnd)); };
}

} // namespace

void AddRecordScreens(CMFrontEndParts& parts)
{
    Register<CMHillRecordsScreen>(parts, ScreenId::HillRecords);
    Register<CMLocalHillRecordsScreen>(parts, ScreenId::LocalHillRecords);
    Register<CMLocalHillRecordScreen>(parts, ScreenId::LocalHillRecord);
    Register<CMPersonalHillRecordsScreen>(parts, ScreenId::PersonalHillRecords);
    Register<CMOnlineHillRecordsScreen>(parts, ScreenId::OnlineHillRecords);
    Register<CMGlobalHillRecordsScreen>(parts, ScreenId::GlobalHillRecords);
    Register<CMHillRecordHistoryScreen>(parts, ScreenId::HillRecordHistory);
    Register<CMPlayerHillRecordsScreen>(parts, ScreenId::PlayerHillRecords);
    parts.loadGlobalHillRecords = [](CMFrontEnd& frontEnd, const std::u16string& path)
    {
        // The cast gives null both for a missing screen and for one of another type, and then
        // nothing is loaded.
        auto* screen =
            dynamic_cast<CMGlobalHillRecordsScreen*>(frontEnd.GetScreen(ScreenId::GlobalHillRecords));
        if (screen == nullptr)
            return;
        // The returned text is a message for the user; an empty one means there is nothing to
        // report.
        const std::u16string damage = screen->LoadFile(&path);
        if (!damage.empty())
        {
            LogScreen("message " + WideToUtf8(damage));
            frontEnd.QueueMessage(damage);
        }
    };
}
