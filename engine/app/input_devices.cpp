/*
 * Holds one counted reference to the mouse from Create until Release or destruction.
 */
#include "engine/app/input_devices.h"

CMInputDevices::CMInputDevices() = default;

CMInputDevices::~CMInputDevices()
{
    Release();
}

void CMInputDevices::Create()
{
    m_mouse.Reset(new CMMouse());
}

void CMInputDevices::Release()
{
    m_mouse.Release();
}
