// The jumper's models and layers as the program folder's archive holds
// them: every batch names a texture of the outfit builder (or a bib or the
// flag) and one of the jumper's materials, every vertex follows joints of
// its skeleton, every triangle's texture coordinates lie inside one
// rectangle that the builder fills, and the figure stands in the body frame.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/model.h"
#include "engine/scene/skeleton.h"
#include "jumpers/jumper_materials.h"
#include "jumpers/outfit_texture_builder.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/support/temp_folder.h"

namespace
{

using hvr4test::U8;

// A filled rectangle in texel units, [x0, x1) x [y0, y1).
struct Area
{
    float x0;
    float y0;
    float x1;
    float y1;
};

// Textures are square: both coordinates of a vertex are multiplied by the one edge length `size`,
// so u = 0.25 on a 512 texture is compared as texel 128.
struct Filled
{
    float size;
    std::vector<Area> areas;
};

// What the outfit texture builder fills of each texture, bled edges included.
const std::map<std::u16string, Filled>& FilledAreas()
{
    // Rows 248 to 256 belong to no band. The bands touch, yet stay separate entries, because a
    // triangle reaching over a border would mix two differently filled bands.
    static const std::vector<Area> strapBands = {
        {0, 0, 256, 56}, {0, 56, 256, 120}, {0, 120, 256, 184}, {0, 184, 256, 248}};
    static const std::vector<Area> whole512 = {{0, 0, 512, 512}};
    // Six columns 136 wide are followed by six 28 wide. In each run of three the first column
    // starts at row 64 and the others at row 0. The last two rectangles are small patches in the
    // space left free above the first column. Columns from 984 on are not filled.
    static const std::vector<Area> ski = {{0, 64, 136, 1024},   {136, 0, 272, 1024}, {272, 0, 408, 1024},
                                          {408, 64, 544, 1024}, {544, 0, 680, 1024}, {680, 0, 816, 1024},
                                          {816, 64, 844, 1024}, {844, 0, 872, 1024}, {872, 0, 900, 1024},
                                          {900, 64, 928, 1024}, {928, 0, 956, 1024}, {956, 0, 984, 1024},
                                          {0, 0, 126, 12},      {0, 28, 66, 38}};
    // Rows 93 to 104 are a gap, as are columns 154 to 159 of the boot below. Texture coordinates
    // must not reach into them.
    static const std::vector<Area> bindingFront = {{0, 0, 128, 93}, {0, 104, 128, 128}};
    static const std::vector<Area> boot = {{0, 0, 154, 256}, {159, 0, 256, 256}};
    // The keys are the exact texture names a batch may use, so a new texture in a model needs an
    // entry here or CheckModel reports it. The flag has size 1, which leaves its coordinates
    // unscaled and only asks that they lie between 0 and 1.
    static const std::map<std::u16string, Filled> areas = {
        {u"%helmet-top", {512, whole512}},
        {u"%helmet-bottom", {512, {{0, 0, 512, 146}, {0, 248, 512, 402}}}},
        {u"%helmet-padding", {512, {{0, 0, 298, 512}}}},
        {u"%helmet-strap", {256, strapBands}},
        {u"%goggles", {512, {{0, 0, 512, 248}, {0, 248, 512, 504}}}},
        {u"%goggle-strap", {256, strapBands}},
        {u"%face", {512, whole512}},
        {u"%collar", {256, {{0, 0, 256, 80}, {0, 112, 256, 208}}}},
        {u"%sleeves", {512, whole512}},
        {u"%neckline", {512, {{0, 0, 44, 512}, {276, 0, 512, 512}, {64, 128, 256, 384}}}},
        {u"%pants", {512, whole512}},
        {u"%gloves", {512, {{0, 0, 217, 263}, {295, 0, 512, 263}, {0, 265, 219, 512}, {293, 265, 512, 512}}}},
        {u"%lboot", {256, boot}},
        {u"%rboot", {256, boot}},
        {u"%binding-stick", {32, {{0, 0, 32, 32}}}},
        {u"%binding-clip", {32, {{0, 0, 32, 32}}}},
        {u"%lski", {1024, ski}},
        {u"%rski", {1024, ski}},
        {u"%left-binding-front", {128, bindingFront}},
        {u"%right-binding-front", {128, bindingFront}},
        {u"%left-binding-rear", {256, {{0, 0, 256, 256}}}},
        {u"%right-binding-rear", {256, {{0, 0, 256, 256}}}},
        {u"%bib-front", {512, whole512}},
        {u"%bib-rear", {512, whole512}},
        {u"%flag", {1, {{0, 0, 1, 1}}}},
    };
    return areas;
}

// Takes texels, not raw coordinates. Both edges count as inside, since a corner may lie exactly on
// the border. Rounding to five decimals moves a coordinate by at most 0.000005, which on the
// largest texture is 0.000005 * 1024 = 0.005 texels, half of the slack.
bool Inside(const Area& area, float x, float y)
{
    // Model files keep five decimals: a hundredth of a texel.
    constexpr float kSlack = 0.01f;
    return x >= area.x0 - kSlack && x <= area.x1 + kSlack && y >= area.y0 - kSlack && y <= area.y1 + kSlack;
}

// These follow the body skeleton's joints, while the skis have joints of their own. Both suit cuts
// are listed, though a figure wears one at a time.
const char16_t* const kBodyFiles[] = {u"3DModels\\skijumper-body.xml", u"3DModels\\skijumper-modern.xml",
                                      u"3DModels\\skijumper-classic.xml", u"3DModels\\skijumper-face.xml",
                                      u"3DModels\\skijumper-helmet.xml"};
const char16_t* const kSkiFiles[] = {u"3DModels\\lski.xml", u"3DModels\\rski.xml"};

class JumperModelData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves m_folder null, which is harmless because the test's body is then not
        // run.
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        // From here until the fixture is destroyed, the working folder, the global archive and the
        // case tables are those of the program folder. The scope's destructor puts the earlier
        // ones back, so no TearDown is needed.
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
    }

    CMResourceRef<CMModel> Load(const std::u16string& file)
    {
        CMResourceRef<CMModel> model(new CMModel(file));
        model->LoadFile(m_folder->GetPack(), file);
        model->ComputeNormals();
        return model;
    }

    // Takes the names from the skeleton file itself, so a joint renamed there but not in the
    // models makes CheckModel fail.
    std::set<std::u16string> BodyJoints()
    {
        CMSkeleton skeleton;
        skeleton.Load(m_folder->GetPack(), u"3DModels\\sj-skeleton.xml");
        std::set<std::u16string> names;
        for (int32_t i = 0; i < skeleton.GetJointCount(); ++i)
            names.insert(skeleton.GetJoint(i)->GetName());
        return names;
    }

    // Checks every batch of the model; returns its vertex count.
    size_t CheckModel(const std::u16string& file, const std::set<std::u16string>& joints)
    {
        // GetName is static, so the names can be had without a render device or a material cache.
        std::set<std::u16string> materials;
        for (uint32_t i = 0; i < CMJumperMaterials::kCount; ++i)
            materials.insert(CMJumperMaterials::GetName(i));
        // Holding the reference keeps the model, and the batches the loops below walk through,
        // alive until the function returns.
        const CMResourceRef<CMModel> model = Load(file);
        size_t vertices = 0;
        for (const auto& [name, batch] : model->GetBatches())
        {
            const std::string where = U8(file) + " batch " + U8(name);
            EXPECT_EQ(materials.count(batch->GetMaterial()), 1u) << where << ": " << U8(batch->GetMaterial());
            EXPECT_TRUE(batch->GetTexture(1).empty()) << where;
            const auto found = FilledAreas().find(batch->GetTexture(0));
            if (found == FilledAreas().end())
            {
                // Without an entry there are no rectangles to test against, so the rest of the
                // batch is passed over. Its vertices are then missing from the returned count as
                // well.
                ADD_FAILURE() << where << " names the texture " << U8(batch->GetTexture(0));
                continue;
            }
            const Filled& filled = found->second;
            for (const auto& [id, vertex] : batch->GetVertices())
            {
                // Bones are numbered from 1, and both slots have to name a joint of the skeleton,
                // including for a vertex that follows just one.
                for (uint32_t b = 1; b <= 2; ++b)
                    EXPECT_EQ(joints.count(vertex.GetBone(b)), 1u)
                        << where << " vertex " << id << " bone " << U8(vertex.GetBone(b));
                ++vertices;
            }
            for (const CMModelFace& face : batch->GetFaces())
            {
                const CMModelVertex* corners[3] = {face.GetA(), face.GetB(), face.GetC()};
                // All three corners must share one rectangle; as a rectangle is convex, the whole
                // triangle then lies inside it. Testing corners one by one would not do: on a
                // front binding, corners at rows 90, 90 and 110 are each on filled texels, but the
                // triangle crosses the gap from 93 to 104.
                const bool inOne =
                    std::any_of(filled.areas.begin(), filled.areas.end(),
                                [&](const Area& area)
                                {
                                    return std::all_of(std::begin(corners), std::end(corners),
                                                       [&](const CMModelVertex* v) {
                                                           return Inside(area, v->GetTexU(0) * filled.size,
                                                                         v->GetTexV(0) * filled.size);
                                                       });
                                });
                // The message gives the first corner in texels, which can be looked up directly in
                // the table of filled rectangles.
                EXPECT_TRUE(inOne) << where << " face (" << corners[0]->GetTexU(0) * filled.size << ", "
                                   << corners[0]->GetTexV(0) * filled.size << ")";
            }
        }
        return vertices;
    }

    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
};

