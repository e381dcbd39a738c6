#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/matrix.h"
#include "core/vector.h"
#include "platform/graphics_types.h"

class CMRenderDevice;
class CMFog;
class CMLight;
class CMRenderObject;
class CMSpriteRenderer;

// How far beyond the view's sides, as a share of its half-size, something
// still counts as seen when drawing leaves out what lies outside: more than
// the device's half-pixel shift.
constexpr float kViewEdgeMargin = 0.02f;

// Whether the box lies wholly on the negative side of the plane.
bool IsBoxBehindPlane(const float (&plane)[4], const CMVector3& low, const CMVector3& high);

// One 3-D view: a camera (view matrix, field of view, clip distances), a
// rectangle of the screen, a fog, a list of lights and the render objects it
// draws. Made by CMSpriteRenderer::CreateScene; the creator owns it and hides
// it before deleting it. The sprite renderer draws a shown scene among its
// 2-D layers (ordered by layer); the scene clears depth and stencil of its
// rectangle (never its colour), sets camera, samplers and fog and draws its
// objects in render order.
//
// Lights: for each draw batch SetupLights picks the device lights for one
// reference point. Plain lights in reach are passed on as they are; combined
// lights are evaluated on the processor and folded into at most seven
// directional lights, slot 0 of which also carries their ambient part.
// ComputeLighting lights one vertex colour on the processor with the same
// model (pre-lit meshes, spectators, splashes).
//
// Lights, fog and render objects belong to their creators; the scene only
// lists them, and they must not outlive it.
class CMScene
{
public:
    // The depth range above this (0.998f) stays free for the sky and clouds.
    static constexpr uint32_t kMaxZBits = 0x3F7F7CEEu;
    // How many combined directional lights a draw batch gets at most.
    static constexpr uint32_t kCombinedSlots = 7;

    explicit CMScene(CMRenderDevice* device);
    virtual ~CMScene();
    CMScene(const CMScene&) = delete;
    CMScene& operator=(const CMScene&) = delete;

    // Virtual units of the 1280 x 960 screen, kept as back-buffer pixels.
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    // Shown scenes sit in the sprite renderer's scene set, ordered by layer.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetLayer(uint32_t layer);
    uint32_t GetLayer() const { return m_layer; }
    // A creation number: orders scenes of one layer the same way every run.
    uint64_t GetSequence() const { return m_sequence; }

    // Camera. The left-handed look-at matrix; stores the eye.
    void SetLookAt(const CMVector3& eye, const CMVector3& target, const CMVector3& up);
    const CMVector3& GetEyePosition() const { return m_eye; }
    const CMMatrix4& GetViewMatrix() const { return m_view; }
    // Field of view in radians (divided by the aspect it is the vertical
    // angle), aspect, near and far distance. Defaults 1.5, 1, 1, 100.
    void SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetAspect() const { return m_aspect; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    // The projection whose near plane moves out by min(near, 0.3) x offset x
    // 0.0007, so that a batch with a greater z bias wins against coplanar
    // ones. Depth runs -1 .. 1 from the moved near plane to the far plane;
    // what lies below 0 is cut, so the nearest visible distance is about
    // twice the near value.
    CMMatrix4 GetProjection(float depthOffset) const;
    // Sets GetProjection(depthOffset) on the device.
    void SetProjection(float depthOffset);

    // The fog the scene draws with, or none (not owned).
    void SetFog(CMFog* fog) { m_fog = fog; }
    bool HasFog() const { return m_fog != nullptr; }
    CMFog* GetFog() const { return m_fog; }

    // The render set (called by CMRenderObject): AddObject inserts the object
    // with its render order after those of the same order; RemoveObject
    // erases its first entry (nothing when absent).
    void AddObject(CMRenderObject* object);
    void RemoveObject(CMRenderObject* object);
    // The light list (called by CMLight::Enable): AddLight appends,
    // RemoveLight removes every entry of the light.
    void AddLight(CMLight* light);
    void RemoveLight(CMLight* light);
    const std::vector<CMLight*>& GetLights() const { return m_lights; }

    // Applies the scene's viewport (back-buffer pixels, depth 0 .. 0.998).
    void SetViewport();
    const platform::Viewport& GetViewport() const { return m_viewport; }

    // Draws the scene; called by the sprite renderer when the frame reaches
    // the scene's layer.
    void Render();
    // Draws the backdrop objects Render holds back (see
    // CMRenderObject::IsBackdrop), in their order; false when none waited.
    // Leaves the device's textures, stream and indices unset and clip planes
    // off.
    bool DrawHeldBackdrop();

    // The six frustum planes (left, right, bottom, top, near, far) of view x
    // projection, not normalised; computed at the start of each Render.
    void UpdateFrustum();
    const float (&GetFrustumPlane(uint32_t index) const)[4] { return m_frustum[index]; }
    // True when the box lies wholly on the negative side of one plane
    // (conservative: a box near a corner may be reported inside).
    bool IsBoxOutside(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const;
    // Frustum plane `index` moved out by kViewEdgeMargin of the view's
    // half-size, so that what it leaves out shows in no pixel.
    void GetWidenedFrustumPlane(uint32_t index, float (&plane)[4]) const;
    // The plane through the eye, facing along the view (clip-space w = 0).
    void GetEyePlane(float (&plane)[4]) const;

    // Sets the device lights for drawing something at (x, y, z): plain lights
    // first, then the combined slots; disables the indices the previous call
    // used and this one does not. A pre-lit batch gets dynamic lights only.
    void SetupLights(float x, float y, float z, bool preLit);
    // Device light indices enabled by the last SetupLights.
    uint32_t GetLightsUsed() const { return m_lightsUsed; }

    // Processor lighting of one vertex colour (0xAARRGGBB) at a position with
    // a normal, with the material's emissive, ambient and diffuse colours:
    // every enabled light that is not dynamic and not clipped at the point
    // (moved 0.01 along the normal). No specular; the alpha is kept.
    uint32_t ComputeLighting(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                             const platform::Material& material) const;
    uint32_t ComputeLighting(const CMVector3& position, const CMVector3& normal, uint32_t colour,
                             const platform::Material& material) const
    {
        return ComputeLighting(position.x, position.y, position.z, normal.x, normal.y, normal.z, colour,
                               material);
    }

    CMRenderDevice* GetDevice() const { return m_device; }

private:
    struct RenderEntry
    {
        uint32_t order;
        CMRenderObject* object;
        bool operator<(const RenderEntry& other) const { return order < other.order; }
    };

    std::vector<CMLight*> m_lights;
    CMFog* m_fog = nullptr;
    // Insertion puts an entry after the equal ones.
    std::multiset<RenderEntry> m_renderSet;
    std::vector<CMRenderObject*> m_heldBackdrop;
    CMMatrix4 m_view;
    CMVector3 m_eye;
    platform::Viewport m_viewport;
    CMSpriteRenderer* m_spriteRenderer;
    CMRenderDevice* m_device;
    bool m_visible = false;
    float m_fieldOfView = 1.5f;
    float m_aspect = 1.0f;
    float m_near = 1.0f;
    float m_far = 100.0f;
    float m_frustum[6][4] = {};
    uint32_t m_layer = 0xFFFFFFFFu;
    uint32_t m_lightsUsed = 0;
    uint64_t m_sequence;
};
