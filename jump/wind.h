#pragma once

#include "core/vector.h"

// The wind of a competition or practice run. Vectors are horizontal,
// (x, 0, z) in m/s with x down the hill.
class CMWind
{
public:
    CMWind() = default;
    virtual ~CMWind() = default;

    // Current and smoothed wind.
    void SetCurrentWind(const CMVector3& wind);
    CMVector3 GetCurrentWind() const { return m_current; }
    CMVector3 GetSmoothedWind() const { return m_smoothed; }

private:
    CMVector3 m_current;
    CMVector3 m_smoothed;
};
