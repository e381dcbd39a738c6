#include "competition/screens/competition_jump_screen.h"

#include <algorithm>

#include "competition/competition_run.h"
#include "core/date.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/jumper_panels.h"
#include "jump/screen/player_cameras.h"
#include "jump/weather.h"
#include "jump/wind.h"
#include "jumpers/personal_hill_record.h"
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"

CMCompetitionJumpScreen::CMCompetitionJumpScreen(CMWindowManager* windowManager)
    : CMPlayerJumpScreen(windowManager)
{
    m_infoBar.Reset(new CMJumperInfoBar(windowManager, true));
    m_mouseInput = std::make_unique<CMMouseInput>(windowManager->GetInputDevices()->GetMouse());
    AddChild(m_infoBar.Get());
}

CMCompetitionJumpScreen::~CMCompetitionJumpScreen() = default;

void CMCompetitionJumpScreen::SetUpDay(CMCompetitionRun* competition)
{
    m_competition = competition;
    CMHill& hill = *competition->GetHill();
    const CMCompetitionSettings& settings = competition->GetSettings();
    CMDate date(2011, 1, 1);
    if (competition->GetDate() != nullptr)
        date = *competition->GetDate();
    else if (settings.GetDate() != nullptr)
        date = *settings.GetDate();
    const CMWeather weather(competition->GetSeed(), date.GetDayOfYear(),
                            static_cast<uint32_t>(std::max(0, hill.GetFirstSnowDay())),
                            static_cast<uint32_t>(std::max(0, hill.GetLastSnowDay())), hill.GetMaxSnow(),
                            hill.GetPollution(), hill.GetPrecipitationProbability(),
                            hill.GetFogProbability());

    CMJumpScreenSetup setup;
    setup.hill = &hill;
    setup.wind = competition->GetWind();
    setup.snowiness = settings.IsSnowinessEnabled() ? settings.GetSnowiness() : weather.GetSnowiness();
    setup.year = static_cast<int32_t>(date.GetYear());
    setup.month = static_cast<int32_t>(date.GetMonth());
    setup.day = static_cast<int32_t>(date.GetDay());
    setup.timeOfDay = competition->GetTimeOfDay();
    setup.turbidity = settings.IsTurbidityEnabled() ? settings.GetTurbidity() : weather.GetTurbidity();
    setup.precipitation =
        settings.IsPrecipitationEnabled() ? settings.GetPrecipitation() : weather.GetPrecipitation();
    setup.cloudiness = settings.IsCloudinessEnabled() ? settings.GetCloudiness() : weather.GetCloudiness();
    setup.startTimeLimit = 10;
    setup.competitionSeed = competition->GetSeed();
    setup.windCompensation = competition->HasWindCompensation();
    setup.gateCompensation = competition->HasGateCompensation();
    SetupCompetition(setup);
}

float CMCompetitionJumpScreen::PreparePlayer(CMPlayer* player)
{
    const CMHill& hill = *m_competition->GetHill();
    m_personalRecord = 0.0f;
    if (player != nullptr)
    {
        GetWindowManager()->GetInputDevices()->GetMouse()->SetSensitivity(player->GetMouseSensitivity());
        if (const CMPersonalHillRecord* record = player->FindHillRecord(hill.GetId()))
            m_personalRecord = record->GetLength();
        LoadPlayerCameras(*player, *GetView());
    }
    const float localBest = m_competition->GetHillRecords()->GetBestLength();
    m_globalRecord = m_competition->GetGlobalHillRecord() != nullptr
                         ? m_competition->GetGlobalHillRecord()->GetLength()
                         : 0.0f;
    return localBest;
}

CMJumperInput* CMCompetitionJumpScreen::GetJumpInput() const
{
    return m_testInput != nullptr ? m_testInput : m_mouseInput.get();
}

CMJumpStart CMCompetitionJumpScreen::MakeJumpStart(const CMSkiJumper& jumper, float localBest) const
{
    CMJumpStart start;
    start.input = GetJumpInput();
    start.jumperName = jumper.GetName();
    const CMPlayer* player = jumper.GetPlayer();
    start.playerName = player != nullptr ? player->GetName() : std::u16string();
    start.outfit = &jumper.GetOutfit();
    start.bib = m_jumpBib;
    start.localRecord = localBest;
    start.globalRecord = m_globalRecord;
    start.personalRecord = m_personalRecord;
    return start;
}

void CMCompetitionJumpScreen::RecordPlayerJump(CMPlayer& player, float distance, bool fallen,
                                               float personalRecord)
{
    PersonalJump jump;
    jump.hill = m_competition->GetHill();
    jump.records = m_competition->GetHillRecords();
    jump.randomWind = m_competition->GetWind()->IsRandom();
    jump.personalRecord = personalRecord;
    jump.globalRecord = m_globalRecord;
    jump.juryGate = static_cast<uint32_t>(m_juryGate);
    RecordPersonalJump(player, jump, distance, fallen);
}

bool CMCompetitionJumpScreen::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags,
                                        uint8_t modifiers)
{
    if (HandleGateKey(key, repeatCount, m_competition != nullptr && m_competition->HasGateCompensation(),
                      m_requestedGate, m_juryGate))
        return true;
    return CMJumpScreen::OnKeyDown(key, repeatCount, keyFlags, modifiers);
}

void CMCompetitionJumpScreen::Update()
{
    ApplyRequestedGate(m_requestedGate);
    CMJumpScreen::Update();
}
