#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMCompetitionSettings;
class CMCustomFactors;
class CMFileList;
class CMFlagSprite;
class CMHill;
class CMLabel;

// Twelve facts of one hill in words and numbers: place, nation with flag,
// coordinates, altitude, category, HS, K point, metre value, the three
// compensation factors and the author.
class CMHillInfoPanel : public CMUiElement
{
public:
    enum Row
    {
        kPlace,
        kNation,
        kCoordinates,
        kAltitude,
        kCategory,
        kHillSize,
        kKPoint,
        kMeterValue,
        kHeadWind,
        kTailWind,
        kGate,
        kAuthor,
        kRowCount
    };

    explicit CMHillInfoPanel(CMWindowManager* windowManager);
    ~CMHillInfoPanel() override;

    void Fill(const CMHill& hill);
    // The user's own factors over the factor rows, green, with "*" where
    // they replace the hill's own value.
    void ShowPointFactors(const CMCustomFactors& factors);

    CMLabel* GetValue(Row row) const { return m_values[row].Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    std::array<CMCountedPtr<CMLabel>, kRowCount> m_keys;
    std::array<CMCountedPtr<CMLabel>, kRowCount> m_values;
    CMCountedPtr<CMFlagSprite> m_flag;
    std::u16string m_keptHeadWind;
    std::u16string m_keptTailWind;
    std::u16string m_keptGate;
};

// The offline season screen's panel of the next competition: its hill, its
// type, the sizes and the factors that apply, and the cups it counts for.
class CMCompetitionHillPanel : public CMUiElement
{
public:
    enum Row
    {
        kType,
        kHillSize,
        kKPoint,
        kMeterValue,
        kHeadWind,
        kTailWind,
        kGate,
        kRowCount
    };
    static constexpr uint32_t kMaxCupLines = 10;

    explicit CMCompetitionHillPanel(CMWindowManager* windowManager);
    ~CMCompetitionHillPanel() override;

    // Cup files that are missing or unreadable give red "?" lines; any other
    // error of a cup file leaves with its exception.
    void Fill(const CMHill& hill, const CMCompetitionSettings& settings, const CMFileList& cups,
              bool windCompensation, bool gateCompensation);

    CMLabel* GetTitle() const { return m_title.Get(); }
    CMLabel* GetValue(Row row) const { return m_values[row].Get(); }
    const std::vector<CMCountedPtr<CMLabel>>& GetCupLabels() const { return m_cupLabels; }

private:
    void AddCupLine(const std::u16string& text, bool valid);

    CMCountedPtr<CMLabel> m_title;
    std::array<CMCountedPtr<CMLabel>, kRowCount + 1> m_keys;
    std::array<CMCountedPtr<CMLabel>, kRowCount> m_values;
    std::vector<CMCountedPtr<CMLabel>> m_cupLabels;
};

// "d°mm'ss"H" for a latitude and a longitude in radians; seconds that round
// to 60 carry into the minutes, and minutes into the degrees.
std::u16string FormatHillCoordinates(float latitude, float longitude, const std::u16string& north,
                                     const std::u16string& south, const std::u16string& east,
                                     const std::u16string& west);
