// The sprite renderer over a recording device: the draw order of quads and
// scenes, batches in the vertex ring, the vertices it writes and what a
// device reset does to it.
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

using platform::DeviceStatus;
using platform::RenderState;
using platform::SamplerState;

// Also records every draw with the texture bound and the vertices it reads,
// as lines "draw <first vertex> <vertex count> <first index> <triangles>"
// and "texture <stage>" / "no texture <stage>" in the log.
class DrawRecorder : public gfxtest::RecordingDevice
{
public:
    using RecordingDevice::RecordingDevice;

    struct Draw
    {
        platform::Texture* texture;
        uint32_t minIndex;
        uint32_t vertexCount;
        uint32_t startIndex;
        uint32_t triangles;
        std::vector<CMSpriteVertex> vertices;
        uint32_t mipFilter;
        uint32_t blending;
    };
    std::vector<Draw> draws;

    bool SetTexture(uint32_t stage, platform::Texture* texture) override
    {
        m_texture = texture;
        log.push_back((texture != nullptr ? "texture " : "no texture ") + std::to_string(stage));
        return true;
    }
    bool SetStreamSource(platform::VertexBuffer* buffer, uint32_t, uint32_t) override
    {
        m_stream = buffer;
        return true;
    }
    bool SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override
    {
        if (sampler == 0 && state == SamplerState::MipFilter)
            m_mipFilter = value;
        return RecordingDevice::SetSamplerState(sampler, state, value);
    }
    bool SetRenderState(RenderState state, uint32_t value) override
    {
        if (state == RenderState::AlphaBlendEnable)
            m_blending = value;
        return RecordingDevice::SetRenderState(state, value);
    }
    bool DrawIndexedPrimitive(platform::PrimitiveType, int32_t, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t triangles) override
    {
        log.push_back("draw " + std::to_string(minIndex) + " " + std::to_string(vertexCount) + " " +
                      std::to_string(startIndex) + " " + std::to_string(triangles));
        Draw draw{m_texture, minIndex, vertexCount, startIndex, triangles, {}, m_mipFilter, m_blending};
        if (m_stream != nullptr)
        {
            const auto* first = reinterpret_cast<const CMSpriteVertex*>(m_stream->GetData()) + minIndex;
            draw.vertices.assign(first, first + vertexCount);
        }
        draws.push_back(std::move(draw));
        return true;
    }

    // What the device says of the window: off by default, so every frame is
    // drawn as on a device that cannot tell.
    bool KeepsShownFrame() override { return keepsShownFrame; }
    double GetRefreshPeriod() const override { return refreshPeriod; }
    bool keepsShownFrame = false;
    double refreshPeriod = 0.0;

private:
    platform::Texture* m_texture = nullptr;
    platform::VertexBuffer* m_stream = nullptr;
    uint32_t m_mipFilter = 0xFFFFFFFFu;
    uint32_t m_blending = 0xFFFFFFFFu;
};

class SpriteRendererTest : public testing::Test
{
protected:
    explicit SpriteRendererTest(uint32_t width = 1280, uint32_t height = 960)
    {
        auto fake = std::make_unique<DrawRecorder>(width, height);
        recorder = fake.get();
        device.InitWithDevice(std::move(fake), 22, false, 1280, 960);
        device.BeginRenderThread();
        renderer = device.GetSpriteRenderer();
        recorder->log.clear();
    }

    // An empty 16 x 16 texture under a name.
    CMResourceRef<CMTexture> Texture(const std::u16string& name)
    {
        return CMResourceRef<CMTexture>(device.GetTextureCache()->CreateTexture(name, 3, 16, 16));
    }

    // A visible 1 x 1 quad whose left edge lies at virtual x = id (so the
    // drawn vertices tell which quad they belong to).
    CMCountedPtr<CMSpriteQuad> Quad(CMTexture* texture, int id, uint32_t layer, uint32_t subLayer = 0)
    {
        CMCountedPtr<CMSpriteQuad> quad(new CMSpriteQuad(&device, texture, 0, 0, 0, 0, 1, 1, 0, 0));
        quad->SetSubLayer(subLayer);
        quad->SetLayer(layer);
        quad->Translate(static_cast<float>(id), 0.0f);
        quad->SetVisible(true);
        return quad;
    }

