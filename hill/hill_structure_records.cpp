/*
 * Describes, as static tables, how stairs, railings, pillars, beams and rows of beams are filled
 * from the attributes of their elements. An entry ties a field to one or more attribute names and,
 * where given, a default; of several names the first one present wins. Tables shared by several
 * records sit in functions of their base classes, and Join merges them with a record's own entries
 * into its kAttributes. The order of the entries matters, because some conditions and one closing
 * step use values that earlier entries have stored. The rest is direct setting of a railing and
 * numbered access to its materials.
 */
#include "hill/hill_structure_records.h"

#include <cmath>

using namespace hill_attribute;

// The table is a function-local static, built on the first call. The kAttributes tables are
// themselves built during static initialisation, and this way they can use it whatever the order
// of that initialisation.
const CMHillAttributeTable<CMHillSpan>& CMHillSpan::SpanAttributes()
{
    // The number given to X picks the x reference, 0 for end 1 and 1 for end 2. With z="3" and
    // z1="1", m_z1 becomes 1 and m_z2 falls back to 3.
    static const CMHillAttributeTable<CMHillSpan> table = {
        Float(&CMHillSpan::m_z2, {u"z2", u"z"}, 0.0f), Float(&CMHillSpan::m_z1, {u"z1", u"z"}, 0.0f),
        Float(&CMHillSpan::m_y2, {u"y2", u"y"}, 0.0f), Float(&CMHillSpan::m_y1, {u"y1", u"y"}, 0.0f),
        X(&CMHillSpan::m_x2, 1, {u"x2", u"x"}, 0.0f),  X(&CMHillSpan::m_x1, 0, {u"x1", u"x"}, 0.0f),
    };
    return table;
}

// A record has to list these entries before any that ask HasLeft and its siblings, since those
// answer from the flags stored here.
const CMHillAttributeTable<CMHillFaces>& CMHillFaces::FaceAttributes()
{
    static const CMHillAttributeTable<CMHillFaces> table = {
        Boolean(&CMHillFaces::m_rear, u"rear", true),     Boolean(&CMHillFaces::m_front, u"front", true),
        Boolean(&CMHillFaces::m_bottom, u"bottom", true), Boolean(&CMHillFaces::m_top, u"top", true),
        Boolean(&CMHillFaces::m_right, u"right", true),   Boolean(&CMHillFaces::m_left, u"left", true),
    };
    return table;
}

// The lz and rz entries have no default, so each needs one of its two names: lz alone serves both
// ends, while lz1 alone leaves end 2 without a value. The defaults here apply to stairs that are
// read, such as 0.5 for s; stairs that are only constructed have the header's 0.
const CMHillAttributeTable<CMHillStairs> CMHillStairs::kAttributes = Join<CMHillStairs>({
    StructureXReferences<CMHillStairs>(),
    {
        Boolean(&CMHillStairs::m_right, u"right", true),
        Boolean(&CMHillStairs::m_left, u"left", true),
        Float(&CMHillStairs::m_d, u"d", 0.0f),
        Float(&CMHillStairs::m_s, u"s", 0.5f),
        Float(&CMHillStairs::m_rz2, {u"rz2", u"rz"}),
        Float(&CMHillStairs::m_lz2, {u"lz2", u"lz"}),
        Float(&CMHillStairs::m_rz1, {u"rz1", u"rz"}),
        Float(&CMHillStairs::m_lz1, {u"lz1", u"lz"}),
    },
    SpanAttributes(),
    {
        Text(&CMHillStairs::m_refy, u"refy", u"inrun-top"),
        Text(&CMHillStairs::m_refz2, {u"refz2", u"refz"}, u""),
        Text(&CMHillStairs::m_refz1, {u"refz1", u"refz"}, u""),
        Material(&CMHillStairs::m_firstMaterial, u"c1", u"m1", u"t1"),
        Material(&CMHillStairs::m_secondMaterial, u"c2", u"m2", u"t2"),
    },
});

