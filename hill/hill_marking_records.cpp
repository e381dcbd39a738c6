#include "hill/hill_marking_records.h"

void CMHillLabel::Set(int32_t summer, float d, const std::u16string& text, float textsize, uint32_t colour,
                      const std::u16string& alignment, float z, const std::u16string& refz,
                      const std::u16string& refd)
{
    m_summer = summer;
    m_d = d;
    m_text = text;
    m_textsize = textsize;
    m_colour = colour;
    m_alignment = alignment;
    m_z = z;
    m_refz = refz;
    m_refd = refd;
}

void CMHillMarkingLines::Set(int32_t summerMin, int32_t summerMax, int32_t winterMin, int32_t winterMax)
{
    m_summerMin = summerMin;
    m_summerMax = summerMax;
    m_winterMin = winterMin;
    m_winterMax = winterMax;
}

void CMHillDistanceNumbers::Set(int32_t min, int32_t max, float h1, float h2)
{
    m_min = min;
    m_max = max;
    m_h1 = h1;
    m_h2 = h2;
}
