// Arbitrary bytes as a decoded CPU table image, then jumps at skills, winds
// and draws taken from the bytes: every result is finite, the distance is
// not negative, the style lies within 0 to 60 and the points are not
// negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "competition/cpu_ai.h"
#include "core/exception.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

using fuzztest::Require;

// Draws taken from the input.
class FedRandom : public CMRandom
{
public:
    FedRandom(const uint8_t* data, size_t size) : CMRandom(false), m_data(data), m_size(size) {}
    uint32_t Next() override
    {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value = value << 8 | (m_size > 0 ? m_data[m_at++ % m_size] : 0);
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

HVR4_FUZZ_TARGET(cpu_table)
{
    if (size < 16)
        return 0;
    // The first bytes choose the hill and the jumps; the rest is the image,
    // padded to the table's size so that most inputs reach the jumps.
    int32_t k = 0;
    float meter = 0.0f;
    std::memcpy(&k, data, 4);
    std::memcpy(&meter, data + 4, 4);
    const bool flying = (data[8] & 1) != 0;
    k = k % 1000;
    if (!std::isfinite(meter) || std::fabs(meter) > 10.0f)
        meter = 1.8f;
    meter = std::fabs(meter);
    CMByteBuffer image(data + 9, data + size);
    if ((data[8] & 2) != 0 && image.size() < CMCpuAi::kImageSize)
    {
        const CMByteBuffer tail(image.begin(), image.end());
        image.assign(CMCpuAi::kVersionLine, CMCpuAi::kVersionLine + CMCpuAi::kHeaderSize);
        while (image.size() < CMCpuAi::kImageSize)
            image.push_back(tail.empty() ? 0 : tail[image.size() % tail.size()]);
    }
    CMCpuAi ai(k, 100 + (data[8] >> 2), meter, flying);
    ai.SetRandomForTesting(std::make_unique<FedRandom>(data, size));
    ai.Parse(image.data(), static_cast<uint32_t>(image.size()));
    for (size_t n = 0; n + 8 <= size && n < 64; n += 8)
    {
        uint32_t skill = 0;
        float wind = 0.0f;
        std::memcpy(&skill, data + n, 4);
        std::memcpy(&wind, data + n + 4, 4);
        const CpuJumpResult r = ai.ComputeJump(skill, wind);
        Require(std::isfinite(r.distance) && std::isfinite(r.points));
        Require(r.distance >= 0.0f && r.points >= 0.0f);
        if (ai.IsLoaded())
        {
            // The style is what the points hold beyond the distance's share.
            const float counted = std::floor((r.distance + 0.005f) * 2.0f) * 0.5f;
            const float base = flying ? 120.0f : 60.0f;
            const float style = r.points - ((counted - static_cast<float>(k)) * meter + base);
            Require(r.points == 0.0f || (style >= -0.01f && style <= 60.01f));
        }
    }
    return 0;
}
