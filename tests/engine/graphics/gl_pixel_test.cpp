// Pixel tests of the OpenGL device: a hidden window, a small back buffer,
// quads and triangles drawn with different states, the back buffer read
// before it is shown and compared with reference images (with a tolerance)
// or with colours worked out by hand.
//
// HVR4_BLESS=1 writes the reference images into tests/engine/references/
// instead of comparing. A failed comparison writes the actual, expected and
// difference images into the build folder (test-output/pixels/).
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/image_decoder.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/pixel_test_support.h"
#include "tests/support/reference_image.h"

namespace
{

namespace fs = std::filesystem;
using platform::BlendFactor;
using platform::CompareFunc;
using platform::RenderState;
using platform::SamplerState;
using platform::TextureArg;
using platform::TextureOp;
using platform::TextureStageState;

// The size is part of the expected results: reference images are compared at 64 x 48, and the
// pixel positions worked out by hand follow from it. For example, screen x = -0.5 falls on pixel
// (-0.5 + 1) / 2 x 64 = 16. A new size needs new images and new positions.
constexpr uint32_t kGlWidth = 64;
constexpr uint32_t kGlHeight = 48;
using gfxtest::kBackground;
using gfxtest::kTolerance;

using Image = std::vector<uint32_t>;

// Compares with tests/engine/references/<name>.png, or writes it when blessing.
::testing::AssertionResult MatchesGlReference(const std::string& name, const Image& actual)
{
    return hvr4test::MatchesReferenceImage("tests/engine/references", name, actual, kGlWidth, kGlHeight,
                                           kTolerance);
}

// Where two images differ by more than the tolerance in a colour channel
// (the back buffer has no alpha of its own).
struct Comparison
{
    // Also counts the pixels that only the longer image has, so images of different sizes never
    // come out equal.
    size_t differing = 0;
    // Index of the first differing pixel, y x width + x. It means something only when differing is
    // above 0, and it stays 0 when the images differ in nothing but their size.
    size_t first = 0;
    // As large as the actual image: opaque black where the two agree, magenta where they do not.
    Image difference;
};

// Walks the part both images have and marks each pixel outside the tolerance, then adds the
// difference in length to the count. The tests use it to compare two pictures drawn in the same
// run, where no file is involved.
Comparison Compare(const Image& actual, const Image& expected)
{
    Comparison result;
    result.difference.assign(actual.size(), 0xFF000000u);
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
    {
        // Both alphas are forced to 255 first, so only red, green and blue can make a pixel
        // differ.
        const bool near = gfxtest::Near(actual[i] | 0xFF000000u, expected[i] | 0xFF000000u, kTolerance);
        if (!near)
        {
            // Has to come before the count goes up, since a count of zero is what marks the first
            // difference.
            if (result.differing == 0)
                result.first = i;
            ++result.differing;
            result.difference[i] = 0xFFFF00FFu;
        }
    }
    // The sizes are unsigned, so the smaller is taken from the larger. An image of 3072 pixels
    // against one of 3000 adds 72.
    if (actual.size() != expected.size())
        result.differing += actual.size() > expected.size() ? actual.size() - expected.size()
                                                            : expected.size() - actual.size();
    return result;
}

// A pre-transformed vertex with one coordinate pair (the sprites' format).
struct ScreenVertex
{
    // The vertices are copied into the buffers as raw bytes with sizeof as the stride, so the
    // order and types of these fields must agree with the format code below.
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kScreenFormat = 0x144;

// The same with a specular colour and two coordinate pairs.
struct ScreenVertex2
{
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u0, v0, u1, v1;
};
constexpr uint32_t kScreenFormat2 = 0x2C4;

// A vertex to be transformed and lit.
struct LitVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
};
constexpr uint32_t kLitFormat = 0x052;

// Each test runs twice: drawn into the frame buffer object (shown by a copy,
// as when the window is scaled) and drawn straight into a window like the
// game's (its own buffer, stored bottom row first); both give one picture.
class PixelTest : public testing::TestWithParam<bool>
{
protected:
    // The video system comes first, then the window, then the device that is given the window. A
    // failed assertion ends the set-up, and the test body is then not run. The test parameter goes
    // to the window alone: true is the run drawn straight into it, false the one through the frame
    // buffer object.
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(kGlWidth, kGlHeight, GetParam()));
        StartDevice(0);
    }

    // Separate from SetUp so that a test can start again with another sample count. The caller
    // must have destroyed the earlier device first, because the assignment below builds the new
    // object before it lets go of the old one.
    void StartDevice(uint32_t samples)
    {
        device = std::make_unique<CMRenderDevice>();
        auto gl = std::make_unique<platform::GlDevice>(*m_window, kGlWidth, kGlHeight, samples, false);
        // Taken before the move: from the next line on the render device owns the object, and this
        // pointer only borrows it for questions the general interface does not answer.
        glDevice = gl.get();
        device->InitWithDevice(std::move(gl), 22, false, 1280, 960);
        // Makes the test's own thread the one that may draw; calls from another thread are
        // refused, as DrawsOutsideTheirBuffersAreRefused checks.
        device->BeginRenderThread();
        gd = device->GetGraphicsDevice();
    }

    // The order is spelled out because the device works on the window and must go before it, while
    // the members left to themselves would be destroyed in reverse order of declaration, window
    // first. The textures and buffers a test holds as locals are already gone by then, as its body
    // has ended.
    void TearDown() override
    {
        device.reset();
        m_window.reset();
        platform::QuitVideo();
    }

    void ClearTo(uint32_t colour)
    {
        // A clear reaches only as far as the viewport, so the full one is set first. This also
        // undoes a smaller or squeezed viewport left by an earlier step. Depth becomes 1, the
        // farthest value, and the stencil 0, which the depth and stencil tests count on.
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  colour, 1.0f, 0));
    }

    // Reading does not end the frame: a test can read, go on drawing over the same picture and
    // depths, and read again.
    Image ReadBack()
    {
        Image pixels;
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    // Row 0 is the top one: x = 10, y = 5 is index 5 x 64 + 10 = 330. The alpha is set to 255 so
    // that expected colours can be written as opaque ones. The position is not checked, so x must
    // be below 64 and y below 48.
    static uint32_t At(const Image& image, uint32_t x, uint32_t y)
    {
        return image[y * kGlWidth + x] | 0xFF000000u;
    }

    // A texture of type 0 with the pixels.
    CMResourceRef<CMTexture> MakeTexture(const std::u16string& name, uint32_t width, uint32_t height,
                                         const std::vector<uint32_t>& pixels)
    {
        CMResourceRef<CMTexture> texture(device->GetTextureCache()->CreateTexture(name, 0, width, height));
        // All pixels are copied in one go, four bytes each, which relies on the rows following one
        // another without gaps. The list must hold exactly width x height values; nothing here
        // checks it.
        uint32_t* level = texture->GetDeviceTexture()->LockLevel(0);
        std::memcpy(level, pixels.data(), pixels.size() * 4);
        texture->GetDeviceTexture()->UnlockLevel(0);
        return texture;
    }

    // The sprites' 2-D states: no depth, no lighting, texture x diffuse.
    void SpriteStates(bool blend)
    {
        // The states go through the render device and not straight to the graphics device, so its
        // caches take part in each test. Only the states listed are set: a test that has switched
        // on fog, stencil or specular keeps them, and one that wants different stages must change
        // them after this call.
        device->SetRenderState(RenderState::ZEnable, 0u);
        device->SetRenderState(RenderState::ZWriteEnable, 0u);
        device->SetRenderState(RenderState::Lighting, 0u);
        device->SetRenderState(RenderState::AlphaBlendEnable, blend ? 1u : 0u);
        // With blending on, the result is source x a + background x (1 - a), a being the texture's
        // alpha times the vertex's.
        device->SetRenderState(RenderState::SrcBlend, BlendFactor::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, BlendFactor::InvSrcAlpha);
        device->SetRenderState(RenderState::CullMode, platform::CullMode::None);
        device->SetRenderState(RenderState::AlphaTestEnable, 0u);
        device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
        device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
        device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
        device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
        device->SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
        device->SetTextureStageState(0, TextureStageState::ResultArg, TextureArg::Current);
        // A disabled colour operation ends the chain of stages, so only stage 0 counts here.
        device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Disable);
        device->SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::Disable);
        device->SetSamplerState(0, SamplerState::AddressU, platform::TextureAddress::Clamp);
        device->SetSamplerState(0, SamplerState::AddressV, platform::TextureAddress::Clamp);
        // With point sampling each pixel shows exactly one texel, without which the colours at
        // texel borders could not be worked out by hand.
        device->SetSamplerState(0, SamplerState::MinFilter, platform::TextureFilter::Point);
        device->SetSamplerState(0, SamplerState::MagFilter, platform::TextureFilter::Point);
        device->SetSamplerState(0, SamplerState::MipFilter, platform::TextureFilter::None);
    }

    // A quad of pixels [x0, x1) x [y0, y1) with the sprites' half-pixel
    // shift, drawn with the renderer's buffers.
    void DrawQuad(platform::Texture* texture, float x0, float y0, float x1, float y1, uint32_t colour,
                  float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
    {
        // Pixel centres lie on whole coordinates, so the shift puts the edges between them: x from
        // 0 to 10 is drawn from -0.5 to 9.5 and covers the centres 0 to 9. The corners run top
        // left, top right, bottom left, bottom right, the order the sprite renderer's index buffer
        // is used with.
        const ScreenVertex vertices[4] = {{x0 - 0.5f, y0 - 0.5f, 0.0f, 1.0f, colour, u0, v0},
                                          {x1 - 0.5f, y0 - 0.5f, 0.0f, 1.0f, colour, u1, v0},
                                          {x0 - 0.5f, y1 - 0.5f, 0.0f, 1.0f, colour, u0, v1},
                                          {x1 - 0.5f, y1 - 0.5f, 0.0f, 1.0f, colour, u1, v1}};
        CMDynamicVertexBuffer* buffer = device->GetSpriteRenderer()->GetVertexBuffer();
        std::memcpy(buffer->Lock(4), vertices, sizeof vertices);
        buffer->Unlock();
        CheckDeviceCall(gd->SetVertexFormat(kScreenFormat));
        CheckDeviceCall(gd->SetStreamSource(buffer->GetBuffer(), 0, sizeof(ScreenVertex)));
        CheckDeviceCall(gd->SetIndices(device->GetSpriteRenderer()->GetIndexBuffer()));
        CheckDeviceCall(gd->SetTexture(0, texture));
        // The index buffer holds six indices for every four vertices, and its values count from
        // the start of the vertex buffer, hence the base of 0. A quad locked at vertex 8 starts at
        // index 8 / 4 x 6 = 12. This holds only while range starts are multiples of four.
        CheckDeviceCall(gd->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0,
                                                 buffer->GetRangeStart(), 4, buffer->GetRangeStart() / 4 * 6,
                                                 2));
    }

    // Draws from a buffer made for this one call. It is released on return, and a released buffer
    // is no longer drawn from, so each later draw has to bind its own. The format must describe
    // the Vertex type, which the compiler cannot check.
    template <typename Vertex> void DrawTriangles(uint32_t format, const std::vector<Vertex>& vertices)
    {
        CMCountedPtr<platform::VertexBuffer> buffer = device->CreateVertexBuffer(
            static_cast<uint32_t>(vertices.size() * sizeof(Vertex)), platform::BufferUsage::Static);
        std::memcpy(buffer->Lock(0, 0, 0), vertices.data(), vertices.size() * sizeof(Vertex));
        CheckDeviceCall(buffer->Unlock());
        CheckDeviceCall(gd->SetVertexFormat(format));
        CheckDeviceCall(gd->SetStreamSource(buffer.Get(), 0, sizeof(Vertex)));
        // Whole triangles only: one or two vertices left over at the end are not drawn.
        CheckDeviceCall(gd->DrawPrimitive(platform::PrimitiveType::TriangleList, 0,
                                          static_cast<uint32_t>(vertices.size() / 3)));
    }

    // The 3-D states of a scene: depth on, material colours from the
    // material; the camera looks along +z and x, y are the screen's -1 .. 1.
    void SceneStates()
    {
        // Lighting is left alone, so each test sets it itself. With lighting off the vertex colour
        // is the diffuse colour; with it on, the colour comes from the material and the lights.
        // Stage 0 passes the diffuse colour on, so no texture is needed.
        device->SetRenderState(RenderState::ZEnable, 1u);
        device->SetRenderState(RenderState::ZWriteEnable, 1u);
        device->SetRenderState(RenderState::ZFunc, CompareFunc::LessEqual);
        device->SetRenderState(RenderState::AlphaBlendEnable, 0u);
        device->SetRenderState(RenderState::CullMode, platform::CullMode::None);
        device->SetRenderState(RenderState::DiffuseMaterialSource, platform::MaterialSource::Material);
        device->SetRenderState(RenderState::AmbientMaterialSource, platform::MaterialSource::Material);
        device->SetRenderState(RenderState::SpecularMaterialSource, platform::MaterialSource::Material);
        device->SetRenderState(RenderState::EmissiveMaterialSource, platform::MaterialSource::Material);
        device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1);
        device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Diffuse);
        device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
        device->SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Diffuse);
        device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Disable);
        // Depth z x 0.5 keeps points up to z = 2 inside the 0 .. 1 range.
        const platform::Matrix projection = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}};
        // The matrix leaves w at 1, so nothing shrinks with distance: depth 1 is stored as 0.5 and
        // depth 1.5 as 0.75. With view and world both identity, a vertex position is at once a
        // world position and a place on the screen.
        CheckDeviceCall(gd->SetTransform(platform::TransformSlot::Projection, projection));
        CheckDeviceCall(gd->SetTransform(platform::TransformSlot::View, platform::Matrix::Identity()));
        CheckDeviceCall(gd->SetTransform(platform::TransformSlot::World, platform::Matrix::Identity()));
    }

    // Two triangles covering the screen at depth z, facing the camera.
    static std::vector<LitVertex> Screen(float z, uint32_t colour = 0xFFFFFFFFu)
    {
        // The normal points back at the camera, so a light shining along +z meets the surface head
        // on, with a cosine of 1. Both triangles run clockwise as seen on the screen.
        const LitVertex a = {-1, 1, z, 0, 0, -1, colour};
        const LitVertex b = {1, 1, z, 0, 0, -1, colour};
        const LitVertex c = {-1, -1, z, 0, 0, -1, colour};
        const LitVertex d = {1, -1, z, 0, 0, -1, colour};
        return {a, b, c, b, d, c};
    }

    // Owns the graphics device; the two pointers below borrow from it and are valid only until it
    // is reset. StartDevice sets all three together.
    std::unique_ptr<CMRenderDevice> device;
    platform::GlDevice* glDevice = nullptr;
    platform::GraphicsDevice* gd = nullptr;

