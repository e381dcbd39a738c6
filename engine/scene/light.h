#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics_types.h"

class CMScene;

// A light of a scene: a device light plus the game's own options.
// - combined: folded, for each draw batch, into the scene's seven combined
//   directional lights (the strongest kept, the rest added to ambient)
//   instead of being a device light of its own;
// - dynamic: left out of the processor lighting (CMScene::ComputeLighting),
//   and the only kind that reaches pre-lit draw batches;
// - clip planes: points behind any of them (a x + b y + c z + d < 0) are not
//   lit by it.
// Made black, directional, disabled; Enable puts it into the scene's list.
// The scene must outlive the light; an enabled light leaves the list when
// destroyed.
class CMLight
{
public:
    // The direction a light has until it is given a non-zero one.
    static constexpr platform::Vector3f kDefaultDirection = {0.0f, 0.0f, 1.0f};

    explicit CMLight(CMScene* scene);
    virtual ~CMLight();
    CMLight(const CMLight&) = delete;
    CMLight& operator=(const CMLight&) = delete;

    // Point, spot or directional.
    void SetType(platform::LightType type) { m_light.type = type; }
    // Colours with alpha 1.
    void SetDiffuse(float r, float g, float b);
    void SetAmbient(float r, float g, float b);
    void SetSpecular(float r, float g, float b);
    void SetPosition(float x, float y, float z);
    // Stored divided by its length; the zero vector gives kDefaultDirection.
    void SetDirection(float x, float y, float z);
    void SetRange(float range) { m_light.range = range; }
    void SetFalloff(float falloff) { m_light.falloff = falloff; }
    void SetAttenuation(float constant, float linear, float quadratic);
    // Inner and outer cone angles in radians; keeps the cosines of their
    // halves.
    void SetSpotAngles(float theta, float phi);

    // Adds the light to or removes it from the scene's light list.
    void Enable(bool enable);
    bool IsEnabled() const { return m_enabled; }
    void SetCombined(bool combined) { m_combined = combined; }
    bool IsCombined() const { return m_combined; }
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool IsDynamic() const { return m_dynamic; }

    void AddClipPlane(float a, float b, float c, float d);
    // True when the point lies behind one of the clip planes.
    bool IsClipped(float x, float y, float z) const;

    const platform::Light& GetDeviceLight() const { return m_light; }
    float GetCosHalfTheta() const { return m_cosHalfTheta; }
    float GetCosHalfPhi() const { return m_cosHalfPhi; }
    CMScene* GetScene() const { return m_scene; }

private:
    CMScene* m_scene;
    platform::Light m_light;
    bool m_enabled = false;
    float m_cosHalfTheta = 1.0f;
    float m_cosHalfPhi = 1.0f;
    bool m_combined = false;
    bool m_dynamic = false;
    std::vector<std::array<float, 4>> m_clipPlanes;
};