TEST_F(JumperModelData, BatchesNameTheJumpersTexturesMaterialsAndJoints)
{
    const std::set<std::u16string> body = BodyJoints();
    size_t total = 0;
    for (const char16_t* file : kBodyFiles)
        total += CheckModel(file, body);
    // Listed by hand, with the same five names that the flight pose test adds to its ski
    // skeletons; the two lists have to change together.
    const std::set<std::u16string> ski = {u"tail", u"mid", u"head", u"pin", u"connector"};
    for (const char16_t* file : kSkiFiles)
        total += CheckModel(file, ski);
    // A figure of a few thousand vertices.
    EXPECT_GT(total, 3000u);
    // The sum covers both suit cuts and both skis, so it is higher than what one dressed jumper
    // draws. The bounds are wide to let the models be reworked.
    EXPECT_LT(total, 20000u);
}

TEST_F(JumperModelData, TheFigureStandsInTheBodyFrame)
{
    // The start values lie on the wrong side of what is expected, so files that yield no vertices
    // fail the checks at the end instead of passing.
    float lowest = 1.0f;
    float highest = -1.0f;
    float widest = 0.0f;
    for (const char16_t* file : {u"3DModels\\skijumper-body.xml", u"3DModels\\skijumper-modern.xml",
                                 u"3DModels\\skijumper-helmet.xml"})
    {
        const CMResourceRef<CMModel> model = Load(file);
        for (const auto& [name, batch] : model->GetBatches())
        {
            for (const auto& [id, vertex] : batch->GetVertices())
            {
                lowest = std::min(lowest, vertex.GetY());
                highest = std::max(highest, vertex.GetY());
                // Taking the absolute value measures the reach from the middle of the body, not
                // the span: 0.94 here means about 1.88 from finger tip to finger tip.
                widest = std::max(widest, std::fabs(vertex.GetX()));
                // The left hand and boot at +x, the right ones at -x.
                if (name == u"gloves" && std::fabs(vertex.GetX()) > 0.7f)
                    EXPECT_EQ(vertex.GetX() > 0.0f, vertex.GetBone(1) == u"lwrist") << id;
                if (name == u"lboot")
                    EXPECT_GT(vertex.GetX(), 0.0f) << id;
            }
        }
    }
    // Soles at -1.09, the helmet's top about 0.74: a figure of 1.8 m, arms
    // out to the finger tips at about 0.94.
    EXPECT_NEAR(lowest, -1.09f, 1.0e-4f);
    // The helmet's top and the reach may vary by a few hundredths, but the soles may not: -1.09 is
    // also the height at which the flight pose test offsets the skis from the body frame.
    EXPECT_NEAR(highest, 0.74f, 0.03f);
    EXPECT_NEAR(widest, 0.94f, 0.02f);
}