private:
    std::unique_ptr<platform::HiddenGlWindow> m_window;
};

using gfxtest::kRed;
// Alpha 128 of 255, just over a half.
const uint32_t kHalfGreen = 0x8000FF00u;

// The quad is neither square nor centred, so mistakes show: with the rows upside down it would lie
// in rows 43 to 47. The loops go a little past its right and lower edges, to column 11 and row 7,
// to catch an edge that is one pixel off. No blending or filtering takes part, so the colours must
// match exactly.
TEST_P(PixelTest, PixelCentresLieOnWholeCoordinatesAndTheTopRowComesFirst)
{
    ClearTo(kBackground);
    SpriteStates(false);
    CMResourceRef<CMTexture> white = MakeTexture(u"%white", 1, 1, {0xFFFFFFFFu});
    DrawQuad(white->GetDeviceTexture(), 0, 0, 10, 5, kRed);
    const Image image = ReadBack();
    for (uint32_t y = 0; y < 8; ++y)
    {
        for (uint32_t x = 0; x < 12; ++x)
        {
            const uint32_t expected = x < 10 && y < 5 ? kRed : kBackground;
            EXPECT_EQ(At(image, x, y), expected) << x << ", " << y;
        }
    }
}

TEST_P(PixelTest, AlphaBlendingMixesByTheSourceAlpha)
{
    ClearTo(kBackground);
    SpriteStates(true);
    std::vector<uint32_t> checker(16);
    // Column plus row even gives red, odd gives half-transparent green, so texel (0, 0) is red and
    // (1, 0) green.
    for (uint32_t i = 0; i < 16; ++i)
        checker[i] = ((i % 4) + (i / 4)) % 2 == 0 ? kRed : kHalfGreen;
    CMResourceRef<CMTexture> texture = MakeTexture(u"%checker", 4, 4, checker);
    // 32 pixels for 4 texels make squares of 8 pixels: pixel (10, 10) lies in texel (0, 0), pixel
    // (18, 10) in texel (1, 0). The second quad starts at x = 24, so it touches neither.
    DrawQuad(texture->GetDeviceTexture(), 8, 8, 40, 40, 0xFFFFFFFFu);
    // The vertex colour takes part in both products: it removes the blue and halves the alpha, so
    // a green texel is left with 128 x 128 / 255, about 64. Where the quads overlap only the
    // reference image checks the result.
    DrawQuad(texture->GetDeviceTexture(), 24, 16, 56, 48, 0x80FFFF00u);
    const Image image = ReadBack();
    EXPECT_TRUE(MatchesGlReference("blend", image));
    // An opaque red texel is red; a half-green one mixes 128 / 255 of green
    // with the background.
    EXPECT_EQ(At(image, 10, 10), kRed);
    const uint32_t mixed = At(image, 18, 10);
    // Green is 128 from the texel plus the 24 that remain of the background, 152 or 0x98. Red and
    // blue come from the background alone, at 127 / 255 of their value.
    EXPECT_TRUE(gfxtest::Near(mixed, 0xFF109820u, kTolerance)) << std::hex << mixed;
}

