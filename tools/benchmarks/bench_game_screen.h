#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/light_maps.h"
#include "hill/hill_catalogue.h"
#include "jumpers/jumper_models.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace bench
{

// The game's screen for the front end and competition benchmarks: 1280 x
// 960 with the program folder's entries, the English texts and the jumper
// models.
class GameScreen
{
public:
    explicit GameScreen(UserData& data)
        : screen(1280, 960, data.GetFolder().ReadAllEntries()), windowManager(WithTexts(screen, data)),
          m_models(RegisterJumperModels(*windowManager->GetRenderDevice()->GetModelCache()))
    {
    }

    guitest::GlScreen screen;
    CMWindowManager* windowManager;

private:
    static CMWindowManager* WithTexts(guitest::GlScreen& screen, UserData& data)
    {
        data.LoadEnglishTexts(*screen.GetWindowManager()->GetLanguageTable());
        return screen.GetWindowManager();
    }

    const CMJumperModels m_models;
};

// The game's screen ready for jumps as well: the light maps of the 3-D
// scenes and the input devices.
class JumpingScreen : public GameScreen
{
public:
    explicit JumpingScreen(UserData& data) : GameScreen(data), m_lightMaps(*windowManager->GetRenderDevice())
    {
        windowManager->GetInputDevices()->Create();
    }

private:
    const CMLightMaps m_lightMaps;
};

// A front end started on the game's screen, closed with all its screens at
// the end.
class FrontEndScreen : public GameScreen
{
public:
    explicit FrontEndScreen(UserData& data, const CMFrontEndParts& parts = CMFrontEndParts())
        : GameScreen(data), frontEnd(new CMFrontEnd(windowManager, parts))
    {
        screen.root->AddChild(frontEnd.Get());
        frontEnd->Restart();
        RunUiFrame(screen);
    }
    ~FrontEndScreen()
    {
        frontEnd->PopAllScreens();
        frontEnd->RemoveFromParent();
    }
    FrontEndScreen(const FrontEndScreen&) = delete;
    FrontEndScreen& operator=(const FrontEndScreen&) = delete;

    // The window manager thread's processor time of an action, its deferred
    // handlers and the next frame, in milliseconds, the software drawing
    // apart (a display adapter draws in the game).
    double Measure(const std::function<void()>& action)
    {
        const double start = ReadThreadCpuSeconds();
        action();
        windowManager->RunDeferredCalls();
        const double drawing = RunUiFrame(screen);
        return (ReadThreadCpuSeconds() - start - drawing) * 1e3;
    }

    // Waits (at most `tries` looks, 10 ms apart) until the custom hill
    // folder holds `count` files and the catalogue knows each of them.
    void WaitForCustomHills(uint32_t count, int tries)
    {
        CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
        CMFileList& customHills = *frontEnd->GetCustomHillFiles();
        for (int wait = 0; wait < tries; ++wait)
        {
            catalogue.ProcessChanges();
            customHills.Rescan();
            uint32_t known = 0;
            for (uint32_t i = 0; i < customHills.GetCount(); ++i)
                known += catalogue.GetIdByFile(customHills.GetName(i)) != nullptr ? 1 : 0;
            if (customHills.GetCount() == count && known == count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    CMCountedPtr<CMFrontEnd> frontEnd;
};

} // namespace bench
