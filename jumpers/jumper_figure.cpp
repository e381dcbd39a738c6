/*
 * Assembles a jumper from four meshes, three skeletons and the objects that dress him. The
 * constructor works in order of dependence: skeletons, then materials and textures, then the
 * meshes that use them. Body and head share one skeleton, so a joint posed through PoseJoint
 * counts for both, while the skis stay as they are.
 */
#include "jumpers/jumper_figure.h"

#include "core/matrix.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/skeleton.h"
#include "engine/world/flag_texture.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_materials.h"
#include "jumpers/outfit_texture_builder.h"

namespace
{

const char16_t* const kSkiJoints[] = {u"tail", u"mid", u"head", u"pin", u"connector"};

// Each call makes a new skeleton, so the two skis share no joints.
CMCountedPtr<CMSkeleton> MakeSkiSkeleton()
{
    CMCountedPtr<CMSkeleton> skeleton(new CMSkeleton);
    for (const char16_t* joint : kSkiJoints)
        skeleton->AddJoint(joint);
    return skeleton;
}

CMCountedPtr<CMMeshObject> MakePart(CMScene* scene, const std::u16string& model, CMSkeleton* skeleton,
                                    const CMMatrix4* local)
{
    CMCountedPtr<CMMeshObject> mesh(new CMMeshObject(scene, model, skeleton, local, false));
    mesh->SetVisible(true);
    return mesh;
}

} // namespace

CMJumperFigure::CMJumperFigure(CMRenderDevice* device, CMScene* scene, const CMMatrix4* leftSki,
                               const CMMatrix4* rightSki)
    : m_scene(scene)
{
    m_bodySkeleton.Reset(new CMSkeleton);
    m_bodySkeleton->Load(u"3DModels\\sj-skeleton.xml");
    m_leftSkiSkeleton = MakeSkiSkeleton();
    m_rightSkiSkeleton = MakeSkiSkeleton();

    // The models name the jumper materials, so these come first.
    m_materials.Reset(new CMJumperMaterials(device->GetMaterialCache()));
    m_textureBuilder.Reset(new CMOutfitTextureBuilder(device));
    m_bibRenderer.Reset(new CMBibRenderer(device));
    m_flagTexture.Reset(new CMFlagTexture(device));

    // These two are names that RegisterJumperModels gives in the model cache, not file paths like
    // those of the skis.
    m_body = MakePart(scene, u"%skijumper-modern", m_bodySkeleton.Get(), nullptr);
    m_head = MakePart(scene, u"%skijumper-head", m_bodySkeleton.Get(), nullptr);
    m_leftSki = MakePart(scene, u"3DModels\\lski.xml", m_leftSkiSkeleton.Get(), leftSki);
    m_rightSki = MakePart(scene, u"3DModels\\rski.xml", m_rightSkiSkeleton.Get(), rightSki);
}

// The meshes are declared last, so member destruction alone would follow the same order; the
// resets keep it that way if the declarations are ever moved.
CMJumperFigure::~CMJumperFigure()
{
    // The meshes leave the scene before the materials and textures they show.
    m_rightSki.Reset();
    m_leftSki.Reset();
    m_head.Reset();
    m_body.Reset();
}

void CMJumperFigure::SetBody(const std::u16string& model)
{
    // Dropping the pointer removes the old mesh only if nobody else holds it, so it is hidden
    // first. The new mesh does not take over its transform; the caller has to place it again, as
    // CMJumperPreview::SetSuitCut does.
    m_body->SetVisible(false);
    m_body = MakePart(m_scene, model, m_bodySkeleton.Get(), nullptr);
}

void CMJumperFigure::PoseJoint(const char16_t* name, const CMMatrix4& pose)
{
    if (CMSkeletonJoint* joint = m_bodySkeleton->FindJoint(name))
        joint->BlendToward(pose, 0.0f);
}