TEST_P(PixelTest, AlphaTestDropsPixelsBelowTheReference)
{
    ClearTo(kBackground);
    SpriteStates(false);
    // The alphas are 0, 40, 80, 120, 127, 128, 200 and 255. Each limit has a texel right on it,
    // 128 for the first draw and 80 for the second, and 127 sits just below the first.
    const std::vector<uint32_t> ramp = {0x00FFFFFFu, 0x28FFFFFFu, 0x50FFFFFFu, 0x78FFFFFFu,
                                        0x7FFFFFFFu, 0x80FFFFFFu, 0xC8FFFFFFu, 0xFFFFFFFFu};
    CMResourceRef<CMTexture> texture = MakeTexture(u"%ramp", 8, 1, ramp);
    device->SetRenderState(RenderState::AlphaTestEnable, 1u);
    device->SetRenderState(RenderState::AlphaFunc, CompareFunc::GreaterEqual);
    device->SetRenderState(RenderState::AlphaRef, 128u);
    DrawQuad(texture->GetDeviceTexture(), 0, 0, 64, 24, 0xFFFFFFFFu);
    // The new comparison applies to the second quad only; the first has been drawn with the old
    // one.
    device->SetRenderState(RenderState::AlphaFunc, CompareFunc::Less);
    device->SetRenderState(RenderState::AlphaRef, 80u);
    DrawQuad(texture->GetDeviceTexture(), 0, 24, 64, 48, 0xFFFF0000u);
    const Image image = ReadBack();
    EXPECT_TRUE(MatchesGlReference("alpha-test", image));
    for (uint32_t x = 0; x < kGlWidth; ++x)
    {
        const uint32_t texel = x / 8;
        // Each texel is 8 pixels wide. Greater or equal 128 keeps texels 5 to 7, so 127 in texel 4
        // is dropped. Less than 80 keeps texels 0 and 1, and the 80 in texel 2 is dropped because
        // it is equal. Blending is off, so what passes has its full colour.
        EXPECT_EQ(At(image, x, 10), texel >= 5 ? 0xFFFFFFFFu : kBackground) << x;
        EXPECT_EQ(At(image, x, 30), texel < 2 ? kRed : kBackground) << x;
    }
}

