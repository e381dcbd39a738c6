/*
 * Builds the bar and posts of the start gate as textured boxes from small tables of corners and
 * faces. Each box repeats its eight corners under new ids, so that faces in different directions
 * do not share vertices. The face tables count ids from 1 and depend on the order of the corner
 * rows, so the two must be changed together. Normals are computed once, after all faces are in
 * place.
 */
#include "hill/scenery/start_gate.h"

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/scenery/scenery_model.h"

namespace
{

void AddFaces(CMModelBatch& batch, const uint32_t (*faces)[3], size_t count)
{
    for (size_t i = 0; i < count; ++i)
        batch.AddFace(faces[i][0], faces[i][1], faces[i][2]);
}

} // namespace

CMStartGate::CMStartGate(const CMHill& hill) : CMModel(u"")
{
    const CMHillStartGate& gate = hill.GetStartGate();
    const float z0 = hill.GetInrunZ0();
    const float z1 = gate.GetZ1();
    const float z2 = gate.GetZ2();
    const CMHillMaterial& bar = gate.GetFirstMaterial();
    const uint32_t barColour = OpaqueColour(bar.GetColour());
    // The three pieces share their cut positions, so they join without a gap. With z0 = 0, z1 = -2
    // and z2 = 2 they run from -2 to -1, -1 to 1 and 1 to 2.
    const float spans[3][2] = {
        {z1, (z0 + z1) / 2.0f}, {(z0 + z1) / 2.0f, (z0 + z2) / 2.0f}, {(z0 + z2) / 2.0f, z2}};
    // Ids 1 to 8 are the first copy of the corners and carry the top (1 to 4) and the bottom (5 to
    // 8). Ids 9 to 16 are the second copy and carry the two long sides, at x -0.07 and x 0.05.
    static const uint32_t kBarFaces[8][3] = {{1, 2, 3},    {1, 3, 4},    {5, 7, 6},   {5, 8, 7},
                                             {10, 14, 15}, {10, 15, 11}, {13, 9, 16}, {9, 12, 16}};
    for (uint32_t u = 0; u < 3; ++u)
    {
        CMModelBatch* batch = AddBatch(u"startgate-" + UnsignedToText(u + 1), kSingleTextureFormat);
        batch->SetTexture(0, bar.GetTexture());
        batch->SetMaterial(bar.GetMaterial());
        batch->SetZBias(u == 1 ? 8.0f : 1.0f);
        batch->SetOrder(1);
        const float s = spans[u][0];
        const float r = spans[u][1];
        // Each row is x, y, z, then the texture's u and v. The first four rows are the top edge of
        // the box, the last four the bottom, in the same order round.
        const float corners[8][5] = {{0.05f, 0.04f, s, z1, 0.1f},   {-0.07f, 0.04f, s, z1, 0.0f},
                                     {-0.07f, 0.04f, r, z2, 0.0f},  {0.05f, 0.04f, r, z2, 0.1f},
                                     {0.05f, -0.06f, s, z1, 0.2f},  {-0.07f, -0.06f, s, z1, 0.1f},
                                     {-0.07f, -0.06f, r, z2, 0.1f}, {0.05f, -0.06f, r, z2, 0.2f}};
        // Three copies, so that faces meeting at an edge keep their normals.
        for (uint32_t set = 0; set < 3; ++set)
        {
            for (uint32_t k = 0; k < 8; ++k)
            {
                const float* c = corners[k];
                // Corner k of copy set gets id 8 * set + k + 1, so the second corner of the second
                // copy is 10.
                CMModelVertex* vertex = batch->AddVertex(8 * set + k + 1);
                vertex->SetPosition(c[0], c[1], c[2]);
                vertex->SetTexCoord(0, c[3], c[4]);
                vertex->SetColor(0, barColour);
            }
        }
        AddFaces(*batch, kBarFaces, 8);
        // The end caps use the third copy, ids 17 to 24. Only the outer pieces get one, the first
        // at its z1 end and the last at its z2 end; the ends of the middle piece meet its
        // neighbours.
        if (u == 0)
        {
            batch->AddFace(18, 17, 22);
            batch->AddFace(17, 21, 22);
        }
        else if (u == 2)
        {
            batch->AddFace(20, 19, 24);
            batch->AddFace(24, 19, 23);
        }
    }

    const CMHillMaterial& post = gate.GetSecondMaterial();
    const uint32_t postColour = OpaqueColour(post.GetColour());
    const float bottom = gate.GetPdy() - 0.21f;
    const struct
    {
        const char16_t* name;
        float zBias;
        // r and s are the post's two z faces, 0.08 apart like its x faces at 0.03 and -0.05. With
        // GetPz1() = -2 the second post runs from -1.98 to -1.9.
        float r;
        float s;
    } posts[2] = {{u"startgate-lpole", 1.0f, gate.GetPz2() - 0.02f, gate.GetPz2() - 0.1f},
                  {u"startgate-rpole", 2.0f, gate.GetPz1() + 0.1f, gate.GetPz1() + 0.02f}};
    for (const auto& p : posts)
    {
        CMModelBatch* batch = AddBatch(p.name, kSingleTextureFormat);
        batch->SetTexture(0, post.GetTexture());
        batch->SetMaterial(post.GetMaterial());
        batch->SetZBias(p.zBias);
        batch->SetOrder(1);
        for (uint32_t a = 1; a <= 2; ++a)
        {
            const float fa = static_cast<float>(a);
            // The posts start at y -0.06, the height of the bar's underside, so the two meet
            // there.
            const float corners[8][5] = {{0.03f, -0.06f, p.r, (fa - 1.0f) * 0.08f, 0.05f},
                                         {-0.05f, -0.06f, p.r, fa * 0.08f, 0.05f},
                                         {-0.05f, bottom, p.r, fa * 0.08f, 0.5f},
                                         {0.03f, bottom, p.r, (fa - 1.0f) * 0.08f, 0.5f},
                                         {0.03f, -0.06f, p.s, (fa + 2.0f) * 0.08f, 0.05f},
                                         {-0.05f, -0.06f, p.s, (fa + 1.0f) * 0.08f, 0.05f},
                                         {-0.05f, bottom, p.s, (fa + 1.0f) * 0.08f, 0.5f},
                                         {0.03f, bottom, p.s, (fa + 2.0f) * 0.08f, 0.5f}};
            for (uint32_t k = 0; k < 8; ++k)
            {
                const float* c = corners[k];
                CMModelVertex* vertex = batch->AddVertex(8 * (a - 1) + k + 1);
                vertex->SetPosition(c[0], c[1], c[2]);
                vertex->SetTexCoord(0, c[3], c[4]);
                vertex->SetColor(0, postColour);
            }
        }
        // The first copy carries the faces at z r and s, the second those at x -0.05 and 0.03. Two
        // copies are enough because a post gets no top or bottom face.
        static const uint32_t kPostFaces[8][3] = {{1, 2, 3},    {1, 3, 4},    {6, 5, 8},   {6, 8, 7},
                                                  {10, 14, 15}, {10, 15, 11}, {13, 9, 16}, {9, 12, 16}};
        AddFaces(*batch, kPostFaces, 8);
    }
    ComputeNormals();
}

CMStartGate::~CMStartGate() = default;
