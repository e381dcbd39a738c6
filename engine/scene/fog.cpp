#include "engine/scene/fog.h"

#include "engine/scene/scene.h"

CMFog::CMFog(CMScene* scene, uint32_t colour, float start, float end, float density)
    : m_colour(colour), m_start(start), m_end(end), m_density(density), m_scene(scene)
{
}

CMFog::~CMFog()
{
    // The scene must not draw with a fog that is gone.
    if (m_scene != nullptr && m_scene->GetFog() == this)
        m_scene->SetFog(nullptr);
}