// FaceAttributes() stands ahead of the Surface entries because their When conditions test the
// flags it reads. Placed after them, the conditions would still see the initial true, and a face
// switched off would have its material read. A single refy serves both trefy and brefy.
const CMHillAttributeTable<CMHillRailing> CMHillRailing::kAttributes = Join<CMHillRailing>({
    StructureXReferences<CMHillRailing>(),
    {
        Float(&CMHillRailing::m_zbias, u"zbias", 0.0f),
        Boolean(&CMHillRailing::m_guard, u"guard", false),
    },
    FaceAttributes(),
    {
        Float(&CMHillRailing::m_n2, u"n2", 0.0f),
        Float(&CMHillRailing::m_n1, u"n1", 0.0f),
    },
    SpanAttributes(),
    {
        Float(&CMHillRailing::m_h2, u"h2", 0.0f),
        Float(&CMHillRailing::m_w, u"w", 0.1f),
        Float(&CMHillRailing::m_d, u"d", 0.0f),
        Float(&CMHillRailing::m_h, u"h", 0.0f),
        Text(&CMHillRailing::m_refz, u"refz", u""),
        Text(&CMHillRailing::m_brefy, {u"brefy", u"refy"}, u"inrun-top"),
        Text(&CMHillRailing::m_trefy, {u"trefy", u"refy"}, u"inrun-top"),
        RenderingType(&CMHillRailing::m_renderingType),
        // A face's material is read only when the face is built. Only the
        // left and right faces have a texture angle; top and bottom have no
        // texture profile and no pt.
        Surface(&CMHillRailing::m_leftMaterial,
                {u"ta1", u"texture1-refy", u"scale1", u"pt1", u"c1", u"m1", u"t1"})
            .When(&CMHillRailing::HasLeft),
        Surface(&CMHillRailing::m_rightMaterial,
                {u"ta2", u"texture2-refy", u"scale2", u"pt2", u"c2", u"m2", u"t2"})
            .When(&CMHillRailing::HasRight),
        Surface(&CMHillRailing::m_topMaterial, {nullptr, nullptr, u"scale3", nullptr, u"c3", u"m3", u"t3"})
            .When(&CMHillRailing::HasTop),
        Surface(&CMHillRailing::m_bottomMaterial, {nullptr, nullptr, u"scale4", nullptr, u"c4", u"m4", u"t4"})
            .When(&CMHillRailing::HasBottom),
        Surface(&CMHillRailing::m_rearMaterial,
                {nullptr, u"texture5-refy", u"scale5", u"pt5", u"c5", u"m5", u"t5"})
            .When(&CMHillRailing::HasRear),
        Surface(&CMHillRailing::m_frontMaterial,
                {nullptr, u"texture6-refy", u"scale6", u"pt6", u"c6", u"m6", u"t6"})
            .When(&CMHillRailing::HasFront),
    },
});

// Fills a railing in code instead of from an element. The values are stored as given, without
// checks, and the six materials stay as they are. Here front comes before rear, while among the
// materials the rear is 5 and the front 6.
void CMHillRailing::Set(int32_t renderingType, const std::u16string& trefy, const std::u16string& brefy,
                        const std::u16string& refz, float h, float d, float w, float h2, float x1, float x2,
                        float y1, float y2, float z1, float z2, float n1, float n2, bool left, bool right,
                        bool top, bool bottom, bool front, bool rear, bool guard, float zbias)
{
    m_renderingType = renderingType;
    m_trefy = trefy;
    m_brefy = brefy;
    m_refz = refz;
    m_h = h;
    m_d = d;
    m_w = w;
    m_h2 = h2;
    m_x1 = x1;
    m_x2 = x2;
    m_y1 = y1;
    m_y2 = y2;
    m_z1 = z1;
    m_z2 = z2;
    m_n1 = n1;
    m_n2 = n2;
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    m_front = front;
    m_rear = rear;
    m_guard = guard;
    m_zbias = zbias;
}

