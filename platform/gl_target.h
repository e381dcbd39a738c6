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
    // Whether what the window shows is seen (a hidden window's frames are
    // only read back).
    virtual bool IsOnScreen() const { return false; }
    // The display's refresh period in milliseconds (0: none known).
    virtual double GetRefreshPeriod() const { return 0.0; }
    // Main thread: the window was uncovered, shown or resized; what it shows
    // must be drawn again.
    static void NoteWindowDamaged();
    // Drawing thread: whether the window was damaged since the last call.
    bool TakeWindowDamage();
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
    uint32_t m_seenDamage = 0;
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
    bool IsOnScreen() const override { return true; }
    double GetRefreshPeriod() const override;

protected:
    SDL_Window* GetWindow() const override;

private:
    MainWindow& m_window;
    double m_refreshPeriod = 0.0;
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
    // on failure. `likeMainWindow` gives it the game window's depth and
    // stencil planes and lets it count as shown, so that the device draws
    // into it as into the game's window.
    bool Create(uint32_t width, uint32_t height, bool likeMainWindow = false);

    bool MakeCurrent(bool verticalSync) override;
    void LeaveThread() override;
    void Swap() override;
    void GetDrawableSize(uint32_t& width, uint32_t& height) const override;
    bool IsOnScreen() const override { return m_likeMainWindow; }

protected:
    SDL_Window* GetWindow() const override { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_likeMainWindow = false;
};

} // namespace platform
