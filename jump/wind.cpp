#include "jump/wind.h"

void CMWind::SetCurrentWind(const CMVector3& wind)
{
    m_current = wind;
    m_smoothed = wind;
}