// Returns a pointer to member, not a reference, so that both GetMaterial overloads share one table
// and apply it to their own const or non-const object.
CMHillMaterial CMHillRailing::*CMHillRailing::MaterialNumber(uint32_t number)
{
    // The order has to match the digits in the attribute names above: number 5 gives materials[4],
    // the rear material, which is read from c5, m5 and t5.
    static CMHillMaterial CMHillRailing::*const materials[] = {
        &CMHillRailing::m_leftMaterial,   &CMHillRailing::m_rightMaterial, &CMHillRailing::m_topMaterial,
        &CMHillRailing::m_bottomMaterial, &CMHillRailing::m_rearMaterial,  &CMHillRailing::m_frontMaterial,
    };
    // Precondition: number is 1 to 6. Nothing checks it, and 0 would wrap round to a huge index.
    return materials[number - 1];
}

CMHillMaterial& CMHillRailing::GetMaterial(uint32_t number)
{
    return this->*MaterialNumber(number);
}

const CMHillMaterial& CMHillRailing::GetMaterial(uint32_t number) const
{
    return this->*MaterialNumber(number);
}

// The fallbacks for y and z run in different orders. For y the side goes before the end, so
// bry="2" with by2="5" gives m_bry2 = 2. For z the end goes before the corner line, so brz="1"
// with rz2="3" gives m_brz2 = 3, while m_brz1 takes 1 if brz1 and rz1 are absent. Unlike a span's,
// x1 and x2 have no default.
const CMHillAttributeTable<CMHillPillar> CMHillPillar::kAttributes = Join<CMHillPillar>({
    StructureXReferences<CMHillPillar>(),
    {
        Float(&CMHillPillar::m_zbias, u"zbias", 0.0f),
        Integer(&CMHillPillar::m_count, u"count", 1),
        Float(&CMHillPillar::m_step, u"step", 0.0f),
    },
    FaceAttributes(),
    {
        Float(&CMHillPillar::m_nbottom, u"nbottom", 0.0f),
        Float(&CMHillPillar::m_ntop, u"ntop", 0.0f),
        // Each corner line falls back to its side's value, then to the top's
        // or bottom's.
        Float(&CMHillPillar::m_bry2, {u"bry2", u"bry", u"by2", u"by"}, 0.0f),
        Float(&CMHillPillar::m_bry1, {u"bry1", u"bry", u"by1", u"by"}, 0.0f),
        Float(&CMHillPillar::m_bly2, {u"bly2", u"bly", u"by2", u"by"}, 0.0f),
        Float(&CMHillPillar::m_bly1, {u"bly1", u"bly", u"by1", u"by"}, 0.0f),
        Text(&CMHillPillar::m_brefy, {u"brefy", u"refy"}, u""),
        Float(&CMHillPillar::m_try2, {u"try2", u"try", u"ty2", u"ty"}, 0.0f),
        Float(&CMHillPillar::m_try1, {u"try1", u"try", u"ty1", u"ty"}, 0.0f),
        Float(&CMHillPillar::m_tly2, {u"tly2", u"tly", u"ty2", u"ty"}, 0.0f),
        Float(&CMHillPillar::m_tly1, {u"tly1", u"tly", u"ty1", u"ty"}, 0.0f),
        Text(&CMHillPillar::m_trefy, {u"trefy", u"refy"}, u""),
        Float(&CMHillPillar::m_brz2, {u"brz2", u"rz2", u"brz", u"rz"}, 0.0f),
        Float(&CMHillPillar::m_blz2, {u"blz2", u"lz2", u"blz", u"lz"}, 0.0f),
        Float(&CMHillPillar::m_brz1, {u"brz1", u"rz1", u"brz", u"rz"}, 0.0f),
        Float(&CMHillPillar::m_blz1, {u"blz1", u"lz1", u"blz", u"lz"}, 0.0f),
        Text(&CMHillPillar::m_brefrz, {u"brefrz", u"refrz", u"brefz", u"refz"}, u""),
        Text(&CMHillPillar::m_breflz, {u"breflz", u"reflz", u"brefz", u"refz"}, u""),
        Float(&CMHillPillar::m_trz2, {u"trz2", u"rz2", u"trz", u"rz"}, 0.0f),
        Float(&CMHillPillar::m_tlz2, {u"tlz2", u"lz2", u"tlz", u"lz"}, 0.0f),
        Float(&CMHillPillar::m_trz1, {u"trz1", u"rz1", u"trz", u"rz"}, 0.0f),
        Float(&CMHillPillar::m_tlz1, {u"tlz1", u"lz1", u"tlz", u"lz"}, 0.0f),
        Text(&CMHillPillar::m_trefrz, {u"trefrz", u"refrz", u"trefz", u"refz"}, u""),
        Text(&CMHillPillar::m_treflz, {u"treflz", u"reflz", u"trefz", u"refz"}, u""),
        // Pillars take no general x.
        X(&CMHillPillar::m_x2, 1, u"x2"),
        X(&CMHillPillar::m_x1, 0, u"x1"),
        RenderingType(&CMHillPillar::m_renderingType),
        Surface(&CMHillPillar::m_material, {nullptr, u"texture-refy", u"scale", u"pt", u"c", u"m", u"t"}),
    },
});

