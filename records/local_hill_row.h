#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"

class CMFlagSprite;
class CMHighlightBox;
class CMLabel;
class CMSearchFilter;
class CMSound;

// One hill of the local hill records browser: place, flag, size, and the
// leading entry of its record file (holder, date, length) once read.
class CMLocalHillRow : public CMButtonBase
{
public:
    CMLocalHillRow(CMWindowManager* windowManager, bool custom);
    ~CMLocalHillRow() override;

    void SetRecordPath(const std::u16string& path) { m_recordPath = path; }
    const std::u16string& GetRecordPath() const { return m_recordPath; }
    void SetFileName(const std::u16string& name) { m_fileName = name; }
    const std::u16string& GetFileName() const { return m_fileName; }
    // A custom row shows the place followed by "*".
    void SetPlace(const std::u16string& text);
    void SetNation(const std::u16string& code);
    const std::u16string& GetNation() const { return m_nation; }
    using CMButtonBase::SetSize;
    void SetSize(const std::u16string& text);
    void SetHolder(const std::u16string& text);
    void SetDate(const std::u16string& text);
    void SetLength(const std::u16string& text);
    void SetShaded(bool shaded);
    // Place, nation code, size, holder and date as shown now.
    bool Matches(const CMSearchFilter& filter) const;
    void MarkLoaded() { m_loaded = true; }
    bool IsLoaded() const { return m_loaded; }
    bool IsCustom() const { return m_custom; }

    CMLabel* GetPlaceLabel() const { return m_place.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMLabel* GetSizeLabel() const { return m_size.Get(); }
    CMLabel* GetHolderLabel() const { return m_holder.Get(); }
    CMLabel* GetDateLabel() const { return m_date.Get(); }
    CMLabel* GetLengthLabel() const { return m_length.Get(); }
    CMHighlightBox* GetShade() const { return m_shade.Get(); }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    void ApplyLook(uint32_t colour, uint32_t flagAlpha);

    CMCountedPtr<CMHighlightBox> m_shade;
    CMCountedPtr<CMLabel> m_place;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_size;
    CMCountedPtr<CMLabel> m_holder;
    CMCountedPtr<CMLabel> m_date;
    CMCountedPtr<CMLabel> m_length;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    std::u16string m_recordPath;
    std::u16string m_fileName;
    std::u16string m_nation;
    bool m_custom;
    bool m_loaded = false;
};