    // Renders a frame; the quads drawn, by id, per draw call.
    std::vector<std::vector<int>> Frame()
    {
        recorder->draws.clear();
        renderer->Render();
        std::vector<std::vector<int>> calls;
        for (const DrawRecorder::Draw& draw : recorder->draws)
        {
            std::vector<int> ids;
            for (size_t v = 0; v < draw.vertices.size(); v += 4)
                ids.push_back(static_cast<int>(std::lround(draw.vertices[v].x + 0.5f)));
            calls.push_back(ids);
        }
        return calls;
    }

    CMRenderDevice device;
    DrawRecorder* recorder = nullptr;
    CMSpriteRenderer* renderer = nullptr;
};

using Calls = std::vector<std::vector<int>>;

TEST_F(SpriteRendererTest, LargerLayersAndSubLayersComeFirstThenTheTextureThenTheQuadMadeFirst)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    CMResourceRef<CMTexture> b = Texture(u"%b");
    // Made in an order unlike the drawing order.
    auto front = Quad(a.Get(), 1, 0xFFFFFFFEu);
    auto backB = Quad(b.Get(), 2, 0xFFFFFFFFu);
    auto backA2 = Quad(a.Get(), 3, 0xFFFFFFFFu);
    auto backA1 = Quad(a.Get(), 4, 0xFFFFFFFFu);
    auto raised = Quad(b.Get(), 5, 0xFFFFFFFFu, 1);
    auto nearest = Quad(b.Get(), 6, 0);
    EXPECT_EQ(renderer->GetQuadCount(), 6u);
    // Layer 0xFFFFFFFF first; in it sub-layer 1, then texture a (made before
    // b) in creation order, then b; layer 0 comes last.
    EXPECT_EQ(Frame(), (Calls{{5}, {3, 4}, {2}, {1}, {6}}));
    EXPECT_EQ(renderer->GetLastDrawCalls(), 5u);
    EXPECT_EQ(renderer->GetLastQuadsDrawn(), 6u);
}

TEST_F(SpriteRendererTest, AQuadOfAnotherTextureBetweenTwoOfOneSplitsTheRun)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    CMResourceRef<CMTexture> b = Texture(u"%b");
    auto first = Quad(a.Get(), 1, 7, 2);
    auto between = Quad(b.Get(), 2, 7, 1);
    auto last = Quad(a.Get(), 3, 7, 0);
    EXPECT_EQ(Frame(), (Calls{{1}, {2}, {3}}));
    EXPECT_EQ(recorder->Count("texture 0"), 3u);
    ASSERT_EQ(recorder->draws.size(), 3u);
    EXPECT_EQ(recorder->draws[0].texture, a->GetDeviceTexture());
    EXPECT_EQ(recorder->draws[1].texture, b->GetDeviceTexture());
    EXPECT_EQ(recorder->draws[2].texture, a->GetDeviceTexture());
    // With the same sub-layer they group by texture.
    between->SetSubLayer(2);
    last->SetSubLayer(2);
    EXPECT_EQ(Frame(), (Calls{{1, 3}, {2}}));
}

TEST_F(SpriteRendererTest, SixHundredQuadsOfOneTextureAreTwoDrawCallsOfFiveHundredAndOneHundred)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    std::vector<CMCountedPtr<CMSpriteQuad>> quads;
    for (int i = 0; i < 600; ++i)
        quads.push_back(Quad(a.Get(), i, 5));
    const Calls calls = Frame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].size(), 500u);
    EXPECT_EQ(calls[1].size(), 100u);
    EXPECT_EQ(calls[0].front(), 0);
    EXPECT_EQ(calls[1].front(), 500);
    EXPECT_EQ(calls[1].back(), 599);
    // The first batch fills the ring; the second does not fit behind it and
    // starts again at vertex 0. The texture is set once for the run.
    EXPECT_EQ(recorder->Lines("draw"), (std::vector<std::string>{"draw 0 2000 0 1000", "draw 0 400 0 200"}));
    EXPECT_EQ(recorder->Count("texture 0"), 1u);
    EXPECT_EQ(renderer->GetLastDrawCalls(), 2u);
}

