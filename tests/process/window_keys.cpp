#include "tests/process/window_keys.h"

#include <cstdlib>

#include <X11/Xlib.h>

namespace hvr4test
{
namespace
{

// Set when the server refused a request: the window went away.
bool gRefused = false;

int NoteRefusal(Display*, XErrorEvent*)
{
    gRefused = true;
    return 0;
}

} // namespace

bool SendKeyToWindow(const std::string& windowId, const std::string& keysym)
{
    const Window window = std::strtoul(windowId.c_str(), nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || window == 0)
    {
        if (display != nullptr)
            XCloseDisplay(display);
        return false;
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    gRefused = false;
    XErrorHandler previous = XSetErrorHandler(NoteRefusal);
    // A player's key reaches a window that has the keyboard focus, and GTK
    // moves its focus on Tab only then: without it, Tab found OK "unfocused"
    // and focused it again. Tests side by side keep taking the focus, so no
    // other client may run between giving it and the key.
    XGrabServer(display);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    bool sent = code != 0;
    for (int type : {KeyPress, KeyRelease})
    {
        if (!sent)
            break;
        XKeyEvent event = {};
        event.type = type;
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow(display);
        event.subwindow = None;
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = code;
        sent = XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                          reinterpret_cast<XEvent*>(&event)) != 0;
    }
    XUngrabServer(display);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return sent && !gRefused;
}

} // namespace hvr4test
