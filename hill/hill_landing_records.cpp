/*
 * Binds the attributes of the landing hill's fittings to their records, in the same way as the
 * inrun tables. Entries with a last value fall back to it when the attribute is absent. Material
 * entries fill one material from three attributes.
 */
#include "hill/hill_landing_records.h"

using namespace hill_attribute;

// The two height references fall back to different names, brefy to "terrain" and trefy to
// "terrain0". The shared light attributes keep their place between the references and the
// dimensions.
const CMHillAttributeTable<CMHillLandingLights> CMHillLandingLights::kAttributes = Join<CMHillLandingLights>({
    {
        Text(&CMHillLandingLights::m_side, u"side", u"left"),
        Text(&CMHillLandingLights::m_brefy, u"brefy", u"terrain"),
        Text(&CMHillLandingLights::m_trefy, u"trefy", u"terrain0"),
    },
    LightAttributes(),
    {
        Float(&CMHillLandingLights::m_d, u"d"),
        Float(&CMHillLandingLights::m_h, u"h"),
        Float(&CMHillLandingLights::m_size, u"size"),
        Float(&CMHillLandingLights::m_x0, u"x0", 10.0f),
        Float(&CMHillLandingLights::m_step, u"step"),
        Material(&CMHillLandingLights::m_material, u"c", u"m", u"t"),
    },
});

const CMHillAttributeTable<CMHillJudgeTower> CMHillJudgeTower::kAttributes = {
    Float(&CMHillJudgeTower::m_h, u"h", 0.0f),
    Float(&CMHillJudgeTower::m_q, u"q"),
    Float(&CMHillJudgeTower::m_d, u"d"),
    Material(&CMHillJudgeTower::m_firstMaterial, u"c1", u"m1", u"t1"),
    Material(&CMHillJudgeTower::m_secondMaterial, u"c2", u"m2", u"t2"),
    Step(&CMHillJudgeTower::MarkDefined),
};

const CMHillAttributeTable<CMHillFence> CMHillFence::kAttributes = {
    Float(&CMHillFence::m_h, u"h", 1.0f),
    Float(&CMHillFence::m_d0, u"d0", 0.0f),
    Material(&CMHillFence::m_material, u"c", u"m", u"t"),
};

// The count and the three dimensions have fallbacks, so an element can leave them out and still
// describe 8 flags.
const CMHillAttributeTable<CMHillWindFlags> CMHillWindFlags::kAttributes = {
    Integer(&CMHillWindFlags::m_count, u"count", 8),
    Float(&CMHillWindFlags::m_l, u"l", 5.0f),
    Float(&CMHillWindFlags::m_d, u"d", 0.6f),
    Float(&CMHillWindFlags::m_h, u"h", 4.0f),
    Material(&CMHillWindFlags::m_material, u"c", u"m", u"t"),
};

const CMHillAttributeTable<CMHillMeasurers> CMHillMeasurers::kAttributes = {
    Dword(&CMHillMeasurers::c2, u"c2"),
    Dword(&CMHillMeasurers::c1, u"c1"),
};
