#include <cmath>

#include "core/text_conversion.h"
#include "hill/constructed_profile_sampling.h"
#include "hill/hill.h"

namespace
{

// A length along the profile truncated towards zero to whole metres.
uint32_t WholeMetres(float length)
{
    if (!(length > 0.0f))
        return 0;
    if (length >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(length);
}

} // namespace

void CMHill::BuildLandingHill(float alpha, float betaP, float beta, float betaL, float h, float n, float hP,
                              float nP, float hL, float nL, float l1, float l2, float r2, float r2x,
                              float r2y, float a, float hr, float nr, float ar, float b0, float bk, float ba,
                              uint32_t k, uint32_t hs)
{
    a = Max(20.0f, a);
    const float s = m_tableHeight;
    const CMVector2 K(n, s - h);

    // P and L around the K point, and whether P-K and K-L are cubic pieces.
    CMVector2 P;
    CMVector2 L;
    float slopeP = std::tan(-betaP);
    float slopeL = std::tan(-betaL);
    bool curved = true;
    if (nP != 0.0f || nL != 0.0f || hP != 0.0f || hL != 0.0f)
    {
        P = CMVector2(nP, s - hP);
        L = CMVector2(nL, s - hL);
    }
    else if (l1 > 0.0f && l2 > 0.0f)
    {
        // The slope angle along the curve is quadratic in the arc length u
        // from P: betaP at 0, beta at l1 (the K point), betaL at l1 + l2.
        const double total = static_cast<double>(l1) + l2;
        const double D = static_cast<double>(l1) * total * (static_cast<double>(l1) - total);
        const float A =
            static_cast<float>(((beta - betaP) * total + static_cast<double>(betaP - betaL) * l1) / D);
        const float B = static_cast<float>((static_cast<double>(betaP - beta) * total * total +
                                            static_cast<double>(betaL - betaP) * l1 * l1) /
                                           D);
        const float C = betaP;
        auto theta = [&](float u) { return A * u * u + B * u + C; };
        // Walk back from K to P and on from K to L in 100 steps each, every
        // step taking the angle at its end nearer to K.
        P = K;
        L = K;
        const float stepP = 0.01f * l1;
        const float stepL = 0.01f * l2;
        for (int i = 0; i < 100; ++i)
        {
            const float fraction = 0.01f * static_cast<float>(i);
            const float u1 = l1 * (1.0f - fraction);
            const float u2 = l1 + fraction * l2;
            P.x -= stepP * std::cos(theta(u1));
            P.y += stepP * std::sin(theta(u1));
            L.x += stepL * std::cos(theta(u2));
            L.y -= stepL * std::sin(theta(u2));
        }
    }
    else
    {
        // P, K and L on the straight line at angle beta.
        P = CMVector2(n - l1 * std::cos(beta), (s - h) + l1 * std::sin(beta));
        L = CMVector2(n + l2 * std::cos(beta), (s - h) - l2 * std::sin(beta));
        slopeP = slopeL = std::tan(-beta);
        curved = false;
    }

    // U ends the landing radius where the slope reaches 0; the flat outrun
    // runs to E, and the outrun ends at Z.
    CMVector2 U;
    if (r2x != 0.0f || r2y != 0.0f)
        U = CMVector2(L.x + r2x, L.y - r2y);
    else
        U = CMVector2(L.x + r2 * std::sin(betaL), L.y - r2 * (1.0f - std::cos(betaL)));
    const CMVector2 E(U.x + Max(0.0f, a - nr), U.y);
    const CMVector2 Z(E.x + nr, U.y + hr);
    const float halfWidth = ba / 2.0f;

    CMHillProfile& top =
        *EnterProfile(u"dhill-top", kConstructedProfileMaxStep, kConstructedProfileMaxTurn, 1.0f);
    m_landingProfile = m_profiles[u"dhill-top"];
    top.SetStart(0.0f, 0.0f);
    top.AddPolynom3(P.x, P.y, std::tan(-alpha), slopeP);
    if (curved)
    {
        top.AddPolynom3(K.x, K.y, slopeP, std::tan(-beta));
        top.AddPolynom3(L.x, L.y, std::tan(-beta), slopeL);
    }
    else
    {
        top.AddLine(L.x, L.y);
    }
    top.AddPolynom3(U.x, U.y, slopeL, 0.0f);
    top.AddLine(E.x, E.y);
    // The end slope is the arctangent of the angle, as the files expect.
    top.AddPolynom3(Z.x, Z.y, 0.0f, std::atan(ar));
    // Dense towards the outrun end, matching the rounded end of the sides.
    for (int i = 0; i < 15; ++i)
    {
        const float x = Z.x - (1.0f - std::sin(static_cast<float>(i) * kPi / 30.0f)) * halfWidth;
        top.AddPoint(x, top.GetExactY(x));
    }
    if (E.x - U.x != 20.0f)
        top.AddPoint(U.x + 20.0f, top.GetExactY(U.x + 20.0f));

    // The sides in plan view (y is z), closed by a quarter circle around the
    // outrun centre.
    CMHillProfile& left =
        *EnterProfile(u"dhill-left", kConstructedProfileMaxStep, kConstructedProfileMaxTurn, 1.0f);
    m_landingLeftProfile = m_profiles[u"dhill-left"];
    left.SetStart(0.0f, b0 / 2.0f);
    left.AddLine(n, bk / 2.0f);
    left.AddLine(U.x, halfWidth);
    left.AddLine(Z.x - halfWidth, halfWidth);
    left.AddArcWithCentre(Z.x, 0.0f, Z.x - halfWidth, 0.0f);

    CMHillProfile& right =
        *EnterProfile(u"dhill-right", kConstructedProfileMaxStep, kConstructedProfileMaxTurn, -1.0f);
    m_landingRightProfile = m_profiles[u"dhill-right"];
    right.SetStart(0.0f, -b0 / 2.0f);
    right.AddLine(n, -bk / 2.0f);
    right.AddLine(U.x, -halfWidth);
    right.AddLine(Z.x - halfWidth, -halfWidth);
    right.AddArcWithCentre(Z.x, 0.0f, Z.x - halfWidth, 0.0f);

    // The sizes along the landing profile from the origin.
    m_p = WholeMetres(top.GetArcLength(0.0f, P.x));
    m_k = k > 0 ? k : WholeMetres(top.GetArcLength(0.0f, n));
    m_hs = hs > 0 ? hs : WholeMetres(top.GetArcLength(0.0f, L.x));
    m_f = top.GetArcLength(0.0f, U.x);
    m_kPointX = top.GetXAtDistance(0.0f, static_cast<float>(m_k));
    m_hsPointX = top.GetXAtDistance(0.0f, static_cast<float>(m_hs));
    m_fPointX = top.GetXAtDistance(0.0f, m_f);
    m_outrunCentreX = Z.x - halfWidth;
    m_outrunRadius = halfWidth;
    DefineRefX(u"dhill", 0.0f);
}
