/*
 * Checks the render device against a fake that writes the calls it receives as text lines, so that
 * a test can compare the exact sequence and not just the end result. The fixture hands a fake to
 * the device, begins the render thread and empties the log; the plain tests build a device of
 * their own where size, display format or start-up matters. Recovery from a lost device takes two
 * steps: HandleDeviceState says whether to go on, and the next RenderFrame performs the reset and
 * restores buffers and states. Gamma goes the other way: SetGamma only records the values, and
 * HandleDeviceState hands the ramp to the display.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/model_cache.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/sprite_renderer.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

using gfxtest::RecordingDevice;
using platform::DeviceStatus;
using platform::RenderState;
using platform::SamplerState;
using platform::TextureStageState;

// The enum goes in as its number. Logs are compared as whole strings, so spacing and field order
// have to match what the fake writes.
std::string RenderLine(RenderState state, uint32_t value)
{
    return "render " + std::to_string(static_cast<uint32_t>(state)) + " " + std::to_string(value);
}

// The stage comes before the state, so the same state on two stages gives two different lines.
std::string StageLine(uint32_t stage, TextureStageState state, uint32_t value)
{
    return "stage " + std::to_string(stage) + " " + std::to_string(static_cast<uint32_t>(state)) + " " +
           std::to_string(value);
}

std::string SamplerLine(uint32_t sampler, SamplerState state, uint32_t value)
{
    return "sampler " + std::to_string(sampler) + " " + std::to_string(static_cast<uint32_t>(state)) + " " +
           std::to_string(value);
}

// A device over a recording fake, drawing on this thread.
class DeviceTest : public testing::Test
{
protected:
    // The size given here is that of the fake's back buffer. The 1280 x 960 handed to
    // InitWithDevice is a separate reference size for the interface scales; with the default
    // arguments the two agree.
    explicit DeviceTest(uint32_t width = 1280, uint32_t height = 960)
    {
        auto fake = std::make_unique<RecordingDevice>(width, height);
        // Taken before the move, because the unique_ptr is empty afterwards. The device then owns
        // the fake, and this pointer is only for looking into it.
        recorder = fake.get();
        device.InitWithDevice(std::move(fake), 22, false, 1280, 960);
        device.BeginRenderThread();
        // Start-up writes lines of its own, such as the creation of the vertex buffer. Dropping
        // them lets each test compare the log with just what it caused.
        recorder->log.clear();
    }

    CMRenderDevice device;
    // Not owned: valid only as long as the device keeps the fake.
    RecordingDevice* recorder = nullptr;
};

// Ten calls leave six lines. A repeated value is filtered by a cache kept per state, and for
// stages and samplers per index as well, so stage 3 does not hide the first value for stage 2.
TEST_F(DeviceTest, AStateReachesTheDeviceOncePerChange)
{
    device.SetRenderState(RenderState::ZEnable, 1u);
    device.SetRenderState(RenderState::ZEnable, 1u);
    device.SetRenderState(RenderState::ZEnable, 0u);
    device.SetRenderState(RenderState::ZEnable, 0u);
    device.SetTextureStageState(3, TextureStageState::ColorOp, platform::TextureOp::Modulate);
    device.SetTextureStageState(3, TextureStageState::ColorOp, platform::TextureOp::Modulate);
    // The same state of another stage or sampler is a state of its own.
    device.SetTextureStageState(2, TextureStageState::ColorOp, platform::TextureOp::Modulate);
    device.SetSamplerState(7, SamplerState::AddressU, platform::TextureAddress::Clamp);
    device.SetSamplerState(7, SamplerState::AddressU, platform::TextureAddress::Clamp);
    device.SetSamplerState(0, SamplerState::AddressU, platform::TextureAddress::Clamp);
    const std::vector<std::string> expected = {
        RenderLine(RenderState::ZEnable, 1),
        RenderLine(RenderState::ZEnable, 0),
        StageLine(3, TextureStageState::ColorOp, static_cast<uint32_t>(platform::TextureOp::Modulate)),
        StageLine(2, TextureStageState::ColorOp, static_cast<uint32_t>(platform::TextureOp::Modulate)),
        SamplerLine(7, SamplerState::AddressU, static_cast<uint32_t>(platform::TextureAddress::Clamp)),
        SamplerLine(0, SamplerState::AddressU, static_cast<uint32_t>(platform::TextureAddress::Clamp)),
    };
    EXPECT_EQ(recorder->log, expected);
}

// The indices run from 0 to 7, so 8 is the first one out of range. The empty log shows that the
// check comes before the call to the device.
TEST_F(DeviceTest, AStageOrSamplerOfEightIsRefusedBeforeAnythingIsSent)
{
    EXPECT_THROW(device.SetTextureStageState(8, TextureStageState::ColorOp, 1u), CMExceptionInvalidData);
    EXPECT_THROW(device.SetSamplerState(8, SamplerState::AddressU, 1u), CMExceptionInvalidData);
    EXPECT_TRUE(recorder->log.empty());
}

// The cache may take a value only after the device has accepted it. Were it stored before the
// failure, the second identical call would be filtered out and the log would stay empty.
TEST_F(DeviceTest, ARefusedValueFailsAndIsNotTakenForSent)
{
    recorder->refusedRenderStates.insert(RenderState::FogEnable);
    EXPECT_THROW(device.SetRenderState(RenderState::FogEnable, 1u), CMExceptionGraphicsDevice);
    recorder->refusedRenderStates.clear();
    device.SetRenderState(RenderState::FogEnable, 1u);
    EXPECT_EQ(recorder->log, std::vector<std::string>{RenderLine(RenderState::FogEnable, 1)});
}

TEST_F(DeviceTest, EveryCachedStateIsSentAgainAfterAResetInTheirOrder)
{
    // Set in an order of their own; sent back by state, stage and sampler.
    device.SetRenderState(RenderState::Lighting, 0u);
    device.SetRenderState(RenderState::ZEnable, 0u);
    device.SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
    device.SetTextureStageState(1, TextureStageState::ColorOp, platform::TextureOp::Disable);
    // ResultArg is set before ColorArg1 on purpose: the expected log has them the other way round,
    // which shows that the replay does not follow the order of the calls.
    device.SetTextureStageState(0, TextureStageState::ResultArg, platform::TextureArg::Temp);
    device.SetTextureStageState(0, TextureStageState::ColorArg1, platform::TextureArg::Texture);
    device.SetSamplerState(2, SamplerState::MipFilter, platform::TextureFilter::Linear);
    device.SetSamplerState(0, SamplerState::MipMapLodBias, platform::FloatBits(-1.0f));
    // The second value for ZEnable. Only the latest one is replayed, so the expected log has 1 and
    // no trace of the 0.
    device.SetRenderState(RenderState::ZEnable, 1u);
    recorder->log.clear();

    // HandleDeviceState only grants the reset; RenderFrame carries it out. The vertex buffer is
    // released before the reset and created again after it, the cached states follow, and only
    // then is the frame cleared and presented. The 56000 bytes are the sprite renderer's 2000
    // vertices of 28 bytes each.
    recorder->InjectStatus(DeviceStatus::NotReset);
    EXPECT_TRUE(device.HandleDeviceState(true));
    // Nothing happens on the thread that asked.
    EXPECT_TRUE(recorder->log.empty());
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);

    const std::vector<std::string> expected = {
        "vertex buffer gone",
        "reset",
        "vertex buffer 56000",
        RenderLine(RenderState::ZEnable, 1),
        RenderLine(RenderState::SrcBlend, static_cast<uint32_t>(platform::BlendFactor::SrcAlpha)),
        RenderLine(RenderState::Lighting, 0),
        StageLine(0, TextureStageState::ColorArg1, static_cast<uint32_t>(platform::TextureArg::Texture)),
        StageLine(0, TextureStageState::ResultArg, static_cast<uint32_t>(platform::TextureArg::Temp)),
        StageLine(1, TextureStageState::ColorOp, static_cast<uint32_t>(platform::TextureOp::Disable)),
        SamplerLine(0, SamplerState::MipMapLodBias, platform::FloatBits(-1.0f)),
        SamplerLine(2, SamplerState::MipFilter, static_cast<uint32_t>(platform::TextureFilter::Linear)),
        "viewport 0 0 1280 960",
        "clear 7 ff000000",
        "present",
    };
    EXPECT_EQ(recorder->log, expected);

    // Once restored, the caches filter again.
    recorder->log.clear();
    // The same value that was just replayed. If the restore left the cache empty, this call would
    // reach the device and add a render line.
    device.SetRenderState(RenderState::ZEnable, 1u);
    EXPECT_TRUE(device.HandleDeviceState(false));
    device.RenderFrame();
    EXPECT_EQ(recorder->Count("render"), 0u);
    EXPECT_EQ(recorder->Count("reset"), 0u);
}

TEST_F(DeviceTest, ALostDeviceDrawsNothingUntilItCanBeReset)
{
    // Permission does not help while the device is lost: the answer is false, and RenderFrame
    // refuses by itself even if it is called anyway.
    recorder->InjectStatus(DeviceStatus::Lost);
    EXPECT_FALSE(device.HandleDeviceState(true));
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kDeviceLost);
    EXPECT_TRUE(recorder->log.empty());

    // Waiting for a reset while the game may not restore: nothing happens,
    // the renderer keeps its objects.
    recorder->InjectStatus(DeviceStatus::NotReset);
    // Asked twice to show that a refusal changes nothing: no buffer is released, so the later
    // reset still starts from a complete set of objects.
    EXPECT_FALSE(device.HandleDeviceState(false));
    EXPECT_FALSE(device.HandleDeviceState(false));
    EXPECT_TRUE(recorder->log.empty());

    EXPECT_TRUE(device.HandleDeviceState(true));
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    EXPECT_EQ(recorder->Count("reset"), 1u);
    EXPECT_EQ(recorder->Count("present"), 1u);
    // The successful reset has put the fake's status back to ready, without the test injecting it.
    EXPECT_EQ(recorder->TestCooperativeLevel(), DeviceStatus::Ready);
}

// The restore spans three frames here: the first releases the buffer and fails, the second only
// fails, the third succeeds. "vertex buffer gone" therefore appears once, and the buffer is
// created again only after the reset that works.
TEST_F(DeviceTest, AFailedResetIsTriedAgainWithoutReleasingTwice)
{
    recorder->InjectStatus(DeviceStatus::NotReset);
    recorder->InjectResetFailures(2);
    EXPECT_TRUE(device.HandleDeviceState(true));
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kDeviceLost);
    // The failed attempt goes on at the next question, permission or not.
    EXPECT_TRUE(device.HandleDeviceState(false));
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kDeviceLost);
    EXPECT_TRUE(device.HandleDeviceState(false));
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    const std::vector<std::string> expected = {
        "vertex buffer gone",  "reset failed",          "reset failed",     "reset",
        "vertex buffer 56000", "viewport 0 0 1280 960", "clear 7 ff000000", "present"};
    EXPECT_EQ(recorder->log, expected);
    // Restored: back to asking for permission.
    recorder->log.clear();
    recorder->InjectStatus(DeviceStatus::NotReset);
    EXPECT_FALSE(device.HandleDeviceState(false));
}

// A clear colour of 0 means no clearing at all, not black, which is 0xFF000000. The second frame
// therefore leaves out both the viewport and the clear and logs just "present".
TEST_F(DeviceTest, AFrameClearsTheWholeBackBufferUnlessTheClearColourIsZero)
{
    device.SetClearColour(0xFF102030u);
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    device.SetClearColour(0);
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    const std::vector<std::string> expected = {"viewport 0 0 1280 960", "clear 7 ff102030", "present",
                                               "present"};
    EXPECT_EQ(recorder->log, expected);
}

// The black clear and its present fall inside the first begin and end pair; the second pair is
// empty. The viewport has the fake's 640 x 480, not the reference size given to InitWithDevice.
TEST(DeviceThread, TheFirstFrameOnScreenIsBlackAndOnlyOnce)
{
    CMRenderDevice device;
    auto fake = std::make_unique<RecordingDevice>(640, 480);
    RecordingDevice* recorder = fake.get();
    device.InitWithDevice(std::move(fake), 22, true, 1280, 960);
    device.BeginRenderThread();
    device.EndRenderThread();
    device.BeginRenderThread();
    device.EndRenderThread();
    const std::vector<std::string> expected = {"viewport 0 0 640 480",
                                               "vertex buffer 56000",
                                               "begin",
                                               "clear 1 ff000000",
                                               "present",
                                               "end",
                                               "begin",
                                               "end"};
    EXPECT_EQ(recorder->log, expected);
    EXPECT_TRUE(device.IsVerticalSync());
}

TEST(DeviceThread, VerticalSyncIsOffWhereTheDisplayCannotWait)
{
    // Many software and virtual displays refuse a swap interval; the frame
    // loop must then keep its shortest frame.
    for (bool waits : {true, false})
    {
        SCOPED_TRACE(waits ? "display waits" : "display cannot wait");
        CMRenderDevice device;
        auto fake = std::make_unique<RecordingDevice>(640, 480);
        // Has to be set before the move, as the pointer is empty afterwards, and before the render
        // thread begins, since that is when the answer replaces the requested setting.
        fake->waitsForDisplay = waits;
        device.InitWithDevice(std::move(fake), 22, true, 1280, 960);
        EXPECT_TRUE(device.IsVerticalSync()) << "as asked until the drawing thread knows";
        device.BeginRenderThread();
        EXPECT_EQ(device.IsVerticalSync(), waits);
        device.EndRenderThread();
    }
}

TEST_F(DeviceTest, GammaRampsReachTheDisplayAtTheNextQuestionOnlyWhenChanged)
{
    device.SetGamma(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(device.HandleDeviceState(false));
    EXPECT_EQ(recorder->Count("gamma"), 0u);

    device.SetGamma(1.2f, 1.0f, 1.0f);
    EXPECT_TRUE(device.HandleDeviceState(false));
    device.SetGamma(1.2f, 1.0f, 1.0f);
    EXPECT_TRUE(device.HandleDeviceState(false));
    device.SetGamma(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(device.HandleDeviceState(false));
    // An ASSERT, because the lines below index into the ramps and must not run if one is missing.
    ASSERT_EQ(recorder->ramps.size(), 2u);
    // Brightness shifts the curve up by a tenth: entry 0 is 0.1 x 65535.
    EXPECT_EQ(recorder->ramps[0].red[0], static_cast<uint16_t>(0.1 * 65535.0));
    // The neutral ramp is the identity (within the rounding of tan (pi / 4)).
    for (int i = 0; i < 256; ++i)
    {
        // Multiplying by 257 spreads 0 .. 255 over the full 16 bits: 255 x 257 = 65535.
        EXPECT_NEAR(recorder->ramps[1].red[i], i * 257, 1) << i;
        EXPECT_EQ(recorder->ramps[1].green[i], recorder->ramps[1].red[i]);
        EXPECT_EQ(recorder->ramps[1].blue[i], recorder->ramps[1].red[i]);
    }
}

TEST(DeviceGamma, TheRampFollowsContrastAndGamma)
{
    // Contrast 2 makes a step at the middle.
    const platform::GammaRamp step = CMRenderDevice::MakeGammaRamp(1.0f, 2.0f, 1.0f);
    // Entry 127 is 127 / 255, about 0.498, and entry 128 about 0.502. They lie on either side of
    // the middle, so the steep curve drives one to 0 and the other to 65535.
    EXPECT_EQ(step.red[127], 0);
    EXPECT_EQ(step.red[128], 65535);
    EXPECT_EQ(step.red[0], 0);
    EXPECT_EQ(step.red[255], 65535);
    // Gamma 2 takes the square root: the middle entry is sqrt (0.5).
    const platform::GammaRamp bent = CMRenderDevice::MakeGammaRamp(1.0f, 1.0f, 2.0f);
    // About 0.7085 x 65535 = 46431, well above the 32896 of the neutral ramp at this entry.
    EXPECT_NEAR(bent.red[128], std::sqrt(128.0 / 255.0) * 65535.0, 2.0);
    // Low contrast flattens the curve around the middle.
    const platform::GammaRamp flat = CMRenderDevice::MakeGammaRamp(1.0f, 0.5f, 1.0f);
    EXPECT_GT(flat.red[0], 0);
    EXPECT_LT(flat.red[255], 65535);
}

// A refusal by the display is tolerated, and the values count as handed over. The getters still
// return what was asked for, and the ramp is not offered again at every question.
TEST_F(DeviceTest, ADisplayThatRefusesTheRampIsNoError)
{
    recorder->gammaRefused = true;
    device.SetGamma(0.8f, 1.1f, 1.3f);
    EXPECT_NO_THROW(EXPECT_TRUE(device.HandleDeviceState(false)));
    EXPECT_EQ(recorder->Count("gamma"), 1u);
    // The getters also pin the argument order of SetGamma: brightness, contrast, gamma.
    EXPECT_EQ(device.GetBrightness(), 0.8f);
    EXPECT_EQ(device.GetContrast(), 1.1f);
    EXPECT_EQ(device.GetGamma(), 1.3f);
    // Handed over once: the next question does not try again.
    EXPECT_TRUE(device.HandleDeviceState(false));
    EXPECT_EQ(recorder->Count("gamma"), 1u);
}

// Neutral values are not sent after a reset, although a change back to neutral is sent otherwise.
// With brightness 1.1 the ramp goes out once for the change and once more after the reset, with
// the same entry both times.
TEST_F(DeviceTest, AResetSetsTheRampAgainUnlessItIsNeutral)
{
    recorder->InjectStatus(DeviceStatus::NotReset);
    EXPECT_TRUE(device.HandleDeviceState(true));
    device.RenderFrame();
    EXPECT_TRUE(device.HandleDeviceState(false));
    EXPECT_EQ(recorder->Count("gamma"), 0u);

    device.SetGamma(1.1f, 1.0f, 1.0f);
    EXPECT_TRUE(device.HandleDeviceState(false));
    recorder->InjectStatus(DeviceStatus::NotReset);
    EXPECT_TRUE(device.HandleDeviceState(true));
    device.RenderFrame();
    EXPECT_TRUE(device.HandleDeviceState(false));
    ASSERT_EQ(recorder->ramps.size(), 2u);
    EXPECT_EQ(recorder->ramps[1].red[10], recorder->ramps[0].red[10]);
    EXPECT_EQ(device.GetBrightness(), 1.1f);
}

TEST(DeviceScales, TheUiScaleFollowsTheBackBuffersAspect)
{
    const struct
    {
        uint32_t width;
        uint32_t height;
        // Reference size over back buffer size, but not below 1: 1280 / 640 gives 2, while 960 /
        // 1024 would be 0.9375 and is expected as 1.
        float unitsX;
        float unitsY;
        float aspect;
        // The aspect relative to 4:3, again not below 1: 1.6 / 1.3333 gives 1.2 for 1680 x 1050,
        // while the narrower 1280 x 1024 stays at 1.
        float uiScale;
    } cases[] = {
        {1024, 768, 1.25f, 1.25f, 1.3333334f, 1.0f}, {1920, 1080, 1.0f, 1.0f, 1920.0f / 1080.0f, 1.3333334f},
        {1280, 1024, 1.0f, 1.0f, 1.25f, 1.0f},       {1680, 1050, 1.0f, 1.0f, 1.6f, 1.2f},
        {640, 480, 2.0f, 2.0f, 1.3333334f, 1.0f},
    };
    for (const auto& c : cases)
    {
        CMRenderDevice device;
        device.InitWithDevice(std::make_unique<RecordingDevice>(c.width, c.height), 22, false, 1280, 960);
        EXPECT_EQ(device.GetBackBufferWidth(), c.width);
        EXPECT_EQ(device.GetBackBufferHeight(), c.height);
        EXPECT_FLOAT_EQ(device.GetUnitsPerPixelX(), c.unitsX) << c.width;
        EXPECT_FLOAT_EQ(device.GetUnitsPerPixelY(), c.unitsY) << c.width;
        EXPECT_FLOAT_EQ(device.GetAspectRatio(), c.aspect) << c.width;
        EXPECT_FLOAT_EQ(device.GetUiScale(), c.uiScale) << c.width;
        // The mean of the scale and 1, so 1.2 gives 1.1 and an unscaled display stays at 1.
        EXPECT_FLOAT_EQ(device.GetHalfwayUiScale(), (c.uiScale + 1.0f) * 0.5f) << c.width;
    }
}

// The format is passed as a plain number. The other tests use 22, so they run as a display that is
// not 16 bit.
TEST(DeviceScales, SixteenBitDisplayFormatsAreRecognised)
{
    const struct
    {
        uint32_t format;
        bool sixteen;
    } cases[] = {{22, false}, {21, false}, {23, true}, {24, true}, {25, true}};
    for (const auto& c : cases)
    {
        CMRenderDevice device;
        device.InitWithDevice(std::make_unique<RecordingDevice>(), c.format, false, 1280, 960);
        EXPECT_EQ(device.Is16BitDisplay(), c.sixteen) << c.format;
    }
}

TEST_F(DeviceTest, TheDeviceOwnsItsCachesAndReportsWhatItOffers)
{
    EXPECT_NE(device.GetTextureCache(), nullptr);
    EXPECT_NE(device.GetImageSurfaceCache(), nullptr);
    EXPECT_NE(device.GetModelCache(), nullptr);
    EXPECT_NE(device.GetMaterialCache(), nullptr);
    EXPECT_NE(device.GetFontManager(), nullptr);
    EXPECT_NE(device.GetSpriteRenderer(), nullptr);
    EXPECT_NE(device.GetCursor(), nullptr);
    EXPECT_EQ(device.GetTextureCache()->GetDevice(), &device);
    EXPECT_EQ(device.GetFontManager()->GetDevice(), &device);
    EXPECT_FALSE(device.SupportsDxt());
    EXPECT_TRUE(device.HasHardwareTnL());
    EXPECT_FALSE(device.AllowsClippingOff());
    EXPECT_TRUE(device.HasStencil());
    // The default is opaque black, not 0, so frames are cleared until someone sets another colour.
    EXPECT_EQ(device.GetClearColour(), 0xFF000000u);
    EXPECT_EQ(device.GetViewport().width, 1280u);
    EXPECT_EQ(device.GetViewport().maxZ, 1.0f);
    EXPECT_THROW(device.CreateTexture(0, 16, 1), CMExceptionGraphicsDevice);
    EXPECT_THROW(device.CreateVertexBuffer(0, platform::BufferUsage::Static), CMExceptionGraphicsDevice);
    // One byte over the limit. Like the zero sizes above, it has to end in an exception and not in
    // a null buffer.
    EXPECT_THROW(
        device.CreateIndexBuffer(platform::GraphicsDevice::kMaxBufferSize + 1, platform::BufferUsage::Static),
        CMExceptionGraphicsDevice);
}

TEST(DeviceWithoutInit, StatesNeedADevice)
{
    CMRenderDevice device;
    EXPECT_EQ(device.GetGraphicsDevice(), nullptr);
    EXPECT_THROW(device.SetRenderState(RenderState::ZEnable, 1u), CMExceptionGraphicsDevice);
    EXPECT_THROW(device.CreateTexture(4, 4, 1), CMExceptionGraphicsDevice);
    // Only gamma values are recorded; they reach nothing.
    device.SetGamma(1.1f, 1.0f, 1.0f);
    // With no device there is nothing to wait for: the answer is true, even with changed gamma
    // values pending.
    EXPECT_TRUE(device.HandleDeviceState(true));
}

TEST(DeviceDynamicBuffer, BatchesAppendWhileTheyFitAndDiscardWhenTheyDoNot)
{
    CMRenderDevice device;
    device.InitWithDevice(std::make_unique<RecordingDevice>(), 22, false, 1280, 960);
    // Declared after the device whose address it keeps, so it is destroyed first.
    CMDynamicVertexBuffer buffer(&device, 10, 0x144);
    EXPECT_EQ(buffer.GetVertexSize(), 28u);
    EXPECT_EQ(buffer.GetBuffer()->GetSize(), 280u);
    // With room for 10 vertices, batches of 4, 4 and 2 fill the buffer exactly. The next single
    // vertex no longer fits and starts again at 0; 10 does not fit behind it and starts at 0 too,
    // as does the last batch of 3.
    const struct
    {
        uint32_t count;
        uint32_t start;
        uint32_t position;
    } steps[] = {{4, 0, 4}, {4, 4, 8}, {2, 8, 10}, {1, 0, 1}, {10, 0, 10}, {3, 0, 3}};
    for (const auto& step : steps)
    {
        uint8_t* data = buffer.Lock(step.count);
        ASSERT_NE(data, nullptr);
        // Lock returns a byte pointer, so the start is scaled by the vertex size: the second batch
        // begins at 4 x 28 = 112 bytes.
        EXPECT_EQ(data, buffer.GetBuffer()->GetData() + step.start * 28);
        buffer.Unlock();
        EXPECT_EQ(buffer.GetRangeStart(), step.start);
        EXPECT_EQ(buffer.GetWritePosition(), step.position);
    }
    // More than the whole capacity: starting again at 0 could not make room either, so this is an
    // error.
    EXPECT_THROW(buffer.Lock(11), CMExceptionGraphicsDevice);
}

TEST(DeviceSpriteRenderer, TheQuadIndicesAreTwoTrianglesPerQuad)
{
    CMRenderDevice device;
    device.InitWithDevice(std::make_unique<RecordingDevice>(), 22, false, 1280, 960);
    const platform::IndexBuffer* indices = device.GetSpriteRenderer()->GetIndexBuffer();
    // 6000 bytes are 3000 indices of 16 bits, at six per quad enough for 500 quads.
    ASSERT_EQ(indices->GetSize(), 6000u);
    const auto* values = reinterpret_cast<const uint16_t*>(indices->GetData());
    // Each quad has four vertices and shares the edge 0 - 3 between its triangles. The second quad
    // repeats the pattern with 4 added.
    const uint16_t first[12] = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6};
    EXPECT_TRUE(std::equal(first, first + 12, values));
    // The last index belongs to quad 499 and ends the pattern with its vertex 2, which is 1998.
    EXPECT_EQ(values[2999], 4 * 499 + 2);
    const CMDynamicVertexBuffer* vertices = device.GetSpriteRenderer()->GetVertexBuffer();
    // Four vertices for each of the 500 quads. This capacity and the index buffer have to change
    // together, or indices would point past the vertices.
    EXPECT_EQ(vertices->GetCapacity(), 2000u);
    EXPECT_EQ(vertices->GetFormat(), 0x144u);
}

} // namespace
