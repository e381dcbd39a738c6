#pragma once

#include "core/counted_ptr.h"
#include "engine/app/mouse.h"

// Owner of the raw mouse. The window manager creates it empty; the start-up
// creates the mouse.
class CMInputDevices
{
public:
    CMInputDevices();
    ~CMInputDevices();

    CMInputDevices(const CMInputDevices&) = delete;
    CMInputDevices& operator=(const CMInputDevices&) = delete;

    // Creates the mouse (not yet initialised).
    void Create();
    // Releases the mouse.
    void Release();

    // The mouse, or null before Create.
    CMMouse* GetMouse() const { return m_mouse.Get(); }

private:
    CMCountedPtr<CMMouse> m_mouse;
};