TEST_F(SpriteRendererTest, BatchesAreAppendedToTheRingUntilOneDoesNotFit)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    std::vector<CMCountedPtr<CMSpriteQuad>> quads;
    for (int i = 0; i < 3; ++i)
        quads.push_back(Quad(a.Get(), i, 5));
    Frame();
    Frame();
    // Vertices 12 .. 23, indices from 18.
    EXPECT_EQ(recorder->Lines("draw"), (std::vector<std::string>{"draw 0 12 0 6", "draw 12 12 18 6"}));
    // 496 more quads end at vertex 2008 > 2000: written from 0 with the old
    // contents discarded.
    for (int i = 3; i < 496; ++i)
        quads.push_back(Quad(a.Get(), i, 5));
    recorder->log.clear();
    Frame();
    EXPECT_EQ(recorder->Lines("draw"), (std::vector<std::string>{"draw 0 1984 0 992"}));
    EXPECT_EQ(renderer->GetVertexBuffer()->GetWritePosition(), 1984u);
}

TEST_F(SpriteRendererTest, TheVerticesCarryTheColourTheTextureRectAndTheHalfUnitShift)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    // A quad with its origin in its middle covers -32.5 .. 31.5.
    CMCountedPtr<CMSpriteQuad> quad(new CMSpriteQuad(&device, a.Get(), 2, 4, 9, 11, 64, 64, 32, 32));
    quad->SetColour(0xAB123456u);
    quad->SetAlpha(0x80);
    quad->SetVisible(true);
    Frame();
    ASSERT_EQ(recorder->draws.size(), 1u);
    const std::vector<CMSpriteVertex>& v = recorder->draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    const float expected[4][4] = {{-32.5f, -32.5f, 2.5f / 16, 4.5f / 16},
                                  {31.5f, -32.5f, 9.5f / 16, 4.5f / 16},
                                  {-32.5f, 31.5f, 2.5f / 16, 11.5f / 16},
                                  {31.5f, 31.5f, 9.5f / 16, 11.5f / 16}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
        // The colour's top byte was ignored, the alpha replaced it.
        EXPECT_EQ(v[i].diffuse, 0x80123456u);
    }
    // A changed colour reaches the vertices at the next frame.
    quad->SetColour(0x00FF00u);
    Frame();
    EXPECT_EQ(recorder->draws[0].vertices[3].diffuse, 0x8000FF00u);
}

TEST_F(SpriteRendererTest, TheTransformAppliesRightToLeftOperationsInTheOrderGiven)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    CMCountedPtr<CMSpriteQuad> quad(new CMSpriteQuad(&device, a.Get(), 0, 0, 0, 0, 10.5f, 20.5f, 0.5f, 0.5f));
    // Corners (-1, -1) .. (9.5, 19.5), turned a quarter (x becomes y), then
    // moved.
    quad->Rotate(std::numbers::pi_v<float> / 2);
    quad->Translate(100, 200);
    quad->SetVisible(true);
    Frame();
    const std::vector<CMSpriteVertex>& v = recorder->draws.at(0).vertices;
    EXPECT_NEAR(v[0].x, 101.0f, 1e-4);
    EXPECT_NEAR(v[0].y, 199.0f, 1e-4);
    EXPECT_NEAR(v[3].x, 80.5f, 1e-4);
    EXPECT_NEAR(v[3].y, 209.5f, 1e-4);
    // The element's way: reset, its own matrix, then its position.
    quad->ResetTransform();
    quad->MultiplyTransform(CMMatrix4::Scaling(2, 3, 1));
    quad->Translate(10, 10);
    Frame();
    const std::vector<CMSpriteVertex>& w = recorder->draws.at(0).vertices;
    EXPECT_FLOAT_EQ(w[0].x, 8.0f);
    EXPECT_FLOAT_EQ(w[0].y, 7.0f);
    EXPECT_FLOAT_EQ(w[3].x, 29.0f);
    EXPECT_FLOAT_EQ(w[3].y, 68.5f);
    quad->SetTransform(CMMatrix4::Translation(1, 2, 0));
    quad->Scale(2, 2);
    Frame();
    EXPECT_FLOAT_EQ(recorder->draws.at(0).vertices[0].x, 0.0f);
    EXPECT_FLOAT_EQ(recorder->draws.at(0).vertices[0].y, 2.0f);
}