TEST_F(JumperModelData, SkisAre260LongOnTheirSegments)
{
    const CMResourceRef<CMModel> ski = Load(u"3DModels\\lski.xml");
    const CMModelBatch* top = ski->FindBatch(u"ski-top");
    ASSERT_NE(top, nullptr);
    // The ski points along negative z, so the tip is the minimum and the tail the maximum.
    // Starting both at 0 works because the ski extends to either side of it.
    float tip = 0.0f;
    float tail = 0.0f;
    for (const auto& [id, vertex] : top->GetVertices())
    {
        const float z = vertex.GetZ();
        tip = std::min(tip, z);
        tail = std::max(tail, z);
        const std::u16string bone = vertex.GetBone(1);
        // The ski is split at z = -0.2 and z = 0.5: a vertex at -0.9 must follow "head", one at
        // 0.3 "mid" and one at 0.8 "tail". Vertices within 0.0001 of a split are left out below,
        // as they may belong to either neighbour.
        const std::u16string expected = z < -0.2f ? u"head" : (z > 0.5f ? u"tail" : u"mid");
        if (std::fabs(z + 0.2f) > 1.0e-4f && std::fabs(z - 0.5f) > 1.0e-4f)
            EXPECT_EQ(U8(bone), U8(expected)) << z;
    }
    EXPECT_NEAR(tail - tip, 2.6f, 1.0e-4f);
    // The plate rides on "pin", the heel part on "connector".
    EXPECT_EQ(ski->FindBatch(u"binding-plate")->GetVertices().begin()->second.GetBone(1), u"pin");
    EXPECT_EQ(ski->FindBatch(u"binding-heel")->GetVertices().begin()->second.GetBone(1), u"connector");
}

