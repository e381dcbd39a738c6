/*
 * Checks the shared flag texture that follows a nation code, and the flag pole model whose cloth
 * vertices hang on the joints of a simulated flag. The texture tests run on a recording device and
 * an in-memory archive in which the width of an image identifies its file, so a width read back
 * through the texture cache tells which file was loaded. The pole tests need no device: they build
 * the model, look up its batches, vertices and faces, and compare the bone names with the skeleton
 * of a cloth flag of the same grid size.
 */
#include "engine/world/flag_texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/skeleton.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/flag_pole.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

// An image whose width tells which file it came from.
CMByteBuffer FlagImage(uint32_t width, uint32_t colour = 0xFF336699u)
{
    return gfxtest::Png(width, 2, std::vector<uint32_t>(width * 2, colour));
}

// The archive of these tests: the plain flag is 2 wide, the others 4 to 16.
std::map<std::u16string, CMByteBuffer> FlagArchive()
{
    // The 32 wide flag-sui2.png is a decoy. It is the file the general naming rule would pick for
    // SUI, so a width of 32 instead of 8 would show that the exception for this nation got lost.
    return {{u"Textures\\no-flag.png", FlagImage(2)},    {u"Textures\\flag-aut2.png", FlagImage(4)},
            {u"Textures\\flag-sui.png", FlagImage(8)},   {u"Textures\\flag-nep.png", FlagImage(16)},
            {u"Textures\\flag-sui2.png", FlagImage(32)}, {u"Sprites\\flag-aut.png", FlagImage(64)},
            {u"Sprites\\flag-sui.png", FlagImage(64)}};
}

class FlagTextureTest : public testing::Test
{
protected:
    FlagTextureTest() : archive(FlagArchive())
    {
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    }

    uint32_t FlagWidth()
    {
        // The lookup goes through the cache by name, not through a CMFlagTexture, so it sees what
        // the shared texture holds at this moment, whichever holder set it.
        CMResourceRef<CMTexture> flag(device.GetTextureCache()->GetNamedTexture(u"%flag"));
        return flag->GetWidth();
    }

    // Declared before the device, so it is destroyed after it: members go in reverse order of
    // declaration.
    gfxtest::ArchiveScope archive;
    CMRenderDevice device;
};

} // namespace

TEST_F(FlagTextureTest, FileNamesAreLowerCaseWithTheSecondDesignButForSuiAndNep)
{
    // The empty code still yields a name, prefix plus "2.png". The function builds names without
    // looking whether the file exists.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"AUT", u"Textures\\flag-aut2.png"}, {u"aut", u"Textures\\flag-aut2.png"},
        {u"SUI", u"Textures\\flag-sui.png"},  {u"Nep", u"Textures\\flag-nep.png"},
        {u"", u"Textures\\flag-2.png"},       {u"GbR", u"Textures\\flag-gbr2.png"},
    };
    for (const auto& [code, file] : cases)
        EXPECT_EQ(CMFlagTexture::GetTextureFile(code), file);
    // The hyphen and the digit pass through unchanged.
    EXPECT_EQ(LowerCaseNationCode(u"AbC-Z9"), u"abc-z9");
}

TEST_F(FlagTextureTest, NewFlagTextureHoldsThePlainFlagUntilANationIsSet)
{
    CMFlagTexture flag(&device);
    // The name reported by the texture ends in 1, while FlagWidth finds the same texture under the
    // name without it.
    EXPECT_EQ(flag.GetTexture()->GetNameText(), u"%flag1");
    EXPECT_EQ(FlagWidth(), 2u);
    // Each new width proves that the image under the unchanged name was replaced; the holder is
    // not rebuilt between nations.
    flag.SetNation(u"SUI");
    EXPECT_EQ(FlagWidth(), 8u);
    flag.SetNation(u"NEP");
    EXPECT_EQ(FlagWidth(), 16u);
    flag.SetNation(u"AUT");
    EXPECT_EQ(FlagWidth(), 4u);
    // A nation without a texture shows the plain flag again.
    flag.SetNation(u"XYZ");
    // The code maps to flag-xyz2.png, which the archive lacks. Coming from a width of 4, the 2
    // shows that the old nation does not stay on display.
    EXPECT_EQ(FlagWidth(), 2u);
    flag.SetNation(u"");
    EXPECT_EQ(FlagWidth(), 2u);
}

