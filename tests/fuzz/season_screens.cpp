// Arbitrary bytes as the Runtime files the season screen reads: the calendar,
// the three start lists, both result histories, a team and a super team and
// the season settings, split at 0xFF bytes. Then the screen's continue checks
// for the first calendar entries. Every refusal must be a CMException, the
// answer one of the checks' keys, and no check may write a file.
//
// Then the calendar editor in runtime mode reads the same calendar (with up
// to three events locked), takes edits the bytes pick (hill clicks, removes,
// drags, mode changes, the shuffle with a pinned seed, clear, the random
// hill), opens events in the competition setup and closes it again, and
// writes the calendar on leaving: the screen's counts always match its rows,
// locked rows keep their places, Apply leaves every count within 1..999 and
// the written calendar reads back with the rows the screen had.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "competition/screens/calendar_event_row.h"
#include "competition/screens/calendar_screen.h"
#include "competition/screens/competition_setup_screen.h"
#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/season_screen_checks.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "jumpers/jumper_models.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "tests/frontend/user_folders.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"

using fuzztest::Require;

namespace
{

constexpr const char16_t* kFiles[] = {
    u"Runtime\\Calendar.xml",          u"Runtime\\Individual Start List.xml", u"Runtime\\Team Start List.xml",
    u"Runtime\\Super Team Start List.xml", u"Runtime\\Individual Results.xml", u"Runtime\\Team Results.xml",
    u"Runtime\\Teams\\T.xml",          u"Runtime\\Super Teams\\S.xml",        u"Runtime\\Settings.xml"};

using fuzztest::Bytes;

// The window manager, the program folder and the jumper models are kept
// from input to input; the user folder and the front end with its screens
// are made anew for each (Start), as an input changes them.
struct SeasonScreensEnvironment
{
    SeasonScreensEnvironment()
    {
        models = RegisterJumperModels(*fixture.GetWindowManager()->GetRenderDevice()->GetModelCache());
    }

    void Start()
    {
        folder.Empty();
        for (const char16_t* folder : fetest::UserFolders())
            std::filesystem::create_directories(fuzzfolder::OnDisk(GetDocumentsPath(folder, false)));
        fuzztest::StartInput(*fixture.GetWindowManager());
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        // No input reaches the ski jumper editor, the dearest screen to make.
        parts.leftOut.insert(ScreenId::SkiJumperEdit);
        frontEnd.Reset(new CMFrontEnd(fixture.GetWindowManager(), parts));
        fixture.GetRoot()->AddChild(frontEnd.Get());
        frontEnd->Restart();
        frontEnd->SetRuntimeMode(true);
        Pump();
    }

    void Finish()
    {
        frontEnd->CloseMessage();
        frontEnd->PopAllScreens();
        frontEnd->RemoveFromParent();
        frontEnd.Reset();
    }

    void Pump(int frames = 2)
    {
        for (int i = 0; i < frames; ++i)
            fixture.Frame(16);
    }

    CMCalendarScreen& Calendar() const
    {
        return *static_cast<CMCalendarScreen*>(frontEnd->GetScreen(ScreenId::Calendar));
    }

