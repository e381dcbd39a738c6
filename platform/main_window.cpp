/*
 * Runs SDL's video system, the game's full-screen window and its OpenGL context. InitVideo comes
 * first, then Create, then CreateGlContext, which leaves the context current on no thread; the
 * drawing thread takes it with MakeGlCurrent, calls Present for each frame and ends with
 * LeaveDrawingThread. The window and context pointers hold the state of a MainWindow: null means
 * not made, and the methods that need one of them do nothing or return false without it.
 */
#include "platform/main_window.h"

#include <SDL.h>

#include "platform/gl_core.h"

namespace platform
{
namespace
{

// Set only after a complete start, so a failed InitVideo can be tried again and QuitVideo has
// nothing to undo.
bool gVideoStarted = false;

bool IsScreenlessVideoDriver(const char* driver)
{
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

} // namespace

bool InitVideo()
{
    if (gVideoStarted)
        return true;
    // The game handles SIGINT and SIGTERM itself (see the event loop).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A full-screen game keeps its window when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The hints above must be set before this call, because SDL decides about its signal handlers
    // while it starts.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    // When no display server answers, SDL falls back to a driver without a
    // screen; the game would then run where nobody sees it. Only a driver the
    // user named in SDL_VIDEODRIVER may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER may hold a comma-separated list, so the driver's name is searched for inside
    // it: "x11,dummy" permits dummy, while an unset variable permits neither screenless driver.
    if (driver != nullptr && IsScreenlessVideoDriver(driver) &&
        (named == nullptr || SDL_strstr(named, driver) == nullptr))
    {
        SDL_Quit();
        // Set after SDL_Quit, so that shutting down cannot replace the text the caller will read.
        SDL_SetError("No display server could be reached (is DISPLAY or WAYLAND_DISPLAY set?)");
        return false;
    }
    gVideoStarted = true;
    return true;
}

void QuitVideo()
{
    if (!gVideoStarted)
        return;
    SDL_Quit();
    gVideoStarted = false;
}

void RequestGlContextAttributes()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool GetDesktopSize(uint32_t display, uint32_t& width, uint32_t& height)
{
    SDL_DisplayMode mode;
    // On failure the caller's width and height stay as they were.
    if (SDL_GetDesktopDisplayMode(static_cast<int>(display), &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = static_cast<uint32_t>(mode.w);
    height = static_cast<uint32_t>(mode.h);
    return true;
}

MainWindow::MainWindow() = default;

MainWindow::~MainWindow()
{
    Destroy();
}

bool MainWindow::Create(const std::string& title)
{
    if (m_window != nullptr)
        return true;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!GetDesktopSize(0, width, height))
        return false;
    // The drawable's format is fixed when the window is made; the device
    // draws into a frame buffer object of its own and only blits here.
    RequestGlContextAttributes();
    // These sizes must follow RequestGlContextAttributes, whose reset would put them back to SDL's
    // defaults.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    m_window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0),
        static_cast<int>(width), static_cast<int>(height),
        SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    return m_window != nullptr;
}

void MainWindow::Destroy()
{
    // The context goes before the window it was made for. Both pointers are cleared, so a second
    // call, such as the destructor's after an explicit Destroy, does nothing.
    if (m_context != nullptr)
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void MainWindow::ShowMaximised()
{
    if (m_window == nullptr)
        return;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void MainWindow::CaptureInput()
{
    if (m_window == nullptr)
        return;
    SDL_RaiseWindow(m_window);
    SDL_SetWindowGrab(m_window, SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    // Fails where the system offers no relative motion; the window grab then
    // still keeps the pointer inside.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_StartTextInput();
}

void MainWindow::ReleaseInput()
{
    if (m_window == nullptr)
        return;
    // Undoes each step of CaptureInput except the raise, so a new input mode added there needs its
    // counterpart here.
    SDL_StopTextInput();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_SetWindowGrab(m_window, SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
}

void MainWindow::RestoreAndRaise()
{
    if (m_window == nullptr)
        return;
    // Restoring is limited to a minimised or hidden window; one that is already visible is only
    // raised and keeps its state.
    if ((SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0)
    {
        SDL_ShowWindow(m_window);
        SDL_RestoreWindow(m_window);
    }
    SDL_RaiseWindow(m_window);
}

void MainWindow::GetSize(uint32_t& width, uint32_t& height) const
{
    int w = 0;
    int h = 0;
    if (m_window != nullptr)
        SDL_GetWindowSize(m_window, &w, &h);
    width = w > 0 ? static_cast<uint32_t>(w) : 0;
    height = h > 0 ? static_cast<uint32_t>(h) : 0;
}

void MainWindow::WarpMouse(int32_t x, int32_t y)
{
    if (m_window != nullptr)
        SDL_WarpMouseInWindow(m_window, x, y);
}

bool MainWindow::CreateGlContext()
{
    if (m_window == nullptr)
        return false;
    if (m_context != nullptr)
        return true;
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (context == nullptr)
        return false;
    m_context = context;
    // SDL_GL_CreateContext has made the new context current on this thread, and glGetString needs
    // that. The name must therefore be read before the release below.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    m_rendererName = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "";
    // A context can be current on only one thread at a time, so the drawing thread could not take
    // it while this one held it.
    SDL_GL_MakeCurrent(m_window, nullptr);
    return true;
}

bool MainWindow::MakeGlCurrent()
{
    if (m_window == nullptr || m_context == nullptr)
        return false;
    return SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0;
}

void MainWindow::ReleaseGlCurrent()
{
    if (m_window != nullptr && SDL_GL_GetCurrentContext() != nullptr)
        SDL_GL_MakeCurrent(m_window, nullptr);
}

void MainWindow::LeaveDrawingThread()
{
    // The release must come first, since it asks SDL which context this thread holds, and SDL
    // keeps that per thread.
    ReleaseGlCurrent();
    SDL_TLSCleanup();
}

void MainWindow::Present()
{
    if (m_window != nullptr)
        SDL_GL_SwapWindow(m_window);
}

} // namespace platform
