#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMFlagSprite;
class CMLabel;

// A player of the cup-server screen's list (714 x 24): name, nation code with
// its flag, rating.
class CMCupServerPlayerRow : public CMUiElement
{
public:
    CMCupServerPlayerRow(CMWindowManager* windowManager, float x, float y);
    ~CMCupServerPlayerRow() override;

    void SetName(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void SetRating(const std::u16string& text);

    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetNationLabel() const { return m_nation.Get(); }
    CMLabel* GetRatingLabel() const { return m_rating.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_rating;
};

// A hill of the cup-server screen's list (384 x 24): the name in 0x93F67C
// when highlighted (else 0xFFFF77), the nation's flag, the size right-aligned
// at x 364.
class CMCupServerHillRow : public CMUiElement
{
public:
    CMCupServerHillRow(CMWindowManager* windowManager, float x, float y, bool highlighted);
    ~CMCupServerHillRow() override;

    void SetName(const std::u16string& text);
    void SetNation(const std::u16string& code);
    using CMUiElement::SetSize;
    void SetSize(const std::u16string& text);

    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetSizeLabel() const { return m_size.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_size;
};
