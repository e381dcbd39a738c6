/*
 * Runs a player's jump in an online room and passes on its result. SetCompetition builds the scene
 * and must finish before StartJump, which sets up wind, gate, bib and records and begins the jump.
 * The scored jump goes from OnJumpScored through HandleResult to HandleOutcome, which shows it,
 * updates records and statistics, stores the replay and sends the result message. Derived screens
 * supply the player, bib and rank and can send the texts to other panels. Errors while saving are
 * reported on screen and do not stop the result from being sent.
 */
#include "online/screens/online_jump_screen.h"

#include <algorithm>

#include "core/base64.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/month_and_day.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "hill/online_hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/jumper_panels.h"
#include "jump/screen/player_cameras.h"
#include "jump/weather.h"
#include "jump/wind.h"
#include "jumpers/personal_hill_record.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"
#include "platform/input_messages.h"

namespace
{

constexpr uint32_t kKeyC = 'C';
constexpr uint32_t kErrorColour = 0xFF0000u;
// The period of the all-time records.
constexpr int32_t kAllTime = 4;

// A missing list and a missing record both give 0, which the jump start receives as the record
// length.
float AllTimeRecord(const CMOnlineHillRecords* records, const std::u16string& key)
{
    const CMOnlineHillRecord* record = records != nullptr ? records->Find(kAllTime, key) : nullptr;
    return record != nullptr ? record->GetDistance() : 0.0f;
}

} // namespace

// The body is the word RESULT and eight values, each on a line ended by a newline. The lines carry
// no labels, so their order alone tells them apart and must not change.
std::u16string MakeOnlineResultMessage(int32_t step, float distance, float points, bool fell, uint32_t gate,
                                       float gustX, float gustY, float gustZ)
{
    std::u16string body = u"RESULT\n";
    for (const std::u16string& line :
         {IntegerToText(step), FloatToText(distance, 2), FloatToText(points, 2), BooleanToText(fell),
          UnsignedToText(gate), FloatToText(gustX, 2), FloatToText(gustY, 2), FloatToText(gustZ, 2)})
        body += line + u"\n";
    return body;
}

// Returns false and leaves the body untouched when the lines do not fit, so the caller can still
// send the plain result.
bool AppendOnlineRecordLines(std::u16string& body, uint32_t world, uint32_t national, uint32_t personal,
                             const CMByteBuffer& replay, size_t limit)
{
    // Base64 needs four characters for three bytes; the message is ASCII,
    // one byte a character. A replay too large for the frame is not sent.
    const size_t encoded = (replay.size() + 2) / 3 * 4;
    const std::u16string masks =
        UnsignedToText(world) + u"\n" + UnsignedToText(national) + u"\n" + UnsignedToText(personal) + u"\n";
    // The size is worked out before encoding. A replay of 10 bytes gives (10 + 2) / 3 = 4 groups,
    // or 16 characters with padding, and the extra 1 is the closing newline. A body that comes to
    // exactly the limit still fits.
    if (body.size() + masks.size() + encoded + 1 > limit)
        return false;
    body += masks;
    body += Base64Encode(replay.data(), static_cast<uint32_t>(replay.size()));
    body += u"\n";
    return true;
}

CMOnlineJumpScreen::CMOnlineJumpScreen(CMWindowManager* windowManager) : CMPlayerJumpScreen(windowManager)
{
    m_infoBar.Reset(new CMJumperInfoBar(windowManager, true));
    m_mouseInput = std::make_unique<CMMouseInput>(GetMouse());
    AddChild(m_infoBar.Get());
    // The chat starts out raised, and Control with C toggles it in OnKeyDown.
    SetMessageRaised(true);
}

CMOnlineJumpScreen::~CMOnlineJumpScreen() = default;

