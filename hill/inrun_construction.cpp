#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/constructed_profile_sampling.h"
#include "hill/hill.h"

void CMHill::BuildInrun(float f, float l, float e, float es, float gamma, float r1, float t, float alpha,
                        float s, float z0, float /*b1*/)
{
    const float delta = gamma - alpha;
    CMHillProfile& inrun =
        *EnterProfile(u"inrun-top", kConstructedProfileMaxStep, kConstructedProfileMaxTurn, 1.0f);
    m_inrunProfile = m_profiles[u"inrun-top"];

    // The table rises from its edge (0, s) at angle alpha over the length t.
    const CMVector2 tableTop(-t * std::cos(alpha), s + t * std::sin(alpha));

    // The transition: a cubic template from T0 to the origin with the slopes
    // of the inrun and the table, scaled so that it is as long as a circular
    // arc of radius r1 turning through delta.
    const float sinDelta = std::sin(delta);
    const float cosDelta = std::cos(delta);
    const float H = 2.0f * r1 * sinDelta * cosDelta * cosDelta;
    const float V = H * std::tan(delta) / 3.0f;
    const CMVector2 templateStart(-V * std::sin(gamma) - H * std::cos(gamma),
                                  H * std::sin(gamma) - V * std::cos(gamma));
    float templateLength = 0.0f;
    {
        CMHillProfile temp(u"temp", kConstructedProfileMaxStep, kConstructedProfileMaxTurn, 1.0f);
        temp.SetStart(templateStart.x, templateStart.y);
        temp.AddPolynom3(0.0f, 0.0f, std::tan(-gamma), std::tan(-alpha));
        templateLength = temp.GetArcLength(templateStart.x, 0.0f);
    }
    // No transition to scale (gamma equal to alpha, r1 = 0) would divide by 0.
    if (!(templateLength > 0.0f))
        throw CMExceptionInvalidData(u"Invalid inrun transition in profile \"inrun-top\".");
    const float scale = r1 * delta / templateLength;
    const CMVector2 transitionStart = tableTop + templateStart * scale;

    // The straight inrun at angle gamma up to the top point.
    const float straight = Max(0.0f, e - r1 * delta) + l;
    const CMVector2 top(transitionStart.x - straight * std::cos(gamma),
                        transitionStart.y + straight * std::sin(gamma));

    inrun.SetStart(top.x - f, top.y);
    inrun.AddLine(top.x, top.y);
    inrun.AddLine(transitionStart.x, transitionStart.y);
    inrun.AddPolynom3(tableTop.x, tableTop.y, std::tan(-gamma), std::tan(-alpha));
    inrun.AddLine(0.0f, s);
    // The top corner once more, so that offsets there take the chord form.
    inrun.AddPoint(top.x, top.y);
    inrun.SortPoints();

    m_gate1X = inrun.GetXAtDistance(top.x, l + es);
    m_inrunZ0 = z0;
    m_pointBeforeTakeoffX = inrun.GetXAtDistanceBackward(0.0f, 10.0f);
    m_startOffset = CMVector3(-0.16f, 0.167f, 0.0f);
    m_tableHeight = s;
    m_takeoffZ = 0.0f;
    m_takeoffAngle = -alpha;
    m_inrunTopX = top.x;
    DefineRefX(u"inrun", top.x - f);
}
