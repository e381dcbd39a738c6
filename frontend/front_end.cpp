#include "frontend/front_end.h"

#include "core/exception.h"
#include "engine/app/window_manager.h"
#include "gui/menu_screen.h"

CMFrontEnd::CMFrontEnd(CMWindowManager* windowManager)
    : CMScreenStack(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
}

CMFrontEnd::~CMFrontEnd()
{
    RemoveAllChildren();
}

void CMFrontEnd::SetScreen(uint32_t id, CMMenuScreen* screen)
{
    m_screens[id] = screen;
}

void CMFrontEnd::PushScreen(uint32_t id)
{
    const auto found = m_screens.find(id);
    if (found == m_screens.end() || found->second == nullptr)
        throw CMExceptionInvalidData();
    if (CMMenuScreen* top = GetTopScreen())
        RemoveChild(top);
    CMMenuScreen* screen = found->second;
    m_stack.push_back(screen);
    screen->OnPushed();
    AddChild(screen);
    GetWindowManager()->ClearInputTargets();
}

void CMFrontEnd::PopScreen(int32_t argument)
{
    if (m_stack.empty())
        return;
    CMMenuScreen* top = m_stack.back();
    top->OnPopped(argument);
    RemoveChild(top);
    m_stack.pop_back();
    if (CMMenuScreen* below = GetTopScreen())
    {
        AddChild(below);
        below->OnResumed();
    }
    GetWindowManager()->ClearInputTargets();
}