// These fields are private to the shape, so the derived records cannot name them and take the
// table from here. Without any n_ attribute the normal is (0, 1, 0), straight up.
const CMHillAttributeTable<CMHillBeamShape>& CMHillBeamShape::LookAttributes()
{
    static const CMHillAttributeTable<CMHillBeamShape> table = {
        Float(&CMHillBeamShape::m_normal, &CMVector3::z, u"n_z", 0.0f),
        Float(&CMHillBeamShape::m_normal, &CMVector3::y, u"n_y", 1.0f),
        Float(&CMHillBeamShape::m_normal, &CMVector3::x, u"n_x", 0.0f),
        Float(&CMHillBeamShape::m_zbias, u"zbias", 0.0f),
        Boolean(&CMHillBeamShape::m_hasEnd2, u"end2", false),
        Boolean(&CMHillBeamShape::m_hasEnd1, u"end1", false),
        Boolean(&CMHillBeamShape::m_side, u"side", true),
        Boolean(&CMHillBeamShape::m_smooth, u"smooth", false),
        Integer(&CMHillBeamShape::m_edges, u"edges"),
    };
    return table;
}

// end has to be 1 or 2; it picks ends[end - 1].
const CMHillAttributeTable<CMHillBeamShape>& CMHillBeamShape::EndAttributes(int end)
{
    // An end's own r1 goes before the general rb. With r1="0.2", rb="0.3" and r="0.1", m_r1b is
    // 0.2, while end 2 gets m_r2b = 0.3 and m_r2 = 0.1.
    static const CMHillAttributeTable<CMHillBeamShape> ends[] = {
        {
            Float(&CMHillBeamShape::m_r1b, {u"r1b", u"r1", u"rb", u"r"}),
            Float(&CMHillBeamShape::m_r1, {u"r1", u"r"}),
            Float(&CMHillBeamShape::m_nz1, {u"nz1", u"nz"}, 0.0f),
            Float(&CMHillBeamShape::m_ny1, {u"ny1", u"ny"}, 0.0f),
        },
        {
            Float(&CMHillBeamShape::m_r2b, {u"r2b", u"r2", u"rb", u"r"}),
            Float(&CMHillBeamShape::m_r2, {u"r2", u"r"}),
            Float(&CMHillBeamShape::m_nz2, {u"nz2", u"nz"}, 0.0f),
            Float(&CMHillBeamShape::m_ny2, {u"ny2", u"ny"}, 0.0f),
        },
    };
    return ends[end - 1];
}

// Belongs at the end of a beam's table. Its Step entry needs m_rect and all four radii already
// read; placed before EndAttributes it would scale the initial radii, and the ones read afterwards
// would stay unscaled.
const CMHillAttributeTable<CMHillBeamShape>& CMHillBeamShape::ReferenceAttributes()
{
    static const CMHillAttributeTable<CMHillBeamShape> table = {
        Text(&CMHillBeamShape::m_refz2, {u"refz2", u"refz"}, u""),
        Text(&CMHillBeamShape::m_refz1, {u"refz1", u"refz"}, u""),
        Text(&CMHillBeamShape::m_refy2, {u"refy2", u"refy"}, u""),
        Text(&CMHillBeamShape::m_refy1, {u"refy1", u"refy"}, u""),
        Material(&CMHillBeamShape::m_material, u"c", u"m", u"t"),
        Step(&CMHillBeamShape::ScaleRectangularRadii),
    };
    return table;
}

