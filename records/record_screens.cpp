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

template <typename Screen> void Register(CMFrontEndParts& parts, uint32_t id)
{
    parts.screens[id] = [](CMFrontEnd* frontEnd) { return CMCountedPtr<CMMenuScreen>(new Screen(frontEnd)); };
}

} // namespace

void AddRecordScreens(CMFrontEndParts& parts)
{
    Register<CMHillRecordsScreen>(parts, 31);
    Register<CMLocalHillRecordsScreen>(parts, 32);
    Register<CMLocalHillRecordScreen>(parts, 33);
    Register<CMPersonalHillRecordsScreen>(parts, 34);
    Register<CMOnlineHillRecordsScreen>(parts, 35);
    Register<CMGlobalHillRecordsScreen>(parts, 36);
    Register<CMHillRecordHistoryScreen>(parts, 37);
    Register<CMPlayerHillRecordsScreen>(parts, 38);
    parts.loadGlobalHillRecords = [](CMFrontEnd& frontEnd, const std::u16string& path)
    {
        auto* screen = dynamic_cast<CMGlobalHillRecordsScreen*>(frontEnd.GetScreen(36));
        if (screen == nullptr)
            return;
        const std::u16string damage = screen->LoadFile(&path);
        if (!damage.empty())
        {
            LogScreen("message " + WideToUtf8(damage));
            frontEnd.QueueMessage(damage);
        }
    };
}
