#pragma once

#include <atomic>
#include <cstdint>

#include "platform/graphics_types.h"

struct SDL_Window;

// Where the OpenGL device draws: a window with its OpenGL context.
namespace platform
{

class MainWindow;

class GlTarget
{
public:
    virtual ~GlTarget() = default;

    // Makes the context current on the calling thread, with or without
    // waiting for the vertical blank at each swap. False on failure.
    virtual bool MakeCurrent(bool verticalSync) = 0;
    // Whether each swap waits for the vertical blank: asked for at the last
    // MakeCurrent and granted by the driver (many software and virtual
    // displays cannot wait).
    bool WaitsForDisplay() const { return m_waitsForDisplay; }
    // The drawing thread's last call: releases the context from it.
    virtual void LeaveThread() = 0;
    // Shows the window's finished frame.
    virtual void Swap() = 0;
    // The size of the window's drawable in pixels.
    virtual void GetDrawableSize(uint32_t& width, uint32_t& height) const = 0;
    // The display's gamma ramp (main thread). False when it is refused, and
    // always while a test has injected a failure.
    bool SetGammaRamp(const GammaRamp& ramp);
    void InjectGammaFailure(bool fail) { m_gammaFails.store(fail); }

protected:
    virtual SDL_Window* GetWindow() const = 0;
    // With the context current: asks for the swap interval and keeps whether
    // the driver granted it. A driver that cannot switch keeps its own; that
    // is no reason to stop.
    void SetSwapInterval(bool verticalSync);

private:
    std::atomic<bool> m_gammaFails{false};
    bool m_waitsForDisplay = false;
};

// The game's main window (its context is made by the window itself).
class MainWindowGlTarget : public GlTarget
{
public:
    explicit MainWindowGlTarget(MainWindow& window) : m_window(window) {}
    bool MakeCurrent(bool verticalSync) override;
    void LeaveThread() override;
    void Swap() override;
    void GetDrawableSize(uint32_t& width, uint32_t& height) const override;

protected:
    SDL_Window* GetWindow() const override;

private:
    MainWindow& m_window;
};

// A hidden window with an OpenGL 4.5 compatibility context of its own, for
// tests that draw. Needs the video system (InitVideo).
class HiddenGlWindow : public GlTarget
{
public:
    HiddenGlWindow() = default;
    ~HiddenGlWindow() override;
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

    // Makes the window and its context; the context is left released. False
    // on failure.
    bool Create(uint32_t width, uint32_t height);

    bool MakeCurrent(bool verticalSync) override;
    void LeaveThread() override;
    void Swap() override;
    void GetDrawableSize(uint32_t& width, uint32_t& height) const override;

protected:
    SDL_Window* GetWindow() const override { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

} // namespace platform
