#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/counted_ptr.h"
#include "core/random.h"
#include "core/vector.h"
#include "engine/scene/render_object.h"
#include "engine/graphics/resource.h"
#include "platform/graphics_device.h"

class CMDynamicVertexBuffer;
class CMMaterial;
class CMScene;
class CMTexture;

// One figure of the crowd; a plain record.
struct CMSpectator
{
    // The foot point, 0.05 below the height it was added at.
    CMVector3 position;
    // The quad's horizontal axis of the last Render.
    CMVector3 right;
    // Radians added to the facing angle; drifts in Update.
    float sway = 0.0f;
    // 0.9 to 1.0: the quad is 0.8 x scale wide and 2 x scale high.
    float scale = 1.0f;
    // 0xAARRGGBB, lit once when the figure was added, alpha 0xFF.
    uint32_t bodyColour = 0;
    uint32_t bottomColour = 0;
    uint32_t topColour = 0;
    // 0 faces the crowd's view point; 1 faces across the hill, towards its
    // middle line z = 0.
    uint32_t facing = 0;
};

// The spectators and measurers of the hill scene as one render object: each
// figure is an upright quad turned about the vertical axis towards the eye
// and textured with one of 36 drawings of a figure, chosen by where the
// figure faces and where the eye looks from. A figure is drawn in two passes:
// its clothes (the top image over the bottom image, each tinted with a colour
// of its own) and then its body image (tinted near-white). Figures of one
// drawing share a draw call, so a frame costs at most 36 draws a pass.
//
// Colours are random per figure and lit once on the processor by the scene's
// lights when the figure is added; figures sway in a slow random walk. All
// random draws come from the crowd's own generator, seeded by the
// constructor: the same seed and calls give the same crowd and frames.
//
// Add all figures, then Build; Update and SetViewPoint between frames.
// Window-manager thread only.
class CMSpectatorCrowd : public CMRenderObject
{
public:
    static constexpr uint32_t kViewCount = 36;
    // Vertex formats: position, diffuse (top), specular (bottom), one
    // coordinate pair; and position, diffuse (body), one pair.
    static constexpr uint32_t kClothesFormat = 0x1C2;
    static constexpr uint32_t kClothesVertexSize = 28;
    static constexpr uint32_t kBodyFormat = 0x142;
    static constexpr uint32_t kBodyVertexSize = 24;
    // Figures one draw call can reach with 16-bit indices.
    static constexpr uint32_t kMaxFiguresPerDraw = 16384;

    // Loads the 108 images of the season ("winter-" names unless summer) and
    // the crowd's material; their loading errors pass on.
    CMSpectatorCrowd(CMScene* scene, bool summer, uint32_t seed);
    ~CMSpectatorCrowd() override;

    // A figure facing the view point, with random sway, size and colours.
    void AddSpectator(float x, float y, float z);
    // A figure facing across the hill with random sway, size and body colour
    // and the given clothes colours (drawn opaque).
    void AddSpectatorOfKind1(float x, float y, float z, uint32_t topColour, uint32_t bottomColour);
    // Makes the buffers for the figures added so far (nothing for none).
    // Throws CMExceptionGraphicsDevice when a buffer cannot be made or filled.
    // Building again makes them anew, taking in figures added since.
    void Build();

    // What figures of facing 0 face.
    void SetViewPoint(float x, float y, float z);
    // One step of the sway walk; the step length does not enter it.
    void Update(float stepLength);

    // Draws the built figures; nothing before Build or without figures.
    // Failing device calls throw CMExceptionGraphicsDevice.
    void Render() override;

    const std::vector<CMSpectator>& GetSpectators() const { return m_spectators; }
    const CMVector3& GetViewPoint() const { return m_viewPoint; }
    // Figures the buffers hold (0 before Build).
    uint32_t GetBuiltCount() const { return m_builtCount; }
    CMDynamicVertexBuffer* GetClothesBuffer() const { return m_clothesBuffer.Get(); }
    CMDynamicVertexBuffer* GetBodyBuffer() const { return m_bodyBuffer.Get(); }
    platform::IndexBuffer* GetIndexBuffer() const { return m_indexBuffer.Get(); }
    CMTexture* GetBodyTexture(uint32_t view) const { return m_bodyTextures[view].Get(); }
    CMTexture* GetTopTexture(uint32_t view) const { return m_topTextures[view].Get(); }
    CMTexture* GetBottomTexture(uint32_t view) const { return m_bottomTextures[view].Get(); }

    // The drawing (0 to 35) that shows a figure at `position` with `sway` and
    // facing direction `facing` (a horizontal vector, only its x and z count)
    // to an eye at `eye`. Sets `right` to the quad's horizontal axis.
    static uint32_t SelectView(const CMVector3& position, float sway, const CMVector3& facing,
                               const CMVector3& eye, CMVector3& right);
    // The direction a figure faces: towards the view point for facing 0,
    // across the hill towards z = 0 for facing 1 (+z from z = 0 itself).
    static CMVector3 FacingDirection(const CMSpectator& spectator, const CMVector3& viewPoint);
    // The curves that spread the clothes' random lightness and saturation;
    // both run from 0 at 0 to 1 at 1.
    static float ClothesLightness(float u);
    static float ClothesSaturation(float u);

private:
    void Append(float x, float y, float z, float sway, float scale, uint32_t body, uint32_t top,
                uint32_t bottom, uint32_t facing);
    uint32_t RandomBodyColour();
    uint32_t RandomClothesColour();
    uint32_t Light(float x, float y, float z, uint32_t colour) const;
    void SetStates();
    // Draws `count` figures from figure slot `first` of buffers locked at
    // `rangeStart`.
    void DrawFigures(uint32_t first, uint32_t count, uint32_t rangeStart);

    std::vector<CMSpectator> m_spectators;
    CMCountedPtr<CMDynamicVertexBuffer> m_clothesBuffer;
    CMCountedPtr<CMDynamicVertexBuffer> m_bodyBuffer;
    CMCountedPtr<platform::IndexBuffer> m_indexBuffer;
    std::array<CMResourceRef<CMTexture>, kViewCount> m_bodyTextures;
    std::array<CMResourceRef<CMTexture>, kViewCount> m_topTextures;
    std::array<CMResourceRef<CMTexture>, kViewCount> m_bottomTextures;
    CMResourceRef<CMMaterial> m_material;
    CMVector3 m_viewPoint;
    CMRandom m_random;
    uint32_t m_builtCount = 0;
    // Figure indices by view, refilled by each Render.
    std::array<std::vector<uint32_t>, kViewCount> m_views;
};
