#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "jump/jump_simulation.h"
#include "tools/jump_lab/bot_input.h"

class CMHill;
class CMWind;

// The jump laboratory: whole jumps headless on any hill, with what a
// competition would show of each and a summary over all of them.
namespace jumplab
{

struct Options
{
    std::string hill = "Wolkenried-HS137-AUT";
    // -1: the hill's start gate for the wind (CMHill::ComputeStartGate).
    int32_t gate = -1;
    float windX = 0.0f;
    float windZ = 0.0f;
    float snowiness = 0.5f;
    bool bot = true;
    float skill = 1500.0f;
    uint32_t jumps = 1;
    uint32_t seed = 1;
    CMBotInput::Telemark telemark = CMBotInput::kTelemarkNone;
    bool landing = true;
    // The earlier bot's flight: one lean from the edge to the landing.
    bool fixedLean = false;
    // The strongest jumper's glide lean; 0: the bot's rule by the hill's K.
    float bestLean = 0.0f;
    // Find the strongest jumper's glide lean for the hill first (FindBestLean).
    bool findLean = false;
};

// The strongest jumper's glide lean on a hill, found from his jumps as a
// jury finds a gate: the lean at which the calm median of skill 1600 at the
// gate of the options (the default gate unless one is given) lands
// kBestShortOfHillSize short of the hill size, or the longest flight's lean
// where the in-run is too slow for that.
constexpr float kBestShortOfHillSize = 4.5f;
struct BestLean
{
    float lean = 0.0f;
    float median = 0.0f; // the calm median at that lean, m
    float speed = 0.0f;  // the mean take-off speed, km/h
    bool reached = false;
};
// How closely it looks: the jumps a lean (the same seeds for every lean)
// and the halvings of the leans from 0.3 to the longest flight's.
struct LeanSearch
{
    uint32_t jumps = 20;
    int halvings = 8;
};
BestLean FindBestLean(CMHill& hill, const Options& options, const LeanSearch& search = LeanSearch());
// A glide lean given on the command line: a number from 0.2 to 0.8.
bool ParseGlideLean(const std::string& text, float& lean);
std::string FormatBestLean(const CMHill& hill, const BestLean& best);

// Reads the command line (without the program name); false with the reason
// for a bad or out-of-range option.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);
std::string Usage();

// How a jump ended: a telemark (the skis a mean 0.3 m or more apart along
// the slope in the first second after touchdown), on two feet, a fall, a
// jump whose bodies broke, or no landing at all (a jump that never left the
// gate).
enum LandingType
{
    kTelemark,
    kTwoFeet,
    kFall,
    kBroken,
    kNoLanding,
    kLandingTypeCount
};
const char* LandingTypeName(LandingType type);

// What one jump gave.
struct JumpResult
{
    uint32_t gate = 0;
    float takeoffSpeed = 0.0f; // km/h, 0 when never measured
    float distance = 0.0f;
    float flightTime = 0.0f;    // from the edge to the touchdown
    float highestPelvis = 0.0f; // over the profile
    LandingType landing = kTwoFeet;
    float marks[5] = {};
    bool counted[5] = {};
    float windPoints = 0.0f;
    float gatePoints = 0.0f;
    float points = 0.0f;
    // The air force on jumper and skis over the flight (from 0.5 s after
    // the take-off push), against and across the air's flow, divided by the
    // dynamic pressure: the flight's drag and lift areas.
    float dragArea = 0.0f;
    float liftArea = 0.0f;
    // The flight's attitude over the same time: the angles (degrees) of the
    // skis' middle segments and of the spine (pelvis to chest) above the
    // air's flow, in the vertical plane along the hill.
    float skiAngle = 0.0f;
    float trunkAngle = 0.0f;
    // The same drag area on the in-run, from the start to the take-off push.
    float inrunDragArea = 0.0f;
    // The in-run's energy balance per kilogram, from the start to the
    // take-off push, of the centre of mass: the drop in height, the speed
    // at the push, the work of the air and what the rest (the snow's
    // friction) took, in J/kg; and where it starts and ends along x.
    float inrunDrop = 0.0f;
    float inrunStartX = 0.0f;
    float inrunEndX = 0.0f;
    float inrunSpeed = 0.0f;
    float inrunAirLoss = 0.0f;
    float inrunOtherLoss = 0.0f;
    // A CRC-32 of the step checksums and the final state of the bodies.
    uint32_t crc = 0;
    uint32_t steps = 0;
    // The control frames, one per step, as a replay records them.
    std::vector<uint16_t> frames;
};

// Loads a built-in hill by name from the program folder (the working folder)
// or a custom hill file by path. Errors are the hill's (CMException).
std::unique_ptr<CMHill> LoadHill(const std::string& hill);

// Sets up jump number `index` of the options as the laboratory runs it: the
// wind as practice sets it (variable off), both compensations, the current
// landing model, seed + index; returns the gate.
uint32_t PrepareJump(CMJumpSimulation& simulation, CMWind& wind, CMHill& hill, const Options& options,
                     uint32_t index);

// Runs one jump of the options: jump number `index` (seed + index) on the
// hill, with ODE set up on this thread; the steps' timings go to the
// profile when one is given.
JumpResult RunJump(CMHill& hill, const Options& options, uint32_t index, CMStepProfile* profile = nullptr);

// The line of one jump and the summary, as the laboratory prints them.
std::string FormatJump(uint32_t index, const JumpResult& result);
std::string FormatSummary(const std::vector<JumpResult>& results);

// The whole program: parses, loads, runs and prints; returns the exit code
// (1 for a hill that does not load, 2 for bad options).
int Run(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

} // namespace jumplab
