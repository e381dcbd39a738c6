#pragma once

#include <cstdint>
#include <string>

#include "core/vector.h"
#include "engine/scene/mesh_object.h"
#include "engine/graphics/resource.h"

class CMScene;
class CMTexture;

// One cloud layer of the hill scene: a flat cap of a sphere (radius R, its
// top `height` above the layer's origin, from 69.5° of elevation up, the rim
// ring transparent) with a cloud texture repeating every `tileSize` units.
// The texture's alpha is made once from the weather (SetColors). The cap
// follows the camera (SetCenter) while its texture stays put in the world,
// moving only with the drift (30 x the drift offset). It draws between the
// sky and the scene (depth range 0.998 .. 0.999) without writing depth,
// with the scene's fog at half its density. A layer whose texture is clear
// everywhere (a clear sky, or before SetColors) draws nothing.
class CMCloudLayer : public CMMeshObject
{
public:
    // The texture is "%clouds" + the layer number, 512 x 512 with mip-maps;
    // it stays transparent until SetColors.
    CMCloudLayer(CMScene* scene, const std::u16string& imageFile, uint32_t layerNumber, float radius,
                 float height, float tileSize);
    ~CMCloudLayer() override;

    // Makes the texture from the image's alpha: pixels below a threshold
    // that falls as the cloudiness (0 .. 1) rises are clear, the rest fade
    // in to the opacity 2 x cloudiness; the colour is (red, green, blue)
    // brightened by 1.35 and darkened by precipitation (less so in snow).
    // The image's file errors pass on.
    void SetColors(float cloudiness, float precipitation, float snowiness, float red, float green,
                   float blue);

    void SetDriftVelocity(float x, float y, float z) { m_driftVelocity = CMVector3(x, y, z); }
    void SetDriftVelocity(const CMVector3& velocity) { m_driftVelocity = velocity; }
    const CMVector3& GetDriftVelocity() const { return m_driftVelocity; }
    void ResetDrift() { m_driftOffset = CMVector3(); }
    // offset += seconds x velocity.
    void Drift(float seconds) { m_driftOffset += m_driftVelocity * seconds; }
    const CMVector3& GetDriftOffset() const { return m_driftOffset; }
    // Moves the cap under (x, z); y is kept for the caller's convenience.
    void SetCenter(float x, float y, float z);
    void SetCenter(const CMVector3& centre) { SetCenter(centre.x, centre.y, centre.z); }
    const CMVector3& GetCenter() const { return m_centre; }
    void SetTextureOffset(float u, float v)
    {
        m_textureU = u;
        m_textureV = v;
    }
    // The texture translation Render applies: the centre shifted back, the
    // drift and the texture offset.
    float GetTextureShiftU() const;
    float GetTextureShiftV() const;

    CMTexture* GetTexture() const { return m_texture.Get(); }
    const std::u16string& GetImageFile() const { return m_imageFile; }

    void Render() override;
    bool IsBackdrop() const override { return true; }

private:
    CMResourceRef<CMTexture> m_texture;
    CMVector3 m_driftVelocity;
    CMVector3 m_driftOffset;
    CMVector3 m_centre;
    float m_tileSize;
    std::u16string m_imageFile;
    float m_textureU = 0.0f;
    float m_textureV = 0.0f;
    bool m_hasCover = false;
};
