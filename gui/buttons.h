#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"
#include "gui/framed_button.h"

class CMDrawable2D;
class CMLabel;
class CMNineSliceFrame;
class CMSound;
class CMSpriteQuad;

// The standard looks of CMButtonBase. Captions are the default font at size
// 24 in 0xFFFF77; "Sounds\highlight.ogg" plays when a button becomes
// highlighted and "Sounds\down.ogg" when it is pressed.

// A framed push button with a caption; the frame changes with the state,
// the caption only with the emphasis (0xDEB702).
class CMTextButton : public CMFramedButton
{
public:
    CMTextButton(CMWindowManager* windowManager, const std::u16string& caption, float x, float y, float width,
                 float height);
    ~CMTextButton() override;

    void SetEmphasis(bool emphasised);
    bool IsEmphasised() const { return m_emphasised; }
    void SetCaption(const std::u16string& caption);
    CMLabel* GetCaption() const { return m_caption.Get(); }

private:
    CMCountedPtr<CMLabel> m_caption;
    bool m_emphasised = false;
};

// Frameless text whose colour shows the state: normal 0xFFFF77, highlighted
// 0x77FFFF, pressed 0xEEFFFF; emphasised 0xDEB702, 0x56B78A and 0xCDB78A.
class CMCaptionButton : public CMButtonBase
{
public:
    CMCaptionButton(CMWindowManager* windowManager, const std::u16string& caption, float x, float y,
                    float width, float height);
    ~CMCaptionButton() override;

    // Shows the normal look of the new emphasis, whatever the state.
    void SetEmphasis(bool emphasised);
    bool IsEmphasised() const { return m_emphasised; }
    CMLabel* GetCaption() const { return m_caption.Get(); }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

protected:
    // The caption at (x, y); a maximum width above 0 cuts long texts.
    CMCaptionButton(CMWindowManager* windowManager, const std::u16string& caption, float x, float y,
                    float width, float height, float captionX, float captionY, float captionMaxWidth);

private:
    CMCountedPtr<CMLabel> m_caption;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    bool m_emphasised = false;
};

// The row of popup menus and filter lists: a caption button whose text is
// cut at the button's right edge.
class CMMenuItemButton : public CMCaptionButton
{
public:
    CMMenuItemButton(CMWindowManager* windowManager, const std::u16string& caption, float x, float y,
                     float width, float height);
};

// One sprite tinted per state (normal, pressed, highlighted colours) inside
// margins. The element is width / A wide.
class CMSpriteButton : public CMButtonBase
{
public:
    // Takes a reference to the sprite; the button owns it from then on.
    CMSpriteButton(CMWindowManager* windowManager, float x, float y, float width, float height,
                   CMDrawable2D* sprite, uint32_t normalColour, uint32_t pressedColour,
                   uint32_t highlightColour, float marginX, float marginY);
    ~CMSpriteButton() override;

    CMSpriteControl* GetImage() const { return m_image.Get(); }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    CMCountedPtr<CMSpriteControl> m_image;
    CMCountedPtr<CMDrawable2D> m_sprite;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    uint32_t m_normalColour;
    uint32_t m_pressedColour;
    uint32_t m_highlightColour;
};

// Preset icon buttons of the sheet: white, pressed 0xCCCCCC, highlighted
// 0x999999, margins 2.
class CMImageButton : public CMSpriteButton
{
public:
    CMImageButton(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// The sheet's two row buttons, told apart by their icon's shape: the wide
// one (participant and calendar event rows) and the square one (team member
// rows); white, pressed 0xCCCCCC, highlighted 0x999999, margins 2.
class CMSheetButton : public CMSpriteButton
{
public:
    CMSheetButton(CMWindowManager* windowManager, float x, float y, float width, float height);
};

class CMSquareSheetButton : public CMSpriteButton
{
public:
    CMSquareSheetButton(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// The small red icon button (rows use it to delete): 0xAA4444, pressed
// 0x884444, highlighted 0xCC4444, margins 4.
class CMIconButton : public CMSpriteButton
{
public:
    CMIconButton(CMWindowManager* windowManager, float x, float y, float width, float height);
};
