#pragma once

#include <cstdint>
#include <functional>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"

class CMNineSliceFrame;
class CMSound;

// A button whose frame shows its state: one frame each for the normal,
// highlighted and pressed looks, with the widget sounds on highlight and
// press. The subclass makes the frames in its constructor and then shows the
// normal look.
class CMFramedButton : public CMButtonBase
{
public:
    ~CMFramedButton() override;

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

protected:
    CMFramedButton(CMWindowManager* windowManager, float x, float y, float width, float height);

    // Makes the frames in turn: make(0) the normal one, make(1) the
    // highlighted one, make(2) the pressed one (the order of their cells on
    // the widget sheet).
    void MakeFrames(const std::function<CMCountedPtr<CMNineSliceFrame>(uint32_t look)>& make);

private:
    CMCountedPtr<CMNineSliceFrame> m_normalFrame;
    CMCountedPtr<CMNineSliceFrame> m_highlightFrame;
    CMCountedPtr<CMNineSliceFrame> m_pressedFrame;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
};