TEST_F(SpriteRendererTest, LayerAndVisibilityChangesKeepTheSetInOrder)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto one = Quad(a.Get(), 1, 10);
    auto two = Quad(a.Get(), 2, 20);
    EXPECT_EQ(Frame(), (Calls{{2, 1}}));
    one->SetLayer(30);
    EXPECT_EQ(Frame(), (Calls{{1, 2}}));
    // The same values change nothing.
    one->SetLayer(30);
    one->SetVisible(true);
    EXPECT_EQ(renderer->GetQuadCount(), 2u);
    // An invisible quad takes its new layer along when shown again.
    one->SetVisible(false);
    EXPECT_EQ(Frame(), (Calls{{2}}));
    one->SetLayer(5);
    one->SetVisible(true);
    EXPECT_EQ(Frame(), (Calls{{2, 1}}));
    // A sub-layer changed while visible re-sorts too.
    one->SetLayer(20);
    two->SetSubLayer(0);
    one->SetSubLayer(3);
    EXPECT_EQ(Frame(), (Calls{{1, 2}}));
    // A visible quad that goes leaves the set.
    one.Release();
    EXPECT_EQ(renderer->GetQuadCount(), 1u);
    EXPECT_EQ(Frame(), (Calls{{2}}));
    two.Release();
    EXPECT_EQ(renderer->GetQuadCount(), 0u);
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(SpriteRendererTest, TheSpriteStatesAreSetBeforeTheQuadsAndNothingStaysBound)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto quad = Quad(a.Get(), 1, 10);
    device.SetRenderState(RenderState::ZEnable, 1u);
    device.SetSamplerState(0, SamplerState::MipMapLodBias, 0u);
    recorder->log.clear();
    Frame();
    const std::vector<std::string>& log = recorder->log;
    EXPECT_EQ(log.front(), "viewport 0 0 1280 960");
    EXPECT_EQ(recorder->Count("render " + std::to_string(static_cast<uint32_t>(RenderState::ZEnable)) + " 0"),
              1u);
    EXPECT_EQ(recorder->Count("sampler 0 " +
                              std::to_string(static_cast<uint32_t>(SamplerState::MipMapLodBias)) + " " +
                              std::to_string(platform::FloatBits(-1.0f))),
              1u);
    EXPECT_EQ(log[log.size() - 2], "draw 0 4 0 2");
    EXPECT_EQ(log.back(), "no texture 0");
    // Cached states are not sent again the next frame.
    recorder->log.clear();
    Frame();
    EXPECT_EQ(recorder->Count("render"), 0u);
    EXPECT_EQ(recorder->Count("sampler"), 0u);
}

TEST_F(SpriteRendererTest, ABatchDrawnMagnifiedEverywhereReadsItsTextureWithoutMipmaps)
{
    // 16 x 16 texels drawn at these sizes: under the sprites' bias of -1 a
    // pixel covering fewer than 2 texels is magnified, so the first level
    // alone gives the same picture.
    struct Case
    {
        const char* name;
        float width, height;
        float turn;
        bool mipmapped;
    };
    const Case cases[] = {
        {"twice the size", 32, 32, 0.0f, false},
        {"its own size", 16, 16, 0.0f, false},
        {"1.78 texels a pixel", 9, 9, 0.0f, false},
        {"2 texels a pixel", 8, 8, 0.0f, true},
        {"a quarter", 4, 4, 0.0f, true},
        {"wide but flat", 64, 4, 0.0f, true},
        {"turned by 45 degrees at its own size", 16, 16, 0.785398f, false},
        {"turned by 45 degrees at 1.5 texels a pixel", 10.67f, 10.67f, 0.785398f, true},
    };
    CMResourceRef<CMTexture> texture = Texture(u"%texels");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMCountedPtr<CMSpriteQuad> quad(
            new CMSpriteQuad(&device, texture.Get(), 0, 0, 15, 15, c.width, c.height, 0, 0));
        quad->Rotate(c.turn);
        quad->Translate(100.0f, 100.0f);
        quad->SetLayer(1);
        quad->SetVisible(true);
        Frame();
        ASSERT_EQ(recorder->draws.size(), 1u);
        EXPECT_EQ(recorder->draws[0].mipFilter,
                  static_cast<uint32_t>(c.mipmapped ? platform::TextureFilter::Linear
                                                    : platform::TextureFilter::None));
    }
}

