#pragma once

#include <memory>

#include "engine/app/ui_element.h"

class CMLightMaps;

class CMWindowManager;

// The main game object: the root of the UI tree, covering the virtual
// screen. It owns the screens and moves between them.
//
// For now it holds no screens: it makes the hill scenes' light maps and shows
// the cursor when the first screen would start. The archive must hold the
// light maps' images.
class CMGame : public CMUiElement
{
public:
    explicit CMGame(CMWindowManager* windowManager);
    ~CMGame() override;

    // Starts the first screen, the start-up download of the global hill
    // records. Called right before the window manager thread starts.
    void ShowStartupDownload();

    // Once a frame. When the environment variable HVR4_TEST_FRAME_ERROR is
    // set, throws a CMException with its text, so that tests can follow an
    // error out of the frame loop.
    void Update() override;

private:
    std::unique_ptr<CMLightMaps> m_lightMaps;
};
