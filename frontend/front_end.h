#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "gui/screen_stack.h"

class CMMenuScreen;

// The menu front end: the element that owns the menu screens and shows the
// top one of its screen stack. So far it holds the stack alone; the screens
// are registered by id (the game registers its menus, tests their own).
class CMFrontEnd : public CMScreenStack
{
public:
    explicit CMFrontEnd(CMWindowManager* windowManager);
    ~CMFrontEnd() override;

    // Makes a screen known under an id; the front end does not own it.
    void SetScreen(uint32_t id, CMMenuScreen* screen);

    void PushScreen(uint32_t id) override;
    void PopScreen(int32_t argument) override;

    // Null when the stack is empty.
    CMMenuScreen* GetTopScreen() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    size_t GetDepth() const { return m_stack.size(); }

private:
    std::map<uint32_t, CMMenuScreen*> m_screens;
    std::vector<CMMenuScreen*> m_stack;
};
