/*
 * Puts SDL windows behind the device's drawing target: one class passes context work on to the
 * game's main window, the other owns a hidden window and context and calls SDL itself. MakeCurrent
 * comes first on the drawing thread, because the swap interval applies to the current context;
 * swaps follow, and LeaveThread releases the context. Window damage crosses threads through one
 * atomic counter.
 */
#include "platform/gl_target.h"

#include <atomic>

#include <SDL.h>

#include "platform/main_window.h"

namespace platform
{
namespace
{

// A null window gives 0 x 0, and a negative size becomes 0 instead of wrapping to a huge unsigned
// number.
void GetWindowDrawableSize(SDL_Window* window, uint32_t& width, uint32_t& height)
{
    int w = 0;
    int h = 0;
    if (window != nullptr)
        SDL_GL_GetDrawableSize(window, &w, &h);
    width = w > 0 ? static_cast<uint32_t>(w) : 0;
    height = h > 0 ? static_cast<uint32_t>(h) : 0;
}

// Counts the damages the main thread saw on the game's window.
std::atomic<uint32_t> gWindowDamage{0};

} // namespace

bool GlTarget::SetGammaRamp(const GammaRamp& ramp)
{
    if (m_gammaFails.load())
        return false;
    SDL_Window* window = GetWindow();
    return window != nullptr && SDL_SetWindowGammaRamp(window, ramp.red, ramp.green, ramp.blue) == 0;
}

void GlTarget::NoteWindowDamaged()
{
    gWindowDamage.fetch_add(1);
}

// Compares with the last value seen instead of clearing the counter, so one target's call takes
// nothing from another's. With 3 seen and the counter at 5, this call returns true once for both
// damages.
bool GlTarget::TakeWindowDamage()
{
    const uint32_t damage = gWindowDamage.load();
    if (damage == m_seenDamage)
        return false;
    m_seenDamage = damage;
    return true;
}

void GlTarget::SetSwapInterval(bool verticalSync)
{
    const bool granted = SDL_GL_SetSwapInterval(verticalSync ? 1 : 0) == 0;
    // Stays false without verticalSync, whatever the driver answered.
    m_waitsForDisplay = verticalSync && granted;
}

bool MainWindowGlTarget::MakeCurrent(bool verticalSync)
{
    if (!m_window.MakeGlCurrent())
        return false;
    SetSwapInterval(verticalSync);
    SDL_DisplayMode mode{};
    // A display that does not tell its rate is taken for the common 60 Hz.
    const bool known = SDL_GetWindowDisplayMode(m_window.GetSdlWindow(), &mode) == 0 && mode.refresh_rate > 0;
    // At 60 Hz this is 1000 / 60, about 16.7 ms.
    m_refreshPeriod = 1000.0 / (known ? mode.refresh_rate : 60);
    return true;
}

void MainWindowGlTarget::LeaveThread()
{
    m_window.LeaveDrawingThread();
}

void MainWindowGlTarget::Swap()
{
    m_window.Present();
}

void MainWindowGlTarget::GetDrawableSize(uint32_t& width, uint32_t& height) const
{
    GetWindowDrawableSize(m_window.GetSdlWindow(), width, height);
}

double MainWindowGlTarget::GetRefreshPeriod() const
{
    return m_refreshPeriod;
}

SDL_Window* MainWindowGlTarget::GetWindow() const
{
    return m_window.GetSdlWindow();
}

HiddenGlWindow::~HiddenGlWindow()
{
    if (m_context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window != nullptr)
        SDL_DestroyWindow(m_window);
}

bool HiddenGlWindow::Create(uint32_t width, uint32_t height, bool likeMainWindow)
{
    if (m_window != nullptr)
        return true;
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before either exists.
    RequestGlContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (likeMainWindow)
    {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    }
    m_likeMainWindow = likeMainWindow;
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
                                static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr)
        return false;
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (context == nullptr)
    {
        SDL_DestroyWindow(m_window);
        // Left non-null, the pointer would make the next Create return true without a context.
        m_window = nullptr;
        return false;
    }
    m_context = context;
    // SDL leaves a new context current on the creating thread; it must be released before another
    // thread can take it.
    SDL_GL_MakeCurrent(m_window, nullptr);
    return true;
}

bool HiddenGlWindow::MakeCurrent(bool verticalSync)
{
    if (m_window == nullptr || SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0)
        return false;
    SetSwapInterval(verticalSync);
    return true;
}

void HiddenGlWindow::LeaveThread()
{
    if (m_window != nullptr)
        SDL_GL_MakeCurrent(m_window, nullptr);
}

void HiddenGlWindow::Swap()
{
    if (m_window != nullptr)
        SDL_GL_SwapWindow(m_window);
}

void HiddenGlWindow::GetDrawableSize(uint32_t& width, uint32_t& height) const
{
    GetWindowDrawableSize(m_window, width, height);
}

} // namespace platform
