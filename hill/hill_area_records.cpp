/*
 * Defines which attributes fill the tree, audience and house area records, and in what order. A
 * row without a default value is required, and steps and conditions work on what the record holds
 * when their row is reached.
 */
#include "hill/hill_area_records.h"

#include "core/text_conversion.h"

using namespace hill_attribute;

// The step must stay behind the mindistance row: ahead of it, it would clamp the old value and let
// a smaller one from the file through.
const CMHillAttributeTable<CMHillTrees> CMHillTrees::kAttributes = {
    Float(&CMHillTrees::m_mindistance, u"mindistance", 20.0f),
    Step(&CMHillTrees::KeepOneMetre),
    Integer(&CMHillTrees::m_seed, u"seed", 0),
    Float(&CMHillTrees::m_normalaltitude, u"normalaltitude"),
    Float(&CMHillTrees::m_maxaltitude, u"maxaltitude"),
    Float(&CMHillTrees::m_fractalthreshold, u"fractalthreshold"),
    Float(&CMHillTrees::m_maxheight, u"maxheight"),
    Float(&CMHillTrees::m_minheight, u"minheight"),
    Integer(&CMHillTrees::m_count, u"count"),
};

void CMHillTrees::KeepOneMetre()
{
    // A mindistance of 0.25 or -3 becomes 1; the default 20 passes unchanged.
    m_mindistance = Max(1.0f, m_mindistance);
}

const CMHillAttributeTable<CMHillAudience> CMHillAudience::kAttributes = {
    Integer(&CMHillAudience::m_seed, u"seed"),
    Float(&CMHillAudience::m_x0, u"x0"),
    Float(&CMHillAudience::m_d, u"d"),
    Integer(&CMHillAudience::m_count, u"count"),
};

// No row sets m_blocks, so SetBlocks must come before the table is read. The two conditions are
// opposites, so one mindistance row applies: 100 for blocks, 30 for houses.
const CMHillAttributeTable<CMHillHouses> CMHillHouses::kAttributes = {
    Float(&CMHillHouses::m_mindistance, u"mindistance", 100.0f).When(&CMHillHouses::IsBlocks),
    Float(&CMHillHouses::m_mindistance, u"mindistance", 30.0f).When(&CMHillHouses::IsHouses),
    Integer(&CMHillHouses::m_seed, u"seed"),
    Float(&CMHillHouses::m_fractalthreshold, u"fractalthreshold"),
    Float(&CMHillHouses::m_normalaltitude, u"normalaltitude"),
    Float(&CMHillHouses::m_maxaltitude, u"maxaltitude"),
    Integer(&CMHillHouses::m_maxfloors, u"maxfloors"),
    Integer(&CMHillHouses::m_minfloors, u"minfloors"),
    Float(&CMHillHouses::m_maxsaturation, u"maxsaturation"),
    Float(&CMHillHouses::m_minsaturation, u"minsaturation"),
    Integer(&CMHillHouses::m_count, u"count"),
};
