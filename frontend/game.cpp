/*
 * Builds the root UI element with its light maps, shows the cursor on request, and updates its
 * children before the test error can be thrown.
 */
#include "frontend/game.h"

#include <cstdlib>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/d3d_device.h"
#include "engine/app/window_manager.h"
#include "engine/sprites/cursor.h"
#include "frontend/light_maps.h"

CMGame::CMGame(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f),
      m_lightMaps(std::make_unique<CMLightMaps>(*windowManager->GetD3DDevice()))
{
}

// Defined here because the header only declares CMLightMaps, which unique_ptr must see whole to
// delete.
CMGame::~CMGame() = default;

void CMGame::ShowStartupDownload()
{
    GetWindowManager()->GetD3DDevice()->GetCursor()->SetVisible(true);
}

void CMGame::Update()
{
    CMUiElement::Update();
    if (const char* text = std::getenv("HVR4_TEST_FRAME_ERROR"))
        throw CMException(Utf8ToWide(text));
}
