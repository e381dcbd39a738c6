/*
 * Lets scene tests see what a scene sends to the graphics device. SceneRecorder answers the device
 * calls itself: it adds text lines to its base class's log in call order and keeps values that
 * tests look up, such as lights and draws, in its own fields. SceneFixture hands a recorder to a
 * CMRenderDevice, creates a scene there and empties the log, so a test starts from an empty one.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/render_device.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "tests/engine/graphics_test_support.h"

// A recording device that also keeps lights, transforms, materials and draw
// calls, and a scene on a device over it.
namespace scenetest
{

// SceneRecorder's two draw calls fill these fields by position, so adding or moving a field means
// changing both.
struct DrawCall
{
    bool indexed = false;
    uint32_t firstVertex = 0; // start vertex, or the minimum index
    uint32_t vertexCount = 0;
    uint32_t startIndex = 0;
    uint32_t count = 0;
    platform::IndexBuffer* indices = nullptr;
};

class SceneRecorder : public gfxtest::RecordingDevice
{
public:
    std::map<uint32_t, platform::Light> lights;
    std::map<uint32_t, bool> enabled;
    std::map<uint32_t, platform::Matrix> transforms;
    std::vector<DrawCall> draws;
    platform::IndexBuffer* indices = nullptr;
    platform::VertexBuffer* stream = nullptr;
    bool stencil = true;

    bool HasStencil() const override { return stencil; }
    bool SetLight(uint32_t index, const platform::Light& light) override
    {
        // A refused index leaves neither a map entry nor a log line.
        if (index >= platform::kLightCount)
            return false;
        lights[index] = light;
        log.push_back("light " + std::to_string(index));
        return true;
    }
    bool EnableLight(uint32_t index, bool enable) override
    {
        if (index >= platform::kLightCount)
            return false;
        enabled[index] = enable;
        log.push_back("enable " + std::to_string(index) + " " + (enable ? "1" : "0"));
        return true;
    }
    bool SetTransform(platform::TransformSlot slot, const platform::Matrix& matrix) override
    {
        transforms[static_cast<uint32_t>(slot)] = matrix;
        log.push_back("transform " + std::to_string(static_cast<uint32_t>(slot)));
        return true;
    }
    bool SetMaterial(const platform::Material&) override
    {
        log.push_back("material");
        return true;
    }
    bool SetTexture(uint32_t stage, platform::Texture* texture) override
    {
        log.push_back("texture " + std::to_string(stage) + (texture != nullptr ? " set" : " null"));
        return true;
    }
    bool SetIndices(platform::IndexBuffer* buffer) override
    {
        indices = buffer;
        log.push_back(buffer != nullptr ? "indices" : "indices null");
        return true;
    }
    bool SetStreamSource(platform::VertexBuffer* buffer, uint32_t, uint32_t) override
    {
        // The stream leaves no log line, unlike the index buffer.
        stream = buffer;
        return true;
    }
    bool DrawPrimitive(platform::PrimitiveType, uint32_t start, uint32_t count) override
    {
        // This call brings no separate vertex count, so count fills both fields; the index buffer
        // is null even when one is bound.
        draws.push_back({false, start, count, 0, count, nullptr});
        log.push_back("draw " + std::to_string(start) + " " + std::to_string(count));
        return true;
    }
    bool DrawIndexedPrimitive(platform::PrimitiveType, int32_t, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t count) override
    {
        // Keeps the index buffer bound at this moment, so a later SetIndices leaves earlier
        // entries as they were.
        draws.push_back({true, minIndex, vertexCount, startIndex, count, indices});
        log.push_back("draw indexed " + std::to_string(startIndex) + " " + std::to_string(count));
        return true;
    }

    // The last value sent for a render, stage or sampler state (-1 when none).
    int64_t LastRender(platform::RenderState state) const
    {
        return Last("render " + std::to_string(static_cast<uint32_t>(state)) + " ");
    }
    int64_t LastStage(uint32_t stage, platform::TextureStageState state) const
    {
        return Last("stage " + std::to_string(stage) + " " + std::to_string(static_cast<uint32_t>(state)) +
                    " ");
    }
    int64_t LastSampler(uint32_t sampler, platform::SamplerState state) const
    {
        return Last("sampler " + std::to_string(sampler) + " " +
                    std::to_string(static_cast<uint32_t>(state)) + " ");
    }

private:
    int64_t Last(const std::string& prefix) const
    {
        // Searching from the end finds the latest value. The space closing each prefix keeps state
        // 1 from matching a line for state 12. A number must follow the prefix, or stoll throws.
        for (auto it = log.rbegin(); it != log.rend(); ++it)
        {
            if (it->compare(0, prefix.size(), prefix) == 0)
                return std::stoll(it->substr(prefix.size()));
        }
        return -1;
    }
};

// A device over a SceneRecorder, drawing on this thread, and a scene of it.
class SceneFixture
{
public:
    explicit SceneFixture(bool stencil = true)
    {
        auto fake = std::make_unique<SceneRecorder>();
        fake->stencil = stencil;
        // Taken before the move, which leaves fake null. The pointer does not own the recorder.
        recorder = fake.get();
        device.InitWithDevice(std::move(fake), 22, false, 1280, 960);
        device.BeginRenderThread();
        scene.reset(device.GetSpriteRenderer()->CreateScene());
        // Drops the lines from setup, so LastRender and its siblings return -1 until a state is
        // sent afterwards. The maps and draws are not emptied.
        recorder->log.clear();
    }

    // Declared before the scene so that it outlives it: members are destroyed in reverse order.
    CMRenderDevice device;
    SceneRecorder* recorder = nullptr;
    std::unique_ptr<CMScene> scene;
};

} // namespace scenetest
