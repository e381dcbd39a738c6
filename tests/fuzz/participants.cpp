// The participants screen on the season's start list and on named start
// lists that bytes make: lists of known, unknown, repeated and odd ids, or
// damaged bytes as the file; then adds, removes, filters, drags and named
// loads and saves picked by the bytes. After every step each known jumper
// stands on exactly one side, once, every other id on the start list is
// shown missing, once, and the counts say so; the pop saves the right side
// as it stands. An input whose last byte has its high bit set
// plays the same on the team or super team selection screen instead, with
// team start lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/participants_screen.h"
#include "competition/screens/team_selection_screen.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/file_globals.h"
#include "core/text_conversion.h"
#include "frontend/front_end.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/team_rows.h"
#include "jumpers/jumper_models.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/user_folders.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"

using fuzztest::Require;

namespace
{

const char16_t* const kKnown[] = {u"Anna-SWE", u"Anna-FIN",    u"bea-NOR", u"Carl-AUT",
                                  u"Dag-FIN",  u"\u00D8y-NOR", u"Eve-GER", u"Finn-SLO"};
// Ids a list may hold besides the known ones: none of them is a ski jumper.
const char16_t* const kStrangers[] = {u"Nobody-XYZ", u"Anna", u"-NOR", u"", u"..", u"a\\b-NOR", u"Anna-SWE "};
// Team ids with a file in both team folders ("a:b" in its encoded name), and
// ids of none.
const char16_t* const kKnownTeams[] = {u"FIN", u"GER", u"NOR", u"AUT", u"SLO", u"a:b"};
const char16_t* const kStrangerTeams[] = {u"XYZ", u"fin", u"", u"..", u"a~4b", u"FIN "};

using fuzztest::Bytes;

// The window manager, the program folder and the jumper models are kept
// from input to input; the user folder and the front end with its screens
// are made anew for each (Start), as an input changes them.
struct ParticipantsEnvironment
{
    ParticipantsEnvironment()
    {
        models = RegisterJumperModels(*fixture.GetWindowManager()->GetRenderDevice()->GetModelCache());
    }

    void Start()
    {
        folder.Empty();
        // Every folder the front end's lists watch.
        for (const char16_t* folder : fetest::UserFolders())
            std::filesystem::create_directories(fuzzfolder::OnDisk(GetDocumentsPath(folder, false)));
        std::filesystem::create_directories(
            fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Start Lists\\Individual")));
        for (const char16_t* id : kKnown)
        {
            const std::u16string text(id);
            const size_t dash = text.rfind(u'-');
            CMSkiJumper jumper;
            jumper.SetName(text.substr(0, dash));
            jumper.SetNation(text.substr(dash + 1));
            jumper.Save(fuzzfolder::UserPath(u"Ski Jumpers\\" + text + u".xml"));
        }
        for (const char16_t* folder : {u"Start Lists\\Team", u"Start Lists\\Super Team"})
            std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(folder)));
        for (bool superTeam : {false, true})
        {
            for (const char16_t* id : kKnownTeams)
            {
                CMTeam team(superTeam);
                team.SetName(id);
                team.SetMember(0, kKnown[0]);
                team.SetMember(1, u"Nobody-XYZ");
                team.Save(fuzzfolder::UserPath((superTeam ? u"Super Teams\\" : u"Teams\\") + EncodeFileName(id) +
                                               u".xml"));
            }
        }
        fuzztest::StartInput(*fixture.GetWindowManager());
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        frontEnd.Reset(new CMFrontEnd(fixture.GetWindowManager(), parts));
        fixture.GetRoot()->AddChild(frontEnd.Get());
        frontEnd->Restart();
        Pump();
    }

    void Finish()
    {
        frontEnd->PopAllScreens();
        frontEnd->RemoveFromParent();
        frontEnd.Reset();
    }

    void Pump(int frames = 3)
    {
        for (int i = 0; i < frames; ++i)
            fixture.Frame(16);
    }

    guitest::WidgetFixture fixture;
    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
    hvr4test::ProgramArchive archive{program};
    CMJumperModels models;
    CMCountedPtr<CMFrontEnd> frontEnd;
};

ParticipantsEnvironment& GetParticipantsEnvironment()
{
    static ParticipantsEnvironment* environment = new ParticipantsEnvironment();
    return *environment;
}

// A start list file: damaged bytes as they come, or a list of ids.
void WriteList(Bytes& bytes, const std::u16string& path)
{
    if ((bytes.Next() & 3) == 0)
    {
        const std::string raw = bytes.Take(bytes.Next() * 4);
        fuzzfolder::WritePlain(path, reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
        return;
    }
    CMIndividualStartList list;
    const uint32_t count = bytes.Next() % 24;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t pick = bytes.Next() % 15;
        list.Add(pick < 8 ? kKnown[pick] : kStrangers[pick - 8]);
    }
    list.Save(path);
}

