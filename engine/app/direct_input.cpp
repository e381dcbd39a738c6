/*
 * Create puts a new mouse into m_mouse; Release or the destructor drops it.
 */
#include "engine/app/direct_input.h"

CMDirectInput::CMDirectInput() = default;

CMDirectInput::~CMDirectInput()
{
    Release();
}

void CMDirectInput::Create()
{
    m_mouse.Reset(new CMMouse());
}

void CMDirectInput::Release()
{
    m_mouse.Release();
}
