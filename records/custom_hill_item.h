#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "records/hill_list_button.h"

class CMFlagSprite;
class CMIconButton;
class CMLabel;
class CMSearchFilter;
class CMSpriteControl;
class CMSpriteQuad;

// What a hill item shows.
struct CMCustomHillItemText
{
    std::u16string fileName; // empty for a server's hill
    std::u16string place;
    std::u16string nation;
    std::u16string size;
    bool cpuTable = false;  // first indicator
    bool inRecords = false; // second indicator
    std::u16string version;
    std::u16string display;
    // Why the installed hill's file cannot be read, shown after its place in
    // red; empty while it reads.
    std::u16string unreadCause;
};

// One hill of the custom hills screen's lists: place, size, flag, the two
// indicators, version and, for a server's hill, its display text, 25 high.
class CMCustomHillItem : public CMHillListButton
{
public:
    CMCustomHillItem(CMWindowManager* windowManager, const CMCustomHillItemText& text, float x, float y,
                     float width);
    ~CMCustomHillItem() override;

    const std::u16string& GetFileName() const { return m_text.fileName; }
    const CMCustomHillItemText& GetText() const { return m_text; }
    // Place, nation code, size and display text.
    bool Matches(const CMSearchFilter& filter) const;
    CMSpriteControl* GetFirstIndicator() const { return m_first.Get(); }
    CMSpriteControl* GetSecondIndicator() const { return m_second.Get(); }
    CMLabel* GetPlaceLabel() const { return m_place.Get(); }

    void ShowNormal() override;

private:
    void ApplyLook(uint32_t colour, uint32_t alpha) override;

    CMCustomHillItemText m_text;
    CMCountedPtr<CMLabel> m_place;
    CMCountedPtr<CMLabel> m_size;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMSpriteQuad> m_firstSprite;
    CMCountedPtr<CMSpriteControl> m_first;
    CMCountedPtr<CMSpriteQuad> m_secondSprite;
    CMCountedPtr<CMSpriteControl> m_second;
    CMCountedPtr<CMLabel> m_version;
    CMCountedPtr<CMLabel> m_display;
};

// A row of the installed list: the hill's item and its delete button. The
// list shows a cause only for a folder in a hill file's place, which is no
// hill to delete: such a row has no delete button.
class CMCustomHillRow : public CMUiElement
{
public:
    CMCustomHillRow(CMWindowManager* windowManager, const CMCustomHillItemText& text, float x, float y,
                    float width);
    ~CMCustomHillRow() override;

    CMCustomHillItem* GetItem() const { return m_item.Get(); }
    CMIconButton* GetDeleteButton() const { return m_delete.Get(); }

private:
    CMCountedPtr<CMCustomHillItem> m_item;
    CMCountedPtr<CMIconButton> m_delete;
};
