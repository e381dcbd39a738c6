/*
 * Simulates ski jumps one after another from command-line options, prints one line per jump and a
 * statistical summary, or hands the whole run over when a CPU table is asked for. Run parses the
 * options, loads the hill, starts the physics and, if asked, searches for a glide lean first.
 * RunJump then steps a fresh simulation at a fixed rate, feeds it bot or cpu input and condenses
 * what it measures into a JumpResult for the formatters. The hill is shared by the jumps, while
 * wind, simulation and input are built anew for each. The physics library must be started before a
 * jump runs.
 */
#include "tools/jump_lab/jump_lab.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <fstream>
#include <iterator>
#include <sstream>

#include <ode/ode.h>

#include "core/crc32.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/physics_library.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "tools/jump_lab/cpu_table.h"

namespace jumplab
{

namespace
{

// The step length in seconds, used alike for input sampling, the simulation and the in-run work
// integral. kMaxSteps counts these steps, so its 9000 steps are 60 s of jump time.
constexpr float kDt = 1.0f / 150.0f;
// A jump ends when it is scored; no jump runs longer than this.
constexpr int kMaxSteps = 60 * 150;
// The view distance the terrain is built for (it plays no part here).
constexpr float kVisibility = 300.0f;

// The whole text must be a number: "1.5x" stops before the end and fails, though value already
// holds 1.5 by then. from_chars ignores the locale, but it reads "inf" and "nan", hence the
// isfinite test, which also keeps them out of the range checks of the callers.
bool ParseFloat(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && std::isfinite(value);
}

// A sign is refused, since from_chars takes no minus for an unsigned type, and a number beyond 32
// bits comes back as an error instead of wrapping.
bool ParseUnsigned(const std::string& text, uint32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

std::u16string Wide(const std::string& text)
{
    return Utf8ToWide(text);
}

// Output is cut at 511 characters and the terminating zero, so longer text has to be joined from
// several calls, as FormatSummary does.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

// All figures stay 0 when there are no values, so the summary can print a row without a special
// case.
struct Figures
{
    double mean = 0.0;
    double deviation = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

// The deviation is that of the whole population, divided by n and not n - 1: for 1 and 3 the mean
// is 2, the squares sum to 2 and the deviation is 1.
Figures Summarise(const std::vector<double>& values)
{
    Figures figures;
    if (values.empty())
        return figures;
    double sum = 0.0;
    for (const double v : values)
        sum += v;
    figures.mean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (const double v : values)
        squares += (v - figures.mean) * (v - figures.mean);
    figures.deviation = std::sqrt(squares / static_cast<double>(values.size()));
    figures.minimum = *std::min_element(values.begin(), values.end());
    figures.maximum = *std::max_element(values.begin(), values.end());
    return figures;
}

// The angle of the direction d above the flow f in the x-y plane, degrees.
double AngleAboveFlow(const CMVector3& d, const CMVector3& f)
{
    // Cross product over dot product gives a signed angle, and neither vector needs unit length.
    // With f = (1, 0) and d = (1, 1) both products are 1, which gives 45 degrees; d = (1, -1)
    // gives -45.
    return std::atan2(f.x * d.y - f.y * d.x, f.x * d.x + f.y * d.y) * 180.0 / 3.14159265358979;
}

// The world direction of a body's own z axis.
CMVector3 BodyZAxis(dBodyID body)
{
    // ODE stores a rotation as three rows of four values, the fourth being padding, so the third
    // column sits at 2, 6 and 10.
    const dReal* r = dBodyGetRotation(body);
    return CMVector3(static_cast<float>(r[2]), static_cast<float>(r[6]), static_cast<float>(r[10]));
}

// The bytes of the bodies' final state for the jump's fingerprint.
void AddBodyState(const CMJumperBody& body, std::vector<uint8_t>& bytes)
{
    // Each part adds nine floats, 36 bytes: position, linear and angular velocity. The raw bits
    // are taken, so even a difference in the last place changes the fingerprint; changing the
    // order of parts or values changes it too.
    for (int part = 0; part < CMJumperBody::kPartCount; ++part)
    {
        const dBodyID b = body.GetPartBody(part);
        for (const dReal* values : {dBodyGetPosition(b), dBodyGetLinearVel(b), dBodyGetAngularVel(b)})
        {
            for (int i = 0; i < 3; ++i)
            {
                const float f = static_cast<float>(values[i]);
                const auto* raw = reinterpret_cast<const uint8_t*>(&f);
                bytes.insert(bytes.end(), raw, raw + sizeof(f));
            }
        }
    }
}

} // namespace

// The lower bound also keeps 0 free to mean "no lean given", which the last check of ParseOptions
// relies on. A number outside the range is still written to lean, so use it only after true.
bool ParseGlideLean(const std::string& text, float& lean)
{
    return ParseFloat(text, lean) && lean >= 0.2f && lean <= 0.8f;
}

std::string Usage()
{
    return "usage: jump_lab [--hill NAME|FILE] [--gate N] [--wind X,Z] [--snowiness 0..1] [--input bot|cpu]\n"
           "                [--skill 600..1600] [--jumps N] [--seed S] [--telemark left|right|none] "
           "[--no-landing]\n"
           "                [--fixed-lean] [--best-lean 0.2..0.8 | --find-lean]\n"
           "       jump_lab --cpu-table FILE --hill NAME|FILE [--per-cell 60] [--jobs N] [--seed S] "
           "[--best-lean L]\n"
           "  --best-lean L   the strongest jumper's glide lean (else the bot's rule by the hill's K)\n"
           "  --find-lean     first find it for the hill: his calm median lands 4.5 m short of HS\n"
           "                  at the gate (as --cpu-table does unless --best-lean is given)\n";
}

// Flags are handled first; whatever remains is taken as a name with a value. A repeated option
// overwrites the earlier one. On false, options may already hold part of the arguments and error
// says why.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        if (name == "--no-landing")
        {
            options.landing = false;
            continue;
        }
        if (name == "--fixed-lean")
        {
            options.fixedLean = true;
            continue;
        }
        if (name == "--find-lean")
        {
            options.findLean = true;
            continue;
        }
        // This comes before the name is known to be valid, so an unknown option at the very end is
        // reported as lacking its value.
        if (i + 1 >= arguments.size())
        {
            error = "missing value for " + name;
            return false;
        }
        // Advancing i here makes the loop skip the value. The value is taken as it stands, even if
        // it begins with dashes.
        const std::string& value = arguments[++i];
        uint32_t number = 0;
        if (name == "--hill")
        {
            options.hill = value;
        }
        else if (name == "--gate")
        {
            // Only a rough bound, since the hill is not loaded yet; Run compares the gate with the
            // hill's real number. Zero is refused because PrepareJump reads a gate that isn't
            // positive as "compute it".
            if (!ParseUnsigned(value, number) || number < 1 || number > 1000)
            {
                error = "bad gate: " + value;
                return false;
            }
            options.gate = static_cast<int32_t>(number);
        }
        else if (name == "--wind")
        {
            // Split at the first comma: "2,-1" gives x 2 and z -1. With "1,2,3" the second half is
            // "2,3", which ParseFloat refuses because it doesn't end after the number.
            const size_t comma = value.find(',');
            if (comma == std::string::npos || !ParseFloat(value.substr(0, comma), options.windX) ||
                !ParseFloat(value.substr(comma + 1), options.windZ) || std::fabs(options.windX) > 10.0f ||
                std::fabs(options.windZ) > 10.0f)
            {
                error = "bad wind: " + value;
                return false;
            }
        }
        else if (name == "--snowiness")
        {
            if (!ParseFloat(value, options.snowiness) || options.snowiness < 0.0f || options.snowiness > 1.0f)
            {
                error = "bad snowiness: " + value;
                return false;
            }
        }
        else if (name == "--input")
        {
            if (value != "bot" && value != "cpu")
            {
                error = "bad input: " + value;
                return false;
            }
            options.bot = value == "bot";
        }
        else if (name == "--skill")
        {
            if (!ParseFloat(value, options.skill) || options.skill < 600.0f || options.skill > 1600.0f)
            {
                error = "bad skill: " + value;
                return false;
            }
        }
        else if (name == "--best-lean")
        {
            if (!ParseGlideLean(value, options.bestLean))
            {
                error = "bad lean: " + value;
                return false;
            }
        }
        else if (name == "--jumps")
        {
            if (!ParseUnsigned(value, number) || number < 1 || number > 100000)
            {
                error = "bad number of jumps: " + value;
                return false;
            }
            options.jumps = number;
        }
        else if (name == "--seed")
        {
            if (!ParseUnsigned(value, options.seed))
            {
                error = "bad seed: " + value;
                return false;
            }
        }
        else if (name == "--telemark")
        {
            if (value == "left")
                options.telemark = CMBotInput::kTelemarkLeft;
            else if (value == "right")
                options.telemark = CMBotInput::kTelemarkRight;
            else if (value == "none")
                options.telemark = CMBotInput::kTelemarkNone;
            else
            {
                error = "bad telemark: " + value;
                return false;
            }
        }
        else
        {
            error = "unknown option: " + name;
            return false;
        }
    }
    // Checked after the loop so that the order of the two options doesn't matter.
    if (options.findLean && options.bestLean > 0.0f)
    {
        error = "give --best-lean or --find-lean, not both";
        return false;
    }
    return true;
}

// The default covers a jump without a landing as well as any value outside the named cases, so the
// result is never null.
const char* LandingTypeName(LandingType type)
{
    switch (type)
    {
    case kTelemark:
        return "telemark";
    case kTwoFeet:
        return "two feet";
    case kFall:
        return "fall";
    case kBroken:
        return "broken";
    default:
        return "none";
    }
}

std::unique_ptr<CMHill> LoadHill(const std::string& name)
{
    auto hill = std::make_unique<CMHill>();
    // A file name or path is a custom hill; anything else a built-in name.
    const bool custom = name.find('/') != std::string::npos || name.find('.') != std::string::npos;
    // A custom hill is read here in full and loaded from memory; it returns before the program
    // keys are touched.
    if (custom)
    {
        std::ifstream file(name, std::ios::binary);
        if (!file)
            throw CMExceptionFileNotFound(Wide(name));
        // The extra parentheses round the first iterator keep the line from being parsed as a
        // function declaration.
        const CMByteBuffer bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        hill->LoadFromMemory(Wide(name), true, kVisibility, false, bytes);
        return hill;
    }
    // The keys live on this stack frame and are lent to the global only while the built-in hill
    // loads. Both ways out, normal and by exception, must put the previous pointer back, or the
    // global would point at a destroyed object.
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    CMProgramKeys* previous = gProgramKeys;
    gProgramKeys = &keys;
    try
    {
        hill->Load(CMHill::GetHillFilePath(Wide(name), false), false, kVisibility, false);
    }
    catch (...)
    {
        gProgramKeys = previous;
        throw;
    }
    gProgramKeys = previous;
    return hill;
}

// Sets wind, hill, gate and scoring for jump number index and returns the gate used. The seed is
// options.seed + index, so jump 5 of seed 1 (index 4) gets the same seed as the first jump of seed
// 5. The simulation receives the addresses of wind and hill, so both must outlive its use.
uint32_t PrepareJump(CMJumpSimulation& simulation, CMWind& wind, CMHill& hill, const Options& options,
                     uint32_t index)
{
    const uint32_t seed = options.seed + index;
    const CMVector3 windVector(options.windX, 0.0f, options.windZ);
    wind.SetMeanWind(windVector);
    wind.SetCurrentWind(windVector);
    wind.SetVariable(false);
    wind.PrepareJump(seed);
    // Without a chosen gate the hill computes one from the wind along x. The same number then
    // serves as base gate, jury gate and the gate started from.
    const uint32_t gate =
        static_cast<uint32_t>(options.gate > 0 ? options.gate : hill.ComputeStartGate(options.windX));
    simulation.SetHill(&hill);
    simulation.SetWind(&wind);
    simulation.SetSnowiness(options.snowiness);
    simulation.SetWindCompensation(true);
    simulation.SetGateCompensation(true);
    simulation.SetBaseGate(gate);
    simulation.SetJuryGate(gate);
    simulation.SetReplayVersion(u"HVR4-1.13.0");
    simulation.Prepare(gate, seed, 0);
    return gate;
}

// Runs one jump to its score or the step limit, sampling forces, angles and heights on the way,
// and turns the sums into averages at the end. It draws its randomness from options.seed + index,
// as PrepareJump does, so both must keep the same rule.
JumpResult RunJump(CMHill& hill, const Options& options, uint32_t index, CMStepProfile* profile)
{
    const uint32_t seed = options.seed + index;
    // Declared before the simulation, which gets its address, so that it is destroyed after it.
    CMWind wind(true);
    CMJumpSimulation simulation;
    JumpResult result;
    result.gate = PrepareJump(simulation, wind, hill, options, index);
    simulation.SetStepProfile(profile);

    CMBotInput bot(&simulation, options.skill, options.telemark, options.landing);
    // Spreads neighbouring seeds far apart, with unsigned wrap-around: seed 1 becomes 2654435778
    // and seed 2 becomes 1013904243. The multiplier is odd, so different seeds never meet in the
    // same bot seed.
    bot.SetSeed(seed * 2654435761u + 17u);
    bot.SetFixedLean(options.fixedLean);
    bot.SetBestGlideLean(options.bestLean);
    CMCpuInput cpu;
    // Both inputs exist, but only the chosen one is started and sampled, through the common base.
    CMJumperInput& input = options.bot ? static_cast<CMJumperInput&>(bot) : cpu;
    input.StartJump();

    CMReplay replay;
    std::vector<uint8_t> bytes;
    // Negative until the jumper passes the edge; the first crossing is kept for the flight time
    // and the pelvis height.
    float edgeTime = -1.0f;
    double spreadSum = 0.0;
    int spreadCount = 0;
    double dragSum = 0.0;
    double liftSum = 0.0;
    int airCount = 0;
    double skiAngleSum = 0.0;
    double trunkAngleSum = 0.0;
    double inrunDragSum = 0.0;
    int inrunCount = 0;
    double mass = 0.0;
    bool inrunStarted = false;
    bool inrunEnded = false;
    CMVector3 inrunStart;
    double airWork = 0.0;
    const CMJumperBody& body = *simulation.GetJumperBody();
    // The mass of all the parts together, later used to turn the work of the air into joules per
    // kilogram.
    for (int part = 0; part < CMJumperBody::kPartCount; ++part)
    {
        dMass m;
        dBodyGetMass(body.GetPartBody(part), &m);
        mass += m.mass;
    }
    for (int step = 0; step < kMaxSteps && !simulation.IsScored(); ++step)
    {
        // The input is sampled before the step, so it decides on the state the previous step left.
        // The replay frame then pairs that input with the checksum of the state it produced.
        input.BeginFrame(1);
        input.Sample(kDt);
        simulation.Step(kDt, input.GetVerticalDelta(), input.GetHorizontalDelta(), input.GetLeftButton(),
                        input.GetRightButton());
        const uint32_t checksum = simulation.GetStateChecksum();
        replay.AddFrame(input.GetVerticalDelta(), input.GetLeftButton(), input.GetRightButton(), checksum);
        // One byte per step goes into the fingerprint, the lowest of the checksum: 0x12345678 adds
        // 0x78. A run that drifts midway thus has many steps in which to show it.
        bytes.push_back(static_cast<uint8_t>(checksum));

        const float touchdown = simulation.GetTouchdownTime();
        const CMVector3 reference = body.GetReferencePosition();
        if (edgeTime < 0.0f && simulation.GetPhase() >= kPhaseTakeoff && reference.x >= hill.GetTakeoffX())
            edgeTime = simulation.GetTime();
        // A touchdown time of exactly 0 means not landed yet. The height is measured straight down
        // from the pelvis to the hill profile, between edge and touchdown only.
        if (edgeTime >= 0.0f && touchdown == 0.0f)
        {
            const CMVector3 pelvis = body.GetBodyPart(CMJumperBody::kPelvis)->GetPosition();
            const float over = pelvis.y - hill.GetHeightProfileAt(pelvis.x)->GetExactY(pelvis.x);
            result.highestPelvis = std::max(result.highestPelvis, over);
        }
        const int phase = simulation.GetPhase();
        // Three stages, each entered once: the first in-run step notes the start, later ones add
        // up the air's work, and the first step in another phase closes the account. If the in-run
        // never ends within the loop, the in-run figures below keep their initial values.
        if (!inrunStarted && phase == kPhaseInrun)
        {
            inrunStarted = true;
            inrunStart = body.GetCenterOfMass();
        }
        else if (inrunStarted && !inrunEnded && phase == kPhaseInrun)
        {
            // The air's power on the moving jumper, as on a point at the centre of mass.
            airWork += -static_cast<double>(body.GetAirForce().Dot(body.GetCenterOfMassVelocity())) * kDt;
        }
        else if (inrunStarted && !inrunEnded)
        {
            inrunEnded = true;
            const CMVector3 end = body.GetCenterOfMass();
            const float speed = body.GetCenterOfMassVelocity().Length();
            result.inrunDrop = inrunStart.y - end.y;
            result.inrunStartX = inrunStart.x;
            result.inrunEndX = end.x;
            result.inrunSpeed = speed * 3.6f;
            result.inrunAirLoss = static_cast<float>(airWork / mass);
            // Energy balance per kilogram, taking the jumper to start from rest. A drop of 40 m
            // gives 392.4 J; at 25 m/s 312.5 J of it is motion, and with 30 J lost to the air 49.9
            // J remain for everything else.
            result.inrunOtherLoss = 9.81f * result.inrunDrop - 0.5f * speed * speed - result.inrunAirLoss;
        }
        // The first half second of the flight phase is left out, so the averages describe the
        // later flight and not the moments after the edge.
        const bool flying = simulation.GetPhase() == kPhaseFlight && simulation.GetPhaseTime() > 0.5f;
        // On the in-run from 10 m/s on, where the air force is more than noise.
        const bool inrun =
            simulation.GetPhase() == kPhaseInrun && body.GetVelocity().LengthSquared() > 100.0f;
        if (flying || inrun)
        {
            const CMAtmosphere& air = *simulation.GetAtmosphere();
            // The jumper's velocity relative to the air, so it points the way he moves through it:
            // a head wind makes it longer, and drag acts against it.
            const CMVector3 flow = body.GetVelocity() - air.GetWind(reference.x, reference.y, reference.z);
            const float pressure =
                0.5f * air.GetDensity(reference.x, reference.y, reference.z) * flow.LengthSquared();
            // Without any flow there is no direction to normalise and the divisions below would be
            // by zero.
            if (pressure > 0.0f)
            {
                const CMVector3 way = flow.Normalized();
                // The flow turned a quarter circle in the x-y plane: a flow of (1, 0) gives (0,
                // 1), so for a jumper moving towards +x lift counts positive upwards.
                const CMVector3 up = CMVector3(-way.y, way.x, 0.0f).Normalized();
                if (flying)
                {
                    // Force over dynamic pressure is an area: at density 1.2 and 25 m/s the
                    // pressure is 375 Pa, and 150 N against the motion make 0.4 m2. The minus sign
                    // turns the opposing force into a positive drag.
                    dragSum += -body.GetAirForce().Dot(way) / pressure;
                    liftSum += body.GetAirForce().Dot(up) / pressure;
                    ++airCount;
                    // The ski tips lie along each ski's -z axis.
                    const CMVector3 skis = -(BodyZAxis(body.GetPartBody(CMJumperBody::kLeftSkiMiddle)) +
                                             BodyZAxis(body.GetPartBody(CMJumperBody::kRightSkiMiddle)));
                    // The sum of both ski directions serves as their common direction; its length
                    // doesn't matter to the angle.
                    skiAngleSum += AngleAboveFlow(skis, flow);
                    const CMVector3 spine = body.GetBodyPart(CMJumperBody::kChest)->GetPosition() -
                                            body.GetBodyPart(CMJumperBody::kPelvis)->GetPosition();
                    trunkAngleSum += AngleAboveFlow(spine, flow);
                }
                else
                {
                    inrunDragSum += -body.GetAirForce().Dot(way) / pressure;
                    ++inrunCount;
                }
            }
        }
        if (touchdown > 0.0f && simulation.GetTime() - touchdown <= 1.0f)
        {
            // The skis' spread along the slope in the first second.
            const float x = reference.x;
            const float a = hill.GetHeightProfileAt(x)->GetExactAngle(x);
            const CMVector3 along(std::cos(a), std::sin(a), 0.0f);
            const CMVector3 left = body.GetBodyPart(CMJumperBody::kLeftSkiMiddle)->GetPosition();
            const CMVector3 right = body.GetBodyPart(CMJumperBody::kRightSkiMiddle)->GetPosition();
            // Only the distance along the slope counts, so skis held apart sideways add little,
            // while one foot ahead of the other adds its full lead. The sign is dropped: either
            // foot may be in front.
            spreadSum += std::fabs((left - right).Dot(along));
            ++spreadCount;
        }
    }
    result.steps = simulation.GetStepCount();
    result.takeoffSpeed = Max(0.0f, simulation.GetTakeoffSpeed()) * 3.6f;
    result.distance = simulation.GetDistance();
    // Zero unless both the edge and the touchdown were seen. FormatSummary uses this zero to leave
    // a jump out of the flight averages.
    result.flightTime = edgeTime >= 0.0f && simulation.GetTouchdownTime() > 0.0f
                            ? simulation.GetTouchdownTime() - edgeTime
                            : 0.0f;
    // The order decides: a break outranks a fall, and a fall outranks the ski spread. A standing
    // landing is judged by what the skis did, not by the telemark asked for: a mean spread of 0.4
    // m is a telemark, 0.2 m is two feet.
    if (simulation.IsBroken())
        result.landing = kBroken;
    else if (simulation.HasFallen() || simulation.IsFallPose())
        result.landing = kFall;
    else if (simulation.GetTouchdownTime() == 0.0f)
        result.landing = kNoLanding;
    else if (spreadCount > 0 && spreadSum / spreadCount >= 0.3)
        result.landing = kTelemark;
    else
        result.landing = kTwoFeet;
    for (int i = 0; i < 5; ++i)
    {
        result.marks[i] = simulation.GetJudge(i)->GetMark();
        result.counted[i] = simulation.GetJudge(i)->IsCounted();
    }
    result.windPoints = simulation.GetWindPoints();
    result.gatePoints = simulation.GetGatePoints();
    result.points = simulation.GetPoints();
    // No flight samples means no division; the areas and angles then keep their initial values.
    if (airCount > 0)
    {
        result.dragArea = static_cast<float>(dragSum / airCount);
        result.liftArea = static_cast<float>(liftSum / airCount);
        result.skiAngle = static_cast<float>(skiAngleSum / airCount);
        result.trunkAngle = static_cast<float>(trunkAngleSum / airCount);
    }
    if (inrunCount > 0)
        result.inrunDragArea = static_cast<float>(inrunDragSum / inrunCount);
    // Added after the loop, so the fingerprint covers the per-step bytes first and then the exact
    // end state.
    AddBodyState(body, bytes);
    result.crc = ComputeCrc32(bytes.data(), static_cast<uint32_t>(bytes.size()));
    result.frames = replay.GetFrames();
    return result;
}

std::string FormatJump(uint32_t index, const JumpResult& r)
{
    std::string marks;
    // Marks that don't count stand in parentheses. Both formats are six characters wide for marks
    // below 100, so the columns stay aligned.
    for (int i = 0; i < 5; ++i)
        marks += Format(r.counted[i] ? " %4.1f " : "(%4.1f)", r.marks[i]);
    return Format("jump %3u  gate %2u  %5.1f km/h  %6.2f m  flight %4.2f s  pelvis %4.2f m  %-8s  marks%s  "
                  "wind %+5.1f  gate %+5.1f  points %6.1f  crc %08X\n",
                  index + 1, r.gate, r.takeoffSpeed, r.distance, r.flightTime, r.highestPelvis,
                  LandingTypeName(r.landing), marks.c_str(), r.windPoints, r.gatePoints, r.points, r.crc);
}

std::string FormatSummary(const std::vector<JumpResult>& results)
{
    // One figure of every jump, or of the jumps that flew only (the air's
    // figures mean nothing without a flight).
    const auto column = [&results](float JumpResult::*field, bool flownOnly = false)
    {
        std::vector<double> values;
        for (const JumpResult& r : results)
            if (!flownOnly || r.flightTime > 0.0f)
                values.push_back(r.*field);
        return values;
    };
    std::vector<double> markSums;
    // Indexed by landing type, so the enumeration must keep running from 0 to below
    // kLandingTypeCount.
    uint32_t types[kLandingTypeCount] = {};
    for (const JumpResult& r : results)
    {
        double sum = 0.0;
        // Adds the counted marks only; the parenthesised ones of FormatJump contribute 0.
        for (int i = 0; i < 5; ++i)
            sum += r.counted[i] ? r.marks[i] : 0.0f;
        markSums.push_back(sum);
        ++types[r.landing];
    }
    const std::vector<double> distances = column(&JumpResult::distance);
    std::string text = Format("%u jumps                mean  deviation    minimum    maximum\n",
                              static_cast<uint32_t>(results.size()));
    const std::pair<const char*, std::vector<double>> rows[] = {
        {"take-off speed (km/h)", column(&JumpResult::takeoffSpeed)},
        {"distance (m)", distances},
        {"flight time (s)", column(&JumpResult::flightTime)},
        {"highest pelvis (m)", column(&JumpResult::highestPelvis)},
        {"points", column(&JumpResult::points)},
        {"counting marks", markSums},
        {"drag area (m2)", column(&JumpResult::dragArea, true)},
        {"lift area (m2)", column(&JumpResult::liftArea, true)},
        {"in-run drag (m2)", column(&JumpResult::inrunDragArea)},
        {"ski angle (deg)", column(&JumpResult::skiAngle, true)},
        {"trunk angle (deg)", column(&JumpResult::trunkAngle, true)}};
    for (const auto& [name, values] : rows)
    {
        const Figures f = Summarise(values);
        text += Format("%-21s %8.2f %10.2f %10.2f %10.2f\n", name, f.mean, f.deviation, f.minimum, f.maximum);
    }
    if (!distances.empty())
    {
        std::vector<double> sorted = distances;
        std::sort(sorted.begin(), sorted.end());
        // The nearest-rank percentile.
        const auto percentile = [&sorted](double share)
        {
            // The rank is rounded up and counted from 1. For 7 distances p10 gives 0.7, rank 1,
            // the shortest; p50 gives 3.5, rank 4; p90 gives 6.3, rank 7, the longest. The lower
            // limit of 1 keeps the index from wrapping below zero.
            const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
            return sorted[std::max<size_t>(rank, 1) - 1];
        };
        text += Format("distance p10 %.1f  p50 %.1f  p90 %.1f\n", percentile(0.1), percentile(0.5),
                       percentile(0.9));
    }
    const auto mean = [&](float JumpResult::*field) { return Summarise(column(field)).mean; };
    text += Format("in-run to the push: x %.2f to %.2f, drop %.2f m, %.2f km/h; per kg air %.1f J, "
                   "friction and the rest %.1f J\n",
                   mean(&JumpResult::inrunStartX), mean(&JumpResult::inrunEndX), mean(&JumpResult::inrunDrop),
                   mean(&JumpResult::inrunSpeed), mean(&JumpResult::inrunAirLoss),
                   mean(&JumpResult::inrunOtherLoss));
    text += "landings:";
    for (int type = 0; type < kLandingTypeCount; ++type)
        text += Format(" %s %u%s", LandingTypeName(static_cast<LandingType>(type)), types[type],
                       type + 1 < kLandingTypeCount ? "," : "\n");
    // Broken jumps are not falls here but still count in the divisor: 1 fall among 4 jumps is 0.25
    // whatever the other three were.
    text += Format("fall share %.2f\n",
                   results.empty() ? 0.0
                                   : static_cast<double>(types[kFall]) / static_cast<double>(results.size()));
    return text;
}

// Measures the longest flight's lean first, then halves the range below it until the median comes
// near the target. The caller's gate and seed are kept; without a gate PrepareJump computes it for
// still air. It runs real jumps, so the physics must be running.
BestLean FindBestLean(CMHill& hill, const Options& options, const LeanSearch& search)
{
    // The same seeds for every lean, so that the medians differ by the lean
    // alone; 8 halvings find it to 0.001.
    constexpr float kLowest = 0.3f;
    // At least one jump, because the median below indexes count - 1, which would wrap at zero.
    const uint32_t count = std::max<uint32_t>(1, search.jumps);
    Options calm = options;
    calm.skill = 1600.0f;
    calm.windX = 0.0f;
    calm.windZ = 0.0f;
    calm.bot = true;
    calm.fixedLean = false;
    calm.landing = true;
    // Writes the lean into the shared calm options and runs the same indices again, so
    // calm.bestLean holds the last lean tried, not the best.
    const auto median = [&](float lean, float* speed)
    {
        calm.bestLean = lean;
        std::vector<float> distances;
        double speeds = 0.0;
        for (uint32_t i = 0; i < count; ++i)
        {
            const JumpResult result = RunJump(hill, calm, i);
            distances.push_back(result.distance);
            speeds += result.takeoffSpeed;
        }
        if (speed != nullptr)
            *speed = static_cast<float>(speeds / count);
        std::sort(distances.begin(), distances.end());
        // Covers odd and even counts alike: 5 jumps use index 2 twice, 4 jumps average indices 1
        // and 2.
        return 0.5f * (distances[(count - 1) / 2] + distances[count / 2]);
    };
    const float target = static_cast<float>(hill.GetHillSize()) - kBestShortOfHillSize;
    BestLean best;
    best.lean = CMBotInput::LongestFlightLean();
    best.median = median(best.lean, &best.speed);
    // If even the longest flight falls short of the target, no lean can help, and that one is
    // returned with reached false.
    best.reached = best.median >= target;
    if (!best.reached)
        return best;
    // The median grows with the lean up to the longest flight's.
    float low = kLowest;
    float high = best.lean;
    // A median short of the target raises the lower bound, otherwise the upper one comes down.
    // From 0.3 and 0.6 the first try is 0.45; if that lands short, the next lies between 0.45 and
    // 0.6.
    for (int i = 0; i < search.halvings; ++i)
    {
        // To 0.001, so that the lean's text gives the workers of a table
        // the same float.
        const float middle = std::round(500.0f * (low + high)) / 1000.0f;
        const float distance = median(middle, nullptr);
        // Keeps the closest lean measured so far, the starting one included, since the last one
        // tried need not be the nearest.
        if (std::fabs(distance - target) < std::fabs(best.median - target))
        {
            best.lean = middle;
            best.median = distance;
        }
        (distance < target ? low : high) = middle;
    }
    return best;
}

std::string FormatBestLean(const CMHill& hill, const BestLean& best)
{
    // The last figure is the signed distance from the hill size: a median of 132.5 m on a hill of
    // 137 prints as HS-4.50.
    std::string text = Format("strongest glide lean %.3f: calm median %.2f m at %.1f km/h, HS%+.2f", best.lean,
                              best.median, best.speed, best.median - static_cast<float>(hill.GetHillSize()));
    if (!best.reached)
        text += " (the longest flight: the in-run is too slow to reach the hill size)";
    return text + "\n";
}

// Returns 0 on success, 2 for bad arguments including a gate the hill doesn't have, and 1 when
// loading or jumping throws a CMException.
int Run(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err)
{
    // Asked first, because ParseOptions doesn't know the table options and would refuse them.
    if (IsCpuTableRun(arguments))
        return RunCpuTable(arguments, out, err);
    Options options;
    std::string error;
    if (!ParseOptions(arguments, options, error))
    {
        std::fprintf(err, "jump_lab: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    std::unique_ptr<CMHill> hill;
    try
    {
        hill = LoadHill(options.hill);
    }
    catch (const CMException& exception)
    {
        std::fprintf(err, "jump_lab: %s\n", WideToUtf8(exception.GetMessage()).c_str());
        return 1;
    }
    if (options.gate > static_cast<int32_t>(hill->GetStartGate().GetMaxGate()))
    {
        std::fprintf(err, "jump_lab: the hill has %u gates\n%s", hill->GetStartGate().GetMaxGate(),
                     Usage().c_str());
        return 2;
    }

    StartPhysicsLibrary();
    PreparePhysicsForThread();
    // Jumps run one after another on this thread: ODE's solver seed is
    // process-wide.
    const auto start = std::chrono::steady_clock::now();
    std::vector<JumpResult> results;
    int code = 0;
    try
    {
        // The lean found replaces the option before the first jump, so all the jumps below use it.
        if (options.findLean)
        {
            const BestLean best = FindBestLean(*hill, options);
            std::fputs(FormatBestLean(*hill, best).c_str(), out);
            options.bestLean = best.lean;
        }
        for (uint32_t i = 0; i < options.jumps; ++i)
        {
            results.push_back(RunJump(*hill, options, i));
            std::fputs(FormatJump(i, results.back()).c_str(), out);
            // Flushed after each jump, so a long run shows its progress even through a pipe.
            std::fflush(out);
        }
        std::fputs(FormatSummary(results).c_str(), out);
        std::fflush(out);
    }
    catch (const CMException& exception)
    {
        std::fprintf(err, "jump_lab: %s\n", WideToUtf8(exception.GetMessage()).c_str());
        code = 1;
    }
    // Reached after a caught exception too, since the handler only sets the code; an early return
    // there would leave the physics library started.
    StopPhysicsLibrary();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The timing goes to err, which keeps a figure that changes from run to run out of the
    // results.
    std::fprintf(err, "jump_lab: %zu jumps in %.2f s, %.1f jumps per second\n", results.size(), seconds,
                 static_cast<double>(results.size()) / seconds);
    return code;
}

} // namespace jumplab
