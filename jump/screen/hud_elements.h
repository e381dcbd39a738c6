#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/panels.h"

class CMFlagSprite;
class CMLabel;
class CMSpriteQuad;

// The small boxes of the jump screen's right-hand column. All are framed
// panels 120 / s wide and 30 high (s the halfway UI scale), so that their
// right edges line up.

// A judge's box: the nation's flag on the left, the mark on the right.
class CMHudBox : public CMFramedPanel
{
public:
    CMHudBox(CMWindowManager* windowManager, float x, float y);
    ~CMHudBox() override;

    // An empty code, or one without a flag picture, shows no flag.
    void SetNation(const std::u16string& code);
    void SetText(const std::u16string& text);
    // White when the mark counts, grey when it was dropped.
    void SetCounted(bool counted);
    // alpha = value x 255, truncated, on the panel and every child.
    void SetOpacity(float value);

    CMLabel* GetLabel() const { return m_label.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMCountedPtr<CMLabel> m_label;
    CMCountedPtr<CMFlagSprite> m_flag;
};

// One right-aligned value (the take-off speed).
class CMHudLabel : public CMFramedPanel
{
public:
    CMHudLabel(CMWindowManager* windowManager, float x, float y);
    ~CMHudLabel() override;

    void SetText(const std::u16string& text);
    void SetOpacity(float value);
    CMLabel* GetLabel() const { return m_label.Get(); }

private:
    CMCountedPtr<CMLabel> m_label;
};

// The three start lamps and the start timer's remaining time.
class CMStartLight : public CMFramedPanel
{
public:
    CMStartLight(CMWindowManager* windowManager, float x, float y);
    ~CMStartLight() override;

    // Lamp k (1 to 3) is lit while the timer's state is k - 1; state 3 (the
    // timer stopped) leaves all three dark. The text is the remaining time
    // rounded up to the next tenth.
    using CMFramedPanel::Update;
    void Update(float remaining, int32_t state);

    bool IsLampLit(uint32_t lamp) const;
    CMLabel* GetLabel() const { return m_label.Get(); }

private:
    std::array<CMCountedPtr<CMSpriteQuad>, 6> m_sprites;
    // Lit lamps 0-2, then unlit lamps 0-2.
    std::array<CMCountedPtr<CMSpriteControl>, 6> m_lamps;
    CMCountedPtr<CMLabel> m_label;
};
