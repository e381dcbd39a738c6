#pragma once

#include <cstdint>

// Where each component of a vertex lies in a vertex buffer of a vertex
// format (byte offsets, -1 when absent), counted up from 0:
// 1. x, y, z floats for the position types XYZ, XYZRHW and XYZB1..XYZB5
//    (none for XYZW and 0);
// 2. rhw for XYZRHW;
// 3. with L = LASTBETA_UBYTE4: XYZB1 one 4-byte entry (joint indices if L,
//    else weight 1); XYZB2 weight 1, then joint indices or weight 2; XYZB3
//    weights 1 and 2, then joint indices or weight 3; XYZB4 weights 1 to 3
//    and joint indices (rejected without L); XYZB5 rejected;
// 4. normal x, y, z when the format has a normal;
// 5. point size, diffuse and specular colour, 4 bytes each;
// 6. u and v of texture sets 0 and 1 (later sets take no room); every set
//    must be of two floats.
// Rejected formats throw CMExceptionInvalidData "Invalid data exception.".
class CMVertexLayout
{
public:
    explicit CMVertexLayout(uint32_t format);
    virtual ~CMVertexLayout() = default;

    uint32_t size = 0;
    int32_t x = -1;
    int32_t y = -1;
    int32_t z = -1;
    int32_t rhw = -1;
    int32_t weight[3] = {-1, -1, -1};
    int32_t jointIndices = -1;
    int32_t normalX = -1;
    int32_t normalY = -1;
    int32_t normalZ = -1;
    int32_t pointSize = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t u[2] = {-1, -1};
    int32_t v[2] = {-1, -1};
};
