// Nine-slice frames and sprite groups: where their quads go, how they
// stretch and scale, and that they pass their state on to every quad.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/sprites/covered_rect.h"

namespace
{

using spritetest::Covered;
using spritetest::Rect;

class DrawablesTest : public testing::Test
{
protected:
    DrawablesTest() : archive({{u"Sprites\\frame.png", gfxtest::Png(16, 16, std::vector<uint32_t>(256))}})
    {
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
        renderer = device.GetSpriteRenderer();
    }

    // A frame with borders 5 (left), 7 (right), 3 (top), 4 (bottom) and all
    // nine cells cut from a 16 x 16 sheet.
    CMCountedPtr<CMNineSliceFrame> FullFrame(float originX = 0, float originY = 0)
    {
        CMCountedPtr<CMNineSliceFrame> frame(
            renderer->CreateNineSliceFrame(5, 20, 7, 3, 10, 4, originX, originY));
        for (uint32_t row = 1; row <= 3; ++row)
        {
            for (uint32_t column = 1; column <= 3; ++column)
                frame->SetCell(column, row, u"Sprites\\frame.png", 0, 0, 0, 1, 1);
        }
        return frame;
    }

    gfxtest::ArchiveScope archive;
    CMRenderDevice device;
    CMSpriteRenderer* renderer = nullptr;
};

TEST_F(DrawablesTest, NineSliceCornersKeepTheirSizeWhileEdgesAndCentreStretch)
{
    CMCountedPtr<CMNineSliceFrame> frame = FullFrame();
    EXPECT_EQ(frame->GetWidth(), 32.0f);
    EXPECT_EQ(frame->GetHeight(), 17.0f);
    frame->SetSize(100, 50);
    EXPECT_EQ(frame->GetMiddleWidth(), 88.0f);
    EXPECT_EQ(frame->GetMiddleHeight(), 43.0f);
    const Rect expected[9] = {{0, 0, 5, 3},   {5, 0, 93, 3},   {93, 0, 100, 3},
                              {0, 3, 5, 46},  {5, 3, 93, 46},  {93, 3, 100, 46},
                              {0, 46, 5, 50}, {5, 46, 93, 50}, {93, 46, 100, 50}};
    for (uint32_t index = 0; index < 9; ++index)
    {
        EXPECT_EQ(Covered(*frame->GetCell(index)), expected[index]) << index;
        EXPECT_EQ(frame->GetCell(index)->GetSubLayer(), index);
    }
    // Smaller than its borders: the middle is empty, the corners stay.
    frame->SetSize(4, 2);
    EXPECT_EQ(frame->GetMiddleWidth(), 0.0f);
    EXPECT_EQ(frame->GetMiddleHeight(), 0.0f);
    EXPECT_EQ(Covered(*frame->GetCell(0)), (Rect{0, 0, 5, 3}));
    EXPECT_EQ(Covered(*frame->GetCell(4)), (Rect{5, 3, 5, 3}));
    EXPECT_EQ(Covered(*frame->GetCell(8)), (Rect{5, 3, 12, 7}));
}

TEST_F(DrawablesTest, TheFrameOriginMovesEveryCellAndTheTransformPlacesIt)
{
    CMCountedPtr<CMNineSliceFrame> frame = FullFrame(10, 20);
    EXPECT_EQ(Covered(*frame->GetCell(0)), (Rect{-10, -20, -5, -17}));
    frame->SetOrigin(0, 0);
    frame->SetSize(40, 30);
    frame->Translate(100, 200);
    EXPECT_EQ(Covered(*frame->GetCell(0)), (Rect{100, 200, 105, 203}));
    EXPECT_EQ(Covered(*frame->GetCell(8)), (Rect{133, 226, 140, 230}));
    // The middle of the frame as its origin.
    frame->SetOrigin(20, 15);
    EXPECT_EQ(Covered(*frame->GetCell(0)), (Rect{80, 185, 85, 188}));
    EXPECT_EQ(Covered(*frame->GetCell(8)), (Rect{113, 211, 120, 215}));
}

TEST_F(DrawablesTest, TheFramePassesItsStateToEveryCell)
{
    CMCountedPtr<CMNineSliceFrame> frame = FullFrame();
    frame->SetLayer(42);
    frame->SetColour(0x123456);
    frame->SetAlpha(7);
    frame->SetVisible(true);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(renderer->GetQuadCount(), 9u);
    for (uint32_t index = 0; index < 9; ++index)
    {
        EXPECT_EQ(frame->GetCell(index)->GetLayer(), 42u);
        EXPECT_EQ(frame->GetCell(index)->GetColour(), 0x07123456u);
    }
    frame->SetVisible(false);
    EXPECT_EQ(renderer->GetQuadCount(), 0u);
    frame->SetVisible(true);
    // A replaced cell leaves the renderer with the old quad; the new one
    // starts with the quad defaults.
    frame->SetCell(2, 2, u"Sprites\\frame.png", 0, 4, 4, 5, 5);
    EXPECT_EQ(renderer->GetQuadCount(), 8u);
    EXPECT_FALSE(frame->GetCell(4)->IsVisible());
    EXPECT_EQ(frame->GetCell(4)->GetLayer(), 0xFFFFFFFFu);
    EXPECT_EQ(frame->GetCell(4)->GetSubLayer(), 4u);
    // Deleting the frame takes its visible cells out.
    frame.Release();
    EXPECT_EQ(renderer->GetQuadCount(), 0u);
}

TEST_F(DrawablesTest, CellsOutsideOneToThreeAreRefusedAndChangeNothing)
{
    CMCountedPtr<CMNineSliceFrame> frame(renderer->CreateNineSliceFrame(1, 1, 1, 1, 1, 1, 0, 0));
    const uint32_t cells[][2] = {{4, 1}, {0, 1}, {1, 0}, {1, 4}};
    for (const auto& cell : cells)
    {
        EXPECT_THROW(frame->SetCell(cell[0], cell[1], u"Sprites\\frame.png", 0, 0, 0, 1, 1),
                     CMExceptionInvalidData);
    }
    for (uint32_t index = 0; index < 9; ++index)
        EXPECT_EQ(frame->GetCell(index), nullptr);
    EXPECT_EQ(device.GetTextureCache()->GetCount(), 0u);
    // A missing file makes no cell either.
    EXPECT_THROW(frame->SetCell(1, 1, u"Sprites\\none.png", 0, 0, 0, 1, 1), CMExceptionFileNotFound);
    EXPECT_EQ(frame->GetCell(0), nullptr);
    // Cells never set draw nothing: the frame's operations skip them.
    frame->SetCell(3, 3, u"Sprites\\frame.png", 0, 0, 0, 1, 1);
    frame->SetVisible(true);
    frame->SetSize(10, 10);
    EXPECT_EQ(renderer->GetQuadCount(), 1u);
    EXPECT_EQ(Covered(*frame->GetCell(8)), (Rect{9, 9, 10, 10}));
}

TEST_F(DrawablesTest, AGroupsNaturalSizeIsTheExtentOfItsQuadsFromThePlacedPoint)
{
    CMResourceRef<CMTexture> texture(device.GetTextureCache()->GetTexture(u"Sprites\\frame.png", 3, 0));
    CMCountedPtr<CMSpriteGroup> group(renderer->CreateSpriteGroup(-1, -1, 0, 0));
    // Nothing yet: natural width 0, and SetSize keeps scale 1.
    EXPECT_EQ(group->GetNaturalWidth(), 0.0f);
    group->SetSize(50, 50);
    group->SetSize(-1, -1);
    // Glyph-like quads at (0, 0) 10 x 20 and at (12, 5) 8 x 4 (added with
    // x = -12, y = -5), texel rectangle sizes for -1.
    group->AddSprite(texture.Get(), 0, 0, 9, 19, -1, -1, 0, 0);
    group->AddSprite(texture.Get(), 0, 0, 0, 0, 8, 4, -12, -5);
    EXPECT_EQ(group->GetSpriteCount(), 2u);
    EXPECT_EQ(group->GetNaturalWidth(), 20.0f);
    EXPECT_EQ(group->GetNaturalHeight(), 20.0f);
    EXPECT_EQ(group->GetWidth(), -1.0f);
    EXPECT_EQ(Covered(*group->GetSprite(0)), (Rect{0, 0, 10, 20}));
    EXPECT_EQ(Covered(*group->GetSprite(1)), (Rect{12, 5, 20, 9}));
    EXPECT_EQ(group->GetSprite(0)->GetSubLayer(), 0u);
    EXPECT_EQ(group->GetSprite(1)->GetSubLayer(), 1u);
    // A quad left of and above the placed point widens the bounds that way.
    group->AddSprite(texture.Get(), 0, 0, 0, 0, 5, 5, 5, 2);
    EXPECT_EQ(group->GetNaturalWidth(), 25.0f);
    EXPECT_EQ(group->GetNaturalHeight(), 22.0f);
    EXPECT_EQ(group->GetSprite(0)->GetScaleX(), 1.0f);
    // The texture is held once per quad.
    EXPECT_EQ(texture->GetRefCount(), 4);
}

TEST_F(DrawablesTest, AGroupScalesItsQuadsAboutTheOriginToTheRequestedSize)
{
    CMResourceRef<CMTexture> texture(device.GetTextureCache()->GetTexture(u"Sprites\\frame.png", 3, 0));
    CMCountedPtr<CMSpriteGroup> group(renderer->CreateSpriteGroup(40, -1, 0, 0));
    group->AddSprite(texture.Get(), 0, 0, 0, 0, 10, 20, 0, 0);
    group->AddSprite(texture.Get(), 0, 0, 0, 0, 10, 20, -10, 0);
    // Natural 20 x 20, asked 40 wide at natural height.
    EXPECT_EQ(group->GetSprite(1)->GetScaleX(), 2.0f);
    EXPECT_EQ(group->GetSprite(1)->GetScaleY(), 1.0f);
    EXPECT_EQ(Covered(*group->GetSprite(1)), (Rect{20, 0, 40, 20}));
    group->SetSize(10, 10);
    EXPECT_EQ(Covered(*group->GetSprite(1)), (Rect{5, 0, 10, 10}));
    EXPECT_EQ(group->GetWidth(), 10.0f);
    // A zero-width content keeps scale 1.
    CMCountedPtr<CMSpriteGroup> flat(renderer->CreateSpriteGroup(40, 40, 0, 0));
    flat->AddSprite(texture.Get(), 0, 0, 0, 0, 0, 20, 0, 0);
    EXPECT_EQ(flat->GetNaturalWidth(), 0.0f);
    EXPECT_EQ(flat->GetSprite(0)->GetScaleX(), 1.0f);
    EXPECT_EQ(flat->GetSprite(0)->GetScaleY(), 1.0f);
}

TEST_F(DrawablesTest, AGroupOriginMovesItsQuadsAndTheQuadsAddedLater)
{
    CMResourceRef<CMTexture> texture(device.GetTextureCache()->GetTexture(u"Sprites\\frame.png", 3, 0));
    // Origin (10, 0): the content's left edge sits 10 left of the placed
    // point.
    CMCountedPtr<CMSpriteGroup> group(renderer->CreateSpriteGroup(-1, -1, 10, 0));
    group->AddSprite(texture.Get(), 0, 0, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(Covered(*group->GetSprite(0)), (Rect{-10, 0, 0, 10}));
    group->SetOrigin(0, 5);
    EXPECT_EQ(Covered(*group->GetSprite(0)), (Rect{0, -5, 10, 5}));
    group->AddSprite(texture.Get(), 0, 0, 0, 0, 10, 10, -10, 0);
    EXPECT_EQ(Covered(*group->GetSprite(1)), (Rect{10, -5, 20, 5}));
    EXPECT_EQ(group->GetNaturalWidth(), 20.0f);
    EXPECT_EQ(group->GetNaturalHeight(), 10.0f);
    // The group passes its state on and shows all its quads.
    group->SetLayer(9);
    group->SetVisible(true);
    EXPECT_EQ(renderer->GetQuadCount(), 2u);
    group->Translate(3, 4);
    EXPECT_EQ(Covered(*group->GetSprite(1)), (Rect{13, -1, 23, 9}));
    EXPECT_THROW(group->AddSprite(nullptr, 0, 0, 0, 0, 1, 1, 0, 0), CMExceptionNullPointer);
    EXPECT_EQ(group->GetSpriteCount(), 2u);
    group.Release();
    EXPECT_EQ(renderer->GetQuadCount(), 0u);
}

} // namespace
