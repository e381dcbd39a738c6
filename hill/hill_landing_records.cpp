#include "hill/hill_landing_records.h"

void CMHillLandingLights::Set(float step, float x0, float size, float h, float d, float r, float g, float b,
                              float attn, float range, bool leftSide, const std::u16string& trefy,
                              const std::u16string& brefy)
{
    m_step = step;
    m_x0 = x0;
    m_size = size;
    m_h = h;
    m_d = d;
    m_r = r;
    m_g = g;
    m_b = b;
    m_attn = attn;
    m_range = range;
    m_leftSide = leftSide;
    m_trefy = trefy;
    m_brefy = brefy;
}

void CMHillJudgeTower::Set(float d, float q, float h)
{
    m_d = d;
    m_q = q;
    m_h = h;
    m_defined = true;
}

void CMHillWindFlags::Set(float h, float d, float l, int32_t count)
{
    m_h = h;
    m_d = d;
    m_l = l;
    m_count = count;
}
