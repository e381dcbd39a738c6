/*
 * Draws the base mesh through a stencil test that lets a pixel pass once, or plainly when the
 * device has no stencil buffer. Render sets the stencil states, calls the base Render and then
 * switches the test off, so that later drawing is not masked.
 */
#include "engine/scene/stencil_mesh_object.h"

#include "engine/graphics/render_device.h"

CMStencilMeshObject::CMStencilMeshObject(CMScene* scene, const std::u16string& modelFile,
                                         CMSkeleton* skeleton, const CMMatrix4* transform, bool preLight)
    : CMMeshObject(scene, modelFile, skeleton, transform, preLight)
{
}

CMStencilMeshObject::~CMStencilMeshObject() = default;

void CMStencilMeshObject::Render()
{
    using platform::RenderState;
    if (!m_device->HasStencil())
    {
        CMMeshObject::Render();
        return;
    }
    // Each pixel once: draw where the stencil is not yet 1 and set it to 1.
    m_device->SetRenderState(RenderState::StencilEnable, 1u);
    m_device->SetRenderState(RenderState::StencilRef, 1u);
    m_device->SetRenderState(RenderState::StencilMask, 1u);
    m_device->SetRenderState(RenderState::StencilWriteMask, 1u);
    m_device->SetRenderState(RenderState::StencilFunc, platform::CompareFunc::NotEqual);
    m_device->SetRenderState(RenderState::StencilPass, platform::StencilOp::Replace);
    CMMeshObject::Render();
    // The reference, masks, function and pass operation keep their values; a later user of the
    // stencil must set its own.
    m_device->SetRenderState(RenderState::StencilEnable, 0u);
}
