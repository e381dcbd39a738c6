#include "frontend/screen_log.h"

#include <cstdio>
#include <cstdlib>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_body.h"
#include "platform/process.h"

void LogScreen(const std::string& what)
{
    const char* path = std::getenv("HVR4_TEST_SCREEN_LOG");
    if (path == nullptr || *path == 0)
        return;
    if (std::FILE* file = std::fopen(path, "a"))
    {
        std::fprintf(file, "%u %s\n", platform::GetProcessAgeMilliseconds(), what.c_str());
        std::fclose(file);
    }
}

void LogTakeoffMoment(const CMJumpSimulation& simulation, bool& logged)
{
    if (simulation.GetPhase() == 0)
    {
        logged = false;
        return;
    }
    const CMJumperBody* body = simulation.GetJumperBody();
    if (logged || simulation.GetPhase() != 1 || body == nullptr || simulation.GetHill() == nullptr)
        return;
    const float speed = body->GetVelocity().x;
    const float toEdge = (simulation.GetHill()->GetTakeoffX() - body->GetReferencePosition().x) / speed;
    // The push with both buttons held takes about 0.22 s.
    constexpr float kPushSeconds = 0.25f;
    if (speed > 1.0f && toEdge <= kPushSeconds)
    {
        logged = true;
        LogScreen("take-off moment");
    }
}