TEST_P(PixelTest, TextureStagesBlendThroughTheTemporaryRegister)
{
    ClearTo(kBackground);
    // Stage 0: texture 0 x diffuse into the temporary register; stage 1:
    // texture 1 x specular with texture 1's alpha; stage 2: the two
    // cross-faded by that alpha, the alpha a smooth sum of both.
    std::vector<uint32_t> stripes(16);
    // Four texels a row, so an odd or even index means an odd or even column: upright stripes,
    // orange in columns 0 and 2, blue in 1 and 3.
    for (uint32_t i = 0; i < 16; ++i)
        stripes[i] = i % 2 == 0 ? 0xFFFF8000u : 0xFF0080FFu;
    std::vector<uint32_t> mask(16);
    // Rows 0 and 1 are opaque and rows 2 and 3 transparent, all of them white, so the alpha alone
    // decides the cross-fade.
    for (uint32_t i = 0; i < 16; ++i)
        mask[i] = (i / 4) < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    CMResourceRef<CMTexture> bottom = MakeTexture(u"%bottom", 4, 4, stripes);
    CMResourceRef<CMTexture> top = MakeTexture(u"%top", 4, 4, mask);
    SpriteStates(false);
    // Stage 1 writes its result into the current register. Had stage 0 left its own there, it
    // would be lost before stage 2 could mix the two.
    device->SetTextureStageState(0, TextureStageState::ResultArg, TextureArg::Temp);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, TextureStageState::TexCoordIndex, 0u);
    device->SetTextureStageState(1, TextureStageState::ResultArg, TextureArg::Current);
    device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(1, TextureStageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(1, TextureStageState::ColorArg2, TextureArg::Specular);
    device->SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, TextureStageState::AlphaArg1, TextureArg::Texture);
    device->SetTextureStageState(1, TextureStageState::TexCoordIndex, 1u);
    device->SetTextureStageState(2, TextureStageState::ResultArg, TextureArg::Current);
    // Gives argument 1 x a + argument 2 x (1 - a), a being the alpha stage 1 left in the current
    // register: a = 1 shows stage 1's colour, a = 0 the one kept in the temporary register.
    device->SetTextureStageState(2, TextureStageState::ColorOp, TextureOp::BlendCurrentAlpha);
    device->SetTextureStageState(2, TextureStageState::ColorArg1, TextureArg::Current);
    device->SetTextureStageState(2, TextureStageState::ColorArg2, TextureArg::Temp);
    // A smooth sum is a + b - a x b. The stripes are opaque, so b = 1 and the result is 1 whatever
    // the mask's alpha.
    device->SetTextureStageState(2, TextureStageState::AlphaOp, TextureOp::AddSmooth);
    device->SetTextureStageState(2, TextureStageState::AlphaArg1, TextureArg::Current);
    device->SetTextureStageState(2, TextureStageState::AlphaArg2, TextureArg::Temp);
    device->SetTextureStageState(3, TextureStageState::ColorOp, TextureOp::Disable);
    device->SetTextureStageState(3, TextureStageState::AlphaOp, TextureOp::Disable);
    // Stage 1's sampler has not been set up by SpriteStates. Without point sampling the mask's
    // edge could blur into a range of alphas.
    for (uint32_t s = 0; s < 2; ++s)
    {
        device->SetSamplerState(s, SamplerState::MinFilter, platform::TextureFilter::Point);
        device->SetSamplerState(s, SamplerState::MagFilter, platform::TextureFilter::Point);
        device->SetSamplerState(s, SamplerState::AddressU, platform::TextureAddress::Clamp);
        device->SetSamplerState(s, SamplerState::AddressV, platform::TextureAddress::Clamp);
    }
    // Texture 1's coordinates are texture 0's turned by a quarter.
    auto vertex = [](float x, float y, float u, float v)
    { return ScreenVertex2{x - 0.5f, y - 0.5f, 0.0f, 1.0f, 0xFFC0C0C0u, 0xFF80FF80u, u, v, v, 1.0f - u}; };
    // The second pair is (v, 1 - u), so the mask's rows run across the screen: the right half,
    // with 1 - u below 0.5, reads the opaque rows 0 and 1, and the left half the transparent ones.
    const std::vector<ScreenVertex2> vertices = {vertex(0, 0, 0, 0),   vertex(64, 0, 1, 0),
                                                 vertex(0, 48, 0, 1),  vertex(64, 0, 1, 0),
                                                 vertex(64, 48, 1, 1), vertex(0, 48, 0, 1)};
    CheckDeviceCall(gd->SetTexture(0, bottom->GetDeviceTexture()));
    CheckDeviceCall(gd->SetTexture(1, top->GetDeviceTexture()));
    DrawTriangles(kScreenFormat2, vertices);
    const Image image = ReadBack();
    EXPECT_TRUE(MatchesGlReference("stages", image));
    // Where the top is opaque: white x specular (128, 255, 128); elsewhere
    // the bottom's orange x diffuse (192): (192, 96, 0).
    EXPECT_TRUE(gfxtest::Near(At(image, 60, 2), 0xFF80FF80u, kTolerance)) << std::hex << At(image, 60, 2);
    EXPECT_TRUE(gfxtest::Near(At(image, 2, 46), 0xFFC06000u, kTolerance)) << std::hex << At(image, 2, 46);
}

TEST_P(PixelTest, CullingDropsTrianglesByTheirWindingOnTheScreen)
{
    SpriteStates(false);
    CMResourceRef<CMTexture> white = MakeTexture(u"%white", 1, 1, {0xFFFFFFFFu});
    CheckDeviceCall(gd->SetTexture(0, white->GetDeviceTexture()));
    // With y growing downwards, top left, top right, bottom left is a clockwise turn. Pixel (5,
    // 5), the one read below, lies well inside this half of the screen.
    const ScreenVertex a = {0, 0, 0, 1, kRed, 0, 0};
    const ScreenVertex b = {64, 0, 0, 1, kRed, 0, 0};
    const ScreenVertex c = {0, 48, 0, 1, kRed, 0, 0};
    // Both lists are built before the loop, whose own variable c hides the vertex of that name.
    const std::vector<ScreenVertex> clockwise = {a, b, c};
    const std::vector<ScreenVertex> counterClockwise = {a, c, b};
    const struct
    {
        // Names the winding that is dropped, not the one that is kept. The picture must be the
        // same for both targets, although the window's own buffer is stored the other way up.
        platform::CullMode mode;
        bool clockwiseShown;
        bool counterClockwiseShown;
    } cases[] = {{platform::CullMode::CounterClockwise, true, false},
                 {platform::CullMode::Clockwise, false, true},
                 {platform::CullMode::None, true, true}};
    for (const auto& c : cases)
    {
        device->SetRenderState(RenderState::CullMode, c.mode);
        // Cleared before each draw, since a triangle left from the previous one would hide that
        // this one was dropped.
        ClearTo(kBackground);
        DrawTriangles(kScreenFormat, clockwise);
        EXPECT_EQ(At(ReadBack(), 5, 5), c.clockwiseShown ? kRed : kBackground) << static_cast<int>(c.mode);
        ClearTo(kBackground);
        DrawTriangles(kScreenFormat, counterClockwise);
        EXPECT_EQ(At(ReadBack(), 5, 5), c.counterClockwiseShown ? kRed : kBackground)
            << static_cast<int>(c.mode);
    }
}

TEST_P(PixelTest, DirectionalLightsShineAlongTheirDirection)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 1u);
    platform::Material material;
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    CheckDeviceCall(gd->SetMaterial(material));
    platform::Light light;
    light.type = platform::LightType::Directional;
    light.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    const struct
    {
        // The light's direction is the way it shines. Along +z it meets the normal (0, 0, -1) with
        // a cosine of 1 and gives its full colour: 255, 0.5 x 255 = 128 and 0.25 x 255 = 64. Along
        // -z it comes from behind, the cosine is negative and counts as 0, so the surface is
        // black, not the background colour.
        float z;
        uint32_t expected;
    } cases[] = {{1.0f, 0xFFFF8040u}, {-1.0f, 0xFF000000u}};
    for (const auto& c : cases)
    {
        light.direction = {0.0f, 0.0f, c.z};
        CheckDeviceCall(gd->SetLight(0, light));
        CheckDeviceCall(gd->EnableLight(0, true));
        ClearTo(kBackground);
        DrawTriangles(kLitFormat, Screen(1.0f));
        const uint32_t pixel = At(ReadBack(), 32, 24);
        EXPECT_TRUE(gfxtest::Near(pixel, c.expected, 1)) << std::hex << pixel;
    }
    // With the vertex colour as the diffuse source the vertex's red counts.
    device->SetRenderState(RenderState::DiffuseMaterialSource, platform::MaterialSource::Color1);
    ClearTo(kBackground);
    DrawTriangles(kLitFormat, Screen(1.0f, 0xFFFF0000u));
    // The light still shines along -z from the last case, so the red vertex stays black: the
    // vertex colour is lit like the material's and not simply shown.
    EXPECT_EQ(At(ReadBack(), 32, 24), 0xFF000000u);
    light.direction = {0.0f, 0.0f, 1.0f};
    CheckDeviceCall(gd->SetLight(0, light));
    ClearTo(kBackground);
    DrawTriangles(kLitFormat, Screen(1.0f, 0xFFFF0000u));
    // Now head on: red is 1 x 1, while the light's green and blue are multiplied by the vertex's
    // zeros. The light was switched on in the loop and stays on when it is set anew.
    EXPECT_TRUE(gfxtest::Near(At(ReadBack(), 32, 24), 0xFFFF0000u, 1));
}