void CMOnlineJumpScreen::SetCompetition(CMOnlineCompetitionBase* competition, uint32_t startTimeLimit)
{
    // Until the scene is built the screen has no competition to start a jump
    // in.
    m_competition = nullptr;
    // An entry belongs to its competition, so it goes too. OnJumpScored ignores scores while it is
    // null.
    m_entry = nullptr;
    CMHill& hill = *competition->GetHill();
    // The weather is made from the competition's seed and day and the hill's own values, not from
    // a local random source. Snow days below zero are raised to 0 first, since -1 would become
    // 4294967295 as an unsigned number.
    const CMWeather weather(competition->GetWeatherSeed(), competition->GetDay(),
                            static_cast<uint32_t>(std::max(0, hill.GetFirstSnowDay())),
                            static_cast<uint32_t>(std::max(0, hill.GetLastSnowDay())), hill.GetMaxSnow(),
                            hill.GetPollution(), hill.GetPrecipitationProbability(), hill.GetFogProbability());
    const CMMonthAndDay date(competition->GetDay());
    CMJumpScreenSetup setup;
    setup.hill = &hill;
    setup.wind = competition->GetWind().Get();
    setup.snowiness = weather.GetSnowiness();
    // Every online competition day lies in the same year on every client.
    setup.year = 2011;
    setup.month = static_cast<int32_t>(date.GetMonth());
    setup.day = static_cast<int32_t>(date.GetDay());
    setup.timeOfDay = competition->GetTimeOfDay();
    setup.turbidity = weather.GetTurbidity();
    setup.precipitation = weather.GetPrecipitation();
    setup.cloudiness = weather.GetCloudiness();
    setup.startTimeLimit = startTimeLimit;
    setup.competitionSeed = competition->GetWeatherSeed();
    setup.windCompensation = false;
    setup.gateCompensation = false;
    SetupCompetition(setup);
    // Reached only when the setup did not throw, so a failed setup leaves the screen without a
    // competition.
    m_competition = competition;
}

void CMOnlineJumpScreen::DropCompetition()
{
    // The pointers go before the scene does, so code that runs during the clearing finds no jump
    // to work on.
    m_competition = nullptr;
    m_entry = nullptr;
    ClearScene();
}

// Needs a competition from SetCompetition and an entry that stays alive until the jump is scored.
// The entry is stored early because the bib, the player and the panels below are read from it.
void CMOnlineJumpScreen::StartJump(CMOnlineRoundResults* entry)
{
    // Takes away the countdown of the jump before.
    ShowCountdown(false);
    SetChatVisible(IsMessageRaised());
    m_entry = entry;
    // A replay shows the stored rank again, so the rank of an earlier jump must not be left here.
    m_provisionalRank = 0;
    CMOnlineCompetitionBase& competition = *m_competition;
    CMHill& hill = *competition.GetHill();
    CMMouse* mouse = GetMouse();
    if (m_profile != nullptr && mouse != nullptr)
        mouse->SetSensitivity(m_profile->GetMouseSensitivity());

    const CMOnlineCupBase& cup = m_competition->GetCupBase();
    const std::u16string& key = hill.GetId();
    // The records are read at the start of every jump, since the previous jump may have raised
    // them in HandleOutcome.
    const float personal = AllTimeRecord(cup.GetPersonalRecords().Get(), key);
    const float national = AllTimeRecord(cup.GetNationalRecords().Get(), key);
    const float world = AllTimeRecord(cup.GetWorldRecords().Get(), key);
    if (m_profile != nullptr)
        LoadPlayerCameras(*m_profile, *GetView());

    // With shared wind every client of the room draws the same wind for the
    // round's jumps.
    CMWind& wind = *competition.GetWind();
    const uint32_t seed = competition.GetSeed();
    const uint32_t round = competition.GetRound();
    // The same steps run again before each jump, so the shared wind follows from the seed and the
    // round. With seed 1000 in round 2, Randomize gets 1000, NextJumper gets 1002 twice and
    // PrepareJump gets 1002.
    wind.Randomize(seed);
    for (uint32_t i = 0; i < round; ++i)
        wind.NextJumper(seed + round);
    // Without shared wind the last step takes its seed from the local clock, so the wind differs
    // from jump to jump.
    wind.PrepareJump(competition.IsSharedWind() ? seed + round : GetClockSeed());

    ChooseBib();
    // The gate depends on the mean wind, so this must come after PrepareJump. A computed gate of 0
    // or less becomes 1, which also keeps the conversion to unsigned from wrapping.
    m_gate = static_cast<uint32_t>(std::max(1, hill.ComputeStartGate(wind.GetMeanWind().x)));
    CMOnlinePlayer& player = *GetEntryPlayer();
    CMJumpStart start;
    start.gate = m_gate;
    start.baseGate = m_gate;
    // A test input, when set, takes the place of the mouse.
    start.input = m_testInput != nullptr ? m_testInput : m_mouseInput.get();
    start.jumperName = player.GetName();
    start.country = player.GetNation();
    start.bibNumber = GetBibNumber();
    start.member = GetMemberNumber();
    start.playerName = m_profile != nullptr ? m_profile->GetName() : std::u16string();
    // The outfit and the bib are passed by address. The bib is a member of the screen and not a
    // local, so it is still there after this method returns.
    start.outfit = &player.GetOutfit();
    start.bib = &m_bib;
    // The online game keeps no local records: the nation's record takes
    // their place, as its line and as the replay's local record.
    start.localRecord = national;
    start.globalRecord = world;
    start.personalRecord = personal;
    BeginJump(start);
    // Zeros replace the result of the previous jump.
    ShowResult(0, 0.0f, 0.0f, 0.0f, 0.0f);
    PreparePanels();
    ShowJumperInfo();
}

