/*
 * Picks a colour and an alpha from the visual state and the marked flag, and hands them to the
 * derived row's ApplyLook, which tints its parts. Highlighting and pressing also play a sound.
 */
#include "gui/markable_row_button.h"

#include "engine/sound/sound.h"
#include "gui/widget_sheet.h"

namespace
{

struct Look
{
    uint32_t colour;
    uint32_t alpha;
};

// (colour, alpha) not marked and marked, in the order of the visual states:
// normal, pressed, highlighted.
constexpr Look kLooks[3][2] = {{{0xFFFF77u, 204}, {0xDEB702u, 144}},
                               {{0xEEFFFFu, 255}, {0xCDB78Au, 221}},
                               {{0x77FFFFu, 255}, {0x56B78Au, 204}}};

} // namespace

// No look is applied here, as the parts that a derived row colours do not exist yet; its own
// constructor calls ShowNormal.
CMMarkableRowButton::CMMarkableRowButton(CMWindowManager* windowManager, float x, float y, float width,
                                         float height)
    : CMButtonBase(windowManager, x, y, width, height),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
}

CMMarkableRowButton::~CMMarkableRowButton() = default;

void CMMarkableRowButton::SetMarked(bool marked)
{
    m_marked = marked;
    // The call is virtual, so a derived row's additions to the resting look are painted again.
    ShowNormal();
}

void CMMarkableRowButton::ApplyStateLook(uint32_t state)
{
    // The state is used directly as an index, so the state values must match the table's order. A
    // marked, highlighted row gets 0x56B78A with alpha 204.
    const Look& look = kLooks[state][m_marked ? 1 : 0];
    ApplyLook(look.colour, look.alpha);
}

void CMMarkableRowButton::ShowNormal()
{
    ApplyStateLook(kNormal);
}

void CMMarkableRowButton::ShowHighlighted()
{
    ApplyStateLook(kHighlighted);
    PlayWidgetSound(m_highlightSound);
}

void CMMarkableRowButton::ShowPressed()
{
    ApplyStateLook(kPressed);
    PlayWidgetSound(m_pressSound);
}
