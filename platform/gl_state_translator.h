#pragma once

#include <cstdint>

#include "platform/gl_shader_cache.h"
#include "platform/graphics_device.h"
#include "platform/graphics_types.h"

// The one place where the device's states become OpenGL state. The device
// keeps the states as the game set them (render, texture-stage and sampler
// states, transforms, lights, material, clip planes, viewport, bound
// resources); before every draw the translator brings OpenGL's fixed state
// (depth, stencil, blending, culling, clip distances, viewport) in line,
// picks the program for the states that shape it, and uploads the uniforms
// whose states changed since that program last drew.
namespace platform
{

// Everything a draw depends on, as set through the device.
struct DeviceStates
{
    uint32_t render[kRenderStateCount];
    uint32_t stage[kStageCount][kTextureStageStateCount];
    uint32_t sampler[kStageCount][kSamplerStateCount];
    Matrix transforms[kTransformSlotCount];
    Light lights[kLightCount];
    bool lightEnabled[kLightCount];
    Material material;
    float clipPlanes[kClipPlaneCount][4];
    Viewport viewport;
    Texture* textures[kStageCount];
    uint32_t vertexFormat;
    VertexBuffer* stream;
    uint32_t streamOffset;
    uint32_t streamStride;
    IndexBuffer* indices;

    // The states of a new device.
    void SetDefaults(uint32_t backBufferWidth, uint32_t backBufferHeight);
};

// Render, texture-stage and sampler state values that a device accepts.
bool IsValidRenderState(RenderState state, uint32_t value);
bool IsValidTextureStageState(TextureStageState state, uint32_t value);
bool IsValidSamplerState(SamplerState state, uint32_t value);

// The program key for the states and the vertex layout about to be drawn.
ProgramKey MakeProgramKey(const DeviceStates& states, const VertexLayout& layout);
// The program's view of one stage's states; false for a stage that ends the
// chain (colour operation Disable).
bool ReadProgramStage(const uint32_t* stageStates, ProgramKey::Stage& stage);

class GlStateTranslator
{
public:
    GlStateTranslator();

    DeviceStates& States() { return m_states; }
    const DeviceStates& States() const { return m_states; }
    // A state of a uniform group changed.
    void Touch(UniformGroup group) { ++m_serial[group]; }
    void TouchAll();

    // Drawing thread, once the context is current: what OpenGL holds is
    // unknown (after a thread change or a reset).
    void ForgetGlState();
    // Drawing thread: makes the samplers and the white stand-in texture.
    bool CreateObjects(float maxAnisotropy);
    void DeleteObjects();
    void AbandonObjects();

    // Drawing thread: readies OpenGL for a draw with the current states and
    // vertex layout; the vertex buffer (and index buffer) must already be
    // bound. False when no program could be made.
    bool PrepareDraw(const VertexLayout& layout);
    // The GL state that Clear changes behind the translator's back.
    void ForgetWriteMasks();
    // The viewport and depth range, for Clear.
    void ApplyViewport();
    // Where rows go: a target stored bottom row first (the window's own
    // buffer) of this height takes its viewports from the bottom; 0 for one
    // stored top row first (the frame buffer object).
    void SetBottomUpHeight(uint32_t height);
    // The first row of a rectangle in the target's own row order.
    uint32_t TargetRow(uint32_t y, uint32_t height) const
    {
        return m_bottomUpHeight != 0 ? m_bottomUpHeight - y - height : y;
    }
    // Attribute pointers for a layout at a byte offset into a buffer (bound
    // to the array buffer target), and for a second layer's vertices
    // `layerOffset` bytes further on (0: none).
    void BindAttributes(const VertexLayout& layout, uint32_t buffer, uint32_t stride, uint64_t offset,
                        uint64_t layerOffset);
    // Texture or buffer names were deleted (and may come back for new
    // objects): bindings and attribute pointers must be made again.
    void ForgetTextureBindings();
    void ForgetAttributes();

    size_t GetProgramCount() const { return m_shaders.GetProgramCount(); }
    uint32_t GetWhiteTexture() const { return m_whiteTexture; }

private:
    void ApplyFixedState();
    void ApplySamplers();
    void UploadUniforms(GlProgram& program, const VertexLayout& layout);

    DeviceStates m_states;
    GlShaderCache m_shaders;
    uint64_t m_serial[kUniformGroupCount];

    // What OpenGL holds, -1 where unknown.
    struct GlShadow
    {
        int64_t depthTest, depthMask, depthFunc;
        int64_t blend, blendSrc, blendDst, blendEquation;
        int64_t cull, cullFace;
        int64_t stencilTest, stencilFunc, stencilRef, stencilMask, stencilWriteMask, stencilPass;
        int64_t clipMask;
        int64_t viewportX, viewportY, viewportWidth, viewportHeight;
        float depthNear, depthFar;
        int64_t program;
        int64_t texture[kStageCount];
        uint32_t samplerState[kStageCount][kSamplerStateCount];
        bool samplerKnown[kStageCount];
        VertexLayout attributeLayout;
        bool attributeLayoutKnown;
        int64_t attributeStride, attributeEnabledMask;
        uint64_t attributeOffset, attributeLayerOffset;
        uint32_t attributeBuffer;
    } m_gl;

    uint32_t m_samplers[kStageCount] = {};
    uint32_t m_whiteTexture = 0;
    uint32_t m_bottomUpHeight = 0;
    float m_maxAnisotropy = 1.0f;
};

} // namespace platform
