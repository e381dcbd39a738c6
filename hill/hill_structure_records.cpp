#include "hill/hill_structure_records.h"

void CMHillStairs::Set(const std::u16string& refz1, const std::u16string& refz2, const std::u16string& refy,
                       float x1, float x2, float y1, float y2, float z1, float z2, float lz1, float rz1,
                       float lz2, float rz2, float s, float d, bool left, bool right)
{
    m_refz1 = refz1;
    m_refz2 = refz2;
    m_refy = refy;
    m_x1 = x1;
    m_x2 = x2;
    m_y1 = y1;
    m_y2 = y2;
    m_z1 = z1;
    m_z2 = z2;
    m_lz1 = lz1;
    m_rz1 = rz1;
    m_lz2 = lz2;
    m_rz2 = rz2;
    m_s = s;
    m_d = d;
    m_left = left;
    m_right = right;
}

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

void CMHillPillar::Set(int32_t renderingType, float x1, float x2, const std::u16string& treflz,
                       const std::u16string& trefrz, float tlz1, float trz1, float tlz2, float trz2,
                       const std::u16string& breflz, const std::u16string& brefrz, float blz1, float brz1,
                       float blz2, float brz2, const std::u16string& trefy, float tly1, float tly2,
                       float try1, float try2, const std::u16string& brefy, float bly1, float bly2,
                       float bry1, float bry2, float ntop, float nbottom, bool left, bool right, bool top,
                       bool bottom, bool front, bool rear, float step, int32_t count, float zbias)
{
    m_renderingType = renderingType;
    m_x1 = x1;
    m_x2 = x2;
    m_treflz = treflz;
    m_trefrz = trefrz;
    m_tlz1 = tlz1;
    m_trz1 = trz1;
    m_tlz2 = tlz2;
    m_trz2 = trz2;
    m_breflz = breflz;
    m_brefrz = brefrz;
    m_blz1 = blz1;
    m_brz1 = brz1;
    m_blz2 = blz2;
    m_brz2 = brz2;
    m_trefy = trefy;
    m_tly1 = tly1;
    m_tly2 = tly2;
    m_try1 = try1;
    m_try2 = try2;
    m_brefy = brefy;
    m_bly1 = bly1;
    m_bly2 = bly2;
    m_bry1 = bry1;
    m_bry2 = bry2;
    m_ntop = ntop;
    m_nbottom = nbottom;
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    m_front = front;
    m_rear = rear;
    m_step = step;
    m_count = count;
    m_zbias = zbias;
}

void CMHillBeamShape::SetShape(const std::u16string& refy1, const std::u16string& refy2,
                               const std::u16string& refz1, const std::u16string& refz2, float ny1, float nz1,
                               float r1, float r1b, float ny2, float nz2, float r2, float r2b, int32_t edges,
                               bool smooth, bool side, bool end1, bool end2, float zbias, float nX, float nY,
                               float nZ)
{
    m_refy1 = refy1;
    m_refy2 = refy2;
    m_refz1 = refz1;
    m_refz2 = refz2;
    m_ny1 = ny1;
    m_nz1 = nz1;
    m_r1 = r1;
    m_r1b = r1b;
    m_ny2 = ny2;
    m_nz2 = nz2;
    m_r2 = r2;
    m_r2b = r2b;
    m_edges = edges;
    m_smooth = smooth;
    m_side = side;
    m_hasEnd1 = end1;
    m_hasEnd2 = end2;
    m_zbias = zbias;
    m_normal = CMVector3(nX, nY, nZ);
}

void CMHillBeam::Set(const std::u16string& refy1, const std::u16string& refy2, const std::u16string& refz1,
                     const std::u16string& refz2, float x1, float y1, float z1, float ny1, float nz1,
                     float r1, float r1b, float x2, float y2, float z2, float ny2, float nz2, float r2,
                     float r2b, int32_t edges, bool smooth, bool side, bool end1, bool end2, float zbias,
                     float nX, float nY, float nZ, bool invert)
{
    SetShape(refy1, refy2, refz1, refz2, ny1, nz1, r1, r1b, ny2, nz2, r2, r2b, edges, smooth, side, end1,
             end2, zbias, nX, nY, nZ);
    m_end1 = CMVector3(x1, y1, z1);
    m_end2 = CMVector3(x2, y2, z2);
    m_invert = invert;
}

void CMHillBeamGroup::Set(const std::u16string& refy1, const std::u16string& refy2,
                          const std::u16string& refz1, const std::u16string& refz2, bool first, bool last,
                          float x1, float x2, float y1, float y2, float z1, float z2, float step,
                          int32_t stepper, bool fitstep, float dx1, float dy1, float dz1, float ny1,
                          float nz1, float r1, float r1b, float dx2, float dy2, float dz2, float ny2,
                          float nz2, float r2, float r2b, int32_t edges, bool smooth, bool side, bool end1,
                          bool end2, float zbias, float nX, float nY, float nZ)
{
    SetShape(refy1, refy2, refz1, refz2, ny1, nz1, r1, r1b, ny2, nz2, r2, r2b, edges, smooth, side, end1,
             end2, zbias, nX, nY, nZ);
    m_first = first;
    m_last = last;
    m_x1 = x1;
    m_x2 = x2;
    m_y1 = y1;
    m_y2 = y2;
    m_z1 = z1;
    m_z2 = z2;
    m_step = step;
    m_stepper = stepper;
    m_fitstep = fitstep;
    m_d1 = CMVector3(dx1, dy1, dz1);
    m_d2 = CMVector3(dx2, dy2, dz2);
}
