#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "gui/scene_view.h"
#include "jumpers/bib.h"
#include "jumpers/jumper_figure.h"

class CMLight;
class CMScene;

// A dressed 3-D ski jumper standing in a little scene of its own, with his
// skis upright beside him, wearing the outfit textures and a printed bib. The
// user turns and tilts him by dragging with the left button; the figure keeps
// turning after the button is let go and slows down smoothly (0.95 per 5 ms),
// and the tilt stops at about 85.7 degrees either way.
//
// Owners set the bib texts and call WearBib (SetBib falling back to the
// built-in "Default" bib, then RenderBib) and ResetView whenever they show
// it, and build the outfit textures through GetTextureBuilder.
class CMJumperPreview : public CMSceneView
{
public:
    // Read errors of the skeleton, the models and the country names pass on.
    CMJumperPreview(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMJumperPreview() override;

    // Turned to face the viewer, tilted a little, at rest.
    void ResetView();

    // Loads the bib (CMBib::Load): false, with the bib left empty, when the
    // variant does not exist.
    bool SetBib(const std::u16string& bib, const std::u16string& variant, bool custom);
    void SetBibName(const std::u16string& name) { m_bibName = name; }
    void SetBibNation(const std::u16string& nation) { m_bibNation = nation; }
    // Prints the bib with number 1 into the shared bib textures.
    void RenderBib();
    // What the owners show: the bib's "Default" variant, printed. A bib
    // without that variant is replaced by the built-in "Default" bib, and so
    // is one that cannot be read (a name that could not be a folder's, a
    // malformed file) or printed (a picture that cannot be read); the
    // message of such a failure is returned, empty when there was none.
    std::u16string WearBib(const std::u16string& bib, bool custom);
    // RenderBib, with the built-in "Default" bib in place of one that cannot
    // be printed; the failure's message, or empty.
    std::u16string PrintBib();
    // The modern or the classic body on the same skeleton.
    void SetSuitCut(bool modern);
    CMOutfitTextureBuilder* GetTextureBuilder() const { return m_figure->GetTextureBuilder(); }

    bool OnLeftDown(float x, float y, uint32_t keys, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keys, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keys, uint8_t modifiers) override;
    void Update() override;

    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    float GetYawVelocity() const { return m_yawVelocity; }
    float GetPitchVelocity() const { return m_pitchVelocity; }
    bool IsDragging() const { return m_dragging; }
    bool IsModernCut() const { return m_modern; }
    const CMBib& GetBib() const { return m_bib; }
    CMScene* GetPreviewScene() const { return m_scene.get(); }
    const CMJumperFigure& GetFigure() const { return *m_figure; }

private:
    // The figure's and the skis' world matrices from the yaw and pitch.
    void PlaceFigure();
    // Wears and prints the built-in "Default" bib after a failure; returns
    // that failure's message.
    std::u16string WearDefaultBib(const std::u16string& problem);

    std::unique_ptr<CMScene> m_scene;
    std::unique_ptr<CMLight> m_light;
    std::unique_ptr<CMJumperFigure> m_figure;
    CMBib m_bib;
    std::u16string m_bibNation;
    std::u16string m_bibName;
    uint32_t m_member = 0;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    float m_yaw = 0.0f;
    float m_yawImpulse = 0.0f;
    float m_yawVelocity = 0.0f;
    float m_pitch = 0.0f;
    float m_pitchImpulse = 0.0f;
    float m_pitchVelocity = 0.0f;
    bool m_dragging = false;
    bool m_modern = true;
};
