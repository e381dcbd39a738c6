#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

// The game's one window and its OpenGL context, on SDL. The window and the
// context are made on the main thread; the context is then released there
// and made current on the thread that draws.
namespace platform
{

// Starts SDL's video and event systems. False on failure.
bool InitVideo();
// Stops them again; nothing happens when they were not started.
void QuitVideo();

// Sets SDL's window attributes back to its defaults, asking for the OpenGL 4.5
// compatibility context every window of the game draws with; the caller adds
// the frame buffer it needs before it makes the window.
void RequestGlContextAttributes();

// The desktop size of a display in pixels. False when unknown.
bool GetDesktopSize(uint32_t display, uint32_t& width, uint32_t& height);

class MainWindow
{
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Main thread. A full-screen window on the desktop of display 0 at its
    // size, shown, kept above other windows, ready for OpenGL. False on
    // failure.
    bool Create(const std::string& title);
    // Destroys the context (when there is one) and the window.
    void Destroy();

    // Shows the window at its full size.
    void ShowMaximised();
    // Keyboard focus, no system cursor, and relative mouse motion confined to
    // the window; ReleaseInput gives the mouse back.
    void CaptureInput();
    void ReleaseInput();
    // Brings a minimised or hidden window back and to the front.
    void RestoreAndRaise();
    // The size in window coordinates, which mouse events use.
    void GetSize(uint32_t& width, uint32_t& height) const;
    // Moves the mouse pointer to a position in window coordinates; main thread.
    void WarpMouse(int32_t x, int32_t y);

    // Main thread: an OpenGL 4.5 compatibility context for the window, then
    // released from this thread. False on failure.
    bool CreateGlContext();
    // GL_RENDERER of the context, read when it was made.
    const std::string& GetRendererName() const { return m_rendererName; }
    // Makes the context current on the calling thread. False on failure.
    bool MakeGlCurrent();
    // Releases the context from the calling thread.
    void ReleaseGlCurrent();
    // The drawing thread's last call: releases the context and lets go of
    // what SDL keeps for this thread (it frees that only for its own threads).
    void LeaveDrawingThread();
    // On the thread holding the context: shows the finished frame.
    void Present();

    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_rendererName;
};

} // namespace platform
