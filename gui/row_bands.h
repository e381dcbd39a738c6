#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/label_cells.h"
#include "gui/sprite_control.h"

class CMLabel;
class CMMenuItemButton;
class CMNineSliceFrame;
class CMSpriteQuad;

// One cell of a grid of player files: the player's name on a menu-item button
// and the file name the owner reads back when the cell is chosen. A player
// whose file cannot be read shows his name red, followed by why
// (CMListEntryButton).
class CMPlayerFileButton : public CMUiElement
{
public:
    // The click calls the owner's handler (deferred) with the index.
    template <typename Owner>
    CMPlayerFileButton(Owner* owner, float x, float y, int32_t index, void (Owner::*chosen)(int32_t))
        : CMPlayerFileButton(owner, x, y, index, CMBoundMethod<void(int32_t)>(owner, chosen))
    {
    }
    CMPlayerFileButton(CMUiElement* owner, float x, float y, int32_t index,
                       const CMBoundMethod<void(int32_t)>& chosen);
    ~CMPlayerFileButton() override;

    // The name, without the unread cause.
    void SetCaption(const std::u16string& text);
    const std::u16string& GetCaption() const { return m_caption; }
    // Empty while the file reads.
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const;
    void SetFileName(const std::u16string& name) { m_fileName = name; }
    const std::u16string& GetFileName() const { return m_fileName; }
    CMMenuItemButton* GetButton() const { return m_button.Get(); }

private:
    CMCountedPtr<CMMenuItemButton> m_button;
    std::u16string m_caption;
    std::u16string m_fileName;
};

// How far apart lines of 24-unit texts stand one under the other in the
// record lines under the standings: 20 let the foot of a "p" touch the top
// of the capitals below.
constexpr float kRecordLinePitch = 25.0f;

// A line of three texts, 430 x 20: a caption, a text at 45 and a value ending
// at the right edge.
class CMInfoPanel : public CMUiElement
{
public:
    enum Cell : uint32_t
    {
        kCaption,
        kText,
        kValue,
        kCellCount
    };

    CMInfoPanel(CMWindowManager* windowManager, float x, float y);
    ~CMInfoPanel() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }

private:
    CMLabelCells m_cells{kCellCount};
};

// The band behind a list row: faint stripes on odd rows (alpha 24), stronger
// on group rows (64), none otherwise.
class CMHighlightBox : public CMSpriteControl
{
public:
    CMHighlightBox(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMHighlightBox() override;

    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    void ShowStrong();
    CMNineSliceFrame* GetBand() const { return m_band.Get(); }

private:
    CMCountedPtr<CMNineSliceFrame> m_band;
    bool m_highlighted = false;
};

// A flat translucent rectangle (alpha 32) under parts of a sheet.
class CMShadeBox : public CMSpriteControl
{
public:
    CMShadeBox(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMShadeBox() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};