TEST_P(PixelTest, PointLightsEndAtTheirRange)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 1u);
    platform::Material material;
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    CheckDeviceCall(gd->SetMaterial(material));
    platform::Light light;
    light.type = platform::LightType::Point;
    light.diffuse = {0.0f, 0.0f, 1.0f, 1.0f};
    light.ambient = {0.0f, 0.25f, 0.0f, 1.0f};
    light.position = {0.0f, 0.0f, 0.0f};
    light.attenuation0 = 1.0f;
    const struct
    {
        // The corners lie sqrt (1 + 1 + 1) = 1.732 from the light: 1.7 falls just short of them
        // and 1.8 just reaches them. At 1.8 blue is 255 / 1.732 = 147 or 0x93, and the light's
        // ambient green, which no angle reduces, is 0.25 x 255 = 64 or 0x40. At 1.7 the ambient
        // part ends as well.
        float range;
        uint32_t expected;
    } cases[] = {{1.7f, 0xFF000000u}, {1.8f, 0xFF004093u}};
    for (const auto& c : cases)
    {
        light.range = c.range;
        // Slot 3 is used while slots 0 to 2 stay off, so lights need not fill the slots from the
        // first one.
        CheckDeviceCall(gd->SetLight(3, light));
        CheckDeviceCall(gd->EnableLight(3, true));
        ClearTo(kBackground);
        DrawTriangles(kLitFormat, Screen(1.0f));
        // Lit per vertex: the corners are sqrt (3) from the light, which
        // they see at cos = 1 / sqrt (3).
        const uint32_t pixel = At(ReadBack(), 32, 24);
        // All four corners have the same colour, so the middle has it too. Were each pixel lit by
        // itself, the middle, only 1 away from the light, would be lit even with the range of 1.7.
        EXPECT_TRUE(gfxtest::Near(pixel, c.expected, 1)) << c.range << " " << std::hex << pixel;
    }
}

TEST_P(PixelTest, SpotLightsFadeBetweenTheirConesAndEndAtTheOuterOne)
{
    SceneStates();
    // A narrow view: the screen spans +-0.05 at depth 1, about 4 degrees off
    // the axis at its corners.
    const platform::Matrix zoom = {{20, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}};
    CheckDeviceCall(gd->SetTransform(platform::TransformSlot::Projection, zoom));
    device->SetRenderState(RenderState::Lighting, 1u);
    platform::Material material;
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    CheckDeviceCall(gd->SetMaterial(material));
    platform::Light light;
    light.type = platform::LightType::Spot;
    light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.direction = {0.0f, 0.0f, 1.0f};
    light.range = 10.0f;
    light.attenuation0 = 1.0f;
    // With an exponent of 1 the fade between the cones is linear in the cosine, which keeps the
    // expected value easy to work out.
    light.falloff = 1.0f;
    // Theta and phi are whole cone angles in radians, so half of each counts from the axis: 0.1
    // gives 0.05, about 2.9 degrees, and 0.3 gives 0.15, about 8.6 degrees.
    light.theta = 0.1f;
    const struct
    {
        float phi;
        uint32_t expected;
    } cases[] = {
        // Between the cones: ((cos 4.05 - cos 8.6) / (cos 2.9 - cos 8.6)) x cos 4.05 degrees.
        {0.3f, 0xFFDFDFDFu},
        // Outside the outer cone.
        {0.12f, 0xFF000000u},
    };
    auto corner = [](float x, float y) { return LitVertex{x, y, 1, 0, 0, -1, 0xFFFFFFFFu}; };
    // The corners at +-0.05 times the zoom of 20 land on +-1, so the quad still fills the screen.
    // The middle pixel shows the corners' colour although it lies on the axis itself, because the
    // light is worked out per vertex.
    const std::vector<LitVertex> quad = {corner(-0.05f, 0.05f),  corner(0.05f, 0.05f),
                                         corner(-0.05f, -0.05f), corner(0.05f, 0.05f),
                                         corner(0.05f, -0.05f),  corner(-0.05f, -0.05f)};
    for (const auto& c : cases)
    {
        light.phi = c.phi;
        CheckDeviceCall(gd->SetLight(0, light));
        CheckDeviceCall(gd->EnableLight(0, true));
        ClearTo(kBackground);
        DrawTriangles(kLitFormat, quad);
        const uint32_t pixel = At(ReadBack(), 32, 24);
        EXPECT_TRUE(gfxtest::Near(pixel, c.expected, 2)) << c.phi << " " << std::hex << pixel;
    }
}

TEST_P(PixelTest, TheSpecularColourIsAddedWhenSwitchedOn)
{
    ClearTo(kBackground);
    SpriteStates(false);
    // The diffuse colour alone, so no texture has to be bound. The alpha operation still
    // multiplies by a texture, but blending is off and At ignores the alpha.
    device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    auto vertex = [](float x, float y)
    { return ScreenVertex2{x, y, 0.0f, 1.0f, 0xFF800000u, 0xFF004020u, 0, 0, 0, 0}; };
    // These corners have no half-pixel shift; the pixels read later lie far from the edges, where
    // it makes no difference.
    const std::vector<ScreenVertex2> left = {vertex(0, 0),  vertex(32, 0),  vertex(0, 48),
                                             vertex(32, 0), vertex(32, 48), vertex(0, 48)};
    DrawTriangles(kScreenFormat2, left);
    // Set between the two draws, so the left half, drawn before, keeps its plain diffuse colour:
    // the same vertices give 0x800000 on the left and 0x800000 + 0x004020 = 0x804020 on the right.
    device->SetRenderState(RenderState::SpecularEnable, 1u);
    std::vector<ScreenVertex2> right = left;
    for (ScreenVertex2& v : right)
        v.x += 32.0f;
    DrawTriangles(kScreenFormat2, right);
    const Image image = ReadBack();
    EXPECT_EQ(At(image, 10, 10), 0xFF800000u);
    EXPECT_EQ(At(image, 50, 10), 0xFF804020u);
}

