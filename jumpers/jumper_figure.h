#pragma once

#include <string>

#include "core/counted_ptr.h"

class CMBibRenderer;
class CMFlagTexture;
class CMJumperMaterials;
class CMMatrix4;
class CMMeshObject;
class CMOutfitTextureBuilder;
class CMRenderDevice;
class CMScene;
class CMSkeleton;

// A ski jumper's figure shown on its own, away from a hill: the modern body
// and the head on the jumper skeleton, each ski on a skeleton of its own, all
// four visible, and what dresses them (the jumper materials, the outfit
// textures, the printed bib and the flag). Read errors of the skeleton and
// the models pass on.
class CMJumperFigure
{
public:
    // The skis sit at `leftSki` and `rightSki` in the figure (null: where
    // their models put them).
    CMJumperFigure(CMRenderDevice* device, CMScene* scene, const CMMatrix4* leftSki = nullptr,
                   const CMMatrix4* rightSki = nullptr);
    ~CMJumperFigure();

    // Poses a joint of the body skeleton, when it has one of that name.
    void PoseJoint(const char16_t* name, const CMMatrix4& pose);
    // Another body model on the same skeleton; the old body is hidden.
    void SetBody(const std::u16string& model);

    CMSkeleton* GetBodySkeleton() const { return m_bodySkeleton.Get(); }
    CMMeshObject* GetBody() const { return m_body.Get(); }
    CMMeshObject* GetHead() const { return m_head.Get(); }
    CMMeshObject* GetLeftSki() const { return m_leftSki.Get(); }
    CMMeshObject* GetRightSki() const { return m_rightSki.Get(); }
    // What dresses the figure.
    CMOutfitTextureBuilder* GetTextureBuilder() const { return m_textureBuilder.Get(); }
    CMBibRenderer* GetBibRenderer() const { return m_bibRenderer.Get(); }
    CMFlagTexture* GetFlagTexture() const { return m_flagTexture.Get(); }

private:
    CMScene* m_scene;
    CMCountedPtr<CMSkeleton> m_bodySkeleton;
    CMCountedPtr<CMSkeleton> m_leftSkiSkeleton;
    CMCountedPtr<CMSkeleton> m_rightSkiSkeleton;
    CMCountedPtr<CMJumperMaterials> m_materials;
    CMCountedPtr<CMOutfitTextureBuilder> m_textureBuilder;
    CMCountedPtr<CMBibRenderer> m_bibRenderer;
    CMCountedPtr<CMFlagTexture> m_flagTexture;
    CMCountedPtr<CMMeshObject> m_body;
    CMCountedPtr<CMMeshObject> m_head;
    CMCountedPtr<CMMeshObject> m_leftSki;
    CMCountedPtr<CMMeshObject> m_rightSki;
};
