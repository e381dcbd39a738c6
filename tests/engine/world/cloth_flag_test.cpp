/*
 * Checks the cloth flag and the cloth strip: how their grids are laid out, how they move in wind,
 * and how joint poses follow the particles. Most tests build a flag, run Reset with a number of
 * settling steps and a wind, sometimes add Step calls, and then read particles or joints.
 * Particles are numbered row by row, and the tests use that numbering to get from a row and column
 * to a particle, a joint or a neighbour. The pole constraint tests skip the simulation and apply
 * the constraint to one placed particle at a time, so gravity, wind and the other constraints
 * cannot blur the result.
 */
#include "engine/world/cloth_flag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/scene/skeleton.h"
#include "tests/engine/world/world_test_support.h"

namespace
{

using worldtest::kStep;

// Holds the clock seed fixed for one scope, so that anything random drawn from it comes out the
// same on each run. The destructor clears the source and does not put back an earlier one, so two
// pins must not overlap. Declare it before the flag, so that construction already runs under it.
class PinnedFlagSeed
{
public:
    PinnedFlagSeed() { SetClockSeedSourceForTesting(CMClockSeedReadings{1700000000u, 777u}); }
    ~PinnedFlagSeed() { SetClockSeedSourceForTesting(std::nullopt); }
};

// A tolerance of 0 asks for exact equality, and NaN fails at any tolerance. Pass an index or
// similar in what when calling from a loop, or a failure does not tell which particle it was.
void ExpectFlagNear(const CMVector3& actual, const CMVector3& expected, float tolerance,
                    const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Drops w without dividing by it. That fits both uses here: points keep w = 1 under a rotation and
// translation, and normals carry w = 0.
CMVector3 Point(const CMVector4& v)
{
    return CMVector3(v.x, v.y, v.z);
}

// Copies the positions in index order, so the result can be compared after the cloth has moved on
// or is gone.
std::vector<CMVector3> Positions(const CMClothGrid& grid)
{
    std::vector<CMVector3> positions;
    for (uint32_t i = 0; i < grid.GetCloth()->GetParticleCount(); ++i)
        positions.push_back(grid.GetCloth()->GetParticle(i)->GetPosition());
    return positions;
}

} // namespace

TEST(ClothFlag, GridSizeFollowsTheFlagWithinItsLimits)
{
    struct Case
    {
        float width, height;
        uint32_t columns, rows;
    };
    // The expected counts are one more than the number of whole tenths in the size, held between 2
    // and 20 columns or 2 and 12 rows. 1.2 by 0.8 gives 13 by 9, a height of 1.05 has ten whole
    // tenths and gives 11 rows, and zero or negative sizes still give 2, the least that makes a
    // cell.
    const Case cases[] = {
        {0.05f, 3.0f, 2, 12}, {4.0f, 1.0f, 20, 11},  {1.2f, 0.8f, 13, 9},      {0.1f, 0.1f, 2, 2},
        {0.0f, 0.0f, 2, 2},   {-1.0f, 1.05f, 2, 11}, {100.0f, 100.0f, 20, 12},
    };
    for (const Case& c : cases)
    {
        const CMClothFlag flag(10.0f, c.width, c.height, 0.1f, CMMatrix4::Identity());
        EXPECT_EQ(flag.GetColumnCount(), c.columns) << c.width;
        EXPECT_EQ(flag.GetRowCount(), c.rows) << c.height;
        EXPECT_EQ(flag.GetCloth()->GetParticleCount(), c.columns * c.rows);
    }
    // NaN compares false with everything, so a plain clamp could let it through into the count. It
    // has to end at the lower limit, and infinity at the upper one.
    EXPECT_EQ(ClothGridCount(std::numeric_limits<float>::quiet_NaN(), 20), 2u);
    EXPECT_EQ(ClothGridCount(std::numeric_limits<float>::infinity(), 20), 20u);
}

TEST(ClothFlag, ConstructionLaysOutParticlesJointsAndConstraints)
{
    const CMClothFlag flag(12.0f, 1.2f, 0.8f, 0.15f * 1.2f * 0.8f, CMMatrix4::Translation(3.0f, 4.0f, 5.0f));
    const uint32_t columns = 13;
    const uint32_t rows = 9;
    ASSERT_EQ(flag.GetColumnCount(), columns);
    ASSERT_EQ(flag.GetRowCount(), rows);
    // The first constructor argument raises the flag above its placement: 4 from the translation
    // plus 12 gives 16. The sideways position stays as placed.
    EXPECT_FLOAT_EQ(flag.GetTransform()(3, 1), 16.0f);
    EXPECT_FLOAT_EQ(flag.GetTransform()(3, 0), 3.0f);
    EXPECT_EQ(flag.GetCloth()->GetIterationCount(), 1u);

    // The total mass is shared among all 117 particles, the fixed first column included, although
    // those particles then get mass 0. A free particle therefore weighs 0.144 / 117, about
    // 0.00123.
    const float particleMass = 0.15f * 1.2f * 0.8f / (13.0f * 9.0f);
    for (uint32_t i = 0; i < rows; ++i)
    {
        for (uint32_t j = 0; j < columns; ++j)
        {
            const CMClothParticle& particle = *flag.GetParticle(i, j);
            EXPECT_EQ(particle.GetIndex(), j + i * columns);
            ExpectFlagNear(
                particle.GetPosition(),
                CMVector3(1.2f * static_cast<float>(j) / 12.0f, -0.8f * static_cast<float>(i) / 8.0f, 0.0f),
                1e-6f);
            EXPECT_FLOAT_EQ(particle.GetMass(), j == 0 ? 0.0f : particleMass);
            EXPECT_FLOAT_EQ(particle.GetDamping(), 0.005f);
            EXPECT_EQ(particle.GetController(), flag.GetPoleConstraint());
        }
    }

    const CMSkeleton& skeleton = *flag.GetSkeleton();
    ASSERT_EQ(skeleton.GetJointCount(), static_cast<int32_t>(columns * rows));
    for (int32_t index = 0; index < skeleton.GetJointCount(); ++index)
    {
        const std::string name = std::to_string(index);
        // Joint names are the particle index in decimal. Copying char by char into UTF-16 is
        // enough because digits are ASCII.
        EXPECT_EQ(skeleton.GetJoint(index)->GetName(), std::u16string(name.begin(), name.end()));
    }

    // Across every row, down every column but the fixed one, two diagonals per cell.
    const uint32_t cells = (columns - 1) * (rows - 1);
    // For 13 by 9 particles there are 12 * 8 = 96 cells, so 9 * 12 = 108 across, 96 down and 192
    // diagonal, 396 in all.
    EXPECT_EQ(flag.GetCloth()->GetConstraintCount(), rows * (columns - 1) + cells + 2 * cells);
    uint32_t downInFirstColumn = 0;
    for (uint32_t k = 0; k < flag.GetCloth()->GetConstraintCount(); ++k)
    {
        const CMClothConstraint& constraint = flag.GetCloth()->GetConstraint(k);
        EXPECT_EQ(constraint.GetStiffness(), 1.0f);
        const float length = (constraint.GetB()->GetPosition() - constraint.GetA()->GetPosition()).Length();
        EXPECT_NEAR(constraint.GetRestLength(), length, 1e-5f);
        // An index divisible by the column count lies in column 0. A constraint with both ends
        // there would join two fixed particles and could not move either; diagonals touch the
        // column with one end only and are not counted.
        if (constraint.GetA()->GetIndex() % columns == 0 && constraint.GetB()->GetIndex() % columns == 0)
            ++downInFirstColumn;
    }
    EXPECT_EQ(downInFirstColumn, 0u);

    EXPECT_FLOAT_EQ(flag.GetPoleConstraint()->GetPoleRadius(), 0.1f);
    // The height is divided by the number of rows, 9, not by the 8 gaps between them, giving about
    // 0.133. That is more than the 0.1 between direct neighbours, so those have to be left out of
    // the distance test or a flat flag would push itself apart.
    EXPECT_FLOAT_EQ(flag.GetPoleConstraint()->GetMinimumDistance(), 1.5f * (0.8f / 9.0f));
}

TEST(ClothFlag, ResetLaysTheFlagOutDownwind)
{
    struct Case
    {
        float windX, windZ;
        CMVector3 along;
    };
    const Case cases[] = {
        {0.0f, 0.0f, CMVector3(1, 0, 0)},
        {0.0f, -3.0f, CMVector3(0, 0, -1)},
        {-2.0f, 0.0f, CMVector3(-1, 0, 0)},
        {3.0f, 4.0f, CMVector3(0.6f, 0, 0.8f)},
    };
    for (const Case& c : cases)
    {
        CMClothFlag flag(10.0f, 1.0f, 0.5f, 0.075f, CMMatrix4::Identity());
        // Zero steps leave just the layout, with no motion on top. The vertical wind of 7 must not
        // tilt the flag: only x and z give the direction, scaled to length 1, so (3, 4) becomes
        // (0.6, 0.8). With no horizontal wind there is no direction to scale, and the flag lies
        // along +x.
        flag.Reset(kStep, 0, c.windX, 7.0f, c.windZ);
        const uint32_t last = flag.GetColumnCount() - 1;
        for (uint32_t i = 0; i < flag.GetRowCount(); ++i)
        {
            const float y = -0.5f * static_cast<float>(i) / static_cast<float>(flag.GetRowCount() - 1);
            ExpectFlagNear(flag.GetParticle(i, last)->GetPosition(), c.along + CMVector3(0, y, 0), 1e-6f);
            // Velocity is the difference between the current and the previous position, so both
            // must match for the flag to start at rest.
            ExpectFlagNear(flag.GetParticle(i, last)->GetPreviousPosition(), c.along + CMVector3(0, y, 0),
                           1e-6f);
        }
    }
}

TEST(ClothFlag, PoleColumnNeverMovesAndTheFlagBlowsDownwind)
{
    PinnedFlagSeed pinned;
    CMClothFlag flag(10.0f, 1.5f, 1.0f, 0.225f, CMMatrix4::Identity());
    // Taken before Reset, so the exact comparison below covers the layout and the settling steps
    // as well as the 300 steps after them.
    const std::vector<CMVector3> start = Positions(flag);
    flag.Reset(kStep, 150, 0.0f, 0.0f, 6.0f);
    for (int step = 0; step < 300; ++step)
        flag.Step(kStep, 4.0f * std::sin(step * 0.05f), 0.0f, 6.0f);
    const uint32_t columns = flag.GetColumnCount();
    float freeEdgeZ = 0.0f;
    for (uint32_t i = 0; i < flag.GetRowCount(); ++i)
    {
        EXPECT_EQ(flag.GetParticle(i, 0)->GetPosition(), start[i * columns]) << i;
        freeEdgeZ += flag.GetParticle(i, columns - 1)->GetPosition().z;
        for (uint32_t j = 1; j < columns; ++j)
        {
            const CMVector3& p = flag.GetParticle(i, j)->GetPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            // The bound is a little under the pole radius of 0.1 because constraints are relaxed
            // after the pole has pushed particles out, and can pull them slightly back in.
            EXPECT_GE(p.x * p.x + p.z * p.z, 0.08f * 0.08f) << i << "," << j;
        }
    }
    EXPECT_GT(freeEdgeZ / static_cast<float>(flag.GetRowCount()), 0.5f);
    // One relaxation a step lets the cloth stretch (most where the pole holds
    // the particles next to it out), but it never blows up.
    for (uint32_t k = 0; k < flag.GetCloth()->GetConstraintCount(); ++k)
    {
        const CMClothConstraint& constraint = flag.GetCloth()->GetConstraint(k);
        const float length = (constraint.GetB()->GetPosition() - constraint.GetA()->GetPosition()).Length();
        EXPECT_LT(length / constraint.GetRestLength(), 2.5f) << k;
    }
}

TEST(ClothFlag, WithoutWindTheFlagSagsInItsPlane)
{
    PinnedFlagSeed pinned;
    CMClothFlag flag(10.0f, 1.0f, 0.6f, 0.09f, CMMatrix4::Identity());
    flag.Reset(kStep, 300, 0.0f, 0.0f, 0.0f);
    const CMVector3& corner = flag.GetParticle(0, flag.GetColumnCount() - 1)->GetPosition();
    EXPECT_LT(corner.y, -0.05f);
    for (const CMVector3& p : Positions(flag))
        EXPECT_EQ(p.z, 0.0f);
}

TEST(ClothFlag, SameClockSeedGivesTheSameMotion)
{
    // Each run pins the seed anew and builds its own flag, so nothing carries over from the first
    // to the second. The same operations in the same order give the same bits, hence the exact
    // comparison below.
    auto run = []
    {
        PinnedFlagSeed pinned;
        CMClothFlag flag(10.0f, 1.2f, 0.8f, 0.144f, CMMatrix4::Identity());
        flag.Reset(kStep, 150, 3.0f, 0.0f, -2.0f);
        return Positions(flag);
    };
    const std::vector<CMVector3> first = run();
    const std::vector<CMVector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << i;
}

// Apply calls the pole constraint directly for one particle, without a cloth step. A particle set
// with Place stays where the test put it until the constraint moves it.
class FlagPoleConstraintTest : public testing::Test
{
protected:
    // 13 x 9 particles, minimum distance 1.5 x 0.8 / 9.
    FlagPoleConstraintTest() : flag(10.0f, 1.2f, 0.8f, 0.144f, CMMatrix4::Identity()) {}