TEST_F(SpriteRendererTest, OpaqueTexelsUnderOpaqueColoursAreDrawnWithoutBlending)
{
    struct Case
    {
        const char* name;
        uint32_t texel;
        uint32_t quadAlpha;
        bool loaded; // pixels set on the texture, not only made
        bool blended;
    };
    const Case cases[] = {
        {"an opaque picture", 0xFF336699u, 255, true, false},
        {"an opaque picture faded", 0xFF336699u, 254, true, true},
        {"a picture with a translucent texel", 0xFE336699u, 255, true, true},
        {"a texture only made, its texels unknown", 0xFF336699u, 255, false, true},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMResourceRef<CMTexture> texture = Texture(u"%picture" + std::u16string(1, u'a' + number++));
        if (c.loaded)
        {
            std::vector<uint32_t> pixels(16 * 16, 0xFF336699u);
            pixels[77] = c.texel;
            const CMByteBuffer png = gfxtest::Png(16, 16, pixels);
            texture->LoadMemory(png.data(), png.size(), 3, 0);
        }
        auto quad = Quad(texture.Get(), 1, 10);
        quad->SetAlpha(c.quadAlpha);
        Frame();
        ASSERT_EQ(recorder->draws.size(), 1u);
        EXPECT_EQ(recorder->draws[0].blending, c.blended ? 1u : 0u);
    }
    // Making the texture anew makes its texels unknown again.
    CMResourceRef<CMTexture> texture = Texture(u"%surface");
    const CMByteBuffer png = gfxtest::Png(16, 16, std::vector<uint32_t>(16 * 16, 0xFF000000u));
    texture->LoadMemory(png.data(), png.size(), 3, 0);
    EXPECT_TRUE(texture->IsOpaque());
    texture->Create(3, 16, 16);
    EXPECT_FALSE(texture->IsOpaque());
}

TEST_F(SpriteRendererTest, ScenesAreDrawnAmongTheQuadsAtTheirLayersInFrontOfQuadsOfTheirLayer)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto back = Quad(a.Get(), 1, 10);
    auto same = Quad(a.Get(), 2, 5);
    auto front = Quad(a.Get(), 3, 3);
    std::unique_ptr<CMScene> scene(renderer->CreateScene());
    scene->SetPosition(100, 200);
    scene->SetSize(300, 400);
    scene->SetLayer(5);
    scene->SetVisible(true);
    EXPECT_EQ(renderer->GetSceneCount(), 1u);
    Frame();
    // The quads of layers 10 and 5, the scene, then the sprite viewport again
    // for the quad in front.
    std::vector<std::string> order;
    for (const std::string& line : recorder->log)
    {
        if (line.rfind("draw", 0) == 0 || line.rfind("viewport", 0) == 0)
            order.push_back(line);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"viewport 0 0 1280 960", "draw 0 8 0 4", "viewport 100 200 300 400",
                                        "viewport 0 0 1280 960", "draw 8 4 12 2"}));
    scene->SetVisible(false);
    EXPECT_EQ(renderer->GetSceneCount(), 0u);
}

TEST_F(SpriteRendererTest, AQuadOnTheLayerOfALaterSceneStaysBehindIt)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto quad = Quad(a.Get(), 1, 5);
    std::unique_ptr<CMScene> far(renderer->CreateScene());
    std::unique_ptr<CMScene> near(renderer->CreateScene());
    far->SetSize(10, 10);
    near->SetSize(20, 20);
    near->SetLayer(5);
    far->SetLayer(10);
    near->SetVisible(true);
    far->SetVisible(true);
    Frame();
    std::vector<std::string> order;
    for (const std::string& line : recorder->log)
    {
        if (line.rfind("draw", 0) == 0 || line.rfind("viewport", 0) == 0)
            order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"viewport 0 0 10 10", "viewport 0 0 1280 960", "draw 0 4 0 2",
                                               "viewport 0 0 20 20"}));
    // Scenes alone, larger layer first.
    quad.Release();
    recorder->log.clear();
    Frame();
    EXPECT_EQ(recorder->Lines("viewport"),
              (std::vector<std::string>{"viewport 0 0 10 10", "viewport 0 0 20 20"}));
    near->SetVisible(false);
    far->SetVisible(false);
}

