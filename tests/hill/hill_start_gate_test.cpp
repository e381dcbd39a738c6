/*
 * Checks the start gate record and the hill functions that work on it. Set stores the gate
 * numbers, widths and wind factor, while AddSteps builds a separate list of gate offsets. CMHill
 * picks a gate for a wind value, either by counting gates evenly or by searching that list,
 * depending on a switch the tests set through CMHillTestAccess. It also turns a gate number into a
 * position on the inrun and two gates into points, and remembers the position last computed.
 */
#include "hill/hill_start_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/exception.h"
#include "hill/hill.h"
#include "tests/hill/hill_test_access.h"

namespace
{

// Collects the offsets in gate order. Gates are numbered from 1, so the loop starts there and
// includes the count itself; the cast is needed because a gate number is signed and the count is
// not.
std::vector<float> Offsets(const CMHillStartGate& gate)
{
    std::vector<float> offsets;
    for (uint32_t n = 1; n <= gate.GetGateCount(); ++n)
        offsets.push_back(gate.GetGateOffset(static_cast<int32_t>(n)));
    return offsets;
}

TEST(HillStartGate, Defaults)
{
    const CMHillStartGate gate;
    EXPECT_EQ(gate.GetMaxGate(), 1u);
    EXPECT_EQ(gate.GetMinGate(), 1u);
    EXPECT_EQ(gate.GetDefaultGate(), 1u);
    EXPECT_FLOAT_EQ(gate.GetGateStep(), 0.5f);
    EXPECT_FLOAT_EQ(gate.GetWind(), 1.0f);
    EXPECT_FLOAT_EQ(gate.GetZ1(), -1.0f);
    EXPECT_FLOAT_EQ(gate.GetZ2(), 1.0f);
    EXPECT_FLOAT_EQ(gate.GetPz1(), -1.0f);
    EXPECT_FLOAT_EQ(gate.GetPz2(), 1.0f);
    EXPECT_FLOAT_EQ(gate.GetPdy(), 0.0f);
    // The highest gate is 1 and yet no offsets are stored: the gate numbers and the offset list
    // are filled by different calls.
    EXPECT_EQ(gate.GetGateCount(), 0u);
    // Asking for an offset with an empty list gives 0 and reads nothing.
    EXPECT_EQ(gate.GetGateOffset(1), 0.0f);
    EXPECT_EQ(gate.GetFirstMaterial().GetColour(), 0u);
    EXPECT_FLOAT_EQ(gate.GetThirdMaterial().GetScale(), 1.0f);
}

TEST(HillStartGate, SetAndMaterials)
{
    CMHillStartGate gate;
    // The order is easy to get wrong: the default gate comes before the highest one, and the
    // lowest gate stands ninth, behind the wind factor.
    gate.Set(10, 20, 0.6f, -1.5f, 1.5f, -2.0f, 2.0f, 0.8f, 3, 0.25f);
    EXPECT_EQ(gate.GetDefaultGate(), 10u);
    EXPECT_EQ(gate.GetMaxGate(), 20u);
    EXPECT_FLOAT_EQ(gate.GetGateStep(), 0.6f);
    EXPECT_FLOAT_EQ(gate.GetZ1(), -1.5f);
    EXPECT_FLOAT_EQ(gate.GetZ2(), 1.5f);
    EXPECT_FLOAT_EQ(gate.GetPz1(), -2.0f);
    EXPECT_FLOAT_EQ(gate.GetPz2(), 2.0f);
    EXPECT_FLOAT_EQ(gate.GetWind(), 0.8f);
    EXPECT_EQ(gate.GetMinGate(), 3u);
    EXPECT_FLOAT_EQ(gate.GetPdy(), 0.25f);
    // The getter hands out the gate's own record, so setting it here changes the gate.
    gate.GetSecondMaterial().Set(u"Textures\\post.png", u"Materials\\metal.xml", 0xFF808080u, true, 2.0f,
                                 u"inrun-top", 0.5f);
    const CMHillMaterial& material = gate.GetSecondMaterial();
    EXPECT_EQ(material.GetTexture(), u"Textures\\post.png");
    EXPECT_EQ(material.GetMaterial(), u"Materials\\metal.xml");
    EXPECT_EQ(material.GetColour(), 0xFF808080u);
    EXPECT_TRUE(material.GetPt());
    EXPECT_FLOAT_EQ(material.GetScale(), 2.0f);
    EXPECT_EQ(material.GetTextureRefY(), u"inrun-top");
    EXPECT_FLOAT_EQ(material.GetAngle(), 0.5f);
    EXPECT_EQ(gate.GetFirstMaterial().GetTexture(), u"");
}

TEST(HillStartGate, Offsets)
{
    CMHillStartGate even;
    // The first gate of an empty list lies at 0 and takes no step, so five gates span four steps:
    // 4 * 0.4 = 1.6.
    even.AddSteps(5, 0.4f);
    EXPECT_EQ(Offsets(even), (std::vector<float>{0.0f, -0.4f, -0.8f, -1.2f, -1.6f}));
    CMHillStartGate runs;
    runs.AddSteps(3, 0.5f);
    // A later run goes on from the last stored gate and uses its own step at once: -1.0 is
    // followed by -2.0 and not by -1.5.
    runs.AddSteps(2, 1.0f);
    EXPECT_EQ(Offsets(runs), (std::vector<float>{0.0f, -0.5f, -1.0f, -2.0f, -3.0f}));
    // Gate numbers beyond the stored gates take the nearest one's offset.
    EXPECT_EQ(runs.GetGateOffset(0), 0.0f);
    EXPECT_EQ(runs.GetGateOffset(-7), 0.0f);
    EXPECT_EQ(runs.GetGateOffset(6), -3.0f);
    EXPECT_EQ(runs.GetGateOffset(std::numeric_limits<int32_t>::max()), -3.0f);
    // A count of 0 adds nothing, whatever the step.
    runs.AddSteps(0, 9.0f);
    EXPECT_EQ(runs.GetGateCount(), 5u);
}

TEST(HillStartGate, OffsetBounds)
{
    CMHillStartGate gate;
    try
    {
        gate.AddSteps(CMHillStartGate::kMaxGateCount + 1, 0.5f);
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Too many start gates.");
    }
    // The refused call must leave the list as it was, without a part of the run.
    EXPECT_EQ(gate.GetGateCount(), 0u);
    gate.AddSteps(CMHillStartGate::kMaxGateCount - 1, 0.5f);
    // Filling the list up to exactly the limit is allowed; the next single gate is not.
    gate.AddSteps(1, 0.5f);
    EXPECT_THROW(gate.AddSteps(1, 0.5f), CMExceptionInvalidData);
    // Added to the count in 32 bits, this number would wrap to one less than the limit, so a plain
    // test of the sum would let it through.
    EXPECT_THROW(gate.AddSteps(0xFFFFFFFFu, 0.5f), CMExceptionInvalidData);
    EXPECT_EQ(gate.GetGateCount(), CMHillStartGate::kMaxGateCount);

    CMHillStartGate infinite;
    infinite.AddSteps(1, 1.0f);
    // One gate is stored first because the very first gate takes no step and would hide the bad
    // value.
    EXPECT_THROW(infinite.AddSteps(2, std::numeric_limits<float>::infinity()), CMExceptionInvalidData);
    EXPECT_THROW(infinite.AddSteps(2, std::numeric_limits<float>::quiet_NaN()), CMExceptionInvalidData);
    EXPECT_EQ(infinite.GetGateCount(), 1u);
}

TEST(HillStartGate, UniformGateForWind)
{
    CMHill hill;
    hill.GetStartGate().Set(10, 20, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1, 0.0f);
    struct Case
    {
        float wind;
        int32_t gate;
    };
    // The gate is the default 10 plus the rounded wind, held between 1 and 20: 2.4 gives 10 + 2 =
    // 12, -0.6 gives 10 - 1 = 9, and 0.5 rounds up to 11. The gate step of 0.5 plays no part in
    // this mode.
    const Case cases[] = {
        {0.0f, 10}, {2.4f, 12}, {-2.4f, 8}, {-0.6f, 9}, {-20.0f, 1}, {30.0f, 20}, {0.49f, 10}, {0.5f, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hill.ComputeStartGate(c.wind), c.gate) << c.wind;
    // A wind that is not a number ends at the lowest gate.
    EXPECT_EQ(hill.ComputeStartGate(std::numeric_limits<float>::quiet_NaN()), 1);
    // Gates per unit of wind.
    hill.GetStartGate().Set(10, 20, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 2.0f, 4, 0.0f);
    // The factor comes before the rounding: 2.4 * 2 = 4.8 becomes 5 gates, so 15 and not 14.
    EXPECT_EQ(hill.ComputeStartGate(2.4f), 15);
    EXPECT_EQ(hill.ComputeStartGate(-10.0f), 4);
    // Numbers beyond the integer range stay defined.
    hill.GetStartGate().Set(10, 0xFFFFFFFFu, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1, 0.0f);
    // As a signed number this highest gate would be -1, and holding the result below it would give
    // nonsense.
    EXPECT_EQ(hill.ComputeStartGate(2.4f), 12);
}

TEST(HillStartGate, SteppedGateForWind)
{
    CMHill hill;
    // Switches the hill from even counting to the search through the stored offsets.
    CMHillTestAccess::SetUniformGates(hill, false);
    CMHillStartGate& gates = hill.GetStartGate();
    gates.Set(3, 5, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1, 0.0f);
    gates.AddSteps(5, 0.5f); // 0, -0.5, -1.0, -1.5, -2.0
    struct Case
    {
        float wind;
        int32_t gate;
    };
    // The target is the default gate's offset less wind times step: for 0.51 it is -1.0 - 0.255 =
    // -1.255, which is nearer to gate 4 at -1.5 than to gate 3 at -1.0. A tie goes to the lower
    // number.
    const Case cases[] = {
        {0.0f, 3},   {1.0f, 4}, // target -1.5
        {0.5f, 3},              // exactly between gates 3 and 4: the lower number
        {-0.5f, 2},             // exactly between 2 and 3
        {0.51f, 4},             // nearer to 4
        {10.0f, 5},             // beyond the top gate
        {-10.0f, 1},            // below gate 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(hill.ComputeStartGate(c.wind), c.gate) << c.wind;
    // Gates above the stored ones never win over the top stored gate.
    gates.Set(3, 50, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1, 0.0f);
    // Set leaves the five stored offsets in place. Gates 6 to 50 share the offset of gate 5, and
    // the lower number wins the tie.
    EXPECT_EQ(hill.ComputeStartGate(100.0f), 5);
    gates.Set(3, 0xFFFFFFFFu, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 2, 0.0f);
    EXPECT_EQ(hill.ComputeStartGate(-100.0f), 2);
    // The lowest gate above the highest: no gate.
    gates.Set(3, 2, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 4, 0.0f);
    // Gate numbers start at 1, so 0 can stand for no gate.
    EXPECT_EQ(hill.ComputeStartGate(0.0f), 0);
}

// Gives each test a fresh hill with just an inrun, so changes to the gates or the switch do not
// carry over.
class HillGates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hill.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 1.25f,
                          0.0f);
        // Gate 1 on the straight part at 35 degrees.
        CMHillTestAccess::SetGate1X(m_hill, -60.0f);
    }