TEST_F(FlagTextureTest, ASecondHolderKeepsTheNationAlreadyShown)
{
    CMFlagTexture first(&device);
    first.SetNation(u"aut");
    // Constructing a second holder must not load the plain flag over the nation in use; otherwise
    // the width below would fall back to 2.
    CMFlagTexture second(&device);
    EXPECT_EQ(second.GetTexture(), first.GetTexture());
    EXPECT_EQ(FlagWidth(), 4u);
}

TEST_F(FlagTextureTest, MissingPlainFlagIsAnError)
{
    // While this inner scope lives, the files of the fixture's archive are not found. A missing
    // nation falls back to the plain flag, but the plain flag has nothing to fall back to.
    gfxtest::ArchiveScope empty({});
    EXPECT_THROW(CMFlagTexture flag(&device), CMExceptionFileNotFound);
}

TEST(FlagPole, PoleAndTwoSidedFlagBoundToTheClothJoints)
{
    const uint32_t columns = 4;
    const uint32_t rows = 3;
    CMResourceRef<CMFlagPole> model(new CMFlagPole(u"%flag", u"Materials\\flag.xml", columns, rows,
                                                   u"Textures\\pole.png", u"Materials\\pole.xml", 0xFFCCDDEEu,
                                                   12.0f, 0.08f, 0.05f));
    EXPECT_TRUE(model->IsFinished());
    ASSERT_EQ(model->GetBatches().size(), 3u);

    const CMModelBatch& pole = *model->FindBatch(u"pole");
    EXPECT_EQ(pole.GetVertexFormatFlags(), 0x142u);
    EXPECT_EQ(pole.GetTexture(0), u"Textures\\pole.png");
    EXPECT_EQ(pole.GetMaterial(), u"Materials\\pole.xml");
    EXPECT_FLOAT_EQ(pole.GetZBias(), 4.0f);
    EXPECT_EQ(pole.GetVertexCount(), 14u);
    EXPECT_EQ(pole.GetFaceCount(), 10u);
    // The pole's vertex ids run up to 14 for 14 vertices, so they do not start at 0 as those of
    // the flag sides do.
    const CMModelVertex& foot = *pole.FindVertex(3);
    EXPECT_EQ(foot.GetPosition(), CMVector3(0.08f, -0.05f, -0.08f));
    // The u coordinate is a length round the foot: pi * 0.08, about 0.251, at this vertex and
    // twice that, about 0.503, at vertex 14, although the pole is narrower there. The v coordinate
    // equals the height y.
    EXPECT_FLOAT_EQ(foot.GetTexU(0), 3.14159265f * 0.08f);
    EXPECT_FLOAT_EQ(foot.GetTexV(0), -0.05f);
    const CMModelVertex& top = *pole.FindVertex(14);
    EXPECT_EQ(top.GetPosition(), CMVector3(-0.05f, 12.0f, 0.05f));
    EXPECT_FLOAT_EQ(top.GetTexU(0), 2.0f * 3.14159265f * 0.08f);
    EXPECT_FLOAT_EQ(top.GetTexV(0), 12.0f);
    const CMModelVertex& cap = *pole.FindVertex(11);
    EXPECT_FLOAT_EQ(cap.GetTexU(0), 0.05f);
    EXPECT_FLOAT_EQ(cap.GetTexV(0), -0.05f);
    EXPECT_EQ(cap.GetColor(0), 0xFFCCDDEEu);
    // The absolute value leaves the sign of the normal open; the check asks just for a vertical
    // one.
    EXPECT_NEAR(std::abs(cap.GetNormalY()), 1.0f, 1e-5f);
    EXPECT_EQ(model->GetSeams().size(), 2u);

    for (const char16_t* name : {u"flag1", u"flag2"})
    {
        const CMModelBatch& flag = *model->FindBatch(name);
        // The comparison needs a string object, since two char16_t pointers would be compared by
        // address.
        const float facing = name == std::u16string(u"flag1") ? -1.0f : 1.0f;
        EXPECT_EQ(flag.GetVertexFormatFlags(), 0x1118u);
        EXPECT_EQ(flag.GetTexture(0), u"%flag");
        EXPECT_EQ(flag.GetMaterial(), u"Materials\\flag.xml");
        EXPECT_EQ(flag.GetReference(), CMVector3(0.0f, 12.0f, 0.0f));
        EXPECT_EQ(flag.GetAlphaTest(), 15u);
        EXPECT_FLOAT_EQ(flag.GetZBias(), 4.0f);
        EXPECT_EQ(flag.GetVertexCount(), columns * rows);
        // Two triangles a cell: 2 * 3 * 2 = 12 for this grid of 4 by 3.
        EXPECT_EQ(flag.GetFaceCount(), 2u * (columns - 1) * (rows - 1));
        for (uint32_t i = 0; i < rows; ++i)
        {
            for (uint32_t j = 0; j < columns; ++j)
            {
                const CMModelVertex& vertex = *flag.FindVertex(j + i * columns);
                // The grid is collapsed into one point at the pole top. Its shape comes from the
                // joints, to which the vertices are bound with full weight.
                EXPECT_EQ(vertex.GetPosition(), CMVector3(0.0f, 12.0f, 0.0f));
                EXPECT_EQ(vertex.GetNormal(), CMVector3(0.0f, 0.0f, facing));
                EXPECT_FALSE(vertex.GetAutoNormal());
                // The coordinates run from 0.005 to 0.995, a little inside the image edges; column
                // 1 of 4 gets 0.335.
                EXPECT_FLOAT_EQ(vertex.GetTexU(0), 0.99f * static_cast<float>(j) / 3.0f + 0.005f);
                EXPECT_FLOAT_EQ(vertex.GetTexV(0), 0.99f * static_cast<float>(i) / 2.0f + 0.005f);
                const std::string id = std::to_string(j + i * columns);
                // The bone name is the row-major vertex index in decimal, so row 1, column 2 is
                // bound to joint "6".
                EXPECT_EQ(vertex.GetBone(1), std::u16string(id.begin(), id.end()));
                EXPECT_FLOAT_EQ(vertex.GetWeight(1), 1.0f);
            }
        }
        // The two sides wind the same cell in opposite directions.
        const CMModelFace& first = flag.GetFaces()[0];
        EXPECT_EQ(first.GetA()->GetIndex(), 0u);
        // With 4 columns the first face is 0, 1, 5 on flag1 and 0, 5, 1 on flag2.
        EXPECT_EQ(first.GetB()->GetIndex(), facing < 0.0f ? 1u : columns + 1);
        EXPECT_EQ(first.GetC()->GetIndex(), facing < 0.0f ? columns + 1 : 1u);
    }
}

