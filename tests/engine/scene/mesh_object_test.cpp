/*
 * Models are built in code, gathered by a mesh object and turned by Build into groups, draw
 * batches and buffers; the scene is then rendered against a recording device, and the tests
 * compare the buffers and the recorded draws and states. The order of calls matters: a model takes
 * its batches first, then ComputeNormals, then AddModel, then Build, and SetVisible comes before
 * the scene renders. The fixture supplies scene, device and recorder, while tests that loop over
 * states make a new fixture for each round. A separate table test pins the byte offsets that
 * vertex formats produce, on which the raw buffer reads depend.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/vertex_layout.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"
#include "engine/scene/skeleton.h"
#include "engine/scene/stencil_mesh_object.h"
#include "tests/engine/scene_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using hvr4test::ExpectThrowWithMessage;
using platform::RenderState;
using platform::TextureArg;
using platform::TextureOp;
using platform::TextureStageState;
using scenetest::SceneFixture;

constexpr uint32_t kPlainFormat = 0x152;    // position, normal, diffuse, one texture set
constexpr uint32_t kBlendFormat = 0x156;    // one blend weight (two matrices), normal, diffuse, texture
constexpr uint32_t kSkinnedFormat = 0x1058; // two blend matrices by joint indices, normal, diffuse

// Scene, device and recorder are inherited from SceneFixture, so a test that makes its own
// SceneFixture in a loop must use that one's members and not the inherited ones.
class MeshTest : public testing::Test, public SceneFixture
{
protected:
    // A finished model made by the test.
    static CMResourceRef<CMModel> NewModel(const std::u16string& name = u"%test")
    {
        // The model is still open for batches here. Callers add them and then call ComputeNormals,
        // since AddModel throws on a model that has not been through it.
        return CMResourceRef<CMModel>(new CMModel(name));
    }

    // A batch of `vertices` vertices on a fan around vertex 0 (at least one
    // face), in the xy plane.
    static CMModelBatch* AddBatch(CMModel& model, const std::u16string& name, uint32_t flags,
                                  uint32_t vertices, uint32_t faces = 0)
    {
        // The model keeps the batch; callers get a plain pointer for further settings, valid while
        // they hold the model.
        CMModelBatch* batch = model.AddBatch(name, flags);
        for (uint32_t i = 0; i < vertices; ++i)
        {
            CMModelVertex* vertex = batch->AddVertex(i);
            // Vertices lie in rows of 100, so id 205 is at (5, 2, 0). A batch of three or four
            // lies wholly on the x axis, which lets tests predict x from the vertex id.
            vertex->SetPosition(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f);
        }
        // With no face count given, a fan of n vertices gets n - 2 faces: 4 vertices give 2, 5
        // give 3. At least three vertices are required, because the subtraction is unsigned and
        // its result is the divisor in the loop below.
        const uint32_t count = faces != 0 ? faces : std::max(1u, vertices - 2);
        // The modulo wraps the fan when more faces are asked for than it has. With 3 vertices f %
        // 1 is 0, so every face is 0, 1, 2, and a batch can have 30000 faces on three vertices.
        for (uint32_t f = 0; f < count; ++f)
            batch->AddFace(0, 1 + f % (vertices - 2), 2 + f % (vertices - 2));
        return batch;
    }

    // Empties the text log alone. The recorded draws and last states stay, so a test that renders
    // twice has to clear the draws itself.
    void ResetLog() { recorder->log.clear(); }
};

TEST_F(MeshTest, EqualBatchesOfTwoModelsShareADrawCallAndGlassComesLast)
{
    // Created in the cache under the name the batches use, since batches refer to textures by name
    // and not by pointer.
    CMResourceRef<CMTexture> rock(device.GetTextureCache()->CreateTexture(u"%rock", 0, 2, 2));
    CMResourceRef<CMModel> first = NewModel(u"%first");
    CMModelBatch* normal = AddBatch(*first, u"a", kPlainFormat, 4);
    normal->SetTexture(0, u"%rock");
    CMModelBatch* glass = AddBatch(*first, u"b", kPlainFormat, 3);
    glass->SetTexture(0, u"%rock");
    // Order -1 sorts behind the other orders, which puts the blended batch after the opaque one
    // even though both use the same format and texture.
    glass->SetOrder(-1);
    glass->SetBlending(true);
    glass->SetBlendMode(1);
    glass->SetCulling(false);
    glass->SetZWrite(false);
    first->ComputeNormals();
    CMResourceRef<CMModel> second = NewModel(u"%second");
    AddBatch(*second, u"c", kPlainFormat, 5)->SetTexture(0, u"%rock");
    second->ComputeNormals();

    CMMeshObject mesh(scene.get());
    mesh.AddModel(first.Get(), nullptr, nullptr, CMVector3());
    const CMMatrix4 shift = CMMatrix4::Translation(10, 0, 0);
    // The transform applies to this model's vertices alone and is baked into the static buffer by
    // Build, so both models can still share one draw call.
    mesh.AddModel(second.Get(), nullptr, &shift, CMVector3());
    mesh.Build(false, false);

    ASSERT_EQ(mesh.GetGroups().size(), 1u);
    const CMMeshGroup& group = *mesh.GetGroups()[0];
    // Batches a and c agree in all their draw settings and merge; b differs in order and blending
    // and stays apart.
    ASSERT_EQ(group.drawBatches.size(), 2u);
    // 4 + 5 vertices, and 2 + 3 faces from the default fans. The glass adds 3 vertices and 1 face,
    // which gives the totals 12 and 6 below.
    EXPECT_EQ(group.drawBatches[0]->vertexCount, 9u);
    EXPECT_EQ(group.drawBatches[0]->faceCount, 5u);
    EXPECT_FALSE(group.drawBatches[0]->blending);
    EXPECT_EQ(group.drawBatches[1]->vertexCount, 3u);
    EXPECT_TRUE(group.drawBatches[1]->blending);
    EXPECT_EQ(mesh.GetVertexCount(), 12u);
    EXPECT_EQ(mesh.GetFaceCount(), 6u);

    // The second model's vertices follow the first's, moved by its transform.
    const uint8_t* data = group.staticBuffer->buffer->GetData();
    float x = 0.0f;
    // Vertex 4 is the first one of the second model, after the four of the first. Its own x is 0,
    // so the shift alone makes it 10. The position is at offset 0 of a vertex.
    std::memcpy(&x, data + 4 * group.staticBuffer->vertexSize, sizeof x);
    EXPECT_EQ(x, 10.0f);

    // The mesh was given the scene when it was constructed, so rendering the scene reaches it
    // without another call.
    mesh.SetVisible(true);
    scene->Render();
    // One indexed draw per draw batch; the glass batch starts after the nine
    // vertices of the first.
    ASSERT_EQ(recorder->draws.size(), 2u);
    // The recorded count is in triangles, while startIndex counts single indices: the first
    // batch's 5 triangles take 15 indices, so the glass starts at index 15.
    EXPECT_EQ(recorder->draws[0].count, 5u);
    EXPECT_EQ(recorder->draws[1].firstVertex, 9u);
    EXPECT_EQ(recorder->draws[1].startIndex, 15u);
}

// The sort keys are tried from the least to the most significant. Differences from earlier steps
// stay in place, and several steps turn a weaker key the other way, so the result shows which key
// outranks which.
TEST_F(MeshTest, BatchOrderKeysCompareInTheirOrder)
{
    CMResourceRef<CMModel> model = NewModel();
    CMModelBatch* a = AddBatch(*model, u"a", kPlainFormat, 3);
    CMModelBatch* b = AddBatch(*model, u"b", kPlainFormat, 3);
    // The instances hold pointers to the batches, so later changes to a and b show in x and y
    // without rebuilding them.
    CMMeshBatchInstance x{a, nullptr, 0, CMVector3(), 0};
    CMMeshBatchInstance y{b, nullptr, 0, CMVector3(), 0};
    auto expectBefore = [&](const char* what)
    {
        // Both directions are checked because a comparator used for sorting must never call two
        // elements each less than the other.
        EXPECT_TRUE(CMMeshObject::BatchOrderLess(x, y)) << what;
        EXPECT_FALSE(CMMeshObject::BatchOrderLess(y, x)) << what;
    };
    // Neither is less although the batches are named a and b: the name is no sort key, which is
    // what lets equal batches of different models merge.
    EXPECT_FALSE(CMMeshObject::BatchOrderLess(x, y));
    EXPECT_FALSE(CMMeshObject::BatchOrderLess(y, x));
    b->SetBoneName(4, u"z");
    expectBefore("bone name 4");
    a->SetPrimitiveType(0);
    b->SetBlendMode(1);
    expectBefore("blend mode before bone names");
    a->SetMipLodBias(2.0f);
    b->SetMipLodBias(3.0f);
    expectBefore("mip-map bias");
    b->SetZWrite(false);
    expectBefore("z write, true first");
    b->SetCulling(false);
    // Now z write is equal on both sides, so culling alone has to decide.
    a->SetZWrite(false);
    expectBefore("culling comes before z write");
    b->SetAlphaTest(5);
    a->SetAlphaTest(4);
    expectBefore("alpha test");
    a->SetZBias(-1.0f);
    expectBefore("z bias before alpha test");
    a->SetReferenceBone(u"a");
    b->SetReferenceBone(u"b");
    expectBefore("reference bone");
    a->SetReference(0, 0, 1);
    b->SetReference(0, 0, 2);
    expectBefore("reference z");
    // The reference z now favours y (3 against 2) while the skeleton rank favours x. That x still
    // comes first proves the rank is the stronger key.
    y.skeletonRank = 1;
    a->SetReference(0, 0, 3);
    expectBefore("skeleton before the reference point");
    a->SetMaterial(u"Materials\\a.xml");
    b->SetMaterial(u"Materials\\b.xml");
    expectBefore("material");
    b->SetMultiTextureMode(1);
    // Material c sorts after b and would put y first, so the mode, 0 against 1, must be what keeps
    // x in front.
    a->SetMaterial(u"Materials\\c.xml");
    expectBefore("multi-texture mode");
    b->SetClampV(1, true);
    a->SetClampV(1, false);
    a->SetMultiTextureMode(0);
    // The order flips here: x has the lower multi-texture mode, yet y comes first because its
    // second set is clamped and clamping ranks higher.
    EXPECT_TRUE(CMMeshObject::BatchOrderLess(y, x)) << "clamp, true first";
    // Texture 1 favours x against the clamp flag, which still favours y, so the texture is the
    // stronger key.
    a->SetTexture(1, u"%a");
    b->SetTexture(1, u"%b");
    expectBefore("texture 1");
    a->SetTexture(0, u"%z");
    // Only a names a texture for stage 0, and the batch without one comes first, whatever texture
    // 1 says.
    EXPECT_TRUE(CMMeshObject::BatchOrderLess(y, x)) << "texture 0";
    // Format 0x112 is below 0x152, so this batch leads x even though the two differ in texture as
    // well.
    CMModelBatch* c = AddBatch(*model, u"c", 0x112, 3);
    CMMeshBatchInstance z{c, nullptr, 0, CMVector3(), 0};
    EXPECT_TRUE(CMMeshObject::BatchOrderLess(z, x)) << "format";
    // Order outranks the format: the same batch that came first a moment ago is now last. -1 is
    // handled apart from the plain numeric order, in which it would lead.
    c->SetOrder(-1);
    EXPECT_TRUE(CMMeshObject::BatchOrderLess(x, z)) << "order -1 comes last";
    // Order 5 sends y behind x although texture 0 still favours y.
    b->SetOrder(5);
    EXPECT_TRUE(CMMeshObject::BatchOrderLess(x, y)) << "order";
}

TEST_F(MeshTest, BatchesOnDifferentSkeletonsAreNeverMerged)
{
    // Batches keep the address of their skeleton, so the skeletons are declared before the mesh
    // and outlive it.
    CMSkeleton one;
    CMSkeleton two;
    one.AddJoint(u"hip");
    two.AddJoint(u"hip");
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"leg", kBlendFormat, 4)->SetBoneName(1, u"hip");
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), &one, nullptr, CMVector3());
    mesh.AddModel(model.Get(), &two, nullptr, CMVector3());
    // The third instance returns to the first skeleton. It can join the first instance only if
    // sorting brings the two together past the one in between.
    mesh.AddModel(model.Get(), &one, nullptr, CMVector3());
    mesh.Build(false, false);
    ASSERT_EQ(mesh.GetGroups().size(), 1u);
    const auto& batches = mesh.GetGroups()[0]->drawBatches;
    // One draw has a single set of joint matrices, so equal joint names on two skeletons are not
    // enough to merge.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->skeleton, &one);
    // Two instances of 4 vertices each share this batch.
    EXPECT_EQ(batches[0]->vertexCount, 8u);
    EXPECT_EQ(batches[1]->skeleton, &two);
}

// Indices are 16 bits wide, so a group can address only a limited number of vertices, and Build
// must open a new group before the limit is passed.
TEST_F(MeshTest, GroupsStayBelow65535Vertices)
{
    CMResourceRef<CMModel> model = NewModel();
    // Seven batches of 10000 vertices and one face each: the vertex count is what forces the split
    // here, not the index count.
    for (int i = 0; i < 7; ++i)
        AddBatch(*model, u"part" + std::u16string(1, static_cast<char16_t>(u'0' + i)), 0x112, 10000, 1);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    // Six batches make 60000; a seventh would make 70000 and moves to a second group. A batch goes
    // over whole and is not cut to fill the first group up to its limit.
    ASSERT_EQ(mesh.GetGroups().size(), 2u);
    EXPECT_EQ(mesh.GetGroups()[0]->vertexCount, 60000u);
    EXPECT_EQ(mesh.GetGroups()[1]->vertexCount, 10000u);
    EXPECT_EQ(mesh.GetGroups()[0]->staticBuffer->vertexCount, 60000u);
    EXPECT_EQ(mesh.GetVertexCount(), 70000u);
}

TEST_F(MeshTest, ThirtyThousandTrianglesFillTwoIndexBuffers)
{
    CMResourceRef<CMModel> model = NewModel();
    // Three vertices and 30000 faces, so the group stays far below the vertex limit and only its
    // indices overflow one buffer.
    AddBatch(*model, u"big", 0x112, 3, 30000);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    const CMMeshGroup& group = *mesh.GetGroups()[0];
    ASSERT_EQ(group.indexBuffers.size(), 2u);
    // 21845 triangles are 65535 indices, the fullest buffer that ends on a whole triangle. The
    // other 30000 - 21845 = 8155 go to the second.
    EXPECT_EQ(group.indexBuffers[0]->indexCount, 3u * 21845u);
    EXPECT_EQ(group.indexBuffers[1]->indexCount, 3u * 8155u);

    mesh.SetVisible(true);
    ResetLog();
    scene->Render();
    ASSERT_EQ(recorder->draws.size(), 2u);
    EXPECT_EQ(recorder->draws[0].count, 21845u);
    EXPECT_EQ(recorder->draws[0].indices, group.indexBuffers[0]->buffer.Get());
    EXPECT_EQ(recorder->draws[1].count, 8155u);
    // Start indices count within the buffer that is bound, so the second draw begins at 0 again
    // and not at 65535.
    EXPECT_EQ(recorder->draws[1].startIndex, 0u);
    EXPECT_EQ(recorder->draws[1].indices, group.indexBuffers[1]->buffer.Get());
    std::vector<std::string> sequence;
    for (const std::string& line : recorder->log)
    {
        // Finding the text at position 0 is a prefix test. Draw lines are cut down to one word,
        // while index lines stay whole so that binding and unbinding can be told apart.
        if (line.rfind("draw", 0) == 0)
            sequence.push_back("draw");
        else if (line.rfind("indices", 0) == 0)
            sequence.push_back(line);
    }
    // Each buffer is bound right before its own draw, and the last one is released at the end.
    EXPECT_EQ(sequence, (std::vector<std::string>{"indices", "draw", "indices", "draw", "indices null"}));
}

TEST_F(MeshTest, TheMisuseOfAMeshIsInvalidData)
{
    const std::u16string invalid = u"Invalid data exception.";
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"a", kPlainFormat, 3);
    CMMeshObject mesh(scene.get());
    // The model has faces but has not been through ComputeNormals, so the mesh refuses it.
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3()); }, invalid);
    // Rendering before a build is an error and not an empty draw.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { mesh.Render(); }, invalid);
    model->ComputeNormals();
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    // The first build was told not to keep its sources, so there is nothing left to build from,
    // and asking to keep them now does not help.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { mesh.Build(false, false); }, invalid);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { mesh.Build(false, true); }, invalid);
    // A built mesh that has dropped its sources takes no further models either.
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3()); }, invalid);
    // Both the switch and the setter check the plane number, and 6 is already out of range.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { mesh.EnableClipPlane(6, true); }, invalid);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { mesh.SetClipPlane(6, 0, 0, 0, 0); }, invalid);

    // Kept sources allow a second build; Clear starts over.
    CMMeshObject kept(scene.get());
    kept.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    kept.Build(false, true);
    kept.Build(false, true);
    // Still 3 vertices and not 6: a repeated build replaces the earlier result and does not add to
    // it.
    EXPECT_EQ(kept.GetVertexCount(), 3u);
    EXPECT_EQ(kept.GetGroups().size(), 1u);
    kept.Clear();
    EXPECT_FALSE(kept.IsBuilt());
    EXPECT_EQ(kept.GetVertexCount(), 0u);
    // After Clear a build without models is allowed, and it counts as a build with no groups, so
    // rendering the visible mesh below must not throw.
    kept.Build(true, false);
    EXPECT_TRUE(kept.GetGroups().empty());
    kept.SetVisible(true);
    scene->Render();
}

TEST_F(MeshTest, ABoneTheSkeletonLacksFailsTheBuild)
{
    CMSkeleton skeleton;
    skeleton.AddJoint(u"hip");
    CMResourceRef<CMModel> model = NewModel();
    // The skeleton has only "hip". The batch can name any bone, and the name is first looked up
    // when Build joins it with the skeleton.
    AddBatch(*model, u"leg", kBlendFormat, 3)->SetBoneName(1, u"knee");
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), &skeleton, nullptr, CMVector3());
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { mesh.Build(false, false); },
                                                   u"Invalid data exception.");
    // The failed build leaves the mesh unbuilt, so it cannot be rendered half finished.
    EXPECT_FALSE(mesh.IsBuilt());

    CMResourceRef<CMModel> vertexBones = NewModel(u"%vertex-bones");
    CMModelBatch* batch = AddBatch(*vertexBones, u"arm", kSkinnedFormat, 3);
    // The same check for bones named by single vertices: one vertex with one unknown joint is
    // enough to fail the whole build.
    batch->FindVertex(1)->SetBone(2, u"elbow");
    vertexBones->ComputeNormals();
    CMMeshObject second(scene.get());
    second.AddModel(vertexBones.Get(), &skeleton, nullptr, CMVector3());
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { second.Build(false, false); },
                                                   u"Invalid data exception.");
}

TEST_F(MeshTest, TooManyVerticesInOneBatchAreRefused)
{
    CMResourceRef<CMModel> model = NewModel();
    // The exception comes while the model is being filled, before a mesh is involved, so a batch
    // too large for one group never reaches Build.
    EXPECT_THROW(AddBatch(*model, u"huge", 0x112, 65535, 1), CMExceptionInvalidData);
}

TEST_F(MeshTest, AlphaTestReferencesAbove255PassWhatLiesBelow)
{
    // One alpha reference and the three render states it must leave behind; -1 stands for a state
    // the recorder never saw set.
    struct Case
    {
        uint32_t reference;
        int64_t enable;
        int64_t function;
        int64_t value;
    };
    // 300 does not fit the 8-bit reference, so its low byte 300 - 256 = 44 is used and the
    // comparison turns to Less. 31 fits and passes values from 31 up. 0 switches the test off and
    // leaves function and reference untouched.
    const Case cases[] = {{300, 1, static_cast<int64_t>(platform::CompareFunc::Less), 44},
                          {31, 1, static_cast<int64_t>(platform::CompareFunc::GreaterEqual), 31},
                          {0, 0, -1, -1}};
    for (const Case& c : cases)
    {
        // A new recorder for each case, so that the -1 of the last case cannot be hidden by a
        // state the earlier ones set.
        SceneFixture fixture;
        CMResourceRef<CMModel> model = NewModel();
        AddBatch(*model, u"a", kPlainFormat, 3)->SetAlphaTest(c.reference);
        model->ComputeNormals();
        CMMeshObject mesh(fixture.scene.get());
        mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
        mesh.Build(false, false);
        mesh.SetVisible(true);
        fixture.scene->Render();
        EXPECT_EQ(fixture.recorder->LastRender(RenderState::AlphaTestEnable), c.enable) << c.reference;
        EXPECT_EQ(fixture.recorder->LastRender(RenderState::AlphaFunc), c.function) << c.reference;
        EXPECT_EQ(fixture.recorder->LastRender(RenderState::AlphaRef), c.value) << c.reference;
    }
}

TEST_F(MeshTest, TheZBiasMovesTheProjectionOnlyWhenItChanges)
{
    CMResourceRef<CMTexture> texture(device.GetTextureCache()->CreateTexture(u"%b", 0, 2, 2));
    CMResourceRef<CMModel> model = NewModel();
    // The missing texture keeps this batch apart from the next one although both have bias 0. That
    // gives three draws but only two different biases.
    AddBatch(*model, u"a", kPlainFormat, 3)->SetZBias(0.0f);
    AddBatch(*model, u"b", kPlainFormat, 3)->SetTexture(0, u"%b");
    CMModelBatch* c = AddBatch(*model, u"c", kPlainFormat, 3);
    c->SetTexture(0, u"%b");
    c->SetZBias(5.0f);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    mesh.SetVisible(true);
    // Set before rendering, because the biased projection is derived from the scene's perspective.
    scene->SetPerspective(1.0f, 1.0f, 0.5f, 100.0f);
    scene->Render();
    // Projection slot 1: once for bias 0, once for bias 5 (a and b share it).
    EXPECT_EQ(recorder->Count("transform 1"), 2u);
    const CMMatrix4 expected = scene->GetProjection(5.0f);
    // The bias 5 batch draws last, so the recorded projection is still its own. Element 14 is the
    // depth offset, the part of a perspective matrix a bias can shift.
    EXPECT_EQ(recorder->transforms[1].m[14], expected.m[14]);
    EXPECT_EQ(recorder->draws.size(), 3u);
}

TEST_F(MeshTest, ClipPlanesAreSetWhileTheMeshDraws)
{
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"a", kPlainFormat, 3);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    // A plane's equation and its switch are separate, and both may be set before the mesh is
    // shown.
    mesh.SetClipPlane(2, 0, 1, 0, -1);
    mesh.EnableClipPlane(2, true);
    mesh.EnableClipPlane(4, true);
    // Plane 4 is switched on and off again, so it must leave no bit in the mask below.
    mesh.EnableClipPlane(4, false);
    mesh.SetVisible(true);
    scene->Render();
    const auto lines =
        recorder->Lines("render " + std::to_string(static_cast<uint32_t>(RenderState::ClipPlaneEnable)));
    // One line turns the planes on for this mesh and one turns them off afterwards, so that
    // objects drawn later are not clipped.
    ASSERT_EQ(lines.size(), 2u);
    // The state is a bit mask: plane 2 is 1 << 2 = 4.
    EXPECT_EQ(lines[0],
              "render " + std::to_string(static_cast<uint32_t>(RenderState::ClipPlaneEnable)) + " 4");
    EXPECT_EQ(recorder->LastRender(RenderState::ClipPlaneEnable), 0);
}

// The stage states a mesh leaves for a format and multi-texture mode.
struct StageSetup
{
    uint32_t format;
    uint32_t mode;
    // {stage, state, value}
    std::vector<std::array<uint32_t, 3>> states;
};

// The expected states are plain uint32_t triples, and scoped enums do not convert to them without
// a cast. The overloads below do the same for the two kinds of value.
constexpr uint32_t S(TextureStageState state)
{
    return static_cast<uint32_t>(state);
}
constexpr uint32_t V(TextureOp op)
{
    return static_cast<uint32_t>(op);
}
constexpr uint32_t V(TextureArg arg)
{
    return static_cast<uint32_t>(arg);
}

TEST_F(MeshTest, TheFiveTextureStageSetups)
{
    using TSS = TextureStageState;
    // Short names for the states and values, so that each row of the table below reads as {stage,
    // state, value}.
    const uint32_t colourOp = S(TSS::ColorOp), a1 = S(TSS::ColorArg1), a2 = S(TSS::ColorArg2);
    const uint32_t alphaOp = S(TSS::AlphaOp), b1 = S(TSS::AlphaArg1), b2 = S(TSS::AlphaArg2);
    const uint32_t result = S(TSS::ResultArg), tci = S(TSS::TexCoordIndex);
    const uint32_t modulate = V(TextureOp::Modulate), select = V(TextureOp::SelectArg1),
                   off = V(TextureOp::Disable);
    const uint32_t tex = V(TextureArg::Texture), dif = V(TextureArg::Diffuse), spe = V(TextureArg::Specular);
    const uint32_t cur = V(TextureArg::Current), tmp = V(TextureArg::Temp);
    // The rows cover two texture sets in modes 0, 1 and 2, then one set, then none, where mode 7
    // has no effect. In mode 0 texture 0 times diffuse goes to the temporary register and texture
    // 1 times specular to the current one, and stage 2 mixes them by the current alpha: at 0.25 it
    // gives a quarter of the former and three quarters of the latter. The stage after the last one
    // used is disabled, which ends the chain. States a row leaves out are not checked.
    const std::vector<StageSetup> setups = {
        {0x252,
         0,
         {{0, result, tmp},
          {0, colourOp, modulate},
          {0, a1, tex},
          {0, a2, dif},
          {0, alphaOp, select},
          {0, b1, cur},
          {0, tci, 0},
          {1, result, cur},
          {1, colourOp, modulate},
          {1, a1, tex},
          {1, a2, spe},
          {1, alphaOp, modulate},
          {1, b1, tex},
          {1, b2, dif},
          {1, tci, 1},
          {2, result, cur},
          {2, colourOp, V(TextureOp::BlendCurrentAlpha)},
          {2, a1, tmp},
          {2, a2, cur},
          {2, alphaOp, select},
          {2, b1, spe},
          {3, colourOp, off},
          {3, alphaOp, off}}},
        {0x2D2,
         1,
         {{0, result, tmp},
          {0, colourOp, modulate},
          {0, a1, tex},
          {0, a2, dif},
          {0, alphaOp, modulate},
          {0, b1, tex},
          {0, b2, dif},
          {1, result, cur},
          {1, colourOp, modulate},
          {1, a2, spe},
          {1, alphaOp, off},
          {1, tci, 1},
          {2, result, cur},
          {2, colourOp, modulate},
          {2, a1, tmp},
          {2, a2, cur},
          {2, alphaOp, off},
          {3, colourOp, off}}},
        {0x2D2,
         2,
         {{0, result, cur},
          {0, colourOp, modulate},
          {0, alphaOp, modulate},
          {1, result, tmp},
          {1, colourOp, modulate},
          {1, a1, tex},
          {1, a2, spe},
          {1, alphaOp, off},
          {2, result, cur},
          {2, colourOp, modulate},
          {2, a1, cur},
          {2, a2, tmp},
          {2, alphaOp, off},
          {3, alphaOp, off}}},
        {0x152,
         0,
         {{0, result, cur},
          {0, colourOp, modulate},
          {0, a1, tex},
          {0, a2, dif},
          {0, alphaOp, modulate},
          {0, b1, tex},
          {0, b2, dif},
          {0, tci, 0},
          {1, colourOp, off},
          {1, alphaOp, off}}},
        {0x052,
         7,
         {{0, result, cur},
          {0, colourOp, select},
          {0, a1, dif},
          {0, a2, V(TextureArg::Constant)},
          {0, alphaOp, select},
          {0, b1, dif},
          {0, tci, 0},
          {1, colourOp, off},
          {1, alphaOp, off}}},
    };
    for (const StageSetup& setup : setups)
    {
        // Stage states persist from draw to draw, so each setup gets its own recorder; otherwise a
        // value left by the row before could satisfy the check.
        SceneFixture fixture;
        CMResourceRef<CMModel> model = NewModel();
        AddBatch(*model, u"a", setup.format, 3)->SetMultiTextureMode(setup.mode);
        model->ComputeNormals();
        CMMeshObject mesh(fixture.scene.get());
        mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
        mesh.Build(false, false);
        mesh.SetVisible(true);
        fixture.scene->Render();
        // Compares the last value set for each listed state, so the order in which the mesh sets
        // them is free.
        for (const auto& [stage, state, value] : setup.states)
            EXPECT_EQ(fixture.recorder->LastStage(stage, static_cast<TSS>(state)), value)
                << "format " << std::hex << setup.format << " mode " << setup.mode << " stage " << std::dec
                << stage << " state " << state;
    }

    // Two sets with another mode set no stage at all.
    SceneFixture fixture;
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"a", 0x252, 3)->SetMultiTextureMode(3);
    model->ComputeNormals();
    CMMeshObject mesh(fixture.scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    mesh.SetVisible(true);
    fixture.scene->Render();
    EXPECT_EQ(fixture.recorder->Count("stage"), 0u);
}

TEST_F(MeshTest, PreLightingLightsStaticVerticesOnce)
{
    CMResourceRef<CMMaterial> material(device.GetMaterialCache()->CreateMaterial(u"%lit"));
    // A white material passes the light's colour through unchanged, which keeps the expected
    // colours easy to work out.
    material->SetDiffuse(1, 1, 1, 1);
    material->SetAmbient(1, 1, 1, 1);
    CMLight sun(scene.get());
    // The light runs along +z and the normals below point to -z, straight at it, so the full
    // diffuse colour applies.
    sun.SetDirection(0, 0, 1);
    sun.SetDiffuse(0.5f, 0.25f, 1.0f);
    sun.Enable(true);
    CMSkeleton skeleton;
    skeleton.AddJoint(u"hip");

    CMResourceRef<CMModel> model = NewModel();
    CMModelBatch* plain = AddBatch(*model, u"a", 0x52, 3);
    plain->SetMaterial(u"%lit");
    for (auto& [id, vertex] : plain->GetVertices())
    {
        vertex.SetNormal(0, 0, -1);
        // Keeps ComputeNormals from replacing the normal just set.
        vertex.SetAutoNormal(false);
        vertex.SetColor(0, 0xFFFFFFFFu);
    }
    CMModelBatch* figure = AddBatch(*model, u"b", 0x56, 3);
    figure->SetMaterial(u"%lit");
    figure->SetBoneName(1, u"hip");
    CMModelBatch* statue = AddBatch(*model, u"c", 0x56, 3);
    statue->SetMaterial(u"%lit");
    // This flag is the one setting that lets a batch with blend weights be lit in advance. Without
    // it, as for the figure, moving joints would make baked light wrong.
    statue->SetStaticLighting(true);
    for (CMModelBatch* batch : {figure, statue})
    {
        for (auto& [id, vertex] : batch->GetVertices())
        {
            vertex.SetNormal(0, 0, -1);
            vertex.SetAutoNormal(false);
            vertex.SetColor(0, 0xFF112230u);
        }
    }
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), &skeleton, nullptr, CMVector3());
    // The first argument asks for pre-lighting.
    mesh.Build(true, false);

    // The formats 0x52 and 0x56 have different vertex sizes, so they cannot share a vertex buffer
    // and form two groups.
    ASSERT_EQ(mesh.GetGroups().size(), 2u);
    // Reads a vertex colour straight from the buffer. The offset depends on the format: 24 after
    // position and normal, 28 when a blend weight of 4 bytes lies between them.
    auto colourOf = [](const CMMeshGroup& group, uint32_t vertex, uint32_t offset)
    {
        uint32_t colour = 0;
        std::memcpy(&colour,
                    group.staticBuffer->buffer->GetData() + vertex * group.staticBuffer->vertexSize + offset,
                    sizeof colour);
        return colour;
    };
    // Plain positions: lit, drawn without a material.
    const CMMeshGroup& plainGroup = *mesh.GetGroups()[0];
    // White times (0.5, 0.25, 1.0) is 127.5, 63.75 and 255, cut to 0x7F, 0x3F and 0xFF. Rounding
    // would give 0x80 and 0x40 instead.
    EXPECT_EQ(colourOf(plainGroup, 0, 24), 0xFF7F3FFFu);
    EXPECT_TRUE(plainGroup.drawBatches[0]->preLit);
    EXPECT_TRUE(plainGroup.drawBatches[0]->material.IsEmpty());
    // On the skeleton: only the static-lighting batch is lit.
    const CMMeshGroup& blended = *mesh.GetGroups()[1];
    ASSERT_EQ(blended.drawBatches.size(), 2u);
    // The statue names no bones, so it sorts first.
    const CMMeshDrawBatch& statueDraw = *blended.drawBatches[0];
    const CMMeshDrawBatch& figureDraw = *blended.drawBatches[1];
    EXPECT_FALSE(figureDraw.preLit);
    // A batch that was not lit in advance keeps its material for lighting at draw time, and its
    // vertex colours stay as the model set them.
    EXPECT_EQ(figureDraw.material.Get(), material.Get());
    // Vertex 3 is the figure's first, behind the statue's three.
    EXPECT_EQ(colourOf(blended, 3, 28), 0xFF112230u);
    EXPECT_TRUE(statueDraw.preLit);
    EXPECT_TRUE(statueDraw.material.IsEmpty());
    // The vertex colour is multiplied by the light: 0x11 = 17 x 0.5 and 0x22 = 34 x 0.25 are both
    // 8.5, cut to 8, and 0x30 x 1 stays.
    EXPECT_EQ(colourOf(blended, 0, 28), 0xFF080830u);
}

TEST_F(MeshTest, SkinnedVerticesFollowTheirJointsOnTheProcessor)
{
    CMSkeleton skeleton;
    CMSkeletonJoint* hip = skeleton.AddJoint(u"hip");
    CMSkeletonJoint* knee = skeleton.AddJoint(u"knee");
    CMResourceRef<CMModel> model = NewModel();
    CMModelBatch* leg = AddBatch(*model, u"leg", kSkinnedFormat, 3);
    for (auto& [id, vertex] : leg->GetVertices())
    {
        vertex.SetPosition(static_cast<float>(id), 0, 0);
        vertex.SetNormal(0, 1, 0);
        vertex.SetAutoNormal(false);
        vertex.SetBone(1, u"hip");
        vertex.SetBone(2, u"knee");
        // One weight is stored for two joints. The second joint gets the rest, here 0.75.
        vertex.SetWeight(1, 0.25f);
    }
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), &skeleton, nullptr, CMVector3());
    mesh.Build(false, false);
    ASSERT_EQ(mesh.GetGroups().size(), 1u);
    const CMMeshGroup& group = *mesh.GetGroups()[0];
    ASSERT_TRUE(group.dynamicBuffer);
    // The buffer that is drawn holds position, normal and diffuse, 28 bytes a vertex. Weights and
    // joint numbers stay on the processor's side in skinVertices.
    EXPECT_EQ(group.dynamicBuffer->GetFormat(), 0x52u);
    // Joint numbers are packed one to a byte, lowest first: hip is 0 and knee is 1, so 0x100.
    EXPECT_EQ(group.skinVertices[2].joints, 0x100u);

    hip->BlendToward(CMMatrix4::Translation(1, 0, 0), 0.0f);
    // The left matrix applies first: (2, 0, 0) turns to (0, 2, 0) and then moves up to (0, 4, 0).
    // With 0 as the second argument the pose is reached at once.
    knee->BlendToward(CMMatrix4::RotationZ(1.5707964f) * CMMatrix4::Translation(0, 2, 0), 0.0f);
    mesh.UpdateSkinnedVertices();
    const uint8_t* data = group.dynamicBuffer->GetBuffer()->GetData();
    float values[6];
    std::memcpy(values, data + 2 * 28, sizeof values);
    // Vertex 2 at (2, 0, 0): 0.25 x (3, 0, 0) + 0.75 x (0, 4, 0); its normal
    // 0.25 x (0, 1, 0) + 0.75 x (-1, 0, 0).
    EXPECT_NEAR(values[0], 0.75f, 1e-5f);
    EXPECT_NEAR(values[1], 3.0f, 1e-5f);
    EXPECT_NEAR(values[2], 0.0f, 1e-5f);
    // The blended normal is not brought back to length 1; (-0.75, 0.25, 0) is about 0.79 long.
    EXPECT_NEAR(values[3], -0.75f, 1e-5f);
    EXPECT_NEAR(values[4], 0.25f, 1e-5f);

    mesh.SetVisible(true);
    ResetLog();
    scene->Render();
    // The vertices have already been moved, so blending on the device must be off or the joints
    // would act twice.
    EXPECT_EQ(recorder->LastRender(RenderState::VertexBlend),
              static_cast<int64_t>(platform::VertexBlend::Disable));
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].count, 1u);
}

TEST_F(MeshTest, BlendedBatchesGetTheirJointMatricesTimesTheWorld)
{
    CMSkeleton skeleton;
    skeleton.AddJoint(u"root");
    CMSkeletonJoint* arm = skeleton.AddJoint(u"arm");
    arm->BlendToward(CMMatrix4::Translation(0, 3, 0), 0.0f);
    CMResourceRef<CMModel> model = NewModel();
    CMModelBatch* batch = AddBatch(*model, u"arm", 0x58, 3); // two weights: three matrices
    batch->SetBoneName(1, u"root");
    batch->SetBoneName(2, u"arm");
    batch->SetBoneName(3, u"arm");
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), &skeleton, nullptr, CMVector3());
    mesh.Build(false, false);
    // One byte for each matrix, lowest first: root 0, arm 1, arm 1. Two matrices may use the same
    // joint.
    EXPECT_EQ(mesh.GetGroups()[0]->drawBatches[0]->joints, 0x010100u);
    // Set after the build: the mesh transform is multiplied in when drawing, so the mesh can move
    // without being rebuilt.
    mesh.SetTransform(CMMatrix4::Translation(10, 0, 0));
    mesh.SetVisible(true);
    scene->Render();
    EXPECT_EQ(recorder->LastRender(RenderState::VertexBlend),
              static_cast<int64_t>(platform::VertexBlend::TwoWeights));
    // The root joint is at rest, so the first matrix is the mesh transform alone. The other two
    // combine the arm's shift of 3 in y with the mesh's 10 in x.
    EXPECT_EQ(recorder->transforms[static_cast<uint32_t>(platform::TransformSlot::World)].m[12], 10.0f);
    EXPECT_EQ(recorder->transforms[static_cast<uint32_t>(platform::TransformSlot::World1)].m[13], 3.0f);
    EXPECT_EQ(recorder->transforms[static_cast<uint32_t>(platform::TransformSlot::World2)].m[12], 10.0f);
    EXPECT_EQ(recorder->Count("transform 5"), 0u);
}

TEST_F(MeshTest, LightsAreChosenAtTheBatchReferencePoint)
{
    CMLight lamp(scene.get());
    lamp.SetType(platform::LightType::Point);
    lamp.SetPosition(100, 0, 0);
    // The lamp at x 100 reaches 5 units, so a reference at 98 is 2 away and inside, while one at 0
    // is 100 away and outside. The vertices' own positions play no part.
    lamp.SetRange(5);
    lamp.Enable(true);
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"near", kPlainFormat, 3)->SetReference(98, 0, 0);
    AddBatch(*model, u"far", kPlainFormat, 3)->SetReference(0, 0, 0);
    // Its reference point is within the lamp's range as well, so only the format without normals
    // keeps this batch unlit.
    CMModelBatch* unlit = AddBatch(*model, u"flat", 0x142, 3);
    unlit->SetReference(98, 0, 0);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    mesh.SetVisible(true);
    scene->Render();
    // The group without normals draws first, unlit and setting no lights;
    // then "far" (reference x 0), then "near" with the lamp.
    const auto lights = recorder->Lines("light");
    EXPECT_EQ(lights, (std::vector<std::string>{"light 0", "light 0", "light 1"}));
    const std::string lighting = "render " + std::to_string(static_cast<uint32_t>(RenderState::Lighting));
    // Two changes for three batches: "far" and "near" both need lighting on, and the state is not
    // set again between them.
    EXPECT_EQ(recorder->Lines(lighting), (std::vector<std::string>{lighting + " 0", lighting + " 1"}));
}

TEST_F(MeshTest, AStencilMeshDrawsEachPixelOnce)
{
    // Runs once on a device with a stencil buffer and once without; the mesh has to draw in both
    // cases.
    for (bool stencil : {true, false})
    {
        SceneFixture fixture(stencil);
        CMResourceRef<CMModel> shared(fixture.device.GetModelCache()->CreateModel(u"%shadow"));
        if (!shared->IsFinished())
        {
            // Filled under the name the stencil mesh is given below, which finds the model in the
            // cache by that name.
            AddBatch(*shared, u"a", kPlainFormat, 3);
            shared->ComputeNormals();
        }
        // The constructor takes the model's name and leaves a mesh ready to draw, so no AddModel
        // or Build follows.
        CMStencilMeshObject shadow(fixture.scene.get(), u"%shadow", nullptr, nullptr, true);
        shadow.SetVisible(true);
        fixture.scene->Render();
        // The test is switched off again after drawing, hence 0. Without a stencil buffer the
        // state is not touched at all.
        EXPECT_EQ(fixture.recorder->LastRender(RenderState::StencilEnable), stencil ? 0 : -1);
        // Where the stencil value differs from the reference, the pixel is drawn and the reference
        // written. A second triangle over the same pixel then finds them equal and is rejected, so
        // overlapping shadow faces do not darken it twice.
        EXPECT_EQ(fixture.recorder->LastRender(RenderState::StencilFunc),
                  stencil ? static_cast<int64_t>(platform::CompareFunc::NotEqual) : -1);
        EXPECT_EQ(fixture.recorder->LastRender(RenderState::StencilPass),
                  stencil ? static_cast<int64_t>(platform::StencilOp::Replace) : -1);
        EXPECT_EQ(fixture.recorder->draws.size(), 1u);
    }
}

TEST_F(MeshTest, TheEndOfRenderLeavesNoBuffersOrTexturesBound)
{
    CMResourceRef<CMTexture> rock(device.GetTextureCache()->CreateTexture(u"%rock", 0, 2, 2));
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"a", kPlainFormat, 3)->SetTexture(0, u"%rock");
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    mesh.SetFogEnabled(false);
    mesh.SetVisible(true);
    scene->Render();
    // The list is the whole texture history of the frame in order, so a texture bound and not
    // released would show as a missing null.
    EXPECT_EQ(recorder->Lines("texture"), (std::vector<std::string>{"texture 0 set", "texture 0 null",
                                                                    "texture 1 null", "texture 3 null"}));
    EXPECT_EQ(recorder->indices, nullptr);
    EXPECT_EQ(recorder->stream, nullptr);
}

// The indices of the faces the recorder's last draw drew.
std::vector<uint16_t> DrawnIndices(const scenetest::DrawCall& draw)
{
    // startIndex counts indices and not bytes, so it is added after the cast. The count is in
    // triangles, three indices each, so this suits indexed triangle draws only.
    const auto* values = reinterpret_cast<const uint16_t*>(draw.indices->GetData()) + draw.startIndex;
    return std::vector<uint16_t>(values, values + 3 * draw.count);
}

// The camera at the origin looking along +z, 1 rad wide at 4:3 (about 26 m
// to either side at 50 m).
void LookAlongZ(CMScene& scene, const CMVector3& eye = CMVector3())
{
    // The target is one unit ahead of the eye, so moving the eye keeps the direction.
    scene.SetLookAt(eye, eye + CMVector3(0, 0, 1), CMVector3(0, 1, 0));
    scene.SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 10000.0f);
}

TEST_F(MeshTest, RunsOutsideTheViewAreLeftOutAndTheRestDrawInTheirOrder)
{
    CMResourceRef<CMModel> model = NewModel();
    AddBatch(*model, u"tree", kPlainFormat, 3);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    // In view, behind the eye, far right, in view, across the left edge.
    const std::vector<CMVector3> places = {{0, 0, 50}, {0, 0, -50}, {500, 0, 50}, {5, 0, 50}, {-27, 0, 50}};
    // Five instances of one triangle merge into one draw batch but keep a face run each, which is
    // what lets them be left out one by one.
    for (const CMVector3& place : places)
    {
        const CMMatrix4 transform = CMMatrix4::Translation(place);
        mesh.AddModel(model.Get(), nullptr, &transform, CMVector3());
    }
    mesh.Build(false, false);
    mesh.SetVisible(true);
    const CMMeshGroup& group = *mesh.GetGroups()[0];
    ASSERT_EQ(group.drawBatches.size(), 1u);
    EXPECT_EQ(group.drawBatches[0]->faceRuns.size(), places.size());

    LookAlongZ(*scene);
    scene->Render();
    ASSERT_EQ(recorder->draws.size(), 1u);
    // A partial draw takes its indices from another buffer. The mesh's own index buffer stays
    // unchanged for frames in which everything is visible.
    EXPECT_NE(recorder->draws[0].indices, group.indexBuffers[0]->buffer.Get());
    // Run k has the vertices 3k to 3k + 2, so runs 0, 3 and 4 are left. The run across the edge
    // counts as visible.
    EXPECT_EQ(DrawnIndices(recorder->draws[0]), (std::vector<uint16_t>{0, 1, 2, 9, 10, 11, 12, 13, 14}));

    // From far back everything is in view: the mesh's own indices, whole.
    recorder->draws.clear();
    LookAlongZ(*scene, CMVector3(0, 0, -3000));
    scene->Render();
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].indices, group.indexBuffers[0]->buffer.Get());
    // One triangle for each place, joined in a single draw.
    EXPECT_EQ(recorder->draws[0].count, places.size());

    // Looking up from above them all, nothing is drawn, and the next mesh
    // still finds its indices bound.
    recorder->draws.clear();
    // The view runs along +y here, so the up vector has to be another axis; the usual (0, 1, 0)
    // would be parallel to it.
    scene->SetLookAt(CMVector3(0, 10, 0), CMVector3(0, 20, 0), CMVector3(0, 0, 1));
    scene->Render();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(MeshTest, ARunIsLeftOutOnlyWhenItsJointsKeepItOutOfView)
{
    // The triangle is placed at x 500, out of view, and drawn at weight x 500 + (1 - weight) x
    // (500 + poseX).
    struct Case
    {
        const char* name;
        float poseX;  // the arm joint's shift
        float weight; // the root joint's share; the arm takes the rest
        bool drawn;
    };
    // The first case ends at x 0. In the second the joints alone give 500 and -500, both out of
    // view, but their blend is 0, so the space between them must count. The third blends 500 and
    // 800 to 650. In the last, 1.5 x 500 - 0.5 x 800 = 350 lies outside the span from 500 to 800,
    // so the joints' positions no longer bound the vertex.
    const Case cases[] = {
        {"the arm brings it into view", -500.0f, 0.0f, true},
        {"half on each still reaches into view", -1000.0f, 0.5f, true},
        {"both joints keep it out", 300.0f, 0.5f, false},
        // Drawn 350 m to the right, out of view, but such a run has no hull.
        {"a weight beyond 1 is never left out", 300.0f, 1.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMSkeleton skeleton;
        skeleton.AddJoint(u"root");
        skeleton.AddJoint(u"arm")->BlendToward(CMMatrix4::Translation(c.poseX, 0, 0), 0.0f);
        CMResourceRef<CMModel> model = NewModel();
        CMModelBatch* batch = AddBatch(*model, u"arm", kBlendFormat, 3);
        batch->SetBoneName(1, u"root");
        batch->SetBoneName(2, u"arm");
        for (uint32_t i = 0; i < 3; ++i)
            batch->FindVertex(i)->SetWeight(1, c.weight);
        model->ComputeNormals();
        CMMeshObject mesh(scene.get());
        const CMMatrix4 place = CMMatrix4::Translation(500, 0, 50);
        mesh.AddModel(model.Get(), &skeleton, &place, CMVector3());
        mesh.Build(false, false);
        mesh.SetVisible(true);
        // The cases share the fixture's recorder, so the draws of the case before have to go
        // first.
        recorder->draws.clear();
        LookAlongZ(*scene);
        scene->Render();
        EXPECT_EQ(recorder->draws.size(), c.drawn ? 1u : 0u);
    }
}

} // namespace

namespace
{

TEST(VertexLayoutTest, OffsetsFollowTheFormat)
{
    // Expected byte offsets for a format, with -1 for a part it lacks. Weights are numbered from 1
    // and texture sets from 0, so weight3 is weight[2] while v1 is v[1].
    struct Case
    {
        uint32_t format;
        uint32_t size;
        int32_t x, rhw, weight1, weight3, joints, normal, diffuse, u0, v1;
    };
    // For 0x1158 the position takes 12 bytes, the weight is at 12, the joint numbers at 16, the
    // normal at 20, the diffuse colour at 32 and the texture set at 36, which makes 44. 0x4002
    // yields an empty layout and does not throw, and 0x40 shows that a format without a position
    // is accepted.
    const Case cases[] = {
        {0x112, 32, 0, -1, -1, -1, -1, 12, -1, 24, -1},  {0x2, 12, 0, -1, -1, -1, -1, -1, -1, -1, -1},
        {0x4, 16, 0, 12, -1, -1, -1, -1, -1, -1, -1},    {0x6, 16, 0, -1, 12, -1, -1, -1, -1, -1, -1},
        {0x1006, 16, 0, -1, -1, -1, 12, -1, -1, -1, -1}, {0x1008, 20, 0, -1, 12, -1, 16, -1, -1, -1, -1},
        {0xA, 24, 0, -1, 12, 20, -1, -1, -1, -1, -1},    {0x100C, 28, 0, -1, 12, 20, 24, -1, -1, -1, -1},
        {0x1158, 44, 0, -1, 12, -1, 16, 20, 32, 36, -1}, {0x2D2, 48, 0, -1, -1, -1, -1, 12, 24, 32, 44},
        {0x342, 32, 0, -1, -1, -1, -1, -1, 12, 16, 28},  {0x4002, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {0x40, 4, -1, -1, -1, -1, -1, -1, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        const CMVertexLayout layout(c.format);
        EXPECT_EQ(layout.size, c.size) << std::hex << c.format;
        EXPECT_EQ(layout.x, c.x) << std::hex << c.format;
        EXPECT_EQ(layout.rhw, c.rhw) << std::hex << c.format;
        EXPECT_EQ(layout.weight[0], c.weight1) << std::hex << c.format;
        EXPECT_EQ(layout.weight[2], c.weight3) << std::hex << c.format;
        EXPECT_EQ(layout.jointIndices, c.joints) << std::hex << c.format;
        EXPECT_EQ(layout.normalX, c.normal) << std::hex << c.format;
        EXPECT_EQ(layout.diffuse, c.diffuse) << std::hex << c.format;
        EXPECT_EQ(layout.u[0], c.u0) << std::hex << c.format;
        EXPECT_EQ(layout.v[1], c.v1) << std::hex << c.format;
    }
    // The braces matter: with parentheses the statement would declare a new variable named
    // rejected and not construct a layout from the value.
    for (uint32_t rejected : {0xCu, 0xEu, 0x100Eu, 0x10102u, 0xC0202u})
        EXPECT_THROW(CMVertexLayout{rejected}, CMExceptionInvalidData) << std::hex << rejected;
}

TEST_F(MeshTest, PointBatchesDrawTheirVerticesAsPoints)
{
    CMResourceRef<CMModel> model = NewModel();
    // Filled by hand and not through AddBatch of the fixture, which would add faces; points are
    // drawn from vertices alone.
    CMModelBatch* points = model->AddBatch(u"stars", 0x62); // position, point size, diffuse
    for (uint32_t i = 0; i < 5; ++i)
        points->AddVertex(i)->SetPointSize(2.0f);
    points->SetPrimitiveType(1);
    CMModelBatch* skipped = model->AddBatch(u"empty", 0x62);
    // A vertex but no face, and the primitive type is left at triangles, so there is nothing to
    // draw.
    skipped->AddVertex(0);
    AddBatch(*model, u"tri", 0x62, 3);
    model->ComputeNormals();
    CMMeshObject mesh(scene.get());
    mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
    mesh.Build(false, false);
    // The batch without faces is left out; points and triangles are groups
    // of their own.
    EXPECT_EQ(mesh.GetVertexCount(), 8u);
    // The format is the same for both, so it is the primitive type that separates the groups: 5
    // points and 3 triangle vertices.
    ASSERT_EQ(mesh.GetGroups().size(), 2u);
    mesh.SetVisible(true);
    scene->Render();
    // Triangles sort before points.
    ASSERT_EQ(recorder->draws.size(), 2u);
    EXPECT_TRUE(recorder->draws[0].indexed);
    EXPECT_FALSE(recorder->draws[1].indexed);
    // The points have a vertex buffer of their own and start at 0 there, not behind the triangle's
    // vertices. The draw is not indexed, and its count is the number of points.
    EXPECT_EQ(recorder->draws[1].firstVertex, 0u);
    EXPECT_EQ(recorder->draws[1].count, 5u);
}

} // namespace