TEST_F(JumperModelData, TheArchiveHoldsEveryLayerAndFaceTheFigureReads)
{
    // The names are looked up in the archive, not on disk, and only their presence is tested. A
    // missing one does not stop the loop, so a single run lists them all.
    for (const char16_t* name : {u"Textures\\bib-front.png",        u"Textures\\bib-rear.png",
                                 u"Textures\\collar.png",           u"Textures\\sleeves-modern.png",
                                 u"Textures\\sleeves-classic.png",  u"Textures\\sleeves-edges.png",
                                 u"Textures\\sleeves-zips.png",     u"Textures\\neckline-modern.png",
                                 u"Textures\\neckline-classic.png", u"Textures\\neckline-edges.png",
                                 u"Textures\\neckline-zip.png",     u"Textures\\pants.png",
                                 u"Textures\\pants-edges.png",      u"Textures\\pants-zips.png",
                                 u"Textures\\gloves.png",           u"Textures\\leg-straps.png",
                                 u"Textures\\ski-grooving.png",     u"Textures\\no-flag.png",
                                 u"Fonts\\DejaVuSans.ttf",          u"Fonts\\DejaVuSans-Bold.ttf",
                                 u"Fonts\\DejaVuSerif.ttf",         u"Fonts\\DejaVuSerif-Bold.ttf",
                                 u"Fonts\\DejaVuSansMono.ttf",      u"Fonts\\DejaVuSansMono-Bold.ttf",
                                 u"Fonts\\DejaVu-licence.txt",      u"Language\\countries.xml"})
        EXPECT_TRUE(m_folder->GetPack().Exists(name)) << U8(name);
}

} // namespace