void CMOnlineJumpScreen::FillInfoBar(const std::u16string& bib, const std::u16string& name,
                                     const std::u16string& nation, uint32_t placeAfterRound1)
{
    const uint32_t round = m_competition->GetRound();
    // Qualification shows one distance. Later rounds have room for two, one for each scoring
    // round.
    m_infoBar->SetColumnCount(round == kQualificationRound ? 1 : 2);
    m_infoBar->SetText(CMJumperInfoBar::kBib, bib);
    m_infoBar->SetText(CMJumperInfoBar::kName, name);
    m_infoBar->SetNation(nation);
    m_infoBar->SetColumnText(1, std::u16string());
    // Before the final round there is no earlier result to show, so the cells are emptied and wait
    // for ShowScoredTexts.
    if (round < kFinalRound)
    {
        m_infoBar->SetColumnText(0, std::u16string());
        m_infoBar->SetText(CMJumperInfoBar::kPoints, std::u16string());
        m_infoBar->SetText(CMJumperInfoBar::kRank, std::u16string());
        return;
    }
    // In the final the jumper starts with the round 1 distance, points and place on show. The
    // second distance cell stays empty until the jump is scored.
    m_infoBar->SetColumnText(0, FormatDistance(m_entry->GetDistance(1)));
    m_infoBar->SetText(CMJumperInfoBar::kPoints, FloatToText(m_entry->GetTotalPoints(), 1));
    m_infoBar->SetText(CMJumperInfoBar::kRank, UnsignedToText(placeAfterRound1));
}

// Sets the length and the starting moment but shows nothing. The time appears once ShowCountdown
// switches it on.
void CMOnlineJumpScreen::SetCountdown(uint32_t milliseconds)
{
    m_countdownLength = milliseconds;
    m_countdownStart = GetWindowManager()->GetClock()->GetFrameTime();
}

void CMOnlineJumpScreen::ShowCountdown(bool on)
{
    m_countdownOn = on;
    m_infoBar->ShowExtra(on);
}

int32_t CMOnlineJumpScreen::GetRemainingCountdown() const
{
    if (!m_countdownOn)
        return 0;
    const uint32_t elapsed = GetWindowManager()->GetClock()->GetElapsed(m_countdownStart);
    // The unsigned difference is read as a signed number, so an overdue countdown goes negative:
    // 5000 less 7000 elapsed gives -2000. A result of 0 can also mean that no countdown is on.
    return static_cast<int32_t>(m_countdownLength - elapsed);
}

// Shows the chat even when it is not raised. The next StartJump goes by the raised state again.
void CMOnlineJumpScreen::RestorePanels()
{
    SetChatVisible(true);
}

// Gives null when the window manager has no input devices, so callers must check the result.
CMMouse* CMOnlineJumpScreen::GetMouse() const
{
    CMInputDevices* input = GetWindowManager()->GetInputDevices();
    return input != nullptr ? input->GetMouse() : nullptr;
}

void CMOnlineJumpScreen::SetChatVisible(bool visible)
{
    if (m_chat != nullptr)
        m_chat->SetVisible(visible);
}

bool CMOnlineJumpScreen::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers)
{
    if (CMJumpScreen::OnKeyDown(key, repeatCount, keyFlags, modifiers))
        return true;
    // Control with C is taken only without Alt. Windows reports AltGr as Control and Alt together,
    // so AltGr with C is left alone.
    if (key != kKeyC || (modifiers & kModifierControl) == 0 || (modifiers & kModifierAlt) != 0)
        return false;
    SetMessageRaised(!IsMessageRaised());
    SetChatVisible(IsMessageRaised());
    return true;
}

void CMOnlineJumpScreen::Update()
{
    CMJumpScreen::Update();
    if (!m_countdownOn)
        return;
    const uint32_t elapsed = GetWindowManager()->GetClock()->GetElapsed(m_countdownStart);
    // The comparison comes before the subtraction because both numbers are unsigned. At 5001 of
    // 5000 milliseconds the difference would wrap to 4294967295, so "(0)" is shown instead.
    ShowCountdownText(elapsed > m_countdownLength ? std::u16string(u"(0)")
                                                  : u"(" + FormatDuration(m_countdownLength - elapsed) + u")");
}

