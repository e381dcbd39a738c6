#include "tests/process/window_keys.h"

#include <cstdlib>

#include <X11/Xatom.h>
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

// A connection to the display for requests to one window (its id as xdotool
// prints it), noting the server's refusals until it is closed.
class WindowRequests
{
public:
    explicit WindowRequests(const std::string& windowId)
        : m_window(std::strtoul(windowId.c_str(), nullptr, 10)), m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        gRefused = false;
        m_previous = XSetErrorHandler(NoteRefusal);
    }
    ~WindowRequests()
    {
        if (m_display == nullptr)
            return;
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
        XCloseDisplay(m_display);
    }
    WindowRequests(const WindowRequests&) = delete;
    WindowRequests& operator=(const WindowRequests&) = delete;

    bool IsOpen() const { return m_display != nullptr && m_window != 0; }
    Display* GetDisplay() const { return m_display; }
    Window GetWindow() const { return m_window; }
    // Whether the requests were `sent` and the server refused none.
    bool Finish(bool sent)
    {
        XSync(m_display, False);
        return sent && !gRefused;
    }

private:
    Window m_window;
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

} // namespace

bool SendKeyToWindow(const std::string& windowId, const std::string& keysym)
{
    WindowRequests requests(windowId);
    if (!requests.IsOpen())
        return false;
    Display* display = requests.GetDisplay();
    const Window window = requests.GetWindow();
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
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
    return requests.Finish(sent);
}

std::string FindProcessWindow(long pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::string();
    gRefused = false;
    XErrorHandler previous = XSetErrorHandler(NoteRefusal);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    std::string found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (pidAtom != None &&
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found.empty(); ++i)
        {
            XWindowAttributes attributes = {};
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success &&
                data != nullptr && items == 1 && format == 32 &&
                static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = std::to_string(children[i]);
            if (data != nullptr)
                XFree(data);
        }
        if (children != nullptr)
            XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

bool CloseWindow(const std::string& windowId)
{
    WindowRequests requests(windowId);
    if (!requests.IsOpen())
        return false;
    Display* display = requests.GetDisplay();
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = requests.GetWindow();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return requests.Finish(XSendEvent(display, requests.GetWindow(), False, NoEventMask, &event) != 0);
}

} // namespace hvr4test
