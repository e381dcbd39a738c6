#include "hill/hill_inrun_records.h"

void CMHillInrunLights::Set(const std::u16string& refy, const std::u16string& refz, float step, float l,
                            float h, float n, float d, float x1, float x2, float r, float g, float b,
                            float attn, float range, bool day, float zmargin)
{
    m_refy = refy;
    m_refz = refz;
    m_step = step;
    m_l = l;
    m_h = h;
    m_n = n;
    m_d = d;
    m_x1 = x1;
    m_x2 = x2;
    m_r = r;
    m_g = g;
    m_b = b;
    m_attn = attn;
    m_range = range;
    m_day = day;
    m_zmargin = zmargin;
}

void CMHillGuardrail::Set(float z1, float z2, float legacyZ1, float legacyZ2, float x)
{
    m_z1 = z1;
    m_z2 = z2;
    m_legacyZ1 = legacyZ1;
    m_legacyZ2 = legacyZ2;
    m_x = x;
}

void CMHillFrame::Set(float by, float bh, float bdlz, float bdrz, bool snow, bool topsnow, bool left,
                      bool right)
{
    m_by = by;
    m_bh = bh;
    m_bdlz = bdlz;
    m_bdrz = bdrz;
    m_snow = snow;
    m_topsnow = topsnow;
    m_left = left;
    m_right = right;
}

void CMHillTrack::Set(const std::u16string& type, bool snow)
{
    m_type = type;
    m_snow = snow;
}

void CMHillFlag::Set(float x, float z, float hf, float pf, float hp, float rb, float rt,
                     const std::u16string& tf, const std::u16string& mf, const std::u16string& tp,
                     const std::u16string& mp, uint32_t cp)
{
    m_x = x;
    m_z = z;
    m_hfpf = hf * pf;
    m_hf = hf;
    m_hp = hp;
    m_rb = rb;
    m_rt = rt;
    m_tf = tf;
    m_mf = mf;
    m_tp = tp;
    m_mp = mp;
    m_cp = cp;
}

void CMHillStartBanner::Set(float z, const std::u16string& text, float textsize, bool light)
{
    m_z = z;
    m_text = text;
    m_textsize = textsize;
    m_light = light;
}

void CMHillGateNumbers::Set(float z, float y, uint32_t c1, uint32_t c2, float size, int32_t min, int32_t max)
{
    m_z = z;
    m_y = y;
    m_c1 = c1;
    m_c2 = c2;
    m_size = size;
    m_min = min;
    m_max = max;
}