    guitest::WidgetFixture fixture;
    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
    hvr4test::ProgramArchive archive{program};
    CMJumperModels models;
    CMCountedPtr<CMFrontEnd> frontEnd;
};

SeasonScreensEnvironment& GetSeasonScreensEnvironment()
{
    static SeasonScreensEnvironment* environment = new SeasonScreensEnvironment();
    return *environment;
}

void RequireCounts(const CMCalendarScreen& calendar)
{
    Require(calendar.GetEventList()->GetChildren().size() == calendar.GetEventCount());
    Require(calendar.GetEventCountLabel()->GetText() == UnsignedToText(calendar.GetEventCount()));
    for (uint32_t i = 0; i < calendar.GetEventCount(); ++i)
        Require(calendar.GetEventRow(i)->GetParent() == calendar.GetEventList());
}

// The event list's y for a slot (may be past either end).
float SlotY(const CMCalendarScreen& calendar, uint32_t byte)
{
    const CMListView& list = *calendar.GetEventList();
    return list.GetY() + list.GetParentOriginY() + 30.0f * static_cast<float>(byte % 40) - 60.0f;
}

// The file's bytes, or nothing where there is no file.
std::string ReadBytes(const std::u16string& path)
{
    std::ifstream in(fuzzfolder::OnDisk(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void EditCalendar(SeasonScreensEnvironment& environment, Bytes& bytes)
{
    CMCalendarScreen& calendar = environment.Calendar();
    const uint32_t locked = bytes.Next() % 4;
    calendar.SetLockedEventCount(locked);
    environment.frontEnd->CloseMessage();
    // The watcher reports the files the bytes wrote (after its settle time)
    // before the screen listens, so that no step meets a reload.
    CMFileWatcher& watcher = *environment.frontEnd->GetFileWatcher();
    watcher.ProcessChanges();
    for (int i = 0; i < 250 && watcher.GetPendingCount() > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        watcher.ProcessChanges();
    }
    environment.frontEnd->PushScreen(ScreenId::Calendar);
    environment.Pump();
    RequireCounts(calendar);
    std::vector<std::u16string> lockedHills;
    for (uint32_t i = 0; i < std::min(locked, calendar.GetEventCount()); ++i)
        lockedHills.push_back(calendar.GetEventHill(i));
    for (uint32_t step = 0; step < 12 && !bytes.Empty(); ++step)
    {
        if (environment.frontEnd->GetCurrentScreen() != &calendar)
            break;
        const uint32_t count = calendar.GetEventCount();
        const uint32_t pick = bytes.Next();
        switch (bytes.Next() % 9)
        {
        case 0:
            calendar.OnHillClick(static_cast<int32_t>(pick % (calendar.GetHillBoxes().size() + 1)));
            break;
        case 1:
            calendar.RemoveEvent(static_cast<int32_t>(pick % (count + 1)));
            break;
        case 2:
            if (count > 0)
            {
                CMCalendarEventRow* row = calendar.GetEventRow(pick % count);
                const float to = SlotY(calendar, bytes.Next());
                calendar.OnEventDragBegin(row, nullptr, 0.0f, to);
                calendar.OnEventDragOver(row, calendar.GetEventList(), 0.0f, to);
                calendar.OnEventDragEnd(row, nullptr, 0.0f, to);
            }
            break;
        case 3:
            if (count > 0)
                calendar.GetEventRow(pick % count)->GetModeList()->Select(static_cast<int32_t>(bytes.Next() % 3));
            break;
        case 4:
            SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, pick});
            calendar.ShuffleEvents();
            break;
        case 5:
            calendar.GetFilterBox()->SetText(pick % 2 == 0 ? u"" : pick % 3 == 0 ? u"zz" : u"a", true);
            SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, pick});
            calendar.AddRandomHill();
            break;
        case 6:
            calendar.OnClearClick();
            break;
        case 7:
            calendar.AddShownHills();
            break;
        default:
            if (count > 0)
            {
                const uint32_t index = pick % count;
                calendar.OnEventClick(static_cast<int32_t>(index));
                environment.Pump();
                auto* setup = static_cast<CMCompetitionSetupScreen*>(
                    environment.frontEnd->GetScreen(ScreenId::CompetitionSetup));
                if (environment.frontEnd->GetCurrentScreen() == setup)
                {
                    setup->GetEntrants(bytes.Next() % 4)->SetText(UnsignedToText(bytes.Next() * 4), true);
                    setup->GetPrequalifiedCount()->SetText(UnsignedToText(bytes.Next() * 4), true);
                    environment.Pump(4);
                    // The file watcher may have closed it (the calendar file
                    // changed on disk); Apply ran then.
                    if (environment.frontEnd->GetCurrentScreen() != setup || index >= calendar.GetEventCount())
                        break;
                    environment.frontEnd->PopScreen(kPopDone);
                    Require(setup->GetSettings() == nullptr);
                    const CMCompetitionSettings& settings = calendar.GetEventSettings(index);
                    if (settings.GetType() == 0)
                    {
                        for (uint32_t i = 0; i < 4; ++i)
                            Require(settings.GetRoundEntrants(i) >= 1 && settings.GetRoundEntrants(i) <= 999);
                        Require(settings.GetPrequalifiedCount() <= 999);
                    }
                }
            }
            break;
        }
        environment.Pump();
        RequireCounts(calendar);
        // The file watcher may read the calendar again (the bytes wrote it
        // just before); its locked entries come back at their places unless
        // the file was damaged and has gone aside.
        if (calendar.GetEventCount() >= lockedHills.size())
            for (size_t i = 0; i < lockedHills.size(); ++i)
                Require(calendar.GetEventHill(static_cast<uint32_t>(i)) == lockedHills[i]);
    }
    if (environment.frontEnd->GetCurrentScreen() != &calendar)
    {
        environment.frontEnd->PopScreen(kPopDone);
        environment.Pump();
    }
    const uint32_t rows = calendar.GetEventCount();
    const std::u16string file = fuzzfolder::UserPath(u"Runtime\\Calendar.xml");
    // A running season's calendar the screen could not read is left as it
    // stands; any other is left as it stands when the screen shows it as it
    // was read, else written as the screen shows it.
    const bool unread = calendar.IsSeasonCalendarUnread();
    const std::string before = ReadBytes(file);
    environment.frontEnd->PopScreen(kPopDone);
    environment.Pump();
    if (unread)
    {
        Require(ReadBytes(file) == before);
        return;
    }
    if (ReadBytes(file) == before)
        return;
    CMCalendar written;
    written.Load(file);
    Require(written.GetCount() == rows);
}

size_t CountFiles()
{
    size_t count = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Runtime"))))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

} // namespace

HVR4_FUZZ_TARGET(season_screens)
{
    SeasonScreensEnvironment& environment = GetSeasonScreensEnvironment();
    environment.Start();
    static const std::set<std::u16string> kKeys = {u"",       u"-",       u"WC006",  u"WC006X", u"WC006M",
                                                   u"TC006",  u"TC006X",  u"TC006M", u"TC009",  u"TC006B",
                                                   u"TC006BX", u"TC006BM", u"TC009B", u"NOQCOMP"};
    for (const char16_t* sub : {u"Runtime", u"Runtime\\Teams", u"Runtime\\Super Teams", u"Runtime\\Ski Jumpers"})
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(sub)));
    size_t start = 0;
    for (const char16_t* file : kFiles)
    {
        const std::u16string path = fuzzfolder::UserPath(file);
        std::filesystem::remove(fuzzfolder::OnDisk(path));
        if (start > size)
            continue;
        size_t end = start;
        while (end < size && data[end] != 0xFF)
            ++end;
        // An empty part leaves the file missing, which the checks read as
        // empty.
        if (end > start)
            fuzzfolder::WritePlain(path, data + start, end - start);
        start = end + 1;
    }
    const size_t files = CountFiles();
    try
    {
        CMCalendar calendar;
        LoadRuntimeCalendar(calendar);
    }
    catch (const CMException&)
    {
    }
    for (uint32_t index = 0; index < 3; ++index)
    {
        try
        {
            Require(kKeys.count(CheckNextCompetitionEntrants(index)) == 1);
        }
        catch (const CMException&)
        {
        }
    }
    Require(CountFiles() == files);
    Bytes bytes(data, size);
    EditCalendar(environment, bytes);
    environment.Finish();
    return 0;
}