// The start list's rows: a known id on one side once, between the start
// list's present rows and the pool; the start list's other ids shown
// missing, each once. A file away for a moment costs no entry, so an id of
// no file stays where the list put it.
template <typename Screen, size_t kKnownCount>
void CheckSides(const Screen& screen, const std::vector<std::u16string>& pool,
                const char16_t* const (&known)[kKnownCount])
{
    const std::set<std::u16string> knownIds(std::begin(known), std::end(known));
    std::multiset<std::u16string> present(pool.begin(), pool.end());
    std::set<std::u16string> missing;
    for (const auto& row : screen.GetStartListRows())
    {
        const std::u16string& id = row->GetMainButton()->GetKey();
        if (!row->IsMissing())
            present.insert(id);
        else
            Require(knownIds.count(id) == 0 && missing.insert(id).second);
    }
    Require(present == std::multiset<std::u16string>(std::begin(known), std::end(known)));
}

void CheckParticipants(const CMParticipantsScreen& screen)
{
    const std::vector<std::u16string> participants = screen.GetParticipantIds();
    const std::vector<std::u16string> available = screen.GetAvailableIds();
    CheckSides(screen, available, kKnown);
    Require(screen.GetStartListCount()->GetText() ==
            UnsignedToText(static_cast<uint32_t>(participants.size())));
    Require(screen.GetStartListRows().size() == participants.size());
    Require(screen.GetPoolRows().size() == available.size());
}

void Run(Bytes& bytes)
{
    ParticipantsEnvironment& environment = GetParticipantsEnvironment();
    CMFrontEnd& frontEnd = *environment.frontEnd;
    const std::u16string seasonList = fuzzfolder::UserPath(u"Offline Game\\Individual Start List.xml");
    WriteList(bytes, seasonList);
    frontEnd.PushScreen(ScreenId::OfflineCupMenu);
    frontEnd.PushScreen(ScreenId::Participants);
    environment.Pump();
    auto& screen = *static_cast<CMParticipantsScreen*>(frontEnd.GetScreen(ScreenId::Participants));
    CheckParticipants(screen);
    static const char16_t* const filters[] = {u"", u"a", u"NOR", u"\u00F8", u"an-", u"zz"};
    const std::u16string named = fuzzfolder::UserPath(u"Start Lists\\Individual\\Fuzz.xml");
    for (uint32_t step = 0; step < 48 && !bytes.Empty(); ++step)
    {
        switch (bytes.Next() % 8)
        {
        case 0:
            screen.OnAddClicked(static_cast<int32_t>(bytes.Next()) - 2);
            break;
        case 1:
            screen.OnRemoveClicked(static_cast<int32_t>(bytes.Next()) - 2);
            break;
        case 2:
            screen.OnAddAll(0);
            break;
        case 3:
            screen.OnRemoveAll(0);
            break;
        case 4:
            screen.GetFilterBox()->SetText(filters[bytes.Next() % 6], true);
            break;
        case 5:
        {
            const auto& rows = screen.GetStartListRows();
            if (rows.empty())
                break;
            CMUiElement* row = rows[bytes.Next() % rows.size()].Get();
            const float over = static_cast<float>(bytes.Next()) * 4.0f - 100.0f;
            const float end = static_cast<float>(bytes.Next()) * 4.0f - 100.0f;
            screen.OnDragBegin(row, nullptr, 0.0f, over);
            screen.OnDragOver(row, nullptr, 0.0f, over);
            screen.OnDragEnd(row, nullptr, 0.0f, end);
            break;
        }
        case 6:
        {
            WriteList(bytes, named);
            try
            {
                screen.LoadStartList(named);
            }
            catch (const CMException&)
            {
                // A damaged named list: the dialog shows the message; the
                // checks below still hold for what the screen shows.
            }
            break;
        }
        default:
        {
            // Saved and loaded again: the same participants in the same order.
            const std::vector<std::u16string> before = screen.GetParticipantIds();
            screen.SaveStartList(named);
            screen.LoadStartList(named);
            Require(screen.GetParticipantIds() == before);
            break;
        }
        }
        environment.Pump(1);
        CheckParticipants(screen);
    }
    const std::vector<std::u16string> shown = screen.GetParticipantIds();
    frontEnd.PopAllScreens();
    frontEnd.CloseMessage();
    environment.Pump();
    // The pop wrote the right side as it stood.
    CMIndividualStartList saved;
    saved.Load(seasonList);
    Require(saved.GetCount() == shown.size());
    for (uint32_t i = 0; i < saved.GetCount(); ++i)
        Require(saved.Get(i) == shown[i]);
}

// A team start list file: damaged bytes as they come, or a list of ids.
void WriteTeamList(Bytes& bytes, const std::u16string& path)
{
    if ((bytes.Next() & 3) == 0)
    {
        const std::string raw = bytes.Take(bytes.Next() * 4);
        fuzzfolder::WritePlain(path, reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
        return;
    }
    CMTeamStartList list;
    const uint32_t count = bytes.Next() % 20;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t pick = bytes.Next() % 12;
        list.Add(pick < 6 ? EncodeFileName(kKnownTeams[pick]) : std::u16string(kStrangerTeams[pick - 6]));
    }
    list.Save(path);
}

