/*
 * Builds the whole flag model in the constructor: the tapered pole with its cap, then two flag
 * batches over the same grid, one for each side of the cloth. The grid has no shape of its own,
 * because its vertices all start at the pole top and take their places from the bones they are
 * weighted to. Normals are computed last, once both parts have their vertices and faces.
 */
#include "engine/world/flag_pole.h"
#include "core/math_constants.h"

#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"

namespace
{

constexpr float kZBias = 4.0f;
constexpr uint32_t kFlagAlphaTest = 15;

void AddPoleVertex(CMModelBatch* batch, uint32_t id, float x, float y, float z, float u, float v,
                   uint32_t colour)
{
    CMModelVertex* vertex = batch->AddVertex(id);
    vertex->SetPosition(x, y, z);
    vertex->SetTexCoord(0, u, v);
    vertex->SetColor(0, colour);
}

} // namespace

CMFlagPole::CMFlagPole(const std::u16string& flagTexture, const std::u16string& flagMaterial,
                       uint32_t columns, uint32_t rows, const std::u16string& poleTexture,
                       const std::u16string& poleMaterial, uint32_t colour, float poleHeight,
                       float bottomHalfWidth, float topHalfWidth)
    : CMModel(u"%flagpole")
{
    // The texture coordinates below divide by columns - 1 and rows - 1, so a single row or column
    // is refused before a batch is made.
    if (columns < 2 || rows < 2)
        throw CMExceptionInvalidData();
    const float h = poleHeight;
    const float c = bottomHalfWidth;
    const float d = topHalfWidth;

    CMModelBatch* pole = AddBatch(u"pole", kPoleFormat);
    pole->SetTexture(0, poleTexture);
    pole->SetMaterial(poleMaterial);
    pole->SetZBias(kZBias);
    // Around the pole the texture runs one unit per unit of girth at the foot.
    const float around[5] = {0.0f, kPi * c / 2.0f, kPi * c, 1.5f * kPi * c, 2.0f * kPi * c};
    const float bottomX[5] = {-c, -c, c, c, -c};
    const float bottomZ[5] = {c, -c, -c, c, c};
    const float topX[5] = {-d, -d, d, d, -d};
    const float topZ[5] = {d, -d, -d, d, d};
    // Vertices 13 and 14 repeat the places of 1 and 5 but carry the full girth as u instead of 0.
    // Without them the fourth side would run its texture backwards from 1.5 pi c to 0.
    const uint32_t bottomIds[5] = {1, 2, 3, 4, 13};
    const uint32_t topIds[5] = {5, 6, 7, 8, 14};
    for (int k = 0; k < 5; ++k)
        AddPoleVertex(pole, bottomIds[k], bottomX[k], -0.05f, bottomZ[k], around[k], -0.05f, colour);
    for (int k = 0; k < 5; ++k)
        AddPoleVertex(pole, topIds[k], topX[k], h, topZ[k], around[k], h, colour);
    // The cap repeats the top corners under ids of its own, since its texture is laid out by x and
    // z, not around the pole.
    const uint32_t capIds[4] = {9, 10, 11, 12};
    for (int k = 0; k < 4; ++k)
        AddPoleVertex(pole, capIds[k], topX[k], h, topZ[k], topX[k], topZ[k], colour);
    AddSeam(u"pole", u"pole", 1, 13, 0.5f, 0.5f);
    AddSeam(u"pole", u"pole", 5, 14, 0.5f, 0.5f);
    const uint32_t poleFaces[10][3] = {{1, 5, 2}, {2, 5, 6},  {2, 6, 3},   {3, 6, 7},   {3, 7, 4},
                                       {4, 7, 8}, {4, 8, 13}, {13, 8, 14}, {9, 11, 10}, {9, 12, 11}};
    for (const auto& face : poleFaces)
        pole->AddFace(face[0], face[1], face[2]);

    for (int side = 0; side < 2; ++side)
    {
        CMModelBatch* flag = AddBatch(side == 0 ? u"flag1" : u"flag2", kFlagFormat);
        flag->SetTexture(0, flagTexture);
        flag->SetMaterial(flagMaterial);
        flag->SetReference(0.0f, h, 0.0f);
        flag->SetZBias(kZBias);
        flag->SetAlphaTest(kFlagAlphaTest);
        const float facing = side == 0 ? -1.0f : 1.0f;
        for (uint32_t i = 0; i < rows; ++i)
        {
            for (uint32_t j = 0; j < columns; ++j)
            {
                const uint32_t id = j + i * columns;
                CMModelVertex* vertex = flag->AddVertex(id);
                vertex->SetPosition(0.0f, h, 0.0f);
                vertex->SetNormal(0.0f, 0.0f, facing);
                // The grid vertices share one point here, so their faces have no area to derive a
                // normal from.
                vertex->SetAutoNormal(false);
                // With 3 columns u is 0.005, 0.5 and 0.995, just inside the texture's edges.
                vertex->SetTexCoord(0,
                                    0.99f * static_cast<float>(j) / static_cast<float>(columns - 1) + 0.005f,
                                    0.99f * static_cast<float>(i) / static_cast<float>(rows - 1) + 0.005f);
                vertex->SetBone(1, UnsignedToText(id));
                vertex->SetWeight(1, 1.0f);
            }
        }
        for (uint32_t i = 0; i + 1 < rows; ++i)
        {
            for (uint32_t j = 0; j + 1 < columns; ++j)
            {
                // Opposite corners of a cell: with 3 columns the first has a = 0 and b = 4. Side 0
                // takes (0, 1, 4) and (0, 4, 3), side 1 the same triangles wound the other way.
                const uint32_t a = i * columns + j;
                const uint32_t b = (i + 1) * columns + j + 1;
                if (side == 0)
                {
                    flag->AddFace(a, a + 1, b);
                    flag->AddFace(a, b, a + columns);
                }
                else
                {
                    flag->AddFace(a, b, a + 1);
                    flag->AddFace(a, a + columns, b);
                }
            }
        }
    }
    ComputeNormals();
}

CMFlagPole::~CMFlagPole() = default;
