/*
 * Solves the coefficients of the line, cubic and arc pieces when they are built, so that
 * evaluating one later takes only a few operations. The inputs are tested for finiteness first and
 * the derived values again afterwards, because finite input can still overflow.
 */
#include "hill/profile_curves.h"

#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"

namespace
{

void RequireFinite(std::initializer_list<float> values)
{
    for (float value : values)
    {
        if (!std::isfinite(value))
            throw CMExceptionInvalidData();
    }
}

} // namespace

CMProfileSegment::CMProfileSegment(float xa, float xb) : m_x0(Min(xa, xb)), m_x1(Max(xa, xb))
{
    RequireFinite({xa, xb});
}

CMProfileLine::CMProfileLine(float x0, float y0, float x1, float y1) : CMProfileSegment(x0, x1)
{
    RequireFinite({y0, y1});
    const float dx = x1 - x0;
    // A vertical piece has no finite slope, so it becomes the constant y0 instead of dividing by
    // 0.
    m_k = dx == 0.0f ? 0.0f : (y1 - y0) / dx;
    m_c = y0 - x0 * m_k;
    RequireFinite({m_k, m_c});
}

CMProfilePolynom3::CMProfilePolynom3(float x0, float y0, float x1, float y1, float s0, float s1)
    : CMProfileSegment(x0, x1)
{
    RequireFinite({y0, y1, s0, s1});
    // D would be 0 below. The early return needs no second finite test, since y0 has already
    // passed one.
    if (x0 == x1)
    {
        m_a = m_b = m_c = 0.0f;
        m_d = y0;
        return;
    }
    const double dx0 = x0;
    const double dy0 = y0;
    const double D = dx0 - static_cast<double>(x1);
    // The two end heights and two end slopes give four equations, solved for a first. From (0, 0)
    // to (1, 1) with both slopes 0, D is -1, a is -2, b is 3 and c and d are 0, so y = -2x³ + 3x².
    const double a = ((static_cast<double>(s0) + s1) * D + 2.0 * y1 - 2.0 * dy0) / (D * D * D);
    // y'(x0) - y'(x1) = 3a (x0² - x1²) + 2b (x0 - x1) = s0 - s1.
    const double b = ((static_cast<double>(s0) - s1) / D - 3.0 * a * (dx0 + x1)) / 2.0;
    const double c = s0 - 3.0 * a * dx0 * dx0 - 2.0 * b * dx0;
    const double d = dy0 - ((a * dx0 + b) * dx0 + c) * dx0;
    m_a = static_cast<float>(a);
    m_b = static_cast<float>(b);
    m_c = static_cast<float>(c);
    m_d = static_cast<float>(d);
    RequireFinite({m_a, m_b, m_c, m_d});
}

float CMProfilePolynom3::CurvatureRadius(float x) const
{
    const float second = 6.0f * m_a * x + 2.0f * m_b;
    if (second == 0.0f)
        return kStraightRadius;
    const float slope = Slope(x);
    // The numerator is positive, so the radius takes its sign from the second derivative.
    return std::pow(1.0f + slope * slope, 1.5f) / second;
}

CMProfileArc::CMProfileArc(float cx, float cy, float x0, float y0, float x1, float y1)
    : CMProfileSegment(x0, x1), m_cx(cx), m_cy(cy)
{
    RequireFinite({cx, cy, y0, y1});
    const float dx = x0 - cx;
    const float dy = y0 - cy;
    m_r = std::sqrt(dx * dx + dy * dy);
    if (cy >= y0 && cy >= y1)
        m_s = 1;
    else if (cy <= y0 && cy <= y1)
        m_s = -1;
    else
        throw CMExceptionInvalidData();
    Check();
}

CMProfileArc::CMProfileArc(float r, float x0, float y0, float x1, float y1) : CMProfileSegment(x0, x1)
{
    RequireFinite({r, y0, y1});
    const float mx = (x0 + x1) / 2.0f;
    const float my = (y0 + y1) / 2.0f;
    const float hx = mx - x0;
    const float hy = my - y0;
    const float t = std::sqrt(hx * hx + hy * hy);
    // Distance from the chord's midpoint to the centre, by Pythagoras. For r = 5 over (0, 0) to
    // (6, 0), t is 3 and k is 4: the centre is (3, 4) and the sag's lowest point is at y = -1.
    // With r = -5 the centre is (3, -4) and the crest peaks at y = 1.
    const float k = std::sqrt(Max(0.0f, r * r - t * t));
    // A chord of length 0 has no side; its midpoint is the centre.
    const float ox = t > 0.0f ? k * hy / t : 0.0f;
    const float oy = t > 0.0f ? k * hx / t : 0.0f;
    if (r >= 0.0f)
    {
        m_cx = mx - ox;
        m_cy = my + oy;
        m_r = r;
        m_s = 1;
    }
    else
    {
        m_cx = mx + ox;
        m_cy = my - oy;
        m_r = -r;
        m_s = -1;
    }
    Check();
}

void CMProfileArc::Check() const
{
    // The square is tested too because Value and Slope use it: a radius of 1e20 is finite, but its
    // square overflows a float.
    RequireFinite({m_cx, m_cy, m_r, m_r * m_r});
}

float CMProfileArc::Value(float x) const
{
    const float u = x - m_cx;
    const float q = m_r * m_r - u * u;
    if (q >= 0.0f)
        return m_cy - static_cast<float>(m_s) * std::sqrt(q);
    return m_cy;
}

float CMProfileArc::Slope(float x) const
{
    const float u = x - m_cx;
    float q = m_r * m_r - u * u;
    // At the rim the tangent is vertical; the floor keeps the slope finite. With r = 10 and u = 10
    // it is about 3162.
    if (q < 0.00001f)
        q = 0.00001f;
    return static_cast<float>(m_s) * u / std::sqrt(q);
}