TEST_F(SpriteRendererTest, CreateSpriteCutsTheRectangleFromATextureFile)
{
    gfxtest::ArchiveScope archive(
        {{u"Sprites\\sheet.png", gfxtest::Png(128, 64, std::vector<uint32_t>(128 * 64))}});
    CMCountedPtr<CMSpriteQuad> quad(
        renderer->CreateSprite(u"Sprites\\sheet.png", 0, 0, 0, 63, 63, -1, -1, 0, 0));
    EXPECT_FALSE(quad->IsVisible());
    EXPECT_EQ(quad->GetLayer(), 0xFFFFFFFFu);
    EXPECT_EQ(quad->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(quad->GetWidth(), 64.0f);
    EXPECT_EQ(quad->GetHeight(), 64.0f);
    EXPECT_EQ(std::u16string(quad->GetTexture()->GetName()), u"Sprites\\sheet.png3");
    EXPECT_FLOAT_EQ(quad->GetVertices()[0].u, 0.5f / 128);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].u, 63.5f / 128);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].v, 63.5f / 64);
    // The quad holds the texture: one reference besides the cache's count.
    EXPECT_EQ(quad->GetTexture()->GetRefCount(), 1);
    // A file that is not there makes nothing and keeps nothing.
    EXPECT_THROW(renderer->CreateSprite(u"Sprites\\none.png", 0, 0, 0, 1, 1, -1, -1, 0, 0),
                 CMExceptionFileNotFound);
    EXPECT_EQ(device.GetTextureCache()->GetCount(), 1u);
    quad.Release();
    EXPECT_EQ(device.GetTextureCache()->GetCount(), 0u);
}

TEST_F(SpriteRendererTest, AResetReplacesTheVertexRingAndKeepsTheQuads)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto quad = Quad(a.Get(), 1, 10);
    Frame();
    Frame();
    EXPECT_EQ(renderer->GetVertexBuffer()->GetWritePosition(), 8u);
    recorder->log.clear();
    recorder->InjectStatus(DeviceStatus::NotReset);
    EXPECT_TRUE(device.HandleDeviceState(true));
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    // The ring was let go and made again before the frame, which writes
    // from its start.
    const std::vector<std::string> buffers = recorder->Lines("vertex buffer");
    EXPECT_EQ(buffers, (std::vector<std::string>{"vertex buffer gone", "vertex buffer 56000"}));
    EXPECT_EQ(recorder->Lines("draw"), (std::vector<std::string>{"draw 0 4 0 2"}));
    EXPECT_EQ(renderer->GetQuadCount(), 1u);
    // States that the reset dropped are sent again through the caches.
    EXPECT_GE(recorder->Count("render"), 12u);

    // Without its ring the renderer cannot draw the quads.
    renderer->ReleaseDeviceObjects();
    EXPECT_EQ(renderer->GetVertexBuffer(), nullptr);
    EXPECT_THROW(renderer->Render(), CMExceptionGraphicsDevice);
    renderer->RestoreDeviceObjects();
    EXPECT_EQ(renderer->GetVertexBuffer()->GetWritePosition(), 0u);
    EXPECT_EQ(Frame(), (Calls{{1}}));
}

class SpriteRendererScaleTest : public SpriteRendererTest,
                                public testing::WithParamInterface<std::pair<int, int>>
{
protected:
    SpriteRendererScaleTest() : SpriteRendererTest(GetParam().first, GetParam().second) {}
};

