#include "jumpers/jumper_materials.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/render_device.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/support/temp_folder.h"

namespace
{

class JumperMaterialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    }

    CMMaterialCache& Cache() { return *m_device.GetMaterialCache(); }

    CMRenderDevice m_device;
};

TEST_F(JumperMaterialsTest, EveryMaterialGetsItsLighting)
{
    struct Case
    {
        const char16_t* name;
        float specular;
        float power;
    };
    // The order matters: row i is compared with GetName(i) and GetMaterial(i), so a material
    // inserted in the middle needs its row at the same place.
    const Case cases[] = {
        {u"%collar", 0.1f, 20.0f},        {u"%face", 0.1f, 20.0f},
        {u"%goggles", 0.2f, 30.0f},       {u"%goggle-strap", 0.05f, 10.0f},
        {u"%helmet", 0.5f, 30.0f},        {u"%helmet-padding", 0.05f, 10.0f},
        {u"%helmet-strap", 0.05f, 10.0f}, {u"%sleeve-front", 0.2f, 10.0f},
        {u"%sleeve-rear", 0.2f, 10.0f},   {u"%shoulder-front", 0.2f, 10.0f},
        {u"%shoulder-rear", 0.2f, 10.0f}, {u"%pants-front", 0.2f, 10.0f},
        {u"%pants-rear", 0.2f, 10.0f},    {u"%glove", 0.1f, 20.0f},
        {u"%shoe", 0.1f, 15.0f},          {u"%ski-top", 0.3f, 30.0f},
        {u"%ski-bottom", 0.15f, 30.0f},   {u"%binding", 0.1f, 15.0f},
    };
    const CMJumperMaterials materials(&Cache());
    // Fatal on purpose, as the loop below would otherwise index past the table when a material is
    // added without a row.
    ASSERT_EQ(std::size(cases), CMJumperMaterials::kCount);
    for (uint32_t i = 0; i < CMJumperMaterials::kCount; ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(std::u16string(CMJumperMaterials::GetName(i)), c.name);
        const CMMaterial& m = *materials.GetMaterial(i);
        EXPECT_EQ(m.GetNameText(), c.name);
        const auto expectColour = [&](const platform::ColorValue& colour, float rgb, float a)
        {
            EXPECT_FLOAT_EQ(colour.r, rgb) << hvr4test::U8(c.name);
            EXPECT_FLOAT_EQ(colour.g, rgb) << hvr4test::U8(c.name);
            EXPECT_FLOAT_EQ(colour.b, rgb) << hvr4test::U8(c.name);
            EXPECT_FLOAT_EQ(colour.a, a) << hvr4test::U8(c.name);
        };
        expectColour(m.GetDiffuse(), 1.0f, 1.0f);
        expectColour(m.GetAmbient(), 1.0f, 1.0f);
        expectColour(m.GetEmissive(), 0.0f, 0.0f);
        expectColour(m.GetSpecular(), c.specular, 1.0f);
        EXPECT_FLOAT_EQ(m.GetPower(), c.power) << hvr4test::U8(c.name);
    }
}

TEST_F(JumperMaterialsTest, FiguresShareTheMaterialsWhileAnyHolderLives)
{
    auto first = std::make_unique<CMJumperMaterials>(&Cache());
    const size_t count = Cache().GetCount();
    EXPECT_EQ(count, CMJumperMaterials::kCount);
    auto second = std::make_unique<CMJumperMaterials>(&Cache());
    for (uint32_t i = 0; i < CMJumperMaterials::kCount; ++i)
        EXPECT_EQ(first->GetMaterial(i), second->GetMaterial(i));
    EXPECT_EQ(Cache().GetCount(), count);
    // A later holder sets the same values again.
    first->GetMaterial(4)->SetDiffuse(0.5f, 0.5f, 0.5f, 1.0f);
    auto third = std::make_unique<CMJumperMaterials>(&Cache());
    // The 0.5 was written through the first holder, and building the third put 1.0 back on the
    // same shared object, so the first holder sees it too.
    EXPECT_FLOAT_EQ(first->GetMaterial(4)->GetDiffuse().r, 1.0f);
    first.reset();
    third.reset();
    // The second holder alone now keeps all the entries; releasing it, as the last one, empties
    // the cache.
    EXPECT_EQ(Cache().GetCount(), count);
    EXPECT_FLOAT_EQ(second->GetMaterial(0)->GetSpecular().r, 0.1f);
    second.reset();
    EXPECT_EQ(Cache().GetCount(), 0u);
}

} // namespace