    CMHill m_hill;
};

TEST_F(HillGates, GatePosition)
{
    m_hill.GetStartGate().Set(1, 5, 0.4f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1, 0.0f);
    // The offsets repeat the even step of 0.4, so both modes must place a gate at the same x.
    m_hill.GetStartGate().AddSteps(5, 0.4f);
    const CMHillProfile& inrun = *m_hill.GetInrunProfile();
    const CMVector3 first = m_hill.GetGatePosition(1);
    EXPECT_EQ(first.x, -60.0f);
    // On a 35 degree slope the seated pose lies 0.3811 m above the inrun.
    EXPECT_NEAR(first.y - inrun.GetExactY(-60.0f), 0.38115f, 1e-4f);
    EXPECT_EQ(first.z, 1.25f);
    // The angle is negative because the inrun falls towards the table.
    EXPECT_NEAR(m_hill.GetGateSlopeAngle(0), -Degrees(35.0f), 1e-5f);
    EXPECT_TRUE(m_hill.GetLastGatePosition() == first);
    // Gate 3 stands 0.8 m (in x) above gate 1.
    EXPECT_FLOAT_EQ(m_hill.GetGatePosition(3).x, -60.8f);
    // The same with the gates as stepped offsets.
    CMHillTestAccess::SetUniformGates(m_hill, false);
    EXPECT_FLOAT_EQ(m_hill.GetGatePosition(3).x, -60.8f);
    // Gate 5 is four steps up: -60 - 4 * 0.4 = -61.6.
    EXPECT_FLOAT_EQ(m_hill.GetGatePosition(5).x, -61.6f);
    // Near the table the slope angle follows the transition.
    CMHillTestAccess::SetGate1X(m_hill, -3.0f);
    // The result is not needed; the call brings the stored slope angle up to date after the move.
    m_hill.GetGatePosition(1);
    EXPECT_NEAR(m_hill.GetGateSlopeAngle(0), -Degrees(11.0f), 1e-5f);
}

