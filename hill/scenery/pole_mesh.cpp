/*
 * Builds the whole pole in its constructor: ten vertices in two rings of five, one at the foot and
 * one at the top, joined by eight triangles. The fifth vertex of a ring repeats the position of
 * the first with a larger u, so the texture runs on round the tube instead of jumping back. Seams
 * and faces are in place before the normals are computed.
 */
#include "hill/scenery/pole_mesh.h"
#include "core/math_constants.h"

#include "hill/scenery/scenery_model.h"

namespace
{

} // namespace

CMPoleMesh::CMPoleMesh(const std::u16string& texture, const std::u16string& material, float height,
                       float bottomHalfWidth, float topHalfWidth)
    : CMModel(u"")
{
    CMModelBatch* batch = AddBatch(u"pole", kSingleTextureFormat);
    batch->SetTexture(0, texture);
    batch->SetMaterial(material);
    batch->SetZBias(1.0f);
    const float b = bottomHalfWidth;
    const float c = topHalfWidth;
    // The origin lies near the top and the pole hangs down from it: a height of 20 gives y from
    // -20.1 to 0.1.
    const float foot = -0.1f - height;
    const float step = kPi * b / 4.0f;
    const struct
    {
        uint32_t id;
        float x, y, z, u, v;
    } vertices[10] = {{1, -b, foot, b, 0.0f, -0.05f},
                      {2, -b, foot, -b, step, -0.05f},
                      {3, b, foot, -b, 2.0f * step, -0.05f},
                      {4, b, foot, b, 3.0f * step, -0.05f},
                      {13, -b, foot, b, 4.0f * step, -0.05f},
                      {5, -c, 0.1f, c, 0.0f, height / 2.0f},
                      {6, -c, 0.1f, -c, step, height / 2.0f},
                      {7, c, 0.1f, -c, 2.0f * step, height / 2.0f},
                      {8, c, 0.1f, c, 3.0f * step, height / 2.0f},
                      {14, -c, 0.1f, c, 4.0f * step, height / 2.0f}};
    for (const auto& v : vertices)
    {
        CMModelVertex* vertex = batch->AddVertex(v.id);
        vertex->SetPosition(v.x, v.y, v.z);
        vertex->SetTexCoord(0, v.u, v.v);
        vertex->SetColor(0, 0xFFFFFFFFu);
    }
    // 13 and 14 sit at the positions of 1 and 5.
    AddSeam(u"pole", u"pole", 1, 13, 0.5f, 0.5f);
    AddSeam(u"pole", u"pole", 5, 14, 0.5f, 0.5f);
    const uint32_t faces[8][3] = {{1, 5, 2}, {2, 5, 6}, {2, 6, 3},  {3, 6, 7},
                                  {3, 7, 4}, {4, 7, 8}, {4, 8, 13}, {13, 8, 14}};
    for (const auto& face : faces)
        batch->AddFace(face[0], face[1], face[2]);
    ComputeNormals();
}

CMPoleMesh::~CMPoleMesh() = default;
