/*
 * Passes each button state's colour and alpha to the derived row's ApplyLook, then plays the
 * state's sound when highlighted or pressed.
 */
#include "records/hill_list_button.h"

#include "engine/sound/sound.h"
#include "gui/widget_sheet.h"

CMHillListButton::CMHillListButton(CMWindowManager* windowManager, float x, float y, float width,
                                   float height, const CMHillButtonLook& look)
    : CMButtonBase(windowManager, x, y, width, height), m_look(look),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
}

CMHillListButton::~CMHillListButton() = default;

void CMHillListButton::ShowNormal()
{
    // 204 of 255 is 80 % alpha, so a resting button is fainter than an active one.
    ApplyLook(m_look.normal, 204);
}

void CMHillListButton::ShowHighlighted()
{
    ApplyLook(m_look.highlighted, 255);
    PlayWidgetSound(m_highlightSound);
}

void CMHillListButton::ShowPressed()
{
    ApplyLook(m_look.pressed, 255);
    PlayWidgetSound(m_pressSound);
}