void CMOnlineJumpScreen::OnJumpScored()
{
    // Without an online entry there is nothing to score against, and HandleOutcome would
    // dereference a null pointer.
    if (m_entry != nullptr)
        HandleResult();
}

void CMOnlineJumpScreen::ShowScoredTexts(const std::u16string& distance, const std::u16string& points,
                                         const std::u16string& rank)
{
    // The final's distance goes in the second cell, beside the one from round 1 that FillInfoBar
    // put in the first. Other rounds use the first cell.
    m_infoBar->SetColumnText(m_competition->GetRound() == kFinalRound ? 1 : 0, distance);
    m_infoBar->SetText(CMJumperInfoBar::kPoints, points);
    m_infoBar->SetText(CMJumperInfoBar::kRank, rank);
}

void CMOnlineJumpScreen::ShowCountdownText(const std::u16string& text)
{
    m_infoBar->SetText(CMJumperInfoBar::kExtra, text);
}

// Gathers the simulation's figures into one outcome, so HandleOutcome can work from plain values.
// The points are those of this jump alone, and the total is made there.
void CMOnlineJumpScreen::HandleResult()
{
    const CMJumpSimulation& simulation = *GetSimulation();
    CMOnlineJumpOutcome outcome;
    outcome.distance = simulation.GetDistance();
    outcome.points = simulation.GetPoints();
    outcome.fell = simulation.HasFallen();
    outcome.gate = simulation.GetGate();
    outcome.style = simulation.GetStyleMarksSum();
    outcome.gust = simulation.GetWind()->GetGustWind();
    outcome.hillKey = simulation.GetHill()->GetId();
    HandleOutcome(outcome, IsReplayView());
}

void CMOnlineJumpScreen::HandleOutcome(const CMOnlineJumpOutcome& outcome, bool replayView)
{
    const uint32_t round = m_competition->GetRound();
    const float distance = outcome.distance;
    // The final adds the points of round 1 for the total on screen. A final jump of 120 after
    // 115.5 shows 235.5, while the message below carries 120.
    const float total = outcome.points + (round == kFinalRound ? m_entry->GetPoints(1) : 0.0f);
    // A replay keeps the rank found for the live jump, as the standings may have moved on since.
    if (!replayView)
        m_provisionalRank = RankAmongStartList(total);
    ShowScoredTexts(FormatDistance(distance), FloatToText(total, 1), UnsignedToText(m_provisionalRank));
    // Everything below has lasting effects and must happen once for a jump. Going on in a replay
    // would count the statistics again and send a second result.
    if (replayView)
        return;

    CMOnlineCupBase& cup = m_competition->GetCupBase();
    const bool submit = cup.IsSubmitHillRecords();
    const std::u16string& key = outcome.hillKey;
    // Falls and jumps without a distance never enter the local records. This must run before the
    // online lists are updated below, so that the result is shown against the records as they
    // stood before the jump.
    if (!outcome.fell && distance > 0.0f)
        UpdateLocalRecords(distance, submit, key);

    // The copy kept for other players' downloads never claims a personal best.
    CMReplay& replay = *GetReplay();
    const bool personalBest = replay.IsPersonalBest();
    replay.SetPersonalBest(false);
    CMByteBuffer bytes;
    replay.Write(nullptr, &bytes);
    // The bytes are written by now, so the replay on this screen gets its own mark back.
    replay.SetPersonalBest(personalBest);
    cup.StoreReplay(cup.GetCurrentCompetition(), round, bytes.data(), static_cast<uint32_t>(bytes.size()));

    // Statistics count falls as well, with the fall passed along, unlike the records.
    if (m_profile != nullptr)
        m_profile->AddJumpStatistics(key, true, distance, outcome.style, outcome.fell);

    std::u16string body = MakeOnlineResultMessage(m_stepNumber, distance, outcome.points, outcome.fell,
                                                  outcome.gate, outcome.gust.x, outcome.gust.y, outcome.gust.z);
    // Online records need submission switched on, a jump without a fall and a real distance. All
    // three record lists must exist in that case. A jump that fails the test is still sent as a
    // plain result.
    if (submit && !outcome.fell && FloatCompare(distance, 0.0f, 0.01f) > 0)
    {
        CMOnlineHillRecords& world = *cup.GetWorldRecords();
        CMOnlineHillRecords& national = *cup.GetNationalRecords();
        CMOnlineHillRecords& personal = *cup.GetPersonalRecords();
        // The beaten periods must be found before the Add calls, which put this distance into the
        // same lists it is compared with.
        const uint32_t w = world.GetBeatenPeriods(key, distance);
        const uint32_t n = national.GetBeatenPeriods(key, distance);
        const uint32_t p = personal.GetBeatenPeriods(key, distance);
        // The replay goes along only when a personal period is beaten. If it is too large, the
        // body stays a plain result and the lists below are updated all the same.
        if (p != 0)
            AppendOnlineRecordLines(body, w, n, p, bytes, kMaxResultBytes);
        const CMOnlinePlayer& player = *GetEntryPlayer();
        world.Add(w, key, player.GetName(), player.GetNation(), distance);
        national.Add(n, key, player.GetName(), player.GetNation(), distance);
        personal.Add(p, key, player.GetName(), player.GetNation(), distance);
    }
    // The body is complete only here, with or without the record lines. Without a connection the
    // local effects above still stand.
    if (m_connection != nullptr)
        m_connection->Send(body);
    LogScreen("online jump scored " + WideToUtf8(FloatToText(distance, 2)));
}

