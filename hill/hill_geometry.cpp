/*
 * Measures a hill from its profiles: how far a point lies from the landing area or the inrun,
 * which profile gives the height at an x, and which x stations a mesh needs. x runs along the hill
 * with the table edge at 0, z across it with left positive. The landing area is a strip between
 * the two side profiles up to m_outrunCentreX and a disc of m_outrunRadius from there on. The
 * landing distance queries share one helper and differ only in where the strip begins.
 */
#include "hill/hill_geometry.h"

#include <cmath>
#include <set>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/hill.h"

// The lateral excess: how far z lies outside the strip between the two side
// profiles, on the side of the point (z = 0 counts as the right side).
float CMHill::LateralExcess(float x, float z, const CMHillProfile& left, const CMHillProfile& right) const
{
    if (z > 0.0f)
        return Max(0.0f, z - left.GetExactY(x));
    return Max(0.0f, right.GetExactY(x) - z);
}

float CMHill::DistanceToLandingArea(float x, float z, float from) const
{
    // From the outrun centre on, only the disc counts and `from` is ignored. Points inside the
    // disc give 0.
    if (x >= m_outrunCentreX)
    {
        const float dx = x - m_outrunCentreX;
        return Max(0.0f, std::sqrt(dx * dx + z * z) - m_outrunRadius);
    }
    const float e = LateralExcess(x, z, Require(m_landingLeftProfile, u"dhill-left"),
                                  Require(m_landingRightProfile, u"dhill-right"));
    // The shortfall before `from` and the sideways excess form a right angle: with from = 0, x =
    // -3 and an excess of 4 the distance is 5.
    const float f = Max(0.0f, from - x);
    return std::sqrt(f * f + e * e);
}

float CMHill::GetDistanceToLandingArea(float x, float z) const
{
    // The strip start does not matter here, so 0 is passed and the inrun profile is not needed.
    if (x >= m_outrunCentreX)
        return DistanceToLandingArea(x, z, 0.0f);
    return DistanceToLandingArea(x, z, GetInrunStartX());
}

float CMHill::GetTerrainDistanceToLandingArea(float x, float z) const
{
    return DistanceToLandingArea(x, z, m_terrainX0);
}

float CMHill::GetDistanceToLandingAreaFromTable(float x, float z) const
{
    // Max(0, 0 - x) is -x before the table edge, else 0.
    return DistanceToLandingArea(x, z, 0.0f);
}

float CMHill::GetDistanceToInrun(float x, float z) const
{
    const CMHillProfile& inrun = Require(m_inrunProfile, u"inrun-top");
    float d = 0.0f;
    if (x < inrun.GetFirstX())
        d = inrun.GetFirstX() - x;
    else if (x > inrun.GetLastX())
        d = x - inrun.GetLastX();
    // The sideways excess joins the distance past the nearer inrun end, so a point over the inrun
    // gives 0.
    const float e = LateralExcess(x, z, Require(m_inrunLeftProfile, u"inrun-left"),
                                  Require(m_inrunRightProfile, u"inrun-right"));
    return std::sqrt(e * e + d * d);
}

CMVector2 CMHill::GetFootprintEdgePoint(float x, float z, float margin) const
{
    const CMVector2 point(x, z);
    if (x < m_outrunCentreX)
    {
        // The nearest point of the strip: z is limited to the side profile on its own side, x to
        // the inrun start. With z = 12, a left edge at 10 and a margin of 1 the result has z = 11.
        const float qz = z > 0.0f ? Min(z, Require(m_landingLeftProfile, u"dhill-left").GetExactY(x))
                                  : Max(z, Require(m_landingRightProfile, u"dhill-right").GetExactY(x));
        const CMVector2 edge(Max(x, GetInrunStartX()), qz);
        return edge + (point - edge).Normalized() * margin;
    }
    const CMVector2 centre(m_outrunCentreX, 0.0f);
    // The result lies on the widened circle whether the point was inside or outside it: radius 50
    // and margin 2 give 52 from the centre.
    return centre + (point - centre).Normalized() * (m_outrunRadius + margin);
}

CMHillProfile* CMHill::GetHeightProfileAt(float x) const
{
    CMHillProfile& inrun = Require(m_inrunProfile, u"inrun-top");
    CMHillProfile& landing = Require(m_landingProfile, u"dhill-top");
    // An x beyond either end takes the profile at that end. The inrun is tested first, so it wins
    // where both profiles hold the same x; a gap between them throws.
    const float clamped = Clamp(inrun.GetFirstX(), landing.GetLastX(), x);
    if (inrun.IsInRange(clamped))
        return &inrun;
    if (landing.IsInRange(clamped))
        return &landing;
    throw CMExceptionInvalidData(u"Reading height profile out of range.");
}

float CMHill::GetInrunStartX() const
{
    return Require(m_inrunProfile, u"inrun-top").GetFirstX();
}

float CMHill::GetLandingEndX() const
{
    return Require(m_landingProfile, u"dhill-top").GetLastX();
}

bool CMHill::IsInHillRange(float x) const
{
    return GetInrunStartX() <= x && x <= GetLandingEndX();
}

CMHillProfile* CMHill::GetSideProfile(const std::u16string& side) const
{
    if (side == u"left")
        return &Require(m_landingLeftProfile, u"dhill-left");
    if (side == u"right")
        return &Require(m_landingRightProfile, u"dhill-right");
    return GetProfile(side, true);
}

float CMHill::GetLandingTerrainEndX() const
{
    const CMHillProfile* profile = GetProfile(u"dhill-terrain", false);
    // 0 also stands for a hill without this profile, so callers cannot tell that from a profile
    // ending at 0.
    return profile ? profile->GetLastX() : 0.0f;
}

bool CMHill::HasTakeoffFace() const
{
    const float h = Require(m_inrunProfile, u"inrun-top").GetExactY(0.0f);
    const float zl = Require(m_landingLeftProfile, u"dhill-left").GetExactY(0.0f);
    const float zr = Require(m_landingRightProfile, u"dhill-right").GetExactY(0.0f);
    return h - kTakeoffFaceGap >= 0.0f && zl - zr >= 0.0f;
}

float CMHill::GetTwigLineZ(float x) const
{
    const float a = m_kPointX + 0.065f;
    const float c = m_hsPointX - 0.065f;
    // Equal ends would divide by zero below.
    if (c == a)
        throw CMExceptionInvalidData();
    const float halfWidth = Require(m_landingLeftProfile, u"dhill-left").GetExactY(c);
    const float lo = 0.25f * halfWidth;
    const float hi = 0.5f * halfWidth;
    // Linear from a quarter of the half width at a to half of it at c, and not clamped outside: a
    // half width of 8 gives 2 at a, 3 midway and 4 at c.
    return lo + (hi - lo) * (x - a) / (c - a);
}

void MergeProfileStations(std::vector<float>& stations, float x0, float x1, const CMHillProfile* profile)
{
    if (profile == nullptr)
        return;
    // NaN sorts after every number, so the set keeps a valid order.
    const auto less = [](float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); };
    // A snapshot from before the loop: with stations 0, 5, 10 and profile points at 0, 5, 7, 10
    // only 7 is appended between 0 and 10.
    const std::set<float, decltype(less)> known(stations.begin(), stations.end(), less);
    const uint32_t count = profile->GetPointCount();
    for (uint32_t i = profile->FindPointIndexAfter(x0); i < count; ++i)
    {
        const float x = profile->GetPoint(i).x;
        if (x0 < x && x < x1 && known.count(x) == 0)
            stations.push_back(x);
    }
}