TEST_P(PixelTest, PointsCoverOnePixelEach)
{
    ClearTo(kBackground);
    SpriteStates(false);
    device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    // No half-pixel shift either: a point at (5, 7) sits on the centre of that pixel. The
    // neighbours to the right and below are read too, to catch a point that is too large.
    const std::vector<ScreenVertex> points = {{5, 7, 0, 1, kRed, 0, 0}, {20, 30, 0, 1, 0xFF00FF00u, 0, 0}};
    // Made by hand because DrawTriangles issues triangle lists only.
    CMCountedPtr<platform::VertexBuffer> buffer =
        device->CreateVertexBuffer(sizeof(ScreenVertex) * 2, platform::BufferUsage::Static);
    std::memcpy(buffer->Lock(0, 0, 0), points.data(), sizeof(ScreenVertex) * 2);
    buffer->Unlock();
    CheckDeviceCall(gd->SetVertexFormat(kScreenFormat));
    CheckDeviceCall(gd->SetStreamSource(buffer.Get(), 0, sizeof(ScreenVertex)));
    CheckDeviceCall(gd->DrawPrimitive(platform::PrimitiveType::PointList, 0, 2));
    const Image image = ReadBack();
    EXPECT_EQ(At(image, 5, 7), kRed);
    EXPECT_EQ(At(image, 20, 30), 0xFF00FF00u);
    EXPECT_EQ(At(image, 6, 7), kBackground);
    EXPECT_EQ(At(image, 5, 8), kBackground);
}

TEST_P(PixelTest, FogFadesByTheDistanceFromTheCamera)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 0u);
    device->SetRenderState(RenderState::FogEnable, 1u);
    device->SetRenderState(RenderState::FogColor, 0xFF000000u);
    // Turns off the fog worked out per pixel, so that the vertex mode set in the loop is the one
    // that counts.
    device->SetRenderState(RenderState::FogTableMode, platform::FogMode::None);
    const struct
    {
        platform::FogMode mode;
        // White fades towards black at distance 1. Linear keeps (2 - 1) / (2 - 0) = 0.5, which is
        // 128 or 0x80; the exponential keeps e to the power of -1 x 1 = 0.368, which is 94 or
        // 0x5E.
        uint32_t expected;
    } cases[] = {{platform::FogMode::Linear, 0xFF808080u}, {platform::FogMode::Exp, 0xFF5E5E5Eu}};
    // States are 32-bit integers, so a float is handed over as its bit pattern; converting it to a
    // whole number would give another value.
    device->SetRenderState(RenderState::FogStart, platform::FloatBits(0.0f));
    device->SetRenderState(RenderState::FogEnd, platform::FloatBits(2.0f));
    device->SetRenderState(RenderState::FogDensity, platform::FloatBits(1.0f));
    for (const auto& c : cases)
    {
        device->SetRenderState(RenderState::FogVertexMode, c.mode);
        ClearTo(kBackground);
        DrawTriangles(kLitFormat, Screen(1.0f));
        const uint32_t pixel = At(ReadBack(), 32, 24);
        EXPECT_TRUE(gfxtest::Near(pixel, c.expected, 1)) << std::hex << pixel;
    }
}

TEST_P(PixelTest, VertexBlendingWeighsTheWorldMatrices)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 0u);
    // Each vertex carries one weight w for matrix 0, and matrix 1 gets the rest, 1 - w.
    device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::OneWeight);
    const platform::Matrix left = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1}};
    const platform::Matrix right = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1}};
    CheckDeviceCall(gd->SetTransform(platform::WorldMatrixSlot(0), left));
    CheckDeviceCall(gd->SetTransform(platform::WorldMatrixSlot(1), right));
    struct BlendVertex
    {
        float x, y, z, weight;
        uint32_t diffuse;
    };
    // A narrow strip in the middle, moved by the weight of the left matrix.
    auto strip = [](float weight, uint32_t colour)
    {
        // Weight 1 moves the strip by -0.5 and weight 0 by 0.5. Weight 0.5 gives 0.5 x -0.5 + 0.5
        // x 0.5 = 0, so it stays in the middle.
        const BlendVertex a = {-0.2f, 1, 1, weight, colour};
        const BlendVertex b = {0.2f, 1, 1, weight, colour};
        const BlendVertex c = {-0.2f, -1, 1, weight, colour};
        const BlendVertex d = {0.2f, -1, 1, weight, colour};
        return std::vector<BlendVertex>{a, b, c, b, d, c};
    };
    ClearTo(kBackground);
    DrawTriangles(0x046, strip(1.0f, kRed));
    DrawTriangles(0x046, strip(0.0f, 0xFF00FF00u));
    DrawTriangles(0x046, strip(0.5f, 0xFF0000FFu));
    const Image image = ReadBack();
    // x = -0.5 is pixel 16, 0 is 32, 0.5 is 48.
    EXPECT_EQ(At(image, 16, 24), kRed);
    EXPECT_EQ(At(image, 48, 24), 0xFF00FF00u);
    EXPECT_EQ(At(image, 32, 24), 0xFF0000FFu);
    // The strips are 0.4 wide, or 12.8 pixels: the left one ends at 22.4 and the middle one starts
    // at 25.6, so pixel 24 lies in the gap.
    EXPECT_EQ(At(image, 24, 24), kBackground);
}

TEST_P(PixelTest, ClipPlanesCutInWorldSpace)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 0u);
    const platform::Matrix shifted = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 1}};
    // The shift tells world space from the model's own. Were the plane applied before it, the cut
    // would lie at 0.75 in the world, pixel 56, and pixel 50 would be missing.
    CheckDeviceCall(gd->SetTransform(platform::TransformSlot::World, shifted));
    // Keeps x >= 0.5 in the world: the screen from x = 0.5 on.
    const float plane[4] = {1.0f, 0.0f, 0.0f, -0.5f};
    CheckDeviceCall(gd->SetClipPlane(2, plane));
    // One bit for each plane: plane 2 is bit 2, value 4.
    device->SetRenderState(RenderState::ClipPlaneEnable, 4u);
    ClearTo(kBackground);
    DrawTriangles(kLitFormat, Screen(1.0f, kRed));
    Image image = ReadBack();
    // World x = 0.5 is pixel 48, so 46 lies on the cut side and 50 on the kept one. The last check
    // reads 46 again with the plane off, to show that the quad does reach that far.
    EXPECT_EQ(At(image, 46, 24), kBackground);
    EXPECT_EQ(At(image, 50, 24), kRed);
    device->SetRenderState(RenderState::ClipPlaneEnable, 0u);
    ClearTo(kBackground);
    DrawTriangles(kLitFormat, Screen(1.0f, kRed));
    image = ReadBack();
    EXPECT_EQ(At(image, 46, 24), kRed);
}