TEST(FlagPole, JointNamesMatchTheClothFlag)
{
    const CMClothFlag flag(10.0f, 1.2f, 0.8f, 0.144f, CMMatrix4::Identity());
    CMResourceRef<CMFlagPole> model(new CMFlagPole(u"%flag", u"", flag.GetColumnCount(), flag.GetRowCount(),
                                                   u"", u"", 0xFFFFFFFFu, 10.0f, 0.1f, 0.05f));
    std::set<std::u16string> bones;
    for (const auto& [id, vertex] : model->FindBatch(u"flag2")->GetVertices())
        bones.insert(vertex.GetBone(1));
    // Equal sizes together with the lookups below mean that no joint is left without a vertex.
    ASSERT_EQ(bones.size(), static_cast<size_t>(flag.GetSkeleton()->GetJointCount()));
    for (const std::u16string& bone : bones)
        EXPECT_NE(flag.GetSkeleton()->FindJoint(bone), nullptr);
}

TEST(FlagPole, GridNeedsTwoColumnsAndTwoRows)
{
    // A single column has no cell to draw, and spreading u over columns - 1 would divide by zero.
    EXPECT_THROW(CMFlagPole(u"", u"", 1, 5, u"", u"", 0, 10.0f, 0.1f, 0.05f), CMExceptionInvalidData);
    EXPECT_THROW(CMFlagPole(u"", u"", 5, 0, u"", u"", 0, 10.0f, 0.1f, 0.05f), CMExceptionInvalidData);
}
