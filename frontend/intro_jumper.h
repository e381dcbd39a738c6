#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "gui/scene_view.h"

class CMFog;
class CMJumperFigure;
class CMLight;
class CMMeshObject;
class CMScene;

// The game's nation code for a three-letter country code of the user's
// locale ("CHE" -> "SUI"); "FIN" for a country the table lacks.
std::u16string LocaleToNation(const std::u16string& country);
// The nation of the user's locale (its territory, see
// platform::GetUserTerritory); "FIN" without one.
std::u16string GetUserNation();

// The posed ski jumper of the intro: in the default outfit with a bib that
// carries the maker's name and the user's nation, lit orange from one side
// and blue from the other, coming out of black fog towards the viewer.
class CMIntroJumper : public CMSceneView
{
public:
    // The scene with its lights and fog; the figure itself is made when it
    // is dressed.
    CMIntroJumper(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMIntroJumper() override;

    // Starts the figure's own clock.
    void Setup();
    // Places the figure for the time since Setup. The figure is made and
    // dressed in the frame after the first one drawn, or once 1 s has passed:
    // the intro's first picture comes sooner, and
    // the figure stays beyond the far plane, unseen, for its first seconds.
    void Update() override;

    const std::u16string& GetNation() const { return m_nation; }
    // Null until the figure is dressed.
    CMMeshObject* GetBodyMesh() const;
    CMScene* GetIntroScene() const { return m_scene.get(); }

private:
    // Setup's own update, the first frame's, then the one that dresses.
    static constexpr uint32_t kUpdatesBeforeDressing = 2;
    static constexpr uint32_t kLatestDressing = 1000;

    void Build();
    // Makes the figure (read errors of the skeleton, models and country
    // names pass on) in the default outfit and the bib with the maker's name
    // and the user's nation.
    void Dress();

    std::unique_ptr<CMScene> m_scene;
    std::unique_ptr<CMLight> m_light1;
    std::unique_ptr<CMLight> m_light2;
    std::unique_ptr<CMFog> m_fog;
    uint32_t m_start = 0;
    std::unique_ptr<CMJumperFigure> m_figure;
    std::u16string m_nation;
    bool m_dressed = false;
    uint32_t m_updates = 0; // since Setup, its own included
};
