#include "hill/hill_area_records.h"

void CMHillTrees::Set(int32_t count, float minheight, float maxheight, float fractalthreshold,
                      float maxaltitude, float normalaltitude, int32_t seed, float mindistance)
{
    m_count = count;
    m_minheight = minheight;
    m_maxheight = maxheight;
    m_fractalthreshold = fractalthreshold;
    m_maxaltitude = maxaltitude;
    m_normalaltitude = normalaltitude;
    m_seed = seed;
    m_mindistance = mindistance;
}

void CMHillAudience::Set(int32_t count, float d, float x0, int32_t seed)
{
    m_count = count;
    m_d = d;
    m_x0 = x0;
    m_seed = seed;
}

void CMHillHouses::Set(int32_t count, float minsaturation, float maxsaturation, int32_t minfloors,
                       int32_t maxfloors, float maxaltitude, float normalaltitude, float fractalthreshold,
                       int32_t seed, float mindistance, bool blocks)
{
    m_count = count;
    m_minsaturation = minsaturation;
    m_maxsaturation = maxsaturation;
    m_minfloors = minfloors;
    m_maxfloors = maxfloors;
    m_maxaltitude = maxaltitude;
    m_normalaltitude = normalaltitude;
    m_fractalthreshold = fractalthreshold;
    m_seed = seed;
    m_mindistance = mindistance;
    m_blocks = blocks;
}
