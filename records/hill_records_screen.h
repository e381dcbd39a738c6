#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "gui/menu_screen.h"

class CMFrontEnd;
class CMTextButton;

// The hill records menu: global records, local records and personal records,
// and BACK.
class CMHillRecordsScreen : public CMMenuScreen
{
public:
    explicit CMHillRecordsScreen(CMFrontEnd* frontEnd);
    ~CMHillRecordsScreen() override;

    // The click on the button at `index`: its screen.
    void OnOpen(int32_t index);
    void OnBack(int32_t);

    CMTextButton* GetButton(uint32_t index) const { return index < 4 ? m_buttons[index].Get() : nullptr; }

private:
    // HR001, HR003, HR002, BACK.
    CMCountedPtr<CMTextButton> m_buttons[4];
};