TEST_F(HillGates, GatePoints)
{
    // Gates 0.8 m apart along the 35 degree inrun.
    m_hill.GetStartGate().Set(1, 10, 0.8f * std::cos(Degrees(35.0f)), -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1,
                              0.0f);
    m_hill.SetGateFactor(7.0f);
    // The step is given in x, but points count the distance along the slope: 0.8 m * 7 = 5.6. The
    // sign is positive when the second gate has the higher number.
    EXPECT_FLOAT_EQ(m_hill.GetGatePoints(1, 2), 5.6f);
    EXPECT_FLOAT_EQ(m_hill.GetGatePoints(2, 1), -5.6f);
    EXPECT_FLOAT_EQ(m_hill.GetGatePoints(4, 4), 0.0f);
    // Three gates apart gives 3 * 0.8 * 7 = 16.8.
    EXPECT_FLOAT_EQ(m_hill.GetGatePoints(1, 4), 16.8f);
    // The stored position is that of gate a.
    m_hill.GetGatePoints(2, 7);
    EXPECT_TRUE(m_hill.GetLastGatePosition() == m_hill.GetGatePosition(2));
    // Rounded to tenths: 0.08 up, -0.08 down.
    m_hill.SetGateFactor(0.1f);
    EXPECT_FLOAT_EQ(m_hill.GetGatePoints(1, 2), 0.1f);
    EXPECT_FLOAT_EQ(m_hill.GetGatePoints(2, 1), -0.1f);
}

} // namespace
