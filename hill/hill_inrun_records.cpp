/*
 * Binds the attributes of the inrun's elements to the fields of their records. Each table pairs a
 * field with its attribute name and, where the attribute may be absent, a fallback value. A
 * fallback applies when an element is read, while the initialisers in the class hold for a record
 * without an element, and the two can differ. Step entries run a method on the record to derive a
 * value from fields already read.
 */
#include "hill/hill_inrun_records.h"

using namespace hill_attribute;

// The light attributes come from the base class table, joined in at their place in the order. An
// element without d and h gives 0.1 and 0, while a record never read holds 0 and 0.3.
const CMHillAttributeTable<CMHillInrunLights> CMHillInrunLights::kAttributes = Join<CMHillInrunLights>({
    StructureXReferences<CMHillInrunLights>(),
    {
        Float(&CMHillInrunLights::m_zmargin, u"zmargin", 0.05f),
        Boolean(&CMHillInrunLights::m_day, u"day", true),
    },
    LightAttributes(),
    {
        X(&CMHillInrunLights::m_x2, 1, u"x2", 100.0f),
        X(&CMHillInrunLights::m_x1, 0, u"x1", 0.0f),
        Float(&CMHillInrunLights::m_d, u"d", 0.1f),
        Float(&CMHillInrunLights::m_n, u"n", 0.0f),
        Float(&CMHillInrunLights::m_h, u"h", 0.0f),
        Float(&CMHillInrunLights::m_l, u"l"),
        Float(&CMHillInrunLights::m_step, u"step"),
        Text(&CMHillInrunLights::m_refz, u"refz"),
        Text(&CMHillInrunLights::m_refy, u"refy", u"inrun-top"),
    },
});

const CMHillAttributeTable<CMHillGuardrail> CMHillGuardrail::kAttributes = {
    Float(&CMHillGuardrail::m_x, u"x"),
    Float(&CMHillGuardrail::m_legacyZ2, {u"legacy-z2", u"z2"}),
    Float(&CMHillGuardrail::m_legacyZ1, {u"legacy-z1", u"z1"}),
    Float(&CMHillGuardrail::m_z2, u"z2"),
    Float(&CMHillGuardrail::m_z1, u"z1"),
};

const CMHillAttributeTable<CMHillTwigs> CMHillTwigs::kAttributes = {
    Float(&CMHillTwigs::rz, u"rz"),
    Float(&CMHillTwigs::lz, u"lz"),
};

const CMHillAttributeTable<CMHillFrame> CMHillFrame::kAttributes = {
    Boolean(&CMHillFrame::m_right, u"right", true),
    Boolean(&CMHillFrame::m_left, u"left", true),
    Boolean(&CMHillFrame::m_topsnow, u"topsnow", true),
    Boolean(&CMHillFrame::m_snow, u"snow", false),
    Float(&CMHillFrame::m_bdrz, u"bdrz", 0.0f),
    Float(&CMHillFrame::m_bdlz, u"bdlz", 0.0f),
    Float(&CMHillFrame::m_bh, u"bh", 1.5f),
    Float(&CMHillFrame::m_by, u"by", 0.0f),
};

const CMHillAttributeTable<CMHillTrack> CMHillTrack::kAttributes = {
    Boolean(&CMHillTrack::m_snow, u"snow", false),
    Text(&CMHillTrack::m_type, u"type"),
};

const CMHillAttributeTable<CMHillFlag> CMHillFlag::kAttributes = {
    Dword(&CMHillFlag::m_cp, u"cp"),        Text(&CMHillFlag::m_mp, u"mp"),
    Text(&CMHillFlag::m_tp, u"tp"),         Text(&CMHillFlag::m_mf, u"mf"),
    Text(&CMHillFlag::m_tf, u"tf"),         Float(&CMHillFlag::m_rt, u"rt"),
    Float(&CMHillFlag::m_rb, u"rb"),        Float(&CMHillFlag::m_hp, u"hp"),
    Float(&CMHillFlag::m_hfpf, u"pf"),      Float(&CMHillFlag::m_hf, u"hf"),
    Float(&CMHillFlag::m_z, u"z"),          Float(&CMHillFlag::m_x, u"x"),
    Step(&CMHillFlag::MultiplyClothHeight),
};

void CMHillFlag::Set(float x, float z, float hf, float pf, float hp, float rb, float rt,
                     const std::u16string& tf, const std::u16string& mf, const std::u16string& tp,
                     const std::u16string& mp, uint32_t cp)
{
    m_x = x;
    m_z = z;
    // Does the product itself, since the table's step does not run on this path.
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

const CMHillAttributeTable<CMHillStartBanner> CMHillStartBanner::kAttributes = {
    Lines(&CMHillStartBanner::m_text, u"text", u""),
    Boolean(&CMHillStartBanner::m_light, u"light", true),
    Float(&CMHillStartBanner::m_textsize, u"textsize", 0.0f),
    Float(&CMHillStartBanner::m_z, u"z"),
};

const CMHillAttributeTable<CMHillGateNumbers> CMHillGateNumbers::kAttributes = {
    IntegerOrHeld(&CMHillGateNumbers::m_max, u"max"),
    Integer(&CMHillGateNumbers::m_min, u"min", 1),
    Float(&CMHillGateNumbers::m_size, u"size", 0.1f),
    Dword(&CMHillGateNumbers::m_c2, u"c2"),
    Dword(&CMHillGateNumbers::m_c1, u"c1"),
    Float(&CMHillGateNumbers::m_y, u"y"),
    Float(&CMHillGateNumbers::m_z, u"z"),
};
