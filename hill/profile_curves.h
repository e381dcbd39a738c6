#pragma once

#include <limits>

// The exact pieces of a hill profile: y(x) over a closed x interval, evaluated
// analytically for height, slope and signed radius of curvature.
//
// Every constructor refuses parameters that would make the piece evaluate to
// NaN or infinity (non-finite coordinates or coefficients) with
// CMExceptionInvalidData "Invalid data exception.".

// The radius of curvature of a straight piece.
inline constexpr float kStraightRadius = std::numeric_limits<float>::max();

class CMProfileSegment
{
public:
    // The ends may come in either order; x0 is the smaller, x1 the larger.
    CMProfileSegment(float xa, float xb);
    // Virtual because the profile deletes its pieces through this base.
    virtual ~CMProfileSegment() = default;

    virtual float Value(float x) const = 0;
    virtual float Slope(float x) const = 0;
    // Positive where the curve is concave upwards (y'' > 0).
    virtual float CurvatureRadius(float x) const = 0;

    // Both ends included.
    bool Contains(float x) const { return m_x0 <= x && x <= m_x1; }
    float GetX0() const { return m_x0; }
    float GetX1() const { return m_x1; }

protected:
    float m_x0;
    float m_x1;
};

// y = k x + c through (x0, y0) and (x1, y1); slope 0 when x1 equals x0.
class CMProfileLine : public CMProfileSegment
{
public:
    CMProfileLine(float x0, float y0, float x1, float y1);

    float Value(float x) const override { return m_k * x + m_c; }
    float Slope(float) const override { return m_k; }
    float CurvatureRadius(float) const override { return kStraightRadius; }

private:
    float m_k;
    float m_c;
};

// The cubic Hermite piece with y(x0) = y0, y(x1) = y1, y'(x0) = s0, y'(x1) = s1,
// held as y = a x³ + b x² + c x + d in absolute x. The coefficients are solved
// in double precision and kept as floats; when x0 equals x1 the piece is the
// constant y0.
class CMProfilePolynom3 : public CMProfileSegment
{
public:
    CMProfilePolynom3(float x0, float y0, float x1, float y1, float s0, float s1);

    float Value(float x) const override { return ((m_a * x + m_b) * x + m_c) * x + m_d; }
    float Slope(float x) const override { return (3.0f * m_a * x + 2.0f * m_b) * x + m_c; }
    // (1 + y'²)^1.5 / y'', the largest float where y'' is exactly 0.
    float CurvatureRadius(float x) const override;

    float GetA() const { return m_a; }
    float GetB() const { return m_b; }
    float GetC() const { return m_c; }
    float GetD() const { return m_d; }

private:
    float m_a;
    float m_b;
    float m_c;
    float m_d;
};

// A circular arc: the lower half of its circle (a sag, sign +1, centre above)
// or the upper half (a crest, sign -1, centre below).
class CMProfileArc : public CMProfileSegment
{
public:
    // Around a centre: the radius is the distance from the centre to the start
    // (x0, y0); the end is not tested against the circle. A centre at or above
    // both end heights makes a sag, at or below both a crest (both: a sag); a
    // centre strictly between them is refused with "Invalid data exception.".
    CMProfileArc(float cx, float cy, float x0, float y0, float x1, float y1);
    // Of a signed radius over the chord from (x0, y0) to (x1, y1): r >= 0 puts
    // the centre to the left of (above) the chord and makes a sag, r < 0 to
    // the right and makes a crest of radius -r. A radius shorter than half the
    // chord puts the centre on the chord's midpoint.
    CMProfileArc(float r, float x0, float y0, float x1, float y1);

    // cy - s sqrt(r² - (x - cx)²), or cy outside the circle.
    float Value(float x) const override;
    // s (x - cx) / sqrt(q), q = r² - (x - cx)² raised to at least 0.00001.
    float Slope(float x) const override;
    float CurvatureRadius(float) const override { return static_cast<float>(m_s) * m_r; }

    float GetCentreX() const { return m_cx; }
    float GetCentreY() const { return m_cy; }
    float GetRadius() const { return m_r; }
    int GetSign() const { return m_s; }

private:
    void Check() const;

    float m_cx = 0.0f;
    float m_cy = 0.0f;
    float m_r = 0.0f;
    int m_s = 1;
};
