// Builds a hill profile from arbitrary pieces (any float bits: NaN, infinities,
// huge and tiny values) and queries it. Every failure must be the profile's
// CMExceptionInvalidData, and every build step and query must end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/exception.h"
#include "hill/hill_profile.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

// One byte stream drives the whole run: two floats go to the profile's constructor, then up to 32
// build operations each take a code byte and their floats, and the bytes left over become pairs of
// query arguments. Input hands out these numbers in order, and Try lets a step be refused while
// the run goes on with the same profile. Queries therefore also meet profiles that are empty, half
// built or never finished.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_position >= m_size; }
    // Past the end this gives 0 and leaves m_position alone, so m_position never exceeds m_size.
    uint8_t Byte() { return Empty() ? 0 : m_data[m_position++]; }
    float Float()
    {
        uint32_t bits = 0;
        // The first byte is the highest: 3F 80 00 00 gives 1.0, and an input ending after 3F gives
        // 0.5.
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | Byte();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Only CMExceptionInvalidData is swallowed; any other exception escapes and ends the run.
template <typename Call> void Try(Call call)
{
    try
    {
        call();
    }
    catch (const CMExceptionInvalidData&)
    {
    }
}

} // namespace

HVR4_FUZZ_TARGET(hill_profile)
{
    Input in(data, size);
    const float maxstep = in.Float();
    const float maxturn = in.Float();
    CMHillProfile profile(u"fuzz", maxstep, maxturn, 1.0f, 20000);
    for (int op = 0; op < 32 && !in.Empty(); ++op)
    {
        // A byte of 18 gives code 8, which ends building early and leaves the rest for queries; 7
        // and 9 both reach Finish.
        const uint8_t code = in.Byte() % 10;
        if (code == 8)
            break;
        // Read for every code, even those that ignore them, so an operation uses up to nine bytes
        // or more.
        const float x = in.Float();
        const float y = in.Float();
        switch (code)
        {
        case 0:
            Try([&] { profile.SetStart(x, y); });
            break;
        case 1:
            Try([&] { profile.AddLine(x, y); });
            break;
        case 2:
        {
            const float k1 = in.Float();
            const float k2 = in.Float();
            Try([&] { profile.AddPolynom3(x, y, k1, k2); });
            break;
        }
        case 3:
        {
            const float cx = in.Float();
            const float cy = in.Float();
            Try([&] { profile.AddArcWithCentre(x, y, cx, cy); });
            break;
        }
        case 4:
        {
            const float r = in.Float();
            Try([&] { profile.AddArcWithRadius(x, y, r); });
            break;
        }
        case 5:
            Try([&] { profile.AddPoint(x, y); });
            break;
        case 6:
            profile.SortPoints();
            break;
        default:
            profile.Finish();
            break;
        }
    }
    if (profile.GetPointCount() > 20000)
        abort();
    // Queries at the x values that remain.
    while (!in.Empty())
    {
        const float a = in.Float();
        const float b = in.Float();
        volatile float sink = 0.0f;
        // Outside Try, so these queries may not throw for any argument.
        sink = profile.GetY(a) + profile.GetSlope(a) + profile.GetAngle(b) + profile.GetNormal(a).x;
        sink = profile.GetArcLength(a, b);
        sink = profile.GetXAtDistance(a, b);
        sink = profile.GetXAtDistanceBackward(a, b);
        sink = profile.GetOffsetPoint(a, b).y;
        sink = static_cast<float>(profile.FindPointIndex(a, true) + profile.FindPointIndex(a, false) +
                                  profile.FindPointIndexAfter(b));
        Try([&] { sink = profile.GetExactY(a) + profile.GetExactSlope(a) + profile.GetExactRadius(b); });
        // A Try of its own, so a refusal above doesn't skip these calls.
        Try([&] { sink = profile.GetExactNormalLeft(a).x + profile.GetExactTangent(b).y; });
        (void)sink;
    }
    return 0;
}