void CMOnlineJumpScreen::UpdateLocalRecords(float distance, bool submit, const std::u16string& key)
{
    CMHillRecords& records = *m_competition->GetHillRecords();
    const std::u16string name = m_profile != nullptr ? m_profile->GetName() : std::u16string();
    // A place of 0 means the jump did not enter the list, so there is nothing to save further
    // down.
    const uint32_t place = records.Insert(name, GetTodayText(), distance);
    const CMGlobalHillRecord* global = m_competition->GetGlobalRecord();
    const float hillRecord = global != nullptr ? global->GetLength() : 0.0f;
    // The old personal record is read before SavePersonalBest can replace it. With no earlier
    // record it counts as 0, so a first valid jump is a personal best.
    const CMPersonalHillRecord* own = m_profile != nullptr ? m_profile->FindHillRecord(key) : nullptr;
    const float personalRecord = own != nullptr ? own->GetLength() : 0.0f;
    const CMOnlineCupBase& cup = m_competition->GetCupBase();
    // With submission off the online lists are passed as null, and the result is shown with the
    // hill and personal records alone.
    if (submit)
        ShowOnlineResult(cup.GetWorldRecords().Get(), cup.GetNationalRecords().Get(), cup.GetPersonalRecords().Get(),
                         distance, hillRecord, personalRecord);
    else
        ShowOnlineResult(nullptr, nullptr, nullptr, distance, hillRecord, personalRecord);
    // A failed save is reported and goes no further, so the personal best is still saved and the
    // result still sent.
    try
    {
        if (place != 0)
            records.Save();
    }
    catch (const CMException& error)
    {
        ReportError(error.GetMessage());
    }
    // The distance must be greater than the old record. Equalling it changes nothing.
    if (distance > personalRecord && m_profile != nullptr)
        SavePersonalBest(distance, key);
}

void CMOnlineJumpScreen::SavePersonalBest(float distance, const std::u16string& key)
{
    try
    {
        const std::u16string title = GetSimulation()->GetHill()->FormatTitle(m_profile->GetName());
        // The replay is written first because the profile's record keeps the file's name and its
        // MD5 sum, which needs the finished file. If writing throws, the record in the profile
        // stays as it was.
        const std::u16string path = SaveReplay(title, true, true);
        // No server has confirmed the record yet: its authentication stays
        // empty.
        if (m_profile->SetHillRecord(key, GetTodayText(), distance, std::u16string(), EncodeFileName(title),
                                     ComputeFileMd5Text(path), false))
            m_profile->Save();
    }
    catch (const CMException& error)
    {
        ReportError(error.GetMessage());
    }
}

// Uses the chat when there is one, so the player can read the error beside the jump, and a message
// otherwise.
void CMOnlineJumpScreen::ReportError(const std::u16string& message)
{
    if (m_chat != nullptr)
        m_chat->AddText(message, kErrorColour);
    else
        ShowMessage(message);
}

void CMOnlineJumpScreen::SaveSettings()
{
    // A profile without a file path has no file to be saved to, so its settings last only as long
    // as the object.
    if (m_profile == nullptr || m_profile->GetFilePath().empty())
        return;
    try
    {
        m_profile->Save();
    }
    catch (const CMException& error)
    {
        ReportError(error.GetMessage());
    }
}