    CMClothParticle& At(uint32_t row, uint32_t column) { return *flag.GetParticle(row, column); }
    void Apply(uint32_t row, uint32_t column) { flag.GetPoleConstraint()->Apply(At(row, column), kStep); }

    CMClothFlag flag;
    const float minimum = 1.5f * (0.8f / 9.0f);
};

TEST_F(FlagPoleConstraintTest, ParticleInsideThePoleIsPushedOutRadially)
{
    // The particle is 0.05 from the axis (0.03, 0.04), so doubling x and z brings it to the radius
    // of 0.1. Height is kept. Row 3, column 1 is not one of the places where the distance test
    // between particles runs, so only the pole can act.
    At(3, 1).Place(CMVector3(0.03f, -0.3f, -0.04f));
    Apply(3, 1);
    ExpectFlagNear(At(3, 1).GetPosition(), CMVector3(0.06f, -0.3f, -0.08f), 1e-6f);
    // Outside the pole nothing moves.
    At(3, 1).Place(CMVector3(0.2f, -0.3f, 0.0f));
    Apply(3, 1);
    ExpectFlagNear(At(3, 1).GetPosition(), CMVector3(0.2f, -0.3f, 0.0f), 0.0f);
}

TEST_F(FlagPoleConstraintTest, ParticleOnThePoleAxisLeavesTowardsWhereItCameFrom)
{
    At(3, 1).Place(CMVector3(0.0f, -0.3f, -0.5f));
    // Place sets the previous position too, while SetPosition leaves it alone. The particle is now
    // on the axis but remembers z = -0.5, and that gives the direction out.
    At(3, 1).SetPosition(CMVector3(0.0f, -0.3f, 0.0f));
    Apply(3, 1);
    ExpectFlagNear(At(3, 1).GetPosition(), CMVector3(0.0f, -0.3f, -0.1f), 1e-6f);
}

TEST_F(FlagPoleConstraintTest, ParticleThatStaysOnThePoleAxisLeavesAlongX)
{
    // Current and previous position are both on the axis, so neither gives a direction and +x is
    // the fallback.
    At(3, 1).Place(CMVector3(0.0f, -0.3f, 0.0f));
    Apply(3, 1);
    ExpectFlagNear(At(3, 1).GetPosition(), CMVector3(0.1f, -0.3f, 0.0f), 0.0f);
    // And then stays outside through a step of the whole cloth.
    flag.Step(kStep, 0.0f, 0.0f, 0.0f);
    const CMVector3& p = At(3, 1).GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST_F(FlagPoleConstraintTest, CloseParticlesArePushedApartToTheMinimumDistance)
{
    // The free edge's top particle and one in the middle of the flag.
    const CMVector3 p(1.0f, -0.1f, 0.3f);
    // The gap is 0.4 of the minimum, about 0.053. The missing 0.08 is split evenly, so each
    // particle moves about 0.04. Row 4, column 6 has index 58, later than index 12, which is why
    // applying the constraint to the edge particle finds it.
    const CMVector3 q(1.0f, -0.1f, 0.3f + 0.4f * minimum);
    At(0, 12).Place(p);
    At(4, 6).Place(q);
    Apply(0, 12);
    const CMVector3 a = At(0, 12).GetPosition();
    const CMVector3 b = At(4, 6).GetPosition();
    EXPECT_NEAR((b - a).Length(), minimum, 1e-5f);
    // Equal masses: both move by the same amount, along the line between them.
    ExpectFlagNear(a + b, p + q, 1e-6f);
    EXPECT_NEAR(a.x, 1.0f, 0.0f);
}

TEST_F(FlagPoleConstraintTest, GridNeighboursToTheRightAndBelowAreNotTested)
{
    // Row 0 of a middle column is checked; its right, below, below-left and
    // below-right neighbours are left to the constraints.
    const CMVector3 p(0.5f, 0.0f, 0.0f);
    const CMVector3 close(0.5f, 0.0f, 0.01f);
    // The flag's other particles must stay out of reach for this to mean anything. The nearest, in
    // row 1 and column 4, is about 0.141 away, just over the minimum of 0.133.
    At(0, 6).Place(p);
    for (auto [row, column] : {std::pair<uint32_t, uint32_t>{0, 7}, {1, 6}, {1, 5}, {1, 7}})
        At(row, column).Place(close);
    Apply(0, 6);
    ExpectFlagNear(At(0, 6).GetPosition(), p, 0.0f);
    // Lower-numbered particles are not tested either (they test this one).
    At(0, 5).Place(close);
    Apply(0, 6);
    ExpectFlagNear(At(0, 6).GetPosition(), p, 0.0f);
    // Two rows below is not a direct neighbour.
    At(2, 6).Place(close);
    Apply(0, 6);
    EXPECT_NE(At(0, 6).GetPosition(), p);
}

TEST_F(FlagPoleConstraintTest, SelfTestRunsOnTheFreeEdgeAndOnTopBottomAndMiddleRows)
{
    struct Case
    {
        uint32_t row, column;
        uint32_t otherRow, otherColumn; // a later particle clear of the direct neighbours
        bool tested;
    };
    // 9 rows: rows 0, 8 and 4 are tested in every movable column; the last
    // column (12) in every row.
    const Case cases[] = {{0, 3, 2, 3, true},  {8, 3, 8, 5, true},    {4, 3, 6, 3, true},
                          {1, 3, 3, 3, false}, {5, 3, 7, 3, false},   {2, 12, 4, 12, true},
                          {7, 12, 8, 9, true}, {3, 11, 5, 11, false}, {4, 11, 6, 11, true}};
    for (const Case& c : cases)
    {
        // Each case needs a fresh flag, because particles placed by an earlier case would still be
        // sitting at the test point. That point, x = 2, is well beyond the flag's width of 1.2, so
        // only the pair placed here can interact.
        CMClothFlag local(10.0f, 1.2f, 0.8f, 0.144f, CMMatrix4::Identity());
        const CMVector3 p(2.0f, 0.0f, 0.0f);
        local.GetParticle(c.row, c.column)->Place(p);
        local.GetParticle(c.otherRow, c.otherColumn)->Place(p + CMVector3(0, 0, 0.01f));
        local.GetPoleConstraint()->Apply(*local.GetParticle(c.row, c.column), kStep);
        EXPECT_EQ(local.GetParticle(c.row, c.column)->GetPosition() != p, c.tested)
            << c.row << "," << c.column;
    }
}

TEST(ClothFlag, UpdateMeshCarriesTheTopCornerOntoEachParticle)
{
    PinnedFlagSeed pinned;
    const CMMatrix4 placement = CMMatrix4::RotationY(0.7f) * CMMatrix4::Translation(20.0f, 3.0f, -4.0f);
    CMClothFlag flag(8.0f, 1.0f, 0.6f, 0.09f, placement);
    flag.Reset(kStep, 40, 2.0f, 0.0f, 5.0f);
    // Weight 0 takes the new pose alone, so no earlier pose shows in the comparison.
    flag.UpdateMesh(0.0f);
    // Every flag vertex sits at the top corner in scene coordinates.
    const CMVector4 corner = CMVector4(0.0f, 0.0f, 0.0f, 1.0f).Transform(flag.GetTransform());
    for (uint32_t index = 0; index < flag.GetCloth()->GetParticleCount(); ++index)
    {
        const CMMatrix4& pose = flag.GetSkeleton()->GetJoint(static_cast<int32_t>(index))->GetPose();
        const CMVector3 expected = Point(CMVector4(flag.GetCloth()->GetParticle(index)->GetPosition(), 1.0f)
                                             .Transform(flag.GetTransform()));
        ExpectFlagNear(Point(corner.Transform(pose)), expected, 2e-4f, std::to_string(index));
    }
    // A weight blends from the pose set with weight 0.
    const CMMatrix4 before = flag.GetSkeleton()->GetJoint(5)->GetPose();
    flag.Step(kStep, 30.0f, 0.0f, 30.0f);
    flag.UpdateMesh(0.5f);
    const CMMatrix4& blended = flag.GetSkeleton()->GetJoint(5)->GetPose();
    EXPECT_NE(blended(3, 0), before(3, 0));
}

TEST(ClothFlag, FlatFlagNormalsFaceAlongMinusZ)
{
    CMClothFlag flag(8.0f, 1.0f, 0.6f, 0.09f, CMMatrix4::Identity());
    flag.UpdateMesh(0.0f);
    const CMMatrix4& pose = flag.GetSkeleton()->GetJoint(7)->GetPose();
    // With w = 0 only the rotation part of the pose applies, so the particle's offset from the
    // corner does not affect the normal.
    const CMVector4 normal = CMVector4(0.0f, 0.0f, -1.0f, 0.0f).Transform(pose);
    ExpectFlagNear(Point(normal), CMVector3(0.0f, 0.0f, -1.0f), 1e-6f);
}

TEST(ClothStrip, ThreeByFiveRibbonHangingFromItsTopRow)
{
    PinnedFlagSeed pinned;
    CMClothStrip strip(CMMatrix4::Translation(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(strip.GetColumnCount(), 3u);
    EXPECT_EQ(strip.GetRowCount(), 5u);
    EXPECT_FLOAT_EQ(strip.GetWidth(), 0.05f);
    EXPECT_FLOAT_EQ(strip.GetHeight(), 0.4f);
    EXPECT_FLOAT_EQ(strip.GetTransform()(3, 1), 2.0f);
    EXPECT_EQ(strip.GetSkeleton()->GetJointCount(), 15);
    // Joints are named from 0, so "14" is the last of the fifteen.
    EXPECT_NE(strip.GetSkeleton()->FindJoint(u"14"), nullptr);
    for (uint32_t i = 0; i < 5; ++i)
    {
        for (uint32_t j = 0; j < 3; ++j)
        {
            const CMClothParticle& particle = *strip.GetParticle(i, j);
            ExpectFlagNear(
                particle.GetPosition(),
                CMVector3((static_cast<float>(j) / 2.0f - 0.5f) * 0.05f, -0.1f * static_cast<float>(i), 0.0f),
                1e-6f);
            EXPECT_FLOAT_EQ(particle.GetMass(), i == 0 ? 0.0f : 0.0006f);
            EXPECT_EQ(particle.GetController(), nullptr);
        }
    }
    // Across every row but the top, down every column, two diagonals per cell.
    EXPECT_EQ(strip.GetCloth()->GetConstraintCount(), 4u * 2u + 4u * 3u + 2u * 8u);
    for (uint32_t k = 0; k < strip.GetCloth()->GetConstraintCount(); ++k)
        EXPECT_EQ(strip.GetCloth()->GetConstraint(k).GetStiffness(), 0.5f);

    // Reset does not turn the strip to the wind, and the top row stays.
    strip.Reset(kStep, 0, 0.0f, 0.0f, 5.0f);
    // With zero steps a wind along z would show here only if the layout turned to it, as the
    // flag's does. The 200 steps below then let the wind lift the lower end.
    EXPECT_FLOAT_EQ(strip.GetParticle(4, 2)->GetPosition().z, 0.0f);
    strip.Reset(kStep, 200, 0.0f, 0.0f, 5.0f);
    for (uint32_t j = 0; j < 3; ++j)
        EXPECT_EQ(strip.GetParticle(0, j)->GetPosition().z, 0.0f);
    EXPECT_GT(strip.GetParticle(4, 1)->GetPosition().z, 0.0f);
}
