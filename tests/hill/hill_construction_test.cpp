#include <gtest/gtest.h>

#include <cmath>

#include "core/exception.h"
#include "hill/hill.h"
#include "tests/hill/hill_test_access.h"

// The expected values of the second hill and of the straight landing hill come
// from tools/hill_reference.py, which builds the same geometry in double
// precision with exact curves and integrated arc lengths. The game measures
// along the chords of its samples (at most 3 m apart, turning at most 6° per
// step), which makes its lengths shorter by a few millimetres: hence the
// tolerances below, and hills chosen with their sizes away from whole metres.

namespace
{

constexpr float kTolerance = 0.01f;

// The hill whose sizes the construction must reproduce: P 103, K 115, HS 125,
// F 180.973 m.
void BuildTestHill(CMHill& hill)
{
    hill.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 0.0f, 0.0f);
    hill.BuildLandingHill(Degrees(11.0f), Degrees(37.0f), Degrees(35.0f), Degrees(32.0f), 58.0f, 100.0f, 0.0f,
                          0.0f, 0.0f, 0.0f, 12.0f, 10.0f, 100.0f, 0.0f, 0.0f, 100.0f, 2.0f, 30.0f,
                          Degrees(3.0f), 10.0f, 30.0f, 40.0f, 0, 0);
}

// A smaller hill with its own inrun; its landing hill is given by the P and L
// points (h-p, n-p, h-l, n-l) and its landing radius by its extent (r2x, r2y).
void BuildSecondInrun(CMHill& hill)
{
    hill.BuildInrun(1.5f, 6.0f, 70.0f, 4.0f, Degrees(33.0f), 85.0f, 5.5f, Degrees(10.5f), 2.3f, 1.25f, 0.0f);
}

void BuildSecondHill(CMHill& hill)
{
    BuildSecondInrun(hill);
    hill.BuildLandingHill(Degrees(10.5f), Degrees(36.0f), Degrees(34.5f), Degrees(31.0f), 45.0f, 80.0f, 25.1f,
                          52.0f, 54.3f, 96.0f, 0.0f, 0.0f, 0.0f, 45.0f, 14.0f, 60.0f, 1.5f, 25.0f,
                          Degrees(2.0f), 12.0f, 28.0f, 36.0f, 0, 0);
}

TEST(HillConstruction, TestHillSizesAndRules)
{
    CMHill hill;
    BuildTestHill(hill);
    EXPECT_EQ(hill.GetP(), 103u);
    EXPECT_EQ(hill.GetK(), 115u);
    EXPECT_EQ(hill.GetHs(), 125u);
    EXPECT_NEAR(hill.GetF(), 180.973f, kTolerance);
    EXPECT_FLOAT_EQ(hill.GetHs95Distance(), 118.5f);
    EXPECT_EQ(hill.GetHillCategory(), 3);
    EXPECT_FLOAT_EQ(hill.GetMeterValue(), 1.8f);
    EXPECT_FALSE(hill.IsFlyingHill());
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u"k"), 115.0f);
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u"f"), hill.GetF());
}

