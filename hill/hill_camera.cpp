/*
 * Places a hill's fixed cameras: AddCamera stores the file's offsets and reference names under the
 * camera type, and ResolveCameraPositions turns them into positions once the x references,
 * profiles and terrain they depend on are there.
 */
#include "hill/hill_camera.h"

#include <utility>

#include "hill/hill.h"

CMHillCamera::CMHillCamera(const CMHill& hill, float x, float y, float z, std::u16string refx,
                           std::u16string refy, std::u16string refz)
    : m_hill(&hill), m_x(x), m_y(y), m_z(z), m_refX(std::move(refx)), m_refY(std::move(refy)),
      m_refZ(std::move(refz))
{
}

void CMHillCamera::ResolvePosition()
{
    float x = m_x;
    if (!m_refX.empty())
        x += m_hill->GetRefX(m_refX);
    float z = m_z;
    // A lateral reference that names no profile ("terrain" included) adds
    // nothing rather than reading through a null profile.
    if (const CMHillProfile* profile = m_hill->GetProfile(m_refZ, false))
        z += profile->GetExactY(x);
    // The height is taken at the resolved x and z, so y comes last: with x = 10, an x reference of
    // 90, z = 5 and no lateral profile, it is read at (100, 5).
    const float y = m_y + m_hill->GetTerrainHeight(x, z);
    m_position = CMVector3(x, y, z);
}

// The hill's camera map.

CMHillCamera* CMHill::AddCamera(const std::u16string& type, float x, float y, float z,
                                const std::u16string& refx, const std::u16string& refy,
                                const std::u16string& refz)
{
    CMCountedPtr<CMHillCamera> camera(new CMHillCamera(*this, x, y, z, refx, refy, refz));
    // A repeated type replaces the earlier camera in the map.
    m_cameras[type] = camera;
    return camera.Get();
}

CMHillCamera* CMHill::GetCamera(const std::u16string& type) const
{
    const auto found = m_cameras.find(type);
    return found == m_cameras.end() ? nullptr : found->second.Get();
}

void CMHill::ResolveCameraPositions()
{
    for (auto& entry : m_cameras)
        entry.second->ResolvePosition();
}
