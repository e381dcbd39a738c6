#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/panels.h"

class CMLabel;

// A small framed box of the jump screen's heads-up display: a caption on the
// left and a value on the right, 120 / u x 30 units.
class CMHudTextBox : public CMFramedPanel
{
public:
    CMHudTextBox(CMWindowManager* windowManager, float x, float y, const std::u16string& caption);
    ~CMHudTextBox() override;

    // The value; both texts in 0xFF8888 when marked, else white; the panel
    // 0x993344 for state -1, 0x334499 for 0, 0x339944 for 1, unchanged for
    // any other state.
    void SetText(const std::u16string& text, int32_t state, bool marked);
    // Fades panel and texts: alpha = factor x 255, truncated.
    void SetOpacity(float factor);

    CMLabel* GetCaption() const { return m_caption.Get(); }
    CMLabel* GetValue() const { return m_value.Get(); }

private:
    CMCountedPtr<CMLabel> m_caption;
    CMCountedPtr<CMLabel> m_value;
};
