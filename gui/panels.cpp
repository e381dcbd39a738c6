#include "gui/panels.h"

#include "engine/graphics/render_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr CMSheetRect kNone = {1.0f, 0.0f, 0.0f, 0.0f};

} // namespace

CMNineSlicePanel::CMNineSlicePanel(CMWindowManager* windowManager, float x, float y, float width,
                                   float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height),
      m_frame(CreatePixelFrame(windowManager, width, height, 1.0f, ThinPatch(0.0f, 218.0f).cells))
{
    SetDrawable(m_frame.Get());
    SetAlpha(232);
}

CMNineSlicePanel::~CMNineSlicePanel()
{
    SetDrawable(nullptr);
}

CMFrameBar::CMFrameBar(CMWindowManager* windowManager, float x, float y, float width, float height,
                       uint32_t colour)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height),
      m_frame(DeviceOf(windowManager)
                  ->GetSpriteRenderer()
                  ->CreateNineSliceFrame(0.0f, width, 0.0f, 10.0f, height - 20.0f, 10.0f, 0.0f, 0.0f))
{
    // One texel column of gradient whose 11-texel ends are drawn 10 high.
    static const CMSheetRect kCells[3][3] = {{kNone, {46, 216, 46, 226}, kNone},
                                             {kNone, {46, 227, 46, 244}, kNone},
                                             {kNone, {46, 245, 46, 255}, kNone}};
    SetSheetCells(*m_frame, kCells);
    SetDrawable(m_frame.Get());
    SetAlpha(170);
    SetColour(colour);
}

CMFrameBar::~CMFrameBar()
{
    SetDrawable(nullptr);
}

CMFrameBox::CMFrameBox(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height),
      // One texel per cell; the centre stays empty so that only the outline
      // is drawn.
      m_frame(CreatePixelFrame(windowManager, width, height, 1.0f,
                               CMSheetPatch(47.0f, 216.0f, 1.0f, 1.0f, false).cells))
{
    SetDrawable(m_frame.Get());
    SetColour(0xABCCEBu);
    SetAlpha(153);
}

CMFrameBox::~CMFrameBox()
{
    SetDrawable(nullptr);
}

CMFramedPanel::CMFramedPanel(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMFrameBar(windowManager, x, y, width, height, 0x5588BBu),
      m_outline(new CMFrameBox(windowManager, 0.0f, 0.0f, width, height))
{
    SetAlpha(kFramedPanelStripAlpha);
    AddChild(m_outline.Get());
}

CMFramedPanel::~CMFramedPanel() = default;

void CMFramedPanel::SetPanelAlpha(uint32_t alpha)
{
    m_outline->SetAlpha(alpha * 153u / 255u);
    SetAlpha(alpha * kFramedPanelStripAlpha / 255u);
}

CMMenuStrip::CMMenuStrip(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteControl(windowManager, nullptr, 0.0f, 0.0f, width, height)
{
    const float ph = DeviceOf(windowManager)->GetUnitsPerPixelY();
    m_frame.Reset(
        DeviceOf(windowManager)
            ->GetSpriteRenderer()
            ->CreateNineSliceFrame(0.0f, width, 0.0f, 2.0f * ph, height - 4.0f * ph, 2.0f * ph, 0.0f, 0.0f));
    static const CMSheetRect kCells[3][3] = {
        {kNone, {0, 212, 1, 213}, kNone}, {kNone, {0, 214, 1, 215}, kNone}, {kNone, {0, 216, 1, 217}, kNone}};
    SetSheetCells(*m_frame, kCells);
    SetDrawable(m_frame.Get());
    SetPosition(x, y);
    SetSize(width, height);
}

CMMenuStrip::~CMMenuStrip()
{
    SetDrawable(nullptr);
}