TEST_P(SpriteRendererScaleTest, VirtualUnitsAreScaledToTheBackBufferAfterTheHalfUnitShift)
{
    const float sx = static_cast<float>(GetParam().first) / 1280.0f;
    const float sy = static_cast<float>(GetParam().second) / 960.0f;
    EXPECT_EQ(renderer->GetViewport().width, static_cast<uint32_t>(GetParam().first));
    EXPECT_EQ(renderer->GetViewport().height, static_cast<uint32_t>(GetParam().second));
    CMResourceRef<CMTexture> a = Texture(u"%a");
    // The whole virtual screen.
    CMCountedPtr<CMSpriteQuad> quad(new CMSpriteQuad(&device, a.Get(), 0, 0, 15, 15, 1280, 960, 0, 0));
    quad->SetVisible(true);
    Frame();
    const std::vector<CMSpriteVertex>& v = recorder->draws.at(0).vertices;
    EXPECT_FLOAT_EQ(v[0].x, -0.5f * sx);
    EXPECT_FLOAT_EQ(v[0].y, -0.5f * sy);
    EXPECT_FLOAT_EQ(v[3].x, 1279.5f * sx);
    EXPECT_FLOAT_EQ(v[3].y, 959.5f * sy);
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, SpriteRendererScaleTest,
                         testing::Values(std::make_pair(1280, 960), std::make_pair(1024, 768),
                                         std::make_pair(1920, 1080)));

} // namespace

namespace
{

// Whether RenderFrame drew and presented (a skipped frame does neither).
bool DrawsAndPresents(CMRenderDevice& device, DrawRecorder& recorder)
{
    recorder.log.clear();
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    const bool presented = recorder.Count("present") == 1;
    EXPECT_EQ(recorder.Count("draw") > 0, presented);
    EXPECT_EQ(device.SkippedLastFrame(), !presented);
    return presented;
}

} // namespace

TEST_F(SpriteRendererTest, AFrameWhosePictureTheWindowShowsAlreadyIsNeitherDrawnNorPresented)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto quad = Quad(a.Get(), 1, 10);
    auto other = Quad(a.Get(), 2, 10);
    recorder->keepsShownFrame = true;
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));

    // Each change of the picture draws one frame again.
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a quad moves", [&] { quad->Translate(1.0f, 0.0f); }},
        {"a quad changes its colour", [&] { quad->SetColour(0x123456u); }},
        {"a quad goes", [&] { other->SetVisible(false); }},
        {"a quad comes", [&] { other->SetVisible(true); }},
        {"a texture changes its pixels",
         [&]
         {
             platform::Texture* image = a->GetDeviceTexture();
             image->LockLevel(0)[0] = 0xFF00FF00u;
             image->UnlockLevel(0);
         }},
        {"the clear colour changes", [&] { device.SetClearColour(0xFF102030u); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_TRUE(DrawsAndPresents(device, *recorder));
        EXPECT_FALSE(DrawsAndPresents(device, *recorder));
    }

    // A window that lost its pixels (uncovered, resized) is drawn again.
    recorder->keepsShownFrame = false;
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    recorder->keepsShownFrame = true;
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));

    // A shown scene may move without telling: its frames are always drawn.
    std::unique_ptr<CMScene> scene(renderer->CreateScene());
    scene->SetSize(300, 400);
    scene->SetLayer(5);
    scene->SetVisible(true);
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    scene->SetVisible(false);
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));

    // After a device reset the picture is drawn again.
    recorder->InjectStatus(DeviceStatus::NotReset);
    EXPECT_TRUE(device.HandleDeviceState(true));
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));
}

TEST_F(SpriteRendererTest, AFrameTheDisplayWouldNotShowBeforeItsNextRefreshWaitsForTheNextFrame)
{
    CMResourceRef<CMTexture> a = Texture(u"%a");
    auto quad = Quad(a.Get(), 1, 10);
    EXPECT_TRUE(DrawsAndPresents(device, *recorder));
    // A display that takes a frame an hour.
    recorder->refreshPeriod = 3600e3;
    quad->Translate(1.0f, 0.0f);
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));
    EXPECT_FALSE(DrawsAndPresents(device, *recorder));
    // The change comes with the next frame the display takes.
    recorder->refreshPeriod = 0.0;
    recorder->log.clear();
    recorder->draws.clear();
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->draws[0].vertices[0].x, 1.5f);
}