TEST(HillConstruction, TestHillReferencePoints)
{
    CMHill hill;
    BuildTestHill(hill);
    // Inrun: the top, the first gate l + es = 15 m below it, 10 m before the
    // table edge along the profile.
    EXPECT_NEAR(hill.GetInrunTopX(), -91.1844f, kTolerance);
    EXPECT_NEAR(hill.GetInrunStartX(), -93.1844f, kTolerance);
    EXPECT_FLOAT_EQ(hill.GetRefX(u"inrun"), hill.GetInrunStartX());
    EXPECT_NEAR(hill.GetGate1X(), -78.8971f, kTolerance);
    EXPECT_NEAR(hill.GetPointBeforeTakeoffX(), -9.7900f, kTolerance);
    EXPECT_FLOAT_EQ(hill.GetTableHeight(), 3.0f);
    EXPECT_FLOAT_EQ(hill.GetTakeoffAngle(), -Degrees(11.0f));
    EXPECT_FLOAT_EQ(hill.GetTakeoffZ(), 0.0f);
    EXPECT_TRUE(hill.GetStartOffset() == CMVector3(-0.16f, 0.167f, 0.0f));
    // The inrun profile: flat top, straight part at 35°, table at 11° ending at
    // the edge (0, s).
    const CMHillProfile& inrun = *hill.GetInrunProfile();
    EXPECT_FLOAT_EQ(inrun.GetLastX(), 0.0f);
    EXPECT_FLOAT_EQ(inrun.GetExactY(0.0f), 3.0f);
    EXPECT_NEAR(inrun.GetExactY(-6.3806f), 4.2403f, kTolerance);
    EXPECT_FLOAT_EQ(inrun.GetExactSlope(-92.0f), 0.0f);
    EXPECT_NEAR(inrun.GetExactAngle(-60.0f), -Degrees(35.0f), 1e-5f);
    EXPECT_NEAR(inrun.GetExactAngle(-3.0f), -Degrees(11.0f), 1e-5f);
    EXPECT_NEAR(inrun.GetExactY(-43.5818f), 22.8354f, kTolerance);

    // Landing hill: P, K and L by the quadratic angle walk, U at the end of
    // the landing radius, the outrun 100 m long rising 2 m at its end.
    EXPECT_NEAR(hill.GetKPointX(), 99.9256f, kTolerance);
    EXPECT_NEAR(hill.GetHsPointX(), 108.2497f, kTolerance);
    EXPECT_NEAR(hill.GetFPointX(), 161.3186f, kTolerance);
    const CMHillProfile& landing = *hill.GetLandingProfile();
    EXPECT_NEAR(landing.GetExactY(100.0f), -55.0f, 1e-3f);
    EXPECT_NEAR(landing.GetExactAngle(100.0f), -Degrees(35.0f), 1e-5f);
    EXPECT_NEAR(landing.GetExactY(90.3090f), -47.9240f, kTolerance);
    EXPECT_NEAR(landing.GetExactAngle(90.3090f), -Degrees(37.0f), 1e-4f);
    EXPECT_NEAR(landing.GetExactAngle(108.3267f), -Degrees(32.0f), 1e-4f);
    EXPECT_NEAR(landing.GetExactY(161.3186f), -75.7308f, kTolerance);
    EXPECT_NEAR(landing.GetExactY(200.0f), -75.7308f, kTolerance);
    EXPECT_NEAR(hill.GetLandingEndX(), 261.3186f, kTolerance);
    EXPECT_NEAR(landing.GetExactY(261.3186f), -73.7308f, kTolerance);
    EXPECT_NEAR(landing.GetExactSlope(261.3186f), std::atan(Degrees(3.0f)), 1e-4f);
    EXPECT_FLOAT_EQ(hill.GetRefX(u"dhill"), 0.0f);

    // The footprint: 10 m wide at the table, 30 m at K, 40 m from U on, closed
    // by a half circle of radius 20 around the outrun centre.
    EXPECT_NEAR(hill.GetOutrunCentreX(), 241.3186f, kTolerance);
    EXPECT_FLOAT_EQ(hill.GetOutrunRadius(), 20.0f);
    const CMHillProfile& left = *hill.GetLandingLeftProfile();
    const CMHillProfile& right = *hill.GetLandingRightProfile();
    EXPECT_FLOAT_EQ(left.GetSide(), 1.0f);
    EXPECT_FLOAT_EQ(right.GetSide(), -1.0f);
    EXPECT_FLOAT_EQ(left.GetExactY(0.0f), 5.0f);
    EXPECT_FLOAT_EQ(left.GetExactY(100.0f), 15.0f);
    EXPECT_FLOAT_EQ(right.GetExactY(100.0f), -15.0f);
    EXPECT_FLOAT_EQ(left.GetExactY(200.0f), 20.0f);
    const float cx = hill.GetOutrunCentreX();
    EXPECT_NEAR(left.GetExactY(cx + 12.0f), 16.0f, 1e-3f);
    EXPECT_NEAR(right.GetExactY(cx + 12.0f), -16.0f, 1e-3f);
    EXPECT_NEAR(left.GetLastX(), cx + 20.0f, 1e-3f);
}

TEST(HillConstruction, LandingProfileHasTheOutrunEndSamples)
{
    CMHill hill;
    BuildTestHill(hill);
    const CMHillProfile& landing = *hill.GetLandingProfile();
    const float zx = landing.GetLastX();
    // Until the loader sorts the table, the 15 points towards the outrun end
    // and the one 20 m after U follow the end point.
    const uint32_t count = landing.GetPointCount();
    ASSERT_GT(count, 16u);
    EXPECT_FLOAT_EQ(landing.GetPoint(count - 16).x, zx - 20.0f);
    EXPECT_FLOAT_EQ(landing.GetPoint(count - 16).y, landing.GetExactY(zx - 20.0f));
    const float u = 161.3186f;
    EXPECT_NEAR(landing.GetPoint(count - 1).x, u + 20.0f, kTolerance);
    EXPECT_FLOAT_EQ(landing.GetPoint(count - 1).y, landing.GetExactY(landing.GetPoint(count - 1).x));
    EXPECT_FLOAT_EQ(landing.GetPoint(count - 17).x, zx);
}