void CheckTeams(const CMTeamSelectionScreen& screen)
{
    const std::vector<std::u16string> chosen = screen.GetStartListIds();
    CheckSides(screen, screen.GetPoolIds(), kKnownTeams);
    Require(screen.GetStartListCount()->GetText() == UnsignedToText(static_cast<uint32_t>(chosen.size())));
    Require(screen.GetStartListRows().size() == chosen.size());
}

void RunTeams(Bytes& bytes)
{
    ParticipantsEnvironment& environment = GetParticipantsEnvironment();
    CMFrontEnd& frontEnd = *environment.frontEnd;
    const bool superTeam = (bytes.Next() & 1) != 0;
    const ScreenId id = superTeam ? ScreenId::SuperTeamSelection : ScreenId::TeamSelection;
    auto& screen = *static_cast<CMTeamSelectionScreen*>(frontEnd.GetScreen(id));
    const std::u16string seasonList = fuzzfolder::UserPath(u"Offline Game\\") + screen.GetStartListFileName();
    WriteTeamList(bytes, seasonList);
    frontEnd.PushScreen(ScreenId::OfflineCupMenu);
    frontEnd.PushScreen(id);
    environment.Pump();
    CheckTeams(screen);
    static const char16_t* const filters[] = {u"", u"f", u"NOR", u"land", u"a:", u"zz"};
    const std::u16string named = fuzzfolder::UserPath(superTeam ? u"Start Lists\\Super Team\\Fuzz.xml"
                                                                : u"Start Lists\\Team\\Fuzz.xml");
    for (uint32_t step = 0; step < 48 && !bytes.Empty(); ++step)
    {
        switch (bytes.Next() % 8)
        {
        case 0:
            screen.OnAddClicked(static_cast<int32_t>(bytes.Next()) - 2);
            break;
        case 1:
            screen.OnRemoveClicked(static_cast<int32_t>(bytes.Next()) - 2);
            break;
        case 2:
            screen.OnAddAll(0);
            break;
        case 3:
            screen.OnRemoveAll(0);
            break;
        case 4:
            screen.GetFilterBox()->SetText(filters[bytes.Next() % 6], true);
            break;
        case 5:
        {
            const auto& entries = screen.GetStartListRows();
            if (entries.empty())
                break;
            CMUiElement* entry = entries[bytes.Next() % entries.size()].Get();
            const float over = static_cast<float>(bytes.Next()) * 4.0f - 100.0f;
            const float end = static_cast<float>(bytes.Next()) * 4.0f - 100.0f;
            screen.OnDragBegin(entry, nullptr, 0.0f, over);
            screen.OnDragOver(entry, nullptr, 0.0f, over);
            screen.OnDragEnd(entry, nullptr, 0.0f, end);
            break;
        }
        case 6:
        {
            WriteTeamList(bytes, named);
            try
            {
                screen.LoadStartList(named);
            }
            catch (const CMException&)
            {
                // A damaged named list: the dialog shows the message.
            }
            break;
        }
        default:
        {
            const std::vector<std::u16string> before = screen.GetStartListIds();
            screen.SaveStartList(named);
            screen.LoadStartList(named);
            Require(screen.GetStartListIds() == before);
            break;
        }
        }
        environment.Pump(1);
        CheckTeams(screen);
    }
    const std::vector<std::u16string> shown = screen.GetStartListIds();
    frontEnd.PopAllScreens();
    frontEnd.CloseMessage();
    environment.Pump();
    // The pop wrote the start list by the teams' file names (a missing
    // team's as the list named it).
    CMTeamStartList saved;
    saved.Load(seasonList);
    Require(saved.GetCount() == shown.size());
    const std::set<std::u16string> known(std::begin(kKnownTeams), std::end(kKnownTeams));
    for (uint32_t i = 0; i < saved.GetCount(); ++i)
        Require(known.count(shown[i]) != 0 ? saved.Get(i) == EncodeFileName(shown[i])
                                           : DecodeFileName(saved.Get(i)) == shown[i]);
}

} // namespace

HVR4_FUZZ_TARGET(participants)
{
    ParticipantsEnvironment& environment = GetParticipantsEnvironment();
    if (size > 8192)
        return 0;
    const bool teams = size > 0 && (data[size - 1] & 0x80) != 0;
    Bytes bytes(data, teams ? size - 1 : size);
    environment.Start();
    try
    {
        if (teams)
            RunTeams(bytes);
        else
            Run(bytes);
    }
    catch (const CMException&)
    {
        std::abort(); // the screen reports every refused file itself
    }
    environment.Finish();
    return 0;
}