TEST_P(PixelTest, DepthTestKeepsTheNearerSurfaceAndTheViewportSetsTheDepthRange)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 0u);
    ClearTo(kBackground);
    DrawTriangles(kLitFormat, Screen(0.5f, kRed));
    DrawTriangles(kLitFormat, Screen(1.5f, 0xFF00FF00u));
    // Depth 0.5 is stored as 0.25 and 1.5 as 0.75, so green fails the comparison although it was
    // drawn later.
    EXPECT_EQ(At(ReadBack(), 32, 24), kRed);
    // Squeezed behind everything: the far surface drawn into depths
    // 0.999 .. 1 loses against what lies in front.
    platform::Viewport back = device->GetViewport();
    // Blue at z = 0.1 has depth 0.05, which the viewport turns into 0.999 + 0.05 x 0.001. That is
    // behind red's 0.25, though the geometry is nearer.
    back.minZ = 0.999f;
    CheckDeviceCall(gd->SetViewport(back));
    DrawTriangles(kLitFormat, Screen(0.1f, 0xFF0000FFu));
    EXPECT_EQ(At(ReadBack(), 32, 24), kRed);
    CheckDeviceCall(gd->SetViewport(device->GetViewport()));
    // The same triangles under the full viewport have depth 0.05 again and win. There is no clear
    // in between, so red's depth is still the one to beat.
    DrawTriangles(kLitFormat, Screen(0.1f, 0xFF0000FFu));
    EXPECT_EQ(At(ReadBack(), 32, 24), 0xFF0000FFu);
}

TEST_P(PixelTest, DepthClearsRepeatedWithNothingDrawnChangeNothingAndOthersStillClear)
{
    SceneStates();
    device->SetRenderState(RenderState::Lighting, 0u);
    // Leaves the colours alone, so a later draw that fails the depth test shows up as the earlier
    // colour still in place. Like every clear, it covers the current viewport only.
    const auto clearDepth = [this](float z)
    { CheckDeviceCall(gd->Clear(platform::clear_flags::kZBuffer | platform::clear_flags::kStencil, 0, z, 0)); };
    // A repeat of the frame's clear (left out), then a nearer surface.
    ClearTo(kBackground);
    clearDepth(1.0f);
    DrawTriangles(kLitFormat, Screen(0.5f, kRed));
    EXPECT_EQ(At(ReadBack(), 32, 24), kRed);
    // After a draw the same clear must happen: the far surface shows.
    clearDepth(1.0f);
    // Its depth of 0.75 passes against a cleared 1 but would fail against the red surface's 0.25,
    // so green proves that the clear took place.
    DrawTriangles(kLitFormat, Screen(1.5f, 0xFF00FF00u));
    EXPECT_EQ(At(ReadBack(), 32, 24), 0xFF00FF00u);
    // Another value is cleared even with nothing drawn since.
    clearDepth(1.0f);
    clearDepth(0.1f);
    DrawTriangles(kLitFormat, Screen(0.5f, 0xFF0000FFu));
    // Blue at 0.25 fails against 0.1. Had the second clear been taken for a repeat of the first,
    // blue would have won against 1.
    EXPECT_EQ(At(ReadBack(), 32, 24), 0xFF00FF00u);
    // A part of the cleared rectangle is left out, a larger one is not.
    platform::Viewport part = device->GetViewport();
    part.width /= 2;
    CheckDeviceCall(gd->SetViewport(part));
    // The depth is 0.1 everywhere at this point; this raises only the left half to 1.
    clearDepth(1.0f);
    CheckDeviceCall(gd->SetViewport(device->GetViewport()));
    clearDepth(1.0f);
    DrawTriangles(kLitFormat, Screen(0.5f, 0xFF0000FFu));
    // The right half is the one that matters: had the full clear been taken for a repeat of the
    // half one, its depth would still be 0.1 and pixel 60 would stay green.
    EXPECT_EQ(At(ReadBack(), 60, 24), 0xFF0000FFu);
    EXPECT_EQ(At(ReadBack(), 4, 24), 0xFF0000FFu);
}

TEST_P(PixelTest, TheStencilLetsEachPixelBeDarkenedOnce)
{
    ClearTo(0xFFFFFFFFu);
    SpriteStates(true);
    CMResourceRef<CMTexture> white = MakeTexture(u"%white", 1, 1, {0xFFFFFFFFu});
    device->SetRenderState(RenderState::StencilEnable, 1u);
    device->SetRenderState(RenderState::StencilRef, 1u);
    device->SetRenderState(RenderState::StencilMask, 1u);
    device->SetRenderState(RenderState::StencilWriteMask, 1u);
    // A pixel is drawn only while its stencil is not yet 1, and drawing sets it to 1. ClearTo has
    // put 0 everywhere, so the first quad passes and the second is stopped where the two overlap.
    device->SetRenderState(RenderState::StencilFunc, CompareFunc::NotEqual);
    device->SetRenderState(RenderState::StencilPass, platform::StencilOp::Replace);
    DrawQuad(white->GetDeviceTexture(), 0, 0, 40, 48, 0x80000000u);
    DrawQuad(white->GetDeviceTexture(), 24, 0, 64, 48, 0x80000000u);
    const Image image = ReadBack();
    // The columns 10, 32 and 50 lie in the first quad only, in both (x from 24 to 39) and in the
    // second only. All three must be equally dark: 255 x 127 / 255 = 127. Darkened twice, column
    // 32 would be about 63.
    EXPECT_EQ(At(image, 10, 10), At(image, 32, 10));
    EXPECT_EQ(At(image, 50, 10), At(image, 32, 10));
    EXPECT_TRUE(gfxtest::Near(At(image, 32, 10), 0xFF7F7F7Fu, kTolerance)) << std::hex << At(image, 32, 10);
}

TEST_P(PixelTest, TextureMatricesMoveTheCoordinates)
{
    ClearTo(kBackground);
    SpriteStates(false);
    // The shifted coordinates go past 1, and clamping, which SpriteStates sets, would hold them on
    // the last texel.
    device->SetSamplerState(0, SamplerState::AddressU, platform::TextureAddress::Wrap);
    CMResourceRef<CMTexture> halves = MakeTexture(u"%halves", 2, 1, {kRed, 0xFF0000FFu});
    // Coordinates with two parts are taken as (u, v, 1), so the shift stands in the third row and
    // not in the fourth, where a position's would be.
    const platform::Matrix shift = {{1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1}};
    CheckDeviceCall(gd->SetTransform(platform::TextureMatrixSlot(0), shift));
    device->SetTextureStageState(0, TextureStageState::TextureTransformFlags,
                                 platform::TextureTransform::Count2);
    DrawQuad(halves->GetDeviceTexture(), 0, 0, 64, 48, 0xFFFFFFFFu);
    Image image = ReadBack();
    // Pixel 8 has u = 0.13, which becomes 0.63, the blue half. Pixel 56 has u = 0.88, which
    // becomes 1.38 and wraps to 0.38, the red half.
    EXPECT_EQ(At(image, 8, 8), 0xFF0000FFu);
    EXPECT_EQ(At(image, 56, 8), kRed);
    device->SetTextureStageState(0, TextureStageState::TextureTransformFlags,
                                 platform::TextureTransform::Disable);
    DrawQuad(halves->GetDeviceTexture(), 0, 0, 64, 48, 0xFFFFFFFFu);
    image = ReadBack();
    EXPECT_EQ(At(image, 8, 8), kRed);
}

