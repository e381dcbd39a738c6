/*
 * Fills in a device light and keeps the scene's light list in step with the enabled flag. Setters
 * change only the light's own data, while Enable and the destructor are what add it to or take it
 * from the scene.
 */
#include "engine/scene/light.h"

#include <cmath>

#include "engine/scene/scene.h"

CMLight::CMLight(CMScene* scene) : m_scene(scene)
{
    m_light.type = platform::LightType::Directional;
    m_light.diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    m_light.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    m_light.specular = {0.0f, 0.0f, 0.0f, 1.0f};
    SetDirection(0.0f, 0.0f, 0.0f);
}

CMLight::~CMLight()
{
    if (m_enabled)
        m_scene->RemoveLight(this);
}

void CMLight::SetDiffuse(float r, float g, float b)
{
    m_light.diffuse = {r, g, b, 1.0f};
}

void CMLight::SetAmbient(float r, float g, float b)
{
    m_light.ambient = {r, g, b, 1.0f};
}

void CMLight::SetSpecular(float r, float g, float b)
{
    m_light.specular = {r, g, b, 1.0f};
}

void CMLight::SetPosition(float x, float y, float z)
{
    m_light.position = {x, y, z};
}

void CMLight::SetDirection(float x, float y, float z)
{
    // The vector (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8). The test below is written
    // with a negation so that a NaN length takes the default direction too.
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero vector has no direction to keep: a light that was never given
    // one points along +z, as a new device light does.
    if (!(length > 0.0f))
    {
        m_light.direction = kDefaultDirection;
        return;
    }
    m_light.direction = {x / length, y / length, z / length};
}

void CMLight::SetAttenuation(float constant, float linear, float quadratic)
{
    m_light.attenuation0 = constant;
    m_light.attenuation1 = linear;
    m_light.attenuation2 = quadratic;
}

void CMLight::SetSpotAngles(float theta, float phi)
{
    m_light.theta = theta;
    m_light.phi = phi;
    m_cosHalfTheta = std::cos(theta * 0.5f);
    m_cosHalfPhi = std::cos(phi * 0.5f);
}

void CMLight::Enable(bool enable)
{
    // Without this test a second Enable(true) would enter the light in the scene's list again.
    if (enable == m_enabled)
        return;
    if (enable)
        m_scene->AddLight(this);
    else
        m_scene->RemoveLight(this);
    m_enabled = enable;
}

void CMLight::AddClipPlane(float a, float b, float c, float d)
{
    m_clipPlanes.push_back({a, b, c, d});
}

bool CMLight::IsClipped(float x, float y, float z) const
{
    for (const auto& plane : m_clipPlanes)
    {
        // For the plane (0, 1, 0, -2) a point at y = 1 gives -1 and is clipped; one at y = 2 gives
        // 0, lies on the plane and stays lit.
        if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0.0f)
            return true;
    }
    return false;
}