// Worked out independently by tools/hill_reference.py (see the top of this
// file): P 57.263, K 91.615, HS (to L) 110.129, F 157.844 m.
TEST(HillConstruction, SecondHill)
{
    CMHill hill;
    BuildSecondHill(hill);
    EXPECT_EQ(hill.GetP(), 57u);
    EXPECT_EQ(hill.GetK(), 91u);
    EXPECT_EQ(hill.GetHs(), 110u);
    EXPECT_NEAR(hill.GetF(), 157.844f, kTolerance);
    EXPECT_NEAR(hill.GetKPointX(), 79.4931f, kTolerance);
    EXPECT_NEAR(hill.GetHsPointX(), 95.8894f, kTolerance);
    EXPECT_NEAR(hill.GetFPointX(), 141.0f, kTolerance);
    EXPECT_NEAR(hill.GetInrunStartX(), -72.6798f, kTolerance);
    EXPECT_NEAR(hill.GetInrunTopX(), -71.1798f, kTolerance);
    EXPECT_NEAR(hill.GetGate1X(), -62.7931f, kTolerance);
    EXPECT_NEAR(hill.GetPointBeforeTakeoffX(), -9.7822f, kTolerance);
    EXPECT_FLOAT_EQ(hill.GetInrunZ0(), 1.25f);
    // The given points and the landing radius's extent.
    const CMHillProfile& landing = *hill.GetLandingProfile();
    EXPECT_NEAR(landing.GetExactY(52.0f), -22.8f, 1e-3f);
    EXPECT_NEAR(landing.GetExactY(80.0f), -42.7f, 1e-3f);
    EXPECT_NEAR(landing.GetExactY(96.0f), -52.0f, 1e-3f);
    EXPECT_NEAR(landing.GetExactY(141.0f), -66.0f, 1e-3f);
    EXPECT_NEAR(landing.GetExactSlope(141.0f), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(hill.GetLandingEndX(), 201.0f);
    EXPECT_NEAR(landing.GetExactY(201.0f), -64.5f, 1e-3f);
    EXPECT_FLOAT_EQ(hill.GetOutrunCentreX(), 183.0f);
    EXPECT_FLOAT_EQ(hill.GetOutrunRadius(), 18.0f);
    EXPECT_EQ(hill.GetHillCategory(), 3);
    EXPECT_FLOAT_EQ(hill.GetMeterValue(), 2.0f);
    EXPECT_FLOAT_EQ(hill.GetHs95Distance(), 104.5f);
}

// P, K and L on one straight line (l2 = 0): "dhill-top" joins P and L by one
// straight piece; HS is the length to L = K.
TEST(HillConstruction, StraightLandingHill)
{
    CMHill hill;
    BuildSecondInrun(hill);
    hill.BuildLandingHill(Degrees(10.5f), Degrees(36.0f), Degrees(34.5f), Degrees(31.0f), 45.0f, 80.0f, 0.0f,
                          0.0f, 0.0f, 0.0f, 14.0f, 0.0f, 90.0f, 0.0f, 0.0f, 15.0f, 1.0f, 30.0f, 0.0f, 10.0f,
                          30.0f, 40.0f, 0, 0);
    EXPECT_EQ(hill.GetP(), 77u);
    EXPECT_EQ(hill.GetK(), 91u);
    EXPECT_EQ(hill.GetHs(), 91u);
    EXPECT_NEAR(hill.GetF(), 140.250f, kTolerance);
    const CMHillProfile& landing = *hill.GetLandingProfile();
    // From the P point to the K point one line: the table finds one piece.
    EXPECT_EQ(landing.FindSegment(70.0f), landing.FindSegment(79.9f));
    EXPECT_FLOAT_EQ(landing.GetExactRadius(75.0f), kStraightRadius);
    EXPECT_NEAR(landing.GetExactAngle(75.0f), -Degrees(34.5f), 1e-5f);
    // a 15 is raised to 20, which is less than nr: no flat outrun (E = U), so
    // the outrun is 30 m long.
    EXPECT_NEAR(hill.GetLandingEndX(), 156.3534f, kTolerance);
    // HS equal to K: the category by K; HS = K = 91 is a normal hill.
    EXPECT_EQ(hill.GetHillCategory(), 2);
}

TEST(HillConstruction, GivenKAndHsAreKept)
{
    CMHill hill;
    BuildSecondInrun(hill);
    hill.BuildLandingHill(Degrees(10.5f), Degrees(36.0f), Degrees(34.5f), Degrees(31.0f), 45.0f, 80.0f, 25.1f,
                          52.0f, 54.3f, 96.0f, 0.0f, 0.0f, 0.0f, 45.0f, 14.0f, 60.0f, 1.5f, 25.0f,
                          Degrees(2.0f), 12.0f, 28.0f, 36.0f, 90, 106);
    EXPECT_EQ(hill.GetP(), 57u);
    EXPECT_EQ(hill.GetK(), 90u);
    EXPECT_EQ(hill.GetHs(), 106u);
    const CMHillProfile& landing = *hill.GetLandingProfile();
    EXPECT_NEAR(landing.GetArcLength(0.0f, hill.GetKPointX()), 90.0f, 1e-3f);
    EXPECT_NEAR(landing.GetArcLength(0.0f, hill.GetHsPointX()), 106.0f, 1e-3f);
}

TEST(HillConstruction, ShortInrunKeepsOnlyTheLengthL)
{
    // e below r1 (gamma - alpha): the straight part is l metres long, never less.
    CMHill shortInrun;
    shortInrun.BuildInrun(2.0f, 10.0f, 20.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 0.0f,
                          0.0f);
    CMHill noE;
    noE.BuildInrun(2.0f, 10.0f, 0.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(shortInrun.GetInrunTopX(), noE.GetInrunTopX());
    const CMHillProfile& inrun = *shortInrun.GetInrunProfile();
    // From the top the straight part runs 10 m at 35° to the transition.
    const float transitionX = -43.5818f;
    EXPECT_NEAR(shortInrun.GetInrunTopX(), transitionX - 10.0f * std::cos(Degrees(35.0f)), kTolerance);
    EXPECT_NEAR(inrun.GetExactAngle(shortInrun.GetInrunTopX() + 1.0f), -Degrees(35.0f), 1e-5f);
}

TEST(HillConstruction, FlatOutrunOfTwentyMetresGetsNoExtraPoint)
{
    auto build = [](CMHill& hill, float a)
    {
        BuildSecondInrun(hill);
        hill.BuildLandingHill(Degrees(10.5f), Degrees(36.0f), Degrees(34.5f), Degrees(31.0f), 45.0f, 80.0f,
                              25.1f, 52.0f, 54.3f, 96.0f, 0.0f, 0.0f, 0.0f, 45.0f, 14.0f, a, 1.5f, 25.0f,
                              0.0f, 12.0f, 28.0f, 36.0f, 0, 0);
    };
    CMHill twenty;
    build(twenty, 45.0f); // E - U = 45 - 25 = 20
    CMHill twentyOne;
    build(twentyOne, 46.0f);
    const CMHillProfile& a = *twenty.GetLandingProfile();
    const CMHillProfile& b = *twentyOne.GetLandingProfile();
    // The 15 outrun-end points follow the end point; the one 20 m after U only
    // when the flat part is not exactly 20 m long.
    EXPECT_FLOAT_EQ(a.GetPoint(a.GetPointCount() - 16).x, a.GetLastX());
    EXPECT_FLOAT_EQ(b.GetPoint(b.GetPointCount() - 17).x, b.GetLastX());
    EXPECT_FLOAT_EQ(b.GetPoint(b.GetPointCount() - 1).x, 141.0f + 20.0f);
}

TEST(HillConstruction, LandingHillBeforeTheInrunUsesTableHeightZero)
{
    CMHill hill;
    hill.BuildLandingHill(Degrees(10.5f), Degrees(36.0f), Degrees(34.5f), Degrees(31.0f), 45.0f, 80.0f, 0.0f,
                          0.0f, 0.0f, 0.0f, 14.0f, 0.0f, 90.0f, 0.0f, 0.0f, 15.0f, 1.0f, 30.0f, 0.0f, 10.0f,
                          30.0f, 40.0f, 0, 0);
    EXPECT_NEAR(hill.GetLandingProfile()->GetExactY(80.0f), -45.0f, 1e-3f);
}

TEST(HillConstruction, RebuildingReplacesTheProfiles)
{
    CMHill hill;
    BuildTestHill(hill);
    const CMHillProfile* first = hill.GetProfile(u"dhill-top", true);
    BuildSecondHill(hill);
    EXPECT_NE(hill.GetProfile(u"dhill-top", true), first);
    EXPECT_EQ(hill.GetLandingProfile(), hill.GetProfile(u"dhill-top", true));
    EXPECT_EQ(hill.GetK(), 91u);
}

TEST(HillConstruction, RefusedParameters)
{
    // No transition between equal inrun and take-off angles: its template has
    // no length to scale by.
    CMHill equalAngles;
    try
    {
        equalAngles.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Degrees(11.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f,
                               0.0f, 0.0f);
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Invalid inrun transition in profile \"inrun-top\".");
    }
    // A P point behind the table edge makes the landing profile decrease.
    CMHill backwards;
    try
    {
        backwards.BuildLandingHill(Degrees(10.5f), Degrees(36.0f), Degrees(34.5f), Degrees(31.0f), 45.0f,
                                   80.0f, 25.1f, -5.0f, 54.3f, 96.0f, 0.0f, 0.0f, 0.0f, 45.0f, 14.0f, 60.0f,
                                   1.5f, 25.0f, 0.0f, 12.0f, 28.0f, 36.0f, 0, 0);
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Decreasing X value in profile \"dhill-top\".");
    }
}

} // namespace
