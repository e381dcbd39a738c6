#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/label_cells.h"

class CMFlagSprite;
class CMFrameBar;
class CMFrameBox;
class CMLabel;

// The full-width bar at the bottom of the jump screens: bib, name, nation
// with flag, up to four value columns, rank, an extra text and points.
class CMJumperInfoBar : public CMUiElement
{
public:
    // The texts of the bar but the value columns'.
    enum Field : uint32_t
    {
        kBib,
        kName,
        kNation,
        kPoints,
        kRank,
        kExtra,
        kFieldCount
    };

    // With `yellowRank` the rank cell is yellow, else blue.
    CMJumperInfoBar(CMWindowManager* windowManager, bool yellowRank);
    ~CMJumperInfoBar() override;

    void SetText(Field field, const std::u16string& text) { m_texts.SetText(field, text); }
    // The code as text and its flag; empty clears both.
    void SetNation(const std::u16string& code);
    // Column 0 to 3.
    void SetColumnText(uint32_t column, const std::u16string& text);
    // Shows the first n columns, right-aligned at 840 (one), 730 + 140 i
    // (two), 660 + 120 i (three) or 640 + 100 i (four).
    void SetColumnCount(uint32_t count);
    void ShowExtra(bool show);

    CMFrameBar* GetCell(uint32_t i) const { return m_cells[i].Get(); }
    CMLabel* GetColumn(uint32_t i) const { return m_columns[i].Get(); }
    CMLabel* GetLabel(Field field) const { return m_texts.Get(field); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    std::array<CMCountedPtr<CMFrameBar>, 5> m_cells;
    CMCountedPtr<CMFrameBox> m_outline;
    CMLabelCells m_texts{kFieldCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    std::array<CMCountedPtr<CMLabel>, 4> m_columns;
};

// Half a bar for one jumper of a pair: blue, or red when highlighted; an
// inactive panel at rest stands at 70 percent; Brighten and Dim fade it to
// 150 or 50 percent over 100 ms.
class CMJumperResultPanel : public CMUiElement
{
public:
    enum Field : uint32_t
    {
        kBib,
        kName,
        kNation,
        kDistance,
        kPoints,
        kRank,
        kLastCell,
        kFieldCount
    };

    // The left panel at x 20, the right one at x 642.
    CMJumperResultPanel(CMWindowManager* windowManager, bool left);
    ~CMJumperResultPanel() override;

    void SetText(Field field, const std::u16string& text) { m_texts.SetText(field, text); }
    // A distance too wide for its room gets smaller letters.
    void SetDistanceText(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void ShowLastCell(bool show);
    void SetHighlighted(bool highlighted);
    // Takes effect at the next recolouring.
    void SetActive(bool active) { m_active = active; }
    void StopFade();
    void Brighten();
    void Dim();
    void Update() override;

    CMFrameBar* GetCell(uint32_t i) const { return m_cells[i].Get(); }
    CMLabel* GetLabel(Field field) const { return m_texts.Get(field); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    bool IsFading() const { return m_fading; }

private:
    void Recolour(float factor);
    void StartFade(float target);

    std::array<CMCountedPtr<CMFrameBar>, 5> m_cells;
    CMCountedPtr<CMFrameBox> m_outline;
    CMLabelCells m_texts{kFieldCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    bool m_highlighted = false;
    bool m_active = true;
    bool m_fading = false;
    uint32_t m_fadeStart = 0;
    float m_fadeTarget = 1.0f;
};
