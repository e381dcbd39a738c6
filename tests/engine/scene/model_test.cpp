/*
 * Checks the model classes from the packed vertex record up to the shared cache. Most tests feed a
 * short XML text through a memory reader into LoadFile, which fills batches, then vertices, faces
 * and seams, and ComputeNormals then finishes the model. References are resolved while reading, so
 * a face needs its vertices and a seam its batches to be there already. The bad inputs check which
 * exception comes out, with which text, and what stays behind after it. The last part follows
 * models through the cache, where an entry lives as long as somebody holds a reference.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/xml_parser.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/resource.h"
#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_bytes.h"

namespace
{

using gfxtest::MemoryReader;
using hvr4test::Bytes;
using hvr4test::ExpectThrowWithMessage;

// The reader finds the text under this name, and the "Invalid file" messages quote it, so both
// sides of those checks use the one constant.
const std::u16string kFile = u"3DModels\\test.xml";

// A finished model read from one text.
CMResourceRef<CMModel> Load(const std::string& text)
{
    // Goes the whole way a game file goes: the text becomes an entry, LoadFile reads it and
    // ComputeNormals finishes it. Tests that expect a failure call LoadFile themselves instead.
    MemoryReader reader;
    reader.Add(kFile, text);
    CMResourceRef<CMModel> model(new CMModel(kFile));
    model->LoadFile(reader, kFile);
    model->ComputeNormals();
    return model;
}

void ExpectVector(const CMVector3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-6f);
    EXPECT_NEAR(actual.y, y, 1e-6f);
    EXPECT_NEAR(actual.z, z, 1e-6f);
}

// Vertex formats: record sizes and offsets, and the formats refused.
struct FormatCase
{
    // One format and the byte offsets expected in its record, where -1 means that the component is
    // absent. Z, V0 and NormalZ are derived from the fields for X, U0 and NormalX.
    uint32_t flags;
    uint32_t size;
    int16_t x, rhw, weight1, weight3, normal, pointSize, color0, color1, u0, u1, bone1, bone4;
    uint32_t weights;
    uint32_t bones;
};

TEST(VertexFormat, LaysOutTheRecordFromTheFlags)
{
    // Bone slots are counted in this unit, so the expected sizes hold whatever a slot takes.
    constexpr uint32_t kSlot = CMVertexFormat::kBoneSlotSize;
    // The record runs position, rhw or weights, normal, point size, colours, texture coordinates,
    // bone slots. For 0x2C4 that is 16 bytes of x, y, z, rhw, 12 of normal (28), two colours of 4
    // (36) and two u, v pairs of 8, which makes 52.
    const FormatCase cases[] = {
        // XYZ | NORMAL | TEX1: position, normal, u, v.
        {0x112, 32, 0, -1, -1, -1, 12, -1, -1, -1, 24, -1, -1, -1, 0, 0},
        // XYZ alone still has a normal.
        {0x2, 24, 0, -1, -1, -1, 12, -1, -1, -1, -1, -1, -1, -1, 0, 0},
        // No position type: no position, but a normal.
        {0x10, 12, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, 0, 0},
        // XYZW counts as no position.
        {0x4002, 12, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, 0, 0},
        // XYZRHW | DIFFUSE | SPECULAR | TEX2.
        {0x2C4, 52, 0, 12, -1, -1, 16, -1, 28, 32, 36, 44, -1, -1, 0, 0},
        // XYZ | PSIZE | DIFFUSE.
        {0x62, 32, 0, -1, -1, -1, 12, 24, 28, -1, -1, -1, -1, -1, 0, 0},
        // XYZB1 with LASTBETA_UBYTE4: no weight, one bone slot.
        {0x1006, 24 + kSlot, 0, -1, -1, -1, 12, -1, -1, -1, -1, -1, 24, -1, 0, 1},
        // XYZB1: one weight, two bone slots.
        {0x6, 28 + 2 * kSlot, 0, -1, 12, -1, 16, -1, -1, -1, -1, -1, 28, -1, 1, 2},
        // XYZB2 | LASTBETA: one weight, two slots; without: two and three.
        {0x1008, 28 + 2 * kSlot, 0, -1, 12, -1, 16, -1, -1, -1, -1, -1, 28, -1, 1, 2},
        {0x8, 32 + 3 * kSlot, 0, -1, 12, -1, 20, -1, -1, -1, -1, -1, 32, -1, 2, 3},
        // XYZB3 without LASTBETA: three weights, four slots.
        {0xA, 36 + 4 * kSlot, 0, -1, 12, 20, 24, -1, -1, -1, -1, -1, 36, 36 + 3 * kSlot, 3, 4},
        // XYZB4 | LASTBETA | TEX1: three weights, four slots after the u, v.
        {0x110C, 44 + 4 * kSlot, 0, -1, 12, 20, 24, -1, -1, -1, 36, -1, 44, 44 + 3 * kSlot, 3, 4},
        // Three texture sets: the third takes no room.
        {0x302, 40, 0, -1, -1, -1, 12, -1, -1, -1, 24, 32, -1, -1, 0, 0},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(gfxtest::Hex(c.flags));
        const CMVertexFormat format(c.flags);
        EXPECT_EQ(format.GetSize(), c.size);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::X), c.x);
        // Z lies two floats after X; without a position both are absent and the sum would give 7
        // instead of -1.
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Z), c.x < 0 ? -1 : c.x + 8);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Rhw), c.rhw);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Weight1), c.weight1);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Weight3), c.weight3);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::NormalX), c.normal);
        // Needs no test for absence, because each format in the table has a normal, whether or not
        // its flags ask for one.
        EXPECT_EQ(format.GetOffset(CMVertexComponent::NormalZ), c.normal + 8);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::PointSize), c.pointSize);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Color0), c.color0);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Color1), c.color1);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::U0), c.u0);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::V0), c.u0 < 0 ? -1 : c.u0 + 4);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::U1), c.u1);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Bone1), c.bone1);
        EXPECT_EQ(format.GetOffset(CMVertexComponent::Bone4), c.bone4);
        EXPECT_EQ(format.GetWeightCount(), c.weights);
        EXPECT_EQ(format.GetBoneSlotCount(), c.bones);
    }
}

TEST(VertexFormat, RefusesFormatsItCannotHold)
{
    // XYZB4 without LASTBETA_UBYTE4, XYZB5 with and without it, a texture
    // set of another size than two floats (first or second set), more than
    // eight texture sets.
    for (uint32_t flags : {0xCu, 0xEu, 0x100Eu, 0x10102u, 0x30102u, 0x40202u, 0x902u, 0xF02u})
    {
        SCOPED_TRACE(gfxtest::Hex(flags));
        // The set count sits in bits 8 to 11, and from bit 16 up each set has two bits of size
        // code, where 0 means two floats. So 0x10102 is one set with code 1, 0x40202 is two sets
        // with code 1 on the second, and 0x902 asks for nine sets.
        ExpectThrowWithMessage<CMExceptionInvalidData>([&] { CMVertexFormat format(flags); },
                                                       u"Invalid data exception.");
    }
    // A size code beyond the set count does not matter.
    EXPECT_NO_THROW(CMVertexFormat(0x30002u));
}

TEST(ModelVertex, StartsWhiteAndIgnoresComponentsTheFormatLacks)
{
    CMModel model(u"m");
    CMModelBatch& batch = *model.AddBatch(u"b", 0x142); // XYZ, DIFFUSE, TEX1
    CMModelVertex& vertex = *batch.AddVertex(5);
    // The diffuse colour starts as opaque white, so a vertex without a colour of its own is not
    // black. A colour that the format lacks reads as 0.
    EXPECT_EQ(vertex.GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(vertex.GetColor(1), 0u);
    EXPECT_TRUE(vertex.GetAutoNormal());
    ExpectVector(vertex.GetPosition(), 0, 0, 0);

    vertex.SetPosition(1, 2, 3);
    vertex.SetTexCoord(0, 0.5f, 0.25f);
    // From here on the setters name components without a place in this record. They must drop the
    // value quietly, and the getters then answer zero or an empty name, so callers need not ask
    // for the format first.
    vertex.SetTexCoord(1, 7, 7);
    vertex.SetColor(1, 0x12345678);
    vertex.SetWeight(1, 0.5f);
    vertex.SetRhw(2);
    vertex.SetPointSize(3);
    vertex.SetBone(1, u"head");
    ExpectVector(vertex.GetPosition(), 1, 2, 3);
    EXPECT_EQ(vertex.GetTexU(0), 0.5f);
    EXPECT_EQ(vertex.GetTexV(0), 0.25f);
    EXPECT_EQ(vertex.GetTexU(1), 0.0f);
    EXPECT_EQ(vertex.GetColor(1), 0u);
    EXPECT_EQ(vertex.GetWeight(1), 0.0f);
    EXPECT_EQ(vertex.GetRhw(), 0.0f);
    EXPECT_EQ(vertex.GetPointSize(), 0.0f);
    EXPECT_EQ(vertex.GetBone(1), u"");

    // The limits follow the format: weight 3 and bone 4 are one past what this batch has and are
    // dropped, while weight 2 and bone 3 are kept.
    CMModelBatch& skinned = *model.AddBatch(u"s", 0x8); // XYZB2: two weights, three bones
    CMModelVertex& blended = *skinned.AddVertex(0);
    blended.SetWeight(2, 0.25f);
    blended.SetWeight(3, 0.75f);
    blended.SetBone(3, u"lknee");
    blended.SetBone(4, u"none");
    EXPECT_EQ(blended.GetWeight(2), 0.25f);
    EXPECT_EQ(blended.GetWeight(3), 0.0f);
    EXPECT_EQ(blended.GetBone(3), u"lknee");
    EXPECT_EQ(blended.GetBone(4), u"");
}

TEST(ModelBatch, NumbersVerticesAndChecksFaces)
{
    CMModel model(u"m");
    CMModelBatch& batch = *model.AddBatch(nullptr, 0x2);
    // A null name makes the model number the batch itself, from "_0" upwards.
    EXPECT_EQ(batch.GetName(), u"_0");
    EXPECT_EQ(model.AddBatch(nullptr, 0x2)->GetName(), u"_1");
    // The id is what faces refer to; the index is the place in the order of adding. Id 30 comes
    // first and gets index 0, although 10 and 20 are smaller.
    EXPECT_EQ(batch.AddVertex(30)->GetIndex(), 0u);
    EXPECT_EQ(batch.AddVertex(10)->GetIndex(), 1u);
    EXPECT_EQ(batch.AddVertex(20)->GetIndex(), 2u);
    EXPECT_EQ(batch.GetVertexCount(), 3u);
    EXPECT_EQ(batch.FindVertex(10)->GetIndex(), 1u);
    EXPECT_EQ(batch.FindVertex(11), nullptr);
    // A second vertex with a used id is refused, and the count after it shows that the first one
    // stays alone.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { batch.AddVertex(10); }, u"Invalid data exception.");
    EXPECT_EQ(batch.GetVertexCount(), 3u);

    EXPECT_EQ(batch.AddFace(10, 20, 30), 1u);
    // The three references are checked in order and the first bad one is reported: with 7, 8 and 9
    // all unknown the text names v1, with 10 valid it names v2.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { batch.AddFace(7, 8, 9); },
                                                   u"Reference to undefined vertex v1=\"7\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { batch.AddFace(10, 8, 9); },
                                                   u"Reference to undefined vertex v2=\"8\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { batch.AddFace(10, 20, 9); },
                                                   u"Reference to undefined vertex v3=\"9\".");
    // None of the refused faces was kept.
    EXPECT_EQ(batch.GetFaceCount(), 1u);
    ASSERT_EQ(batch.GetFaces().size(), 1u);
    // A face points at the batch's own vertices rather than at copies, and keeps the order of the
    // call, not that of the indices.
    EXPECT_EQ(batch.GetFaces()[0].GetA(), batch.FindVertex(10));
    EXPECT_EQ(batch.GetFaces()[0].GetC(), batch.FindVertex(30));

    // A generated name occupies the same name space as a given one, so "_0" is already taken.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { model.AddBatch(u"_0", 0x2); },
                                                   u"Invalid data exception.");
    // The format is refused with the batch, and the lookup below shows that no half-made batch
    // stays in the model.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { model.AddBatch(u"bad", 0xC); },
                                                   u"Invalid data exception.");
    EXPECT_EQ(model.FindBatch(u"bad"), nullptr);
}

TEST(ModelBatch, DefaultsAndTheDeviceDefaultLodBias)
{
    CMModel model(u"m");
    const CMModelBatch& batch = *model.AddBatch(u"b", 0x2);
    EXPECT_EQ(batch.GetTexture(0), u"");
    EXPECT_EQ(batch.GetMaterial(), u"");
    EXPECT_FALSE(batch.GetClampU(0));
    EXPECT_FALSE(batch.GetBlending());
    EXPECT_TRUE(batch.GetCulling());
    EXPECT_TRUE(batch.GetZWrite());
    EXPECT_EQ(batch.GetOrder(), 0);
    EXPECT_EQ(batch.GetAlphaTest(), 0u);
    EXPECT_EQ(batch.GetPrimitiveType(), 0u);
    EXPECT_FALSE(batch.GetStaticLighting());
    // Compared with the device's own function rather than with a number, so the test holds
    // whatever default the device gives.
    EXPECT_EQ(batch.GetMipLodBias(), CMRenderDevice::GetDefaultMipLodBias());
}

// A vertex beyond 65534 in one batch cannot be drawn with 16-bit indices.
TEST(ModelBatch, RefusesTheVertexThatWouldMakeItUndrawable)
{
    CMModel model(u"m");
    CMModelBatch& batch = *model.AddBatch(u"big", 0x2);
    for (uint32_t id = 0; id < CMModelBatch::kMaxVertexCount; ++id)
        batch.AddVertex(id);
    EXPECT_EQ(batch.GetVertexCount(), 65534u);
    // The loop has filled the batch to its limit with ids 0 to 65533. One vertex more throws, and
    // the count stays at the limit.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { batch.AddVertex(70000); },
                                                   u"Invalid data exception.");
    EXPECT_EQ(batch.GetVertexCount(), 65534u);
}

TEST(ModelSeam, ChecksBatchesThenVertices)
{
    CMModel model(u"m");
    model.AddBatch(u"body", 0x2)->AddVertex(1);
    model.AddBatch(u"suit", 0x2)->AddVertex(2);
    // Each call repairs one argument of the one before. That shows the order of the checks, b1,
    // b2, v1, v2: a vertex can only be looked up once both batches are known.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { model.AddSeam(u"x", u"y", 9, 9, 0.5f, 0.5f); },
                                                   u"Reference to undefined batch b1=\"x\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { model.AddSeam(u"body", u"y", 9, 9, 0.5f, 0.5f); },
                                                   u"Reference to undefined batch b2=\"y\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { model.AddSeam(u"body", u"suit", 9, 12, 0.5f, 0.5f); },
        u"Reference to undefined vertex v1=\"9\" in batch \"body\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { model.AddSeam(u"body", u"suit", 1, 12, 0.5f, 0.5f); },
        u"Reference to undefined vertex v2=\"12\" in batch \"suit\".");
    // Four refused seams leave no trace, so the next one is the first in the list.
    EXPECT_TRUE(model.GetSeams().empty());
    model.AddSeam(u"body", u"suit", 1, 2, 0.25f, 0.75f);
    ASSERT_EQ(model.GetSeams().size(), 1u);
    // The seam holds the batch's own vertex, which lets a mixed normal be written back to the
    // model.
    EXPECT_EQ(model.GetSeams()[0]->GetVertex2(), model.FindBatch(u"suit")->FindVertex(2));
    EXPECT_EQ(model.GetSeams()[0]->GetW1(), 0.25f);
}

// Reading.

TEST(ModelFile, ReadsBatchesVerticesAndFaces)
{
    // The first batch has no type, so its blending, culling, order and the like come from the
    // attributes. Its format 0x2D2 is position, normal, two colours and two texture sets. Booleans
    // are accepted in either case, as "TRUE" shows.
    const auto model = Load(R"(<3dmodel refx="1" refy="2" refz="3" refbone="back">
  <!-- a comment -->
  <batch id="skin" fvf="0x2D2" texture1="Textures\a.png" texture2="%lightmap" clamp-u1="true" clamp-v2="TRUE"
         material="Materials\snow.xml" zbias="1.5" multitexturemode="2" b1="lhip" b2="lknee"
         staticlighting="true" mipmaplodbias="-0.25" refy="5" order="-3" alphatest="0x20"
         blendmode="2" blending="true" culling="false" zwrite="false"
         du1="0.5" ku1="2" dv2="1" kv="3">
    <vertex id="3" x="1" y="2" z="3" diffuse="0x80ff0000" diffuse2="0x10203040" u1="1" v1="1" u2="2" v2="2"/>
    <!-- vertices -->
    <vertex id="1" x="-1" nx="0" ny="0" nz="2" u="0.5" v="0.25"/>
    <vertex id="2" y="1e1"/>
    <face v1="3" v2="1" v3="2"/>
  </batch>
  <batch id="alpha" type="normal"/>
</3dmodel>)");
    ASSERT_EQ(model->GetBatches().size(), 2u);
    // Name order, not file order.
    EXPECT_EQ(model->GetBatches().begin()->first, u"alpha");
    const CMModelBatch& batch = *model->FindBatch(u"skin");
    EXPECT_EQ(batch.GetVertexFormatFlags(), 0x2D2u);
    EXPECT_EQ(batch.GetTexture(0), u"Textures\\a.png");
    EXPECT_EQ(batch.GetTexture(1), u"%lightmap");
    // Each of the four clamp flags belongs to one stage and one direction: clamp-u1 sets stage 0
    // alone, and clamp-v2 sets stage 1 alone.
    EXPECT_TRUE(batch.GetClampU(0));
    EXPECT_FALSE(batch.GetClampV(0));
    EXPECT_FALSE(batch.GetClampU(1));
    EXPECT_TRUE(batch.GetClampV(1));
    EXPECT_EQ(batch.GetMaterial(), u"Materials\\snow.xml");
    EXPECT_EQ(batch.GetZBias(), 1.5f);
    EXPECT_EQ(batch.GetMultiTextureMode(), 2u);
    EXPECT_EQ(batch.GetBoneName(1), u"lhip");
    EXPECT_EQ(batch.GetBoneName(2), u"lknee");
    EXPECT_EQ(batch.GetBoneName(3), u"");
    EXPECT_TRUE(batch.GetStaticLighting());
    EXPECT_EQ(batch.GetMipLodBias(), -0.25f);
    // The root's reference point is the default, and a batch replaces it one coordinate at a time:
    // (1, 2, 3) with refy="5" gives (1, 5, 3). The reference bone is inherited as well.
    ExpectVector(batch.GetReference(), 1, 5, 3);
    EXPECT_EQ(batch.GetReferenceBone(), u"back");
    EXPECT_EQ(batch.GetOrder(), -3);
    // Unsigned values may be written in hexadecimal: 0x20 is 32.
    EXPECT_EQ(batch.GetAlphaTest(), 32u);
    EXPECT_EQ(batch.GetBlendMode(), 2u);
    EXPECT_TRUE(batch.GetBlending());
    EXPECT_FALSE(batch.GetCulling());
    EXPECT_FALSE(batch.GetZWrite());
    EXPECT_EQ(batch.GetVertexCount(), 3u);
    EXPECT_EQ(batch.GetFaceCount(), 1u);

    const CMModelVertex& first = *batch.FindVertex(3);
    // Id 3 stands first in the file, so it has index 0.
    EXPECT_EQ(first.GetIndex(), 0u);
    ExpectVector(first.GetPosition(), 1, 2, 3);
    EXPECT_EQ(first.GetColor(0), 0x80ff0000u);
    EXPECT_EQ(first.GetColor(1), 0x10203040u);
    // Stage 0: u x 2 + 0.5, v x 3; stage 1: u, v x 3 + 1.
    EXPECT_EQ(first.GetTexU(0), 2.5f);
    EXPECT_EQ(first.GetTexV(0), 3.0f);
    EXPECT_EQ(first.GetTexU(1), 2.0f);
    // The v2 of 2 is scaled by kv to 6, and dv2 adds 1. The u of this stage has neither scale nor
    // offset and stays 2.
    EXPECT_EQ(first.GetTexV(1), 7.0f);
    const CMModelVertex& given = *batch.FindVertex(1);
    EXPECT_FALSE(given.GetAutoNormal());
    // The file gives (0, 0, 2). Giving a normal turns the automatic one off, and ComputeNormals
    // then brings the given one to unit length.
    ExpectVector(given.GetNormal(), 0, 0, 1);
    // Plain u and v serve both stages, each through its own scale and offset.
    EXPECT_EQ(given.GetTexU(0), 1.5f);
    EXPECT_EQ(given.GetTexV(0), 0.75f);
    // Stage 1 has no scale or offset for u, so 0.5 stays 0.5, while v becomes 0.25 x 3 + 1 = 1.75.
    EXPECT_EQ(given.GetTexU(1), 0.5f);
    EXPECT_EQ(given.GetTexV(1), 1.75f);
    EXPECT_EQ(batch.FindVertex(2)->GetY(), 10.0f);
    EXPECT_EQ(batch.FindVertex(2)->GetColor(0), 0xFFFFFFFFu);

    const CMModelBatch& alpha = *model->FindBatch(u"alpha");
    // Without an fvf attribute the format is 0, which has no position.
    EXPECT_EQ(alpha.GetVertexFormatFlags(), 0u);
    // This batch sets no coordinate of its own and takes the root's point whole.
    ExpectVector(alpha.GetReference(), 1, 2, 3);
    EXPECT_EQ(alpha.GetMipLodBias(), CMRenderDevice::GetDefaultMipLodBias());
    EXPECT_TRUE(model->IsFinished());
}

TEST(ModelFile, ShortScaleServesBothStages)
{
    // Ku without a stage number scales u in both sets: 0.5 x 2 = 1. V has no scale and stays 0.25.
    const auto model = Load(R"(<3dmodel><batch id="b" fvf="0x202" ku="2">
  <vertex id="0" u="0.5" v="0.25"/></batch></3dmodel>)");
    const CMModelVertex& vertex = *model->FindBatch(u"b")->FindVertex(0);
    EXPECT_EQ(vertex.GetTexU(0), 1.0f);
    EXPECT_EQ(vertex.GetTexV(0), 0.25f);
    EXPECT_EQ(vertex.GetTexU(1), 1.0f);
    EXPECT_EQ(vertex.GetTexV(1), 0.25f);
}

TEST(ModelFile, PresetsFixSixSettingsAndIgnoreTheirAttributes)
{
    struct Preset
    {
        const char* type;
        bool blending;
        int32_t order;
        uint32_t alphaTest, blendMode;
        bool culling, zWrite;
    };
    // The values each type stands for. They differ from the attributes in the text below wherever
    // reading those would show, for example order 13 against "5".
    const Preset presets[] = {
        {"normal", false, 0, 0, 0, true, true},
        {"blend", true, 13, 31, 0, true, true},
        {"glass", true, -1, 0, 1, false, false},
    };
    for (const Preset& p : presets)
    {
        SCOPED_TRACE(p.type);
        // The six attributes are not even parsed when a type is given: "nonsense" and "x" are no
        // booleans and would fail in a batch without a type.
        const auto model = Load(std::string("<3dmodel><batch id=\"b\" type=\"") + p.type +
                                "\" culling=\"false\" zwrite=\"nonsense\" order=\"5\" blending=\"x\" "
                                "alphatest=\"7\" blendmode=\"9\"/></3dmodel>");
        const CMModelBatch& batch = *model->FindBatch(u"b");
        EXPECT_EQ(batch.GetBlending(), p.blending);
        EXPECT_EQ(batch.GetOrder(), p.order);
        EXPECT_EQ(batch.GetAlphaTest(), p.alphaTest);
        EXPECT_EQ(batch.GetBlendMode(), p.blendMode);
        EXPECT_EQ(batch.GetCulling(), p.culling);
        EXPECT_EQ(batch.GetZWrite(), p.zWrite);
    }
}

TEST(ModelFile, EmbeddedModelRootReadsLikeAFile)
{
    // The root may also be called <model>. Other names are refused, as <models> is in the next
    // test and in the bad files.
    const auto model = Load(R"(<model><batch id="b"><vertex id="1"/></batch></model>)");
    EXPECT_EQ(model->FindBatch(u"b")->GetVertexCount(), 1u);
}

TEST(ModelFile, ReadXmlGivesTheReadersOwnTexts)
{
    const std::unique_ptr<CMXmlElement> root =
        ParseXmlText(u"<3dmodel><batch id=\"b\" type=\"shiny\"/></3dmodel>", 1);
    CMModel model(u"m");
    // ReadXml has no file name to report, so its own exception with the precise text comes out.
    // LoadFile turns the same fault into "Invalid file" with the name, as the "rendering type"
    // case among the bad files shows.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { model.ReadXml(*root); },
                                                   u"Unknown rendering type: \"shiny\".");
    const std::unique_ptr<CMXmlElement> other = ParseXmlText(u"<models/>", 1);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { model.ReadXml(*other); },
                                                   u"Invalid data exception.");
}

// Bad files: each fails with its exception and text.
enum class Kind
{
    // The data is refused as a whole, and the text gives the file name but no line.
    InvalidFile,
    // The fault can be tied to one element, so the text carries its line.
    Syntax,
    // The exception type alone is compared for these, so their message stays empty.
    MissingAttribute,
    FileNotFound,
};

struct BadFile
{
    const char* name;
    std::string text;
    Kind kind;
    // Empty where the test checks the type of the exception but not its text.
    std::u16string message;
};

const char kHead[] = "<3dmodel>\n<batch id=\"a\" fvf=\"2\">\n<vertex id=\"1\"/>\n<vertex id=\"2\"/>\n"
                     "<vertex id=\"3\"/>\n</batch>\n";

std::string WithHead(const std::string& rest)
{
    return kHead + rest + "</3dmodel>";
}

// A bad reference or number in a <face> or <seam> is reported with element and line, as is a bad
// boolean or float in some attributes. Duplicates, refused formats and the other bad numbers end
// as "Invalid file" with the name alone.
std::vector<BadFile> BadFiles()
{
    const std::u16string invalid = u"Invalid file: " + kFile;
    // Some cases rest on a rule that is easy to miss. Vertex ids belong to one batch, so batch "b"
    // cannot use those of "a". The ids "1" and "0x1" are the same number and clash. Types are
    // case-sensitive, so "Normal" is unknown. Stray text counts as an element with an empty name.
    // A seam sees just the batches read before it.
    return {
        {"root models", "<models/>", Kind::InvalidFile, invalid},
        {"unknown child", "<3dmodel>\n\n<vertx/></3dmodel>", Kind::Syntax,
         u"Unknown element <vertx> at line 3."},
        {"text in root", "<3dmodel>\nword</3dmodel>", Kind::Syntax, u"Unknown element <> at line 2."},
        {"unknown batch child", WithHead("<batch id=\"b\">\n<vertex id=\"1\"/><vertx/></batch>"),
         Kind::Syntax, u"Unknown element <vertx> at line 8."},
        {"face v1", WithHead("<batch id=\"b\">\n\n<face v1=\"7\" v2=\"1\" v3=\"2\"/></batch>"), Kind::Syntax,
         u"Invalid <face> element at line 9: Reference to undefined vertex v1=\"7\"."},
        {"face v3",
         WithHead("<batch id=\"c\">\n<vertex id=\"1\"/><vertex id=\"2\"/>\n<face v1=\"1\" v2=\"2\" "
                  "v3=\"9\"/></batch>"),
         Kind::Syntax, u"Invalid <face> element at line 9: Reference to undefined vertex v3=\"9\"."},
        {"face number", WithHead("<batch id=\"b\">\n<face v1=\"1\" v2=\"x\" v3=\"2\"/></batch>"),
         Kind::Syntax, u"Invalid <face> element at line 8: Invalid unsigned integer value: \"x\"."},
        {"face missing v2", WithHead("<batch id=\"b\"><vertex id=\"1\"/><face v1=\"1\" v3=\"1\"/></batch>"),
         Kind::MissingAttribute, u""},
        {"seam b1", WithHead("\n<seam b1=\"x\" b2=\"a\" v1=\"1\" v2=\"1\"/>"), Kind::Syntax,
         u"Invalid <seam> element at line 8: Reference to undefined batch b1=\"x\"."},
        {"seam b2", WithHead("<seam b1=\"a\" b2=\"y\" v1=\"1\" v2=\"1\"/>"), Kind::Syntax,
         u"Invalid <seam> element at line 7: Reference to undefined batch b2=\"y\"."},
        {"seam v1", WithHead("<seam b1=\"a\" b2=\"a\" v1=\"4\" v2=\"1\"/>"), Kind::Syntax,
         u"Invalid <seam> element at line 7: Reference to undefined vertex v1=\"4\" in batch \"a\"."},
        {"seam v2", WithHead("<batch id=\"suit\"/><seam b1=\"a\" b2=\"suit\" v1=\"1\" v2=\"12\"/>"),
         Kind::Syntax,
         u"Invalid <seam> element at line 7: Reference to undefined vertex v2=\"12\" in batch \"suit\"."},
        {"seam before batch",
         "<3dmodel><seam b1=\"a\" b2=\"a\" v1=\"1\" v2=\"1\"/><batch id=\"a\"/></3dmodel>", Kind::Syntax,
         u"Invalid <seam> element at line 1: Reference to undefined batch b1=\"a\"."},
        {"seam number", WithHead("<seam b1=\"a\" b2=\"a\" v1=\"-\" v2=\"1\"/>"), Kind::Syntax,
         u"Invalid <seam> element at line 7: Invalid unsigned integer value: \"-\"."},
        {"seam missing b1", WithHead("<seam b2=\"a\" v1=\"1\" v2=\"1\"/>"), Kind::MissingAttribute, u""},
        {"seam weight", WithHead("<seam b1=\"a\" b2=\"a\" v1=\"1\" v2=\"1\" w1=\"heavy\"/>"), Kind::Syntax,
         u"Invalid float value \"heavy\" for parameter \"w1\" in element <seam> at line 7."},
        {"batch without id", "<3dmodel><batch fvf=\"2\"/></3dmodel>", Kind::MissingAttribute, u""},
        {"vertex without id", "<3dmodel><batch id=\"a\"><vertex x=\"1\"/></batch></3dmodel>",
         Kind::MissingAttribute, u""},
        {"duplicate batch", WithHead("<batch id=\"a\"/>"), Kind::InvalidFile, invalid},
        {"duplicate vertex", WithHead("<batch id=\"b\"><vertex id=\"1\"/><vertex id=\"0x1\"/></batch>"),
         Kind::InvalidFile, invalid},
        {"format B4", "<3dmodel><batch id=\"a\" fvf=\"0xC\"/></3dmodel>", Kind::InvalidFile, invalid},
        {"format texture size", "<3dmodel><batch id=\"a\" fvf=\"0x10102\"/></3dmodel>", Kind::InvalidFile,
         invalid},
        {"fvf text", "<3dmodel><batch id=\"a\" fvf=\"many\"/></3dmodel>", Kind::InvalidFile, invalid},
        {"rendering type", "<3dmodel><batch id=\"a\" type=\"Normal\"/></3dmodel>", Kind::InvalidFile,
         invalid},
        {"zbias text", "<3dmodel><batch id=\"a\" zbias=\"near\"/></3dmodel>", Kind::InvalidFile, invalid},
        {"reference text", "<3dmodel refx=\"left\"><batch id=\"a\"/></3dmodel>", Kind::InvalidFile, invalid},
        {"vertex id text", "<3dmodel><batch id=\"a\"><vertex id=\"one\"/></batch></3dmodel>",
         Kind::InvalidFile, invalid},
        {"vertex number", "<3dmodel><batch id=\"a\"><vertex id=\"1\" x=\",5\"/></batch></3dmodel>",
         Kind::InvalidFile, invalid},
        {"vertex colour", "<3dmodel><batch id=\"a\"><vertex id=\"1\" diffuse=\"red\"/></batch></3dmodel>",
         Kind::InvalidFile, invalid},
        {"custom boolean", "<3dmodel>\n<batch id=\"a\" culling=\"maybe\"/></3dmodel>", Kind::Syntax,
         u"Invalid boolean value \"maybe\" for parameter \"culling\" in element <batch> at line 2."},
        {"vertex coordinate", "<3dmodel>\n<batch id=\"a\">\n<vertex id=\"1\" u=\"x\"/></batch></3dmodel>",
         Kind::Syntax, u"Invalid float value \"x\" for parameter \"u\" in element <vertex> at line 3."},
        {"syntax", "<3dmodel><batch id=\"a\"></3dmodel>", Kind::InvalidFile, u""},
    };
}

TEST(ModelFile, BadFilesFailWithTheirTexts)
{
    for (const BadFile& bad : BadFiles())
    {
        SCOPED_TRACE(bad.name);
        MemoryReader reader;
        reader.Add(kFile, bad.text);
        // A new model for each case, because batches read before an error stay in the model and
        // would clash with the next text.
        CMModel model(kFile);
        // Kept as a callable so that each branch can run it inside its own check.
        const auto load = [&] { model.LoadFile(reader, kFile); };
        switch (bad.kind)
        {
        case Kind::InvalidFile:
            // The text of a malformed document comes from another source than the reader's own
            // checks, so that case compares the type alone.
            if (bad.message.empty())
                EXPECT_THROW(load(), CMExceptionInvalidFile);
            else
                ExpectThrowWithMessage<CMExceptionInvalidFile>(load, bad.message);
            break;
        case Kind::Syntax:
            ExpectThrowWithMessage<CMExceptionXMLSyntaxError>(load, bad.message);
            break;
        case Kind::MissingAttribute:
            EXPECT_THROW(load(), CMExceptionXMLMissingAttribute);
            break;
        case Kind::FileNotFound:
            EXPECT_THROW(load(), CMExceptionFileNotFound);
            break;
        }
    }
}

TEST(ModelFile, TooManyVerticesInOneBatchMakeTheFileInvalid)
{
    std::string text = "<3dmodel><batch id=\"big\">";
    // The loop includes the limit itself: ids 0 to 65534 make 65535 vertices, one more than a
    // batch takes.
    for (uint32_t id = 0; id <= CMModelBatch::kMaxVertexCount; ++id)
        text += "<vertex id=\"" + std::to_string(id) + "\"/>";
    text += "</batch></3dmodel>";
    MemoryReader reader;
    reader.Add(kFile, text);
    CMModel model(kFile);
    // AddVertex throws its data exception, and LoadFile passes it on as a file error with the
    // name.
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { model.LoadFile(reader, kFile); },
                                                   u"Invalid file: " + kFile);
}

TEST(ModelFile, SeveralFilesMakeOneModel)
{
    MemoryReader reader;
    reader.Add(u"body.xml", R"(<3dmodel><batch id="body" fvf="2"><vertex id="1"/></batch></3dmodel>)");
    // The seam refers to a batch of the other file. That works because LoadFile adds to what the
    // model already holds, so body.xml has to be read first.
    reader.Add(u"suit.xml", R"(<3dmodel><batch id="suit" fvf="2"><vertex id="1"/></batch>
  <seam b1="suit" b2="body" v1="1" v2="1"/></3dmodel>)");
    // The first batch is new and the second clashes with the one from body.xml, so the error comes
    // when part of the file has already been taken in.
    reader.Add(u"again.xml", R"(<3dmodel><batch id="extra"/><batch id="body"/></3dmodel>)");
    CMModel model(u"%figure");
    model.LoadFile(reader, u"body.xml");
    model.LoadFile(reader, u"suit.xml");
    EXPECT_EQ(model.GetBatches().size(), 2u);
    EXPECT_EQ(model.GetSeams().size(), 1u);
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { model.LoadFile(reader, u"again.xml"); },
                                                   u"Invalid file: again.xml");
    // What was read before the error stays.
    EXPECT_NE(model.FindBatch(u"extra"), nullptr);
    // A missing entry keeps its own exception and is not reported as an invalid file.
    EXPECT_THROW(model.LoadFile(reader, u"missing.xml"), CMExceptionFileNotFound);
}

// Normals.

TEST(ModelNormals, FacesAddUnitNormalsToAutomaticVertices)
{
    // Vertices 0 to 2 get their normals from the faces. Vertices 3 and 5 bring their own, and
    // vertex 4 belongs to no face.
    const auto model = Load(R"(<3dmodel><batch id="b" fvf="2">
  <vertex id="0"/><vertex id="1" x="1"/><vertex id="2" y="1"/>
  <vertex id="3" x="1" y="1" nx="0" ny="0" nz="1"/>
  <vertex id="4" x="5" y="5" z="5"/>
  <vertex id="5" x="3" nx="0" ny="3" nz="0"/>
  <face v1="0" v2="1" v3="2"/>
  <face v1="1" v2="3" v3="2"/>
  <face v1="0" v2="1" v3="5"/>
  <face v1="0" v2="0" v3="0"/>
</batch></3dmodel>)");
    const CMModelBatch& batch = *model->FindBatch(u"b");
    // (c - b) x (a - b) of (0,0,0), (1,0,0), (0,1,0) is +z.
    ExpectVector(batch.FindVertex(2)->GetNormal(), 0, 0, 1);
    // The second face gives the same direction: from vertex 3 at (1, 1, 0), (-1, 0, 0) x (0, -1,
    // 0) is +z.
    ExpectVector(batch.FindVertex(3)->GetNormal(), 0, 0, 1);
    // The degenerate face adds nothing; the flat face (0, 1, 5) adds (0,0,0).
    ExpectVector(batch.FindVertex(0)->GetNormal(), 0, 0, 1);
    // With no face the sum stays the zero vector, and normalising must leave it so instead of
    // dividing by a length of 0.
    ExpectVector(batch.FindVertex(4)->GetNormal(), 0, 0, 0);
    // A given normal is only normalised.
    ExpectVector(batch.FindVertex(5)->GetNormal(), 0, 1, 0);
}

TEST(ModelNormals, SummedFaceNormalsAreNormalised)
{
    // Two faces at right angles share the edge from vertex 0 to vertex 1.
    const auto model = Load(R"(<3dmodel><batch id="b" fvf="2">
  <vertex id="0"/><vertex id="1" x="1"/><vertex id="2" y="1"/><vertex id="3" z="-1"/>
  <face v1="0" v2="1" v3="2"/><face v1="0" v2="1" v3="3"/>
</batch></3dmodel>)");
    // One over the square root of 2. The first face gives (0, 0, 1) and the second (0, 1, 0);
    // their sum (0, 1, 1) has the length 1.414, so both parts become 0.7071.
    const float h = 0.70710678f;
    ExpectVector(model->FindBatch(u"b")->FindVertex(0)->GetNormal(), 0, h, h);
    // Vertices 2 and 3 belong to one face each and show the two directions unmixed.
    ExpectVector(model->FindBatch(u"b")->FindVertex(2)->GetNormal(), 0, 0, 1);
    ExpectVector(model->FindBatch(u"b")->FindVertex(3)->GetNormal(), 0, 1, 0);
}

TEST(ModelNormals, SeamsMixTheNormalsOfTheJoinedVertices)
{
    // Batch "a" faces +z, batch "b" faces +y; they meet at vertex 1 of each.
    const std::string batches = R"(<batch id="a" fvf="2">
  <vertex id="0"/><vertex id="1" x="1"/><vertex id="2" y="1"/><face v1="0" v2="1" v3="2"/></batch>
<batch id="b" fvf="2">
  <vertex id="0"/><vertex id="1" x="1"/><vertex id="2" z="-1"/><face v1="0" v2="1" v3="2"/></batch>
<batch id="c" fvf="2"><vertex id="0" nx="1" ny="0" nz="0"/></batch>
)";
    const float h = 0.70710678f;
    {
        // Without w1 and w2 both sides count equally, so (0, 0, 1) and (0, 1, 0) give (0, h, h).
        const auto model = Load("<3dmodel>" + batches + R"(<seam b1="a" b2="b" v1="1" v2="1"/></3dmodel>)");
        const CMVector3 first = model->FindBatch(u"a")->FindVertex(1)->GetNormal();
        const CMVector3 second = model->FindBatch(u"b")->FindVertex(1)->GetNormal();
        ExpectVector(first, 0, h, h);
        // Both results come from the normals as they were before the seam. If the second vertex
        // were mixed with the already changed first one, it would lean further towards +y and the
        // two would differ, which would show as a crease.
        ExpectVector(second, first.x, first.y, first.z);
        // Vertices outside the seam keep their own.
        ExpectVector(model->FindBatch(u"a")->FindVertex(2)->GetNormal(), 0, 0, 1);
    }
    {
        // Weights: vertex 1 keeps 3/4 of its own, vertex 2 takes all of the other's;
        // a given normal (vertex "c" 0) takes part too.
        const auto model = Load("<3dmodel>" + batches +
                                R"(<seam b1="a" b2="b" v1="1" v2="1" w1="0.75" w2="0"/>
<seam b1="c" b2="a" v1="0" v2="2" w1="0.5" w2="1"/></3dmodel>)");
        // The first vertex gets 0.75 x (0, 0, 1) + 0.25 x (0, 1, 0) = (0, 0.25, 0.75). Its length
        // is about 0.79, and the expected normal is divided by that.
        const float l = std::sqrt(0.75f * 0.75f + 0.25f * 0.25f);
        ExpectVector(model->FindBatch(u"a")->FindVertex(1)->GetNormal(), 0, 0.25f / l, 0.75f / l);
        // A weight of 0 leaves nothing of its own +y. It takes the +z that vertex 1 of "a" had
        // before mixing, not the tilted result.
        ExpectVector(model->FindBatch(u"b")->FindVertex(1)->GetNormal(), 0, 0, 1);
        // Half of the given (1, 0, 0) and half of (0, 0, 1), brought to unit length. A given
        // normal is kept from the faces but not from seams.
        ExpectVector(model->FindBatch(u"c")->FindVertex(0)->GetNormal(), h, 0, h);
        // A weight of 1 keeps the vertex's own normal, so one side of a seam can follow the other
        // without changing it.
        ExpectVector(model->FindBatch(u"a")->FindVertex(2)->GetNormal(), 0, 0, 1);
    }
}

TEST(ModelNormals, CodeBuiltModelsFinishToo)
{
    CMModel model(u"");
    // 0x142 has no normal flag, yet the record holds a normal, so models built in code can be
    // finished in this format too.
    CMModelBatch& batch = *model.AddBatch(nullptr, 0x142);
    batch.AddVertex(1)->SetPosition(0, 0, 0);
    batch.AddVertex(2)->SetPosition(0, 0, 2);
    batch.AddVertex(3)->SetPosition(2, 0, 0);
    CMModelVertex& fixed = *batch.AddVertex(4);
    fixed.SetNormal(0, -5, 0);
    // Keeps the face sum away from this vertex. It sits at the origin like vertex 1, so its face
    // also points to +y and would otherwise work against the -y set here.
    fixed.SetAutoNormal(false);
    batch.AddFace(1, 2, 3);
    batch.AddFace(4, 2, 3);
    // Adding batches and faces does not finish a model; ComputeNormals does.
    EXPECT_FALSE(model.IsFinished());
    model.ComputeNormals();
    EXPECT_TRUE(model.IsFinished());
    // For the first face (c - b) x (a - b) is (2, 0, -2) x (0, 0, -2) = (0, 4, 0), which becomes
    // +y.
    ExpectVector(batch.FindVertex(1)->GetNormal(), 0, 1, 0);
    ExpectVector(batch.FindVertex(4)->GetNormal(), 0, -1, 0);
}

// The cache.

class ModelCacheTest : public testing::Test
{
protected:
    // Two entries: a single triangle that loads, and a file that fails because it names batch "a"
    // twice.
    ModelCacheTest()
        : archive({{u"3DModels\\cube.xml", Bytes(R"(<3dmodel><batch id="a" fvf="2"><vertex id="1"/>
  <vertex id="2" x="1"/><vertex id="3" y="1"/><face v1="1" v2="2" v3="3"/></batch></3dmodel>)")},
                   {u"3DModels\\bad.xml", Bytes(R"(<3dmodel><batch id="a"/><batch id="a"/></3dmodel>)")}})
    {
    }

    // The cache tests pass no reader, so the files come from this scope. It is declared before the
    // cache and is therefore destroyed after it.
    gfxtest::ArchiveScope archive;
    CMModelCache cache{nullptr};
};

TEST_F(ModelCacheTest, SharesLoadedModelsByTheExactName)
{
    CMResourceRef<CMModel> first(cache.GetModel(u"3DModels\\cube.xml"));
    CMResourceRef<CMModel> second(cache.GetModel(u"3DModels\\cube.xml"));
    EXPECT_EQ(first.Get(), second.Get());
    // Two references and a count of 2: the cache's own entry is not counted, which is what lets a
    // model go once its users have let go.
    EXPECT_EQ(first->GetRefCount(), 2);
    // GetModel both reads the file and computes the normals, unlike CreateModel below.
    EXPECT_TRUE(first->IsFinished());
    ExpectVector(first->FindBatch(u"a")->FindVertex(1)->GetNormal(), 0, 0, 1);
    EXPECT_EQ(cache.GetCount(), 1u);
    // No case folding or path normalisation: another spelling is another key
    // (and here another file, which the archive lacks).
    EXPECT_THROW(cache.GetModel(u"3DModels/cube.xml"), CMExceptionFileNotFound);
    // The failed lookups leave no entries either, as the unchanged count shows.
    EXPECT_THROW(cache.GetModel(u"3dmodels\\cube.xml"), CMExceptionFileNotFound);
    EXPECT_EQ(cache.GetCount(), 1u);

    first.Release();
    EXPECT_EQ(cache.GetCount(), 1u);
    // The last reference destroys the model, and its entry leaves the cache at the same moment.
    // The first release changed nothing there.
    second.Release();
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(ModelCacheTest, FailedLoadLeavesNothing)
{
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { cache.GetModel(u"3DModels\\bad.xml"); },
                                                   u"Invalid file: 3DModels\\bad.xml");
    EXPECT_EQ(cache.GetCount(), 0u);
    // Asking again reads the file again and fails the same way, instead of handing out the
    // half-read model of the first attempt.
    EXPECT_THROW(cache.GetModel(u"3DModels\\bad.xml"), CMExceptionInvalidFile);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(ModelCacheTest, CreatedModelsAreFilledByCode)
{
    // A name that the cache does not know gives an empty, unfinished model, and it is up to the
    // caller to fill it and compute its normals.
    CMResourceRef<CMModel> made(cache.CreateModel(u"%skijumper-classic"));
    EXPECT_TRUE(made->GetBatches().empty());
    EXPECT_FALSE(made->IsFinished());
    made->LoadFile(u"3DModels\\cube.xml");
    made->ComputeNormals();
    CMResourceRef<CMModel> again(cache.CreateModel(u"%skijumper-classic"));
    // The second call under the same name gives the model already filled. A caller has to look at
    // its state before filling it, because loading the same file again would clash on batch "a".
    EXPECT_EQ(again.Get(), made.Get());
    EXPECT_EQ(again->GetBatches().size(), 1u);
    // Not the file's own entry.
    CMResourceRef<CMModel> file(cache.GetModel(u"3DModels\\cube.xml"));
    // The entry is kept under the name it was created with, not under the file that filled it, so
    // GetModel reads the file into a second model.
    EXPECT_NE(file.Get(), made.Get());
    EXPECT_EQ(cache.GetCount(), 2u);
}

TEST_F(ModelCacheTest, AFinishedModelSharedIntoAnotherCacheOutlivesItsSource)
{
    CMModelCache other(nullptr);
    // Declared after the other cache, so this reference is released before that cache is
    // destroyed.
    CMResourceRef<CMModel> copy;
    {
        CMResourceRef<CMModel> source(cache.GetModel(u"3DModels\\cube.xml"));
        copy = CMResourceRef<CMModel>(other.CreateModel(u"3DModels\\cube.xml"));
        // The copy takes over the finished state together with the batches, so nothing is read or
        // computed again. The batch pointers compared below are equal: the batches are shared, not
        // duplicated.
        copy->ShareFinished(*source);
        EXPECT_TRUE(copy->IsFinished());
        EXPECT_EQ(copy->FindBatch(u"a"), source->FindBatch(u"a"));
    }
    // The inner reference was the last one, so the source model is gone from its cache. The
    // batches now live on through the copy alone.
    EXPECT_EQ(cache.GetCount(), 0u);
    // The cache's getter takes it as it is, read and finished.
    CMResourceRef<CMModel> got(other.GetModel(u"3DModels\\cube.xml"));
    // The name already has an entry in this cache, so GetModel returns the copy instead of loading
    // the file a second time.
    EXPECT_EQ(got.Get(), copy.Get());
    ASSERT_NE(got->FindBatch(u"a"), nullptr);
    EXPECT_EQ(got->FindBatch(u"a")->GetFaceCount(), 1u);
    // The normals were computed through the source model and are still there after its end.
    ExpectVector(got->FindBatch(u"a")->FindVertex(1)->GetNormal(), 0, 0, 1);
}

TEST(ModelCache, TheDeviceMakesOne)
{
    CMRenderDevice device;
    // A recording device stands in for the real one, so the test needs no graphics hardware.
    device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    // An assertion, since the next line dereferences the cache. The cache must point back at the
    // device that made it, while the caches in the tests above have none.
    ASSERT_NE(device.GetModelCache(), nullptr);
    EXPECT_EQ(device.GetModelCache()->GetDevice(), &device);
}

} // namespace
