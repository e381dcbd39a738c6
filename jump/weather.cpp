/*
 * Draws one day's weather as a chain: the snow from the day's place in the season, then
 * precipitation, then turbidity and cloudiness, which build on the earlier values.
 */
#include "jump/weather.h"

#include <cmath>

#include "core/random.h"
#include "core/text_conversion.h"

#pragma clang fp contract(off)

CMWeather::CMWeather(uint32_t seed, uint32_t dayOfYear, uint32_t firstSnowDay, uint32_t lastSnowDay,
                     float maxSnow, float pollution, float precipitationProbability, float fogProbability)
{
    // The draws happen in exactly this order.
    CMRandom random(false);
    random.Seed(seed);

    // The season shifts by up to a month either way.
    const uint32_t start = ((random.Next() % 31) + firstSnowDay + 349) % 365 + 1;
    // The sum shifts the day by -15 to +15 and wraps it into 1 to 365: day 320 becomes 305 with a
    // draw of 0 and 335 with a draw of 30.
    uint32_t end = ((random.Next() % 31) + lastSnowDay + 349) % 365 + 1;
    if (end < start)
        end += 365;
    // A season over the new year runs past 365: with start 305 and end 100 + 365 = 465, day 20
    // counts as 385 and lies inside.
    uint32_t day = dayOfYear;
    if (day < start)
        day += 365;
    if (day >= start && day <= end)
    {
        const uint32_t n = end - start + 1;
        const uint32_t fromStart = day - start;
        const float snow = 2 * fromStart <= n
                               ? maxSnow * 2.0f * static_cast<float>(fromStart) / static_cast<float>(n)
                               : maxSnow * 2.0f * static_cast<float>(end - day) / static_cast<float>(n);
        // This Gaussian is drawn only in season, so the later draws depend on the season too.
        m_snowiness = Clamp(0.01f, 1.0f, snow + 0.2f * random.Gaussian());
    }

    if (random.Uniform(0.0f, 1.0f) < precipitationProbability)
        m_precipitation = random.Uniform(0.0f, 1.0f);

    if (random.Uniform(0.0f, 1.0f) < fogProbability)
    {
        m_turbidity = Clamp(10.0f, 100.0f, std::fabs(random.Gaussian()) * 20.0f + 10.0f);
    }
    else
    {
        const float base = m_precipitation > 0.0f ? m_precipitation * 3.0f + 4.0f : 2.0f;
        m_turbidity = random.Uniform(0.0f, 7.0f - 2.0f * m_snowiness) + base + pollution;
    }

    // Precipitation sets a floor: 0.5 gives a cloudiness of at least 0.75.
    m_cloudiness = random.Uniform(m_precipitation > 0.0f ? (m_precipitation + 1.0f) / 2.0f : 0.0f, 1.0f);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