// Treats r as half the side of a square, whose corners lie r x sqrt 2 from the centre: 0.1 becomes
// about 0.1414. It may run only once per reading, as a second run would give 0.2.
void CMHillBeamShape::ScaleRectangularRadii()
{
    if (!m_rect)
        return;
    // r x sqrt 2, formed in extended precision.
    for (float* r : {&m_r1, &m_r1b, &m_r2, &m_r2b})
        *r = static_cast<float>(static_cast<long double>(*r) * static_cast<long double>(std::sqrt(2.0)));
}

// The end points are filled one component at a time. Only x goes through X and so takes the
// reference of its end; y and z are stored as read.
const CMHillAttributeTable<CMHillBeam> CMHillBeam::kAttributes = Join<CMHillBeam>({
    StructureXReferences<CMHillBeam>(),
    {
        Boolean(&CMHillBeam::m_rect, u"rect", false),
        Boolean(&CMHillBeam::m_invert, u"invert", false),
    },
    LookAttributes(),
    EndAttributes(2),
    {
        Float(&CMHillBeam::m_end2, &CMVector3::z, {u"z2", u"z"}, 0.0f),
        Float(&CMHillBeam::m_end2, &CMVector3::y, {u"y2", u"y"}, 0.0f),
        X(&CMHillBeam::m_end2, &CMVector3::x, 1, {u"x2", u"x"}, 0.0f),
    },
    EndAttributes(1),
    {
        Float(&CMHillBeam::m_end1, &CMVector3::z, {u"z1", u"z"}, 0.0f),
        Float(&CMHillBeam::m_end1, &CMVector3::y, {u"y1", u"y"}, 0.0f),
        X(&CMHillBeam::m_end1, &CMVector3::x, 0, {u"x1", u"x"}, 0.0f),
    },
    ReferenceAttributes(),
});

// dx1 and dx2 are read with Float, not X, because they are offsets from the row, and the row's own
// x1 and x2 already take the x references through SpanAttributes. A row read without x2 or x gets
// the table's 0, not the constructor's 100. step and stepper have no default here.
const CMHillAttributeTable<CMHillBeamGroup> CMHillBeamGroup::kAttributes = Join<CMHillBeamGroup>({
    StructureXReferences<CMHillBeamGroup>(),
    {Boolean(&CMHillBeamGroup::m_rect, u"rect", false)},
    LookAttributes(),
    EndAttributes(2),
    {
        Float(&CMHillBeamGroup::m_d2, &CMVector3::z, {u"dz2", u"dz"}, 0.0f),
        Float(&CMHillBeamGroup::m_d2, &CMVector3::y, {u"dy2", u"dy"}, 0.0f),
        Float(&CMHillBeamGroup::m_d2, &CMVector3::x, {u"dx2", u"dx"}, 0.0f),
    },
    EndAttributes(1),
    {
        Float(&CMHillBeamGroup::m_d1, &CMVector3::z, {u"dz1", u"dz"}, 0.0f),
        Float(&CMHillBeamGroup::m_d1, &CMVector3::y, {u"dy1", u"dy"}, 0.0f),
        Float(&CMHillBeamGroup::m_d1, &CMVector3::x, {u"dx1", u"dx"}, 0.0f),
        Boolean(&CMHillBeamGroup::m_fitstep, u"fitstep", false),
        Integer(&CMHillBeamGroup::m_stepper, u"stepper"),
        Float(&CMHillBeamGroup::m_step, u"step"),
    },
    SpanAttributes(),
    {
        Boolean(&CMHillBeamGroup::m_last, u"last", true),
        Boolean(&CMHillBeamGroup::m_first, u"first", true),
    },
    ReferenceAttributes(),
});