TEST_P(PixelTest, AfterAResetTheCachedStatesDrawAsBefore)
{
    std::vector<uint32_t> checker(16);
    for (uint32_t i = 0; i < 16; ++i)
        checker[i] = ((i % 4) + (i / 4)) % 2 == 0 ? kRed : kHalfGreen;
    CMResourceRef<CMTexture> texture = MakeTexture(u"%checker", 4, 4, checker);
    // Repeats the scene of AlphaBlendingMixesByTheSourceAlpha, which is why both can use the same
    // reference image. The texture is made once, outside, so its contents have to outlast the
    // reset as well.
    auto draw = [&]()
    {
        ClearTo(kBackground);
        SpriteStates(true);
        DrawQuad(texture->GetDeviceTexture(), 8, 8, 40, 40, 0xFFFFFFFFu);
        DrawQuad(texture->GetDeviceTexture(), 24, 16, 56, 48, 0x80FFFF00u);
        return ReadBack();
    };
    const Image before = draw();
    gd->InjectStatus(platform::DeviceStatus::Lost);
    // While the device is lost it cannot be reset, so the render device reports that it is not
    // usable. Only once the status says it may be reset does the same call succeed.
    EXPECT_FALSE(device->HandleDeviceState(true));
    gd->InjectStatus(platform::DeviceStatus::NotReset);
    EXPECT_TRUE(device->HandleDeviceState(true));
    EXPECT_EQ(device->RenderFrame(), CMRenderDevice::kFrameShown);
    EXPECT_EQ(gd->TestCooperativeLevel(), platform::DeviceStatus::Ready);
    // The same calls reach the device only as far as the caches let them.
    const Image after = draw();
    // Were a cache still to hold a value from before the reset that the device had dropped, the
    // call setting it would be left out and the pictures would differ.
    EXPECT_EQ(Compare(after, before).differing, 0u);
    EXPECT_TRUE(MatchesGlReference("blend", after));
}

TEST_P(PixelTest, MultisampledBackBuffersAreResolvedWhenRead)
{
    // Destroys the first device before the second is built, so that there are never two on the one
    // window.
    device.reset();
    StartDevice(4);
    // Asks only for more than one sample, as the number granted need not be the four requested.
    EXPECT_GT(glDevice->GetSampleCount(), 1u);
    ClearTo(kBackground);
    SpriteStates(false);
    CMResourceRef<CMTexture> white = MakeTexture(u"%white", 1, 1, {0xFFFFFFFFu});
    DrawQuad(white->GetDeviceTexture(), 10, 10, 30, 30, kRed);
    const Image image = ReadBack();
    // Both pixels lie far from the quad's edges, where the samples agree, so the resolved colour
    // must be exact.
    EXPECT_EQ(At(image, 20, 20), kRed);
    EXPECT_EQ(At(image, 5, 5), kBackground);
    // A frame is drawn and shown through the window.
    device->SetClearColour(0xFF112233u);
    EXPECT_EQ(device->RenderFrame(), CMRenderDevice::kFrameShown);
    // Read after the frame was shown, so the picture must still be readable then.
    EXPECT_EQ(At(ReadBack(), 5, 5), 0xFF112233u);
}

TEST_P(PixelTest, OneChangedPixelFailsTheComparison)
{
    ClearTo(kBackground);
    Image image = ReadBack();
    EXPECT_EQ(Compare(image, image).differing, 0u);
    Image changed = image;
    // Pixel (3, 7), index 451. Adding to the packed value changes its lowest byte, the blue, and
    // 40 has to stay above the tolerance for this test to mean anything.
    changed[kGlWidth * 7 + 3] += 40;
    const Comparison comparison = Compare(changed, image);
    EXPECT_EQ(comparison.differing, 1u);
    EXPECT_EQ(comparison.first, kGlWidth * 7 + 3);
    // Within the tolerance it is the same picture.
    changed = image;
    // Exactly the tolerance, not one less: the limit itself still counts as equal.
    changed[0] += kTolerance;
    EXPECT_EQ(Compare(changed, image).differing, 0u);
}

TEST_P(PixelTest, DrawsOutsideTheirBuffersAreRefused)
{
    SpriteStates(false);
    const std::vector<ScreenVertex> three = {
        {0, 0, 0, 1, kRed, 0, 0}, {9, 0, 0, 1, kRed, 0, 0}, {0, 9, 0, 1, kRed, 0, 0}};
    CMCountedPtr<platform::VertexBuffer> buffer =
        device->CreateVertexBuffer(sizeof(ScreenVertex) * 3, platform::BufferUsage::Static);
    std::memcpy(buffer->Lock(0, 0, 0), three.data(), sizeof(ScreenVertex) * 3);
    buffer->Unlock();
    CheckDeviceCall(gd->SetVertexFormat(kScreenFormat));
    CheckDeviceCall(gd->SetStreamSource(buffer.Get(), 0, sizeof(ScreenVertex)));
    // The valid draw comes first, to show that the refusals after it are due to their ranges and
    // not to the set-up.
    EXPECT_TRUE(gd->DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1));
    // Starting at vertex 1, a triangle needs vertices 1 to 3, and the buffer ends at 2.
    EXPECT_FALSE(gd->DrawPrimitive(platform::PrimitiveType::TriangleList, 1, 1));
    // Indices that reach past the vertices.
    CMCountedPtr<platform::IndexBuffer> indices = device->CreateIndexBuffer(6, platform::BufferUsage::Static);
    auto* values = reinterpret_cast<uint16_t*>(indices->Lock(0, 0, 0));
    values[0] = 0;
    values[1] = 1;
    values[2] = 3;
    indices->Unlock();
    CheckDeviceCall(gd->SetIndices(indices.Get()));
    EXPECT_FALSE(gd->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, 3, 0, 1));
    // Here the index buffer itself is too short: from index 1 a triangle needs indices 1 to 3 and
    // there are only 0 to 2.
    EXPECT_FALSE(gd->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, 3, 1, 1));
    // A buffer that goes while bound is no longer drawn from.
    buffer.Release();
    EXPECT_FALSE(gd->DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1));
    // And no call draws from another thread.
    bool drawn = true;
    std::thread([&]() { drawn = gd->Clear(platform::clear_flags::kTarget, 0, 1.0f, 0); }).join();
    EXPECT_FALSE(drawn);
}

TEST_P(PixelTest, AWindowLikeTheGamesIsDrawnIntoDirectlyAndKeepsWhatItShowsUntilDamaged)
{
    EXPECT_EQ(glDevice->DrawsIntoWindow(), GetParam());
    // The window nobody sees needs every frame drawn; the other keeps the
    // frame it was shown last (the black first one).
    EXPECT_EQ(gd->KeepsShownFrame(), GetParam());
    ClearTo(kRed);
    CheckDeviceCall(gd->Present());
    EXPECT_EQ(gd->KeepsShownFrame(), GetParam());
    platform::GlTarget::NoteWindowDamaged();
    // Asking uses up the damage report: the first answer is no for either target, and the second
    // is back to the usual one. The order of these two lines therefore matters, and an extra call
    // between them would change the result.
    EXPECT_FALSE(gd->KeepsShownFrame());
    EXPECT_EQ(gd->KeepsShownFrame(), GetParam());
    // Nor is there a display whose rate a hidden window's frames must keep.
    EXPECT_EQ(gd->GetRefreshPeriod(), 0.0);
}

// Runs every test with false and then with true; the function below turns the value into the end
// of the test's name, so a failure tells which target it happened on.
INSTANTIATE_TEST_SUITE_P(Targets, PixelTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "IntoTheWindow" : "IntoTheFrameBufferObject"; });

} // namespace
