/*
 * Builds panels, strips and outlines by pairing cells of the widget sheet with a nine-slice frame
 * and handing that frame to the control base. Full borders come from CreatePixelFrame, while
 * vertical gradients and bands come from ColumnFrame, which has no side columns. Constructors then
 * set default alpha and colour where needed, and a derived class or an owner may replace these
 * afterwards.
 */
#include "gui/panels.h"

#include "engine/graphics/render_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/widget_sheet.h"

namespace
{

// Cell edges are inclusive, so a right edge one less than the left makes a cell of no width.
constexpr CMSheetRect kNone = {1.0f, 0.0f, 0.0f, 0.0f};

// A frame stretching its cells' one texel column across the width, with
// ends `border` high.
CMCountedPtr<CMNineSliceFrame> ColumnFrame(CMWindowManager* windowManager, float width, float height,
                                           float border, const CMSheetRect (&cells)[3][3])
{
    // The side columns are 0 wide and the middle row takes what the two ends leave: a height of 36
    // with a border of 10 gives rows of 10, 16 and 10. Heights below twice the border would make
    // the middle negative.
    CMCountedPtr<CMNineSliceFrame> frame(
        DeviceOf(windowManager)
            ->GetSpriteRenderer()
            ->CreateNineSliceFrame(0.0f, width, 0.0f, border, height - 2.0f * border, border, 0.0f, 0.0f));
    SetSheetCells(*frame, cells);
    return frame;
}

// One texel column of gradient whose 11-texel ends are drawn 10 high.
constexpr CMSheetRect kGradientCells[3][3] = {{kNone, {46, 216, 46, 226}, kNone},
                                              {kNone, {46, 227, 46, 244}, kNone},
                                              {kNone, {46, 245, 46, 255}, kNone}};
// Each row is two texels high, to match the two-pixel ends that CMMenuStrip asks for.
constexpr CMSheetRect kStripCells[3][3] = {
    {kNone, {0, 212, 1, 213}, kNone}, {kNone, {0, 214, 1, 215}, kNone}, {kNone, {0, 216, 1, 217}, kNone}};

} // namespace

CMNineSlicePanel::CMNineSlicePanel(CMWindowManager* windowManager, float x, float y, float width,
                                   float height)
    : CMFrameControl(windowManager, x, y, width, height,
                     CreatePixelFrame(windowManager, width, height, 1.0f, ThinPatch(0.0f, 218.0f).cells))
{
    SetAlpha(232);
}

CMFrameBar::CMFrameBar(CMWindowManager* windowManager, float x, float y, float width, float height,
                       uint32_t colour)
    : CMFrameControl(windowManager, x, y, width, height,
                     ColumnFrame(windowManager, width, height, 10.0f, kGradientCells))
{
    SetAlpha(170);
    SetColour(colour);
}

CMFrameBox::CMFrameBox(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMFrameControl(windowManager, x, y, width, height,
                     // One texel per cell; the centre stays empty so that only
                     // the outline is drawn.
                     CreatePixelFrame(windowManager, width, height, 1.0f,
                                      CMSheetPatch(47.0f, 216.0f, 1.0f, 1.0f, false).cells))
{
    SetColour(0xABCCEBu);
    SetAlpha(153);
}

CMFramedPanel::CMFramedPanel(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMFrameBar(windowManager, x, y, width, height, 0x5588BBu),
      m_outline(new CMFrameBox(windowManager, 0.0f, 0.0f, width, height))
{
    // Replaces the 170 that the CMFrameBar constructor has just set.
    SetAlpha(kFramedPanelStripAlpha);
    AddChild(m_outline.Get());
}

CMFramedPanel::~CMFramedPanel() = default;

// Multiplying before dividing matters in integers, since alpha / 255 would be 0 for anything below
// 255. An alpha of 128 gives the outline 76 and the strip 110. The 153 must stay equal to the
// alpha set in CMFrameBox for 255 to restore the initial look.
void CMFramedPanel::SetPanelAlpha(uint32_t alpha)
{
    m_outline->SetAlpha(alpha * 153u / 255u);
    SetAlpha(alpha * kFramedPanelStripAlpha / 255u);
}

// The ends are given in units worth two screen pixels, so they stay equally thin at any
// resolution: at 0.5 units per pixel a strip 36 high has ends of 1 and a middle of 34.
CMMenuStrip::CMMenuStrip(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMFrameControl(windowManager, 0.0f, 0.0f, width, height,
                     ColumnFrame(windowManager, width, height,
                                 2.0f * DeviceOf(windowManager)->GetUnitsPerPixelY(), kStripCells))
{
    SetPosition(x, y);
    SetSize(width, height);
}
