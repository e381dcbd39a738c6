#pragma once

#include <cstdint>

// The weather of one competition day, drawn from a seed and the hill's
// weather data for the day of the year: snow lying (0 in summer, else 0.01 to
// 1), precipitation (0 to 1), turbidity of the air (2 and more; 10 to 100 in
// fog) and cloudiness (0 to 1). Equal arguments give equal weather.
class CMWeather
{
public:
    CMWeather(uint32_t seed, uint32_t dayOfYear, uint32_t firstSnowDay, uint32_t lastSnowDay, float maxSnow,
              float pollution, float precipitationProbability, float fogProbability);
    virtual ~CMWeather() = default;

    float GetSnowiness() const { return m_snowiness; }
    float GetPrecipitation() const { return m_precipitation; }
    float GetTurbidity() const { return m_turbidity; }
    float GetCloudiness() const { return m_cloudiness; }

private:
    float m_snowiness = 0.0f;
    float m_precipitation = 0.0f;
    float m_turbidity = 0.0f;
    float m_cloudiness = 0.0f;
};
