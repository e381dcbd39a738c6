#include "hill/hill_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/exception.h"
#include "hill/hill.h"
#include "tests/hill/hill_test_access.h"
#include "tests/hill/terrain_test_support.h"

namespace
{

// The hill of the construction tests: the landing area 10 m wide at the
// table, 30 m at K (x 100), 40 m from U (x 161.32) on, ending in a half
// circle of radius 20 around the outrun centre; inrun from x -93.18 to 0.
class HillGeometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hill.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 0.0f,
                          0.0f);
        m_hill.BuildLandingHill(Degrees(11.0f), Degrees(37.0f), Degrees(35.0f), Degrees(32.0f), 58.0f, 100.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, 12.0f, 10.0f, 100.0f, 0.0f, 0.0f, 100.0f, 2.0f, 30.0f,
                                Degrees(3.0f), 10.0f, 30.0f, 40.0f, 0, 0);
        m_start = m_hill.GetInrunStartX();
        m_cx = m_hill.GetOutrunCentreX();
    }

    CMHill m_hill;
    float m_start = 0.0f;
    float m_cx = 0.0f;
};

TEST_F(HillGeometry, DistanceToLandingArea)
{
    EXPECT_NEAR(m_start, -93.1847f, 0.01f);
    EXPECT_NEAR(m_cx, 241.3186f, 0.01f);
    struct Case
    {
        float x, z, distance;
    };
    const Case cases[] = {
        {100.0f, 0.0f, 0.0f},     // on the axis, inside
        {100.0f, 15.0f, 0.0f},    // on the left edge
        {100.0f, 20.0f, 5.0f},    // beyond the left edge
        {100.0f, -18.0f, 3.0f},   // beyond the right edge
        {200.0f, -25.0f, 5.0f},   // beside the flat outrun
        {-100.0f, 0.0f, 6.8153f}, // before the inrun start
        {-100.0f, 8.0f, std::sqrt(6.8153f * 6.8153f + 9.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(m_hill.GetDistanceToLandingArea(c.x, c.z), c.distance, 1e-3f) << c.x << " " << c.z;
    // Beyond the outrun centre, the disc of radius 20; never below 0.
    EXPECT_NEAR(m_hill.GetDistanceToLandingArea(m_cx + 20.0f, 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(m_hill.GetDistanceToLandingArea(m_cx + 23.0f, 0.0f), 3.0f, 1e-4f);
    EXPECT_NEAR(m_hill.GetDistanceToLandingArea(m_cx + 15.0f, 20.0f), 5.0f, 1e-4f);
    EXPECT_EQ(m_hill.GetDistanceToLandingArea(m_cx + 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(m_hill.GetDistanceToLandingArea(m_cx, 0.0f), 0.0f);
}

TEST_F(HillGeometry, DistanceFromTerrainStartAndTable)
{
    CMHillTestAccess::SetTerrainX0(m_hill, -120.0f);
    EXPECT_NEAR(m_hill.GetTerrainDistanceToLandingArea(-130.0f, 0.0f), 10.0f, 1e-4f);
    EXPECT_EQ(m_hill.GetTerrainDistanceToLandingArea(-110.0f, 0.0f), 0.0f);
    EXPECT_NEAR(m_hill.GetTerrainDistanceToLandingArea(-110.0f, 9.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(m_hill.GetDistanceToLandingAreaFromTable(-5.0f, 0.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(m_hill.GetDistanceToLandingAreaFromTable(-3.0f, 9.0f), 5.0f, 1e-5f);
    EXPECT_EQ(m_hill.GetDistanceToLandingAreaFromTable(50.0f, 0.0f), 0.0f);
    EXPECT_NEAR(m_hill.GetDistanceToLandingAreaFromTable(m_cx + 30.0f, 0.0f), 10.0f, 1e-4f);
}

TEST_F(HillGeometry, DistanceToInrun)
{
    // Without side profiles the inrun footprint is unknown.
    try
    {
        m_hill.GetDistanceToInrun(-50.0f, 0.0f);
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Referencing undefined profile: \"inrun-left\".");
    }
    AddStraightInrunSides(m_hill, 2.0f);
    EXPECT_EQ(m_hill.GetDistanceToInrun(-50.0f, 1.0f), 0.0f);
    EXPECT_NEAR(m_hill.GetDistanceToInrun(-50.0f, 3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(m_hill.GetDistanceToInrun(-50.0f, -6.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(m_hill.GetDistanceToInrun(5.0f, 0.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(m_hill.GetDistanceToInrun(m_start - 3.0f, -6.0f), 5.0f, 1e-4f);
}

TEST_F(HillGeometry, FootprintEdgePoint)
{
    // Inside the strip: unchanged.
    CMVector2 p = m_hill.GetFootprintEdgePoint(100.0f, 3.0f, 2.0f);
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 3.0f);
    // Outside: margin metres beyond the nearest edge point.
    p = m_hill.GetFootprintEdgePoint(100.0f, 25.0f, 1.0f);
    EXPECT_NEAR(p.x, 100.0f, 1e-5f);
    EXPECT_NEAR(p.y, 16.0f, 1e-5f);
    p = m_hill.GetFootprintEdgePoint(100.0f, -25.0f, 1.0f);
    EXPECT_NEAR(p.y, -16.0f, 1e-5f);
    p = m_hill.GetFootprintEdgePoint(-100.0f, 0.0f, 2.0f);
    EXPECT_NEAR(p.x, m_start - 2.0f, 1e-4f);
    EXPECT_EQ(p.y, 0.0f);
    // Around the outrun end every point goes onto the circle of r + margin;
    // the centre itself stays.
    p = m_hill.GetFootprintEdgePoint(m_cx, 0.0f, 2.0f);
    EXPECT_EQ(p.x, m_cx);
    EXPECT_EQ(p.y, 0.0f);
    p = m_hill.GetFootprintEdgePoint(m_cx + 1.0f, 0.0f, 2.0f);
    EXPECT_NEAR(p.x, m_cx + 22.0f, 1e-4f);
    EXPECT_EQ(p.y, 0.0f);
    p = m_hill.GetFootprintEdgePoint(m_cx + 30.0f, 40.0f, 5.0f);
    EXPECT_NEAR(p.x, m_cx + 15.0f, 1e-4f);
    EXPECT_NEAR(p.y, 20.0f, 1e-4f);
}

TEST_F(HillGeometry, HeightProfileAndRanges)
{
    const CMHillProfile* inrun = m_hill.GetInrunProfile();
    const CMHillProfile* landing = m_hill.GetLandingProfile();
    EXPECT_EQ(m_hill.GetHeightProfileAt(-50.0f), inrun);
    // The table edge belongs to both; the inrun is asked first.
    EXPECT_EQ(m_hill.GetHeightProfileAt(0.0f), inrun);
    EXPECT_EQ(m_hill.GetHeightProfileAt(0.001f), landing);
    // Far outside, x is clamped first.
    EXPECT_EQ(m_hill.GetHeightProfileAt(5000.0f), landing);
    EXPECT_EQ(m_hill.GetHeightProfileAt(-5000.0f), inrun);
    EXPECT_NEAR(m_hill.GetLandingEndX(), 261.3186f, 0.01f);
    EXPECT_TRUE(m_hill.IsInHillRange(m_start));
    EXPECT_TRUE(m_hill.IsInHillRange(m_hill.GetLandingEndX()));
    EXPECT_FALSE(m_hill.IsInHillRange(m_start - 0.01f));
    EXPECT_FALSE(m_hill.IsInHillRange(m_hill.GetLandingEndX() + 0.01f));
    EXPECT_EQ(m_hill.GetSideProfile(u"left"), m_hill.GetLandingLeftProfile());
    EXPECT_EQ(m_hill.GetSideProfile(u"right"), m_hill.GetLandingRightProfile());
    EXPECT_EQ(m_hill.GetSideProfile(u"dhill-top"), landing);
    EXPECT_EQ(m_hill.GetLandingTerrainEndX(), 0.0f);
    CMHillProfile* terrain = m_hill.AddProfile(u"dhill-terrain", 3.0f, 0.5f, 1.0f);
    terrain->SetStart(0.0f, 0.0f);
    terrain->AddLine(300.0f, -80.0f);
    EXPECT_EQ(m_hill.GetLandingTerrainEndX(), 300.0f);
    EXPECT_EQ(m_hill.GetTakeoffX(), 0.0f);
}

TEST(HillGeometryGap, HeightProfileInAGap)
{
    CMHill hill;
    CMHillProfile* inrun = hill.AddProfile(u"short-inrun", 3.0f, 0.5f, 1.0f);
    inrun->SetStart(-50.0f, 20.0f);
    inrun->AddLine(-10.0f, 2.0f);
    CMHillProfile* landing = hill.AddProfile(u"late-landing", 3.0f, 0.5f, 1.0f);
    landing->SetStart(5.0f, 0.0f);
    landing->AddLine(100.0f, -50.0f);
    CMHillTestAccess::SetInrunProfile(hill, u"short-inrun");
    CMHillTestAccess::SetLandingProfile(hill, u"late-landing");
    EXPECT_EQ(hill.GetHeightProfileAt(-10.0f), inrun);
    EXPECT_EQ(hill.GetHeightProfileAt(5.0f), landing);
    try
    {
        hill.GetHeightProfileAt(0.0f);
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Reading height profile out of range.");
    }
    // Without profiles the lookups name what is missing.
    const CMHill empty;
    EXPECT_THROW(empty.GetHeightProfileAt(0.0f), CMExceptionInvalidData);
    EXPECT_THROW(empty.GetInrunStartX(), CMExceptionInvalidData);
}

TEST_F(HillGeometry, TwigLines)
{
    const float a = m_hill.GetKPointX() + 0.065f;
    const float c = m_hill.GetHsPointX() - 0.065f;
    const float half = m_hill.GetLandingLeftProfile()->GetExactY(c);
    EXPECT_NEAR(half, 15.0f + 5.0f * (c - 100.0f) / (161.3186f - 100.0f), 1e-3f);
    EXPECT_NEAR(m_hill.GetTwigLineZ(a), half / 4.0f, 1e-5f);
    EXPECT_NEAR(m_hill.GetTwigLineZ(c), half / 2.0f, 1e-5f);
    // A straight line, extended beyond both ends.
    EXPECT_NEAR(m_hill.GetTwigLineZ(2.0f * c - a), 0.75f * half, 1e-4f);
    EXPECT_NEAR(m_hill.GetTwigLineZ((a + c) / 2.0f), 0.375f * half, 1e-5f);
    // K and HS points 0.13 m apart leave no line to draw.
    CMHillTestAccess::SetReferencePoints(m_hill, 0.0f, 0.13f);
    EXPECT_THROW(m_hill.GetTwigLineZ(1.0f), CMExceptionInvalidData);
}

TEST(MergeProfileStations, AddsSamplesStrictlyInside)
{
    // Samples at 0, 3, 6, 6 (a step), 9, 12.
    CMHillProfile profile(u"stations", 3.0f, 0.5f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(6.0f, 0.0f);
    profile.AddLine(6.0f, 1.0f);
    profile.AddLine(12.0f, 1.0f);
    ASSERT_EQ(profile.GetPointCount(), 6u);

    std::vector<float> stations = {6.0f, 100.0f};
    MergeProfileStations(stations, 2.0f, 12.0f, &profile);
    EXPECT_EQ(stations, (std::vector<float>{6.0f, 100.0f, 3.0f, 9.0f}));

    // x0 and x1 themselves never; a sample x twice when the table has it twice.
    stations.clear();
    MergeProfileStations(stations, 3.0f, 12.0f, &profile);
    EXPECT_EQ(stations, (std::vector<float>{6.0f, 6.0f, 9.0f}));

    stations = {1.0f};
    MergeProfileStations(stations, 0.0f, 12.0f, nullptr);
    EXPECT_EQ(stations, (std::vector<float>{1.0f}));
}

} // namespace
