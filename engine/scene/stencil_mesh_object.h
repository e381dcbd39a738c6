#pragma once

#include "engine/scene/mesh_object.h"

// A mesh that darkens every pixel at most once per frame: it draws only where
// the stencil is not yet 1 and sets it to 1 (the scene clears the stencil to
// 0 before drawing). The jumper's shadows use it so that overlapping
// triangles of a translucent shadow do not add up. Without a stencil buffer
// it draws like a plain mesh.
class CMStencilMeshObject : public CMMeshObject
{
public:
    CMStencilMeshObject(CMScene* scene, const std::u16string& modelFile, CMSkeleton* skeleton,
                        const CMMatrix4* transform, bool preLight);
    ~CMStencilMeshObject() override;

    void Render() override;
    // Its stencil states must not reach a backdrop.
    bool DrawsHeldBackdrop() const override { return false; }
};
