#include "frontend/instructions_screen.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/sprites/sprite_quad.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/sprite_control.h"
#include "gui/widget_sheet.h"

namespace
{

// The key table: left and right column of each row, 25 units apart.
const char16_t* const kTableRows[][2] = {
    {LanguageKey(u"INS007"), LanguageKey(u"INS008")}, {LanguageKey(u"INS009"), LanguageKey(u"INS010")},
    {LanguageKey(u"INS021"), LanguageKey(u"INS022")}, {LanguageKey(u"INS023"), LanguageKey(u"INS024")},
    {LanguageKey(u"INS035"), LanguageKey(u"INS036")}, {LanguageKey(u"INS025"), LanguageKey(u"INS026")},
    {LanguageKey(u"INS027"), LanguageKey(u"INS028")}, {LanguageKey(u"INS011"), LanguageKey(u"INS012")},
    {LanguageKey(u"INS017"), LanguageKey(u"INS018")}, {LanguageKey(u"INS029"), LanguageKey(u"INS030")},
    {LanguageKey(u"INS031"), LanguageKey(u"INS032")}, {LanguageKey(u"INS015"), LanguageKey(u"INS016")},
    {LanguageKey(u"INS019"), LanguageKey(u"INS020")}, {LanguageKey(u"INS033"), LanguageKey(u"INS034")}};

const char16_t* const kSteps[] = {LanguageKey(u"INS002"), LanguageKey(u"INS003"), LanguageKey(u"INS004"),
                                  LanguageKey(u"INS005")};
const float kStepRows[] = {200.0f, 230.0f, 285.0f, 340.0f};

// A key name is written smaller when it is wider than this, so that a
// clear gap (a letter's height and more) stays before its description at 265.
constexpr float kKeyWidth = 150.0f;

// The dark sheet behind the page's texts, from the heading to the last row
// of keys.
constexpr float kBackdropX = 36.0f;
constexpr float kBackdropY = 150.0f;
constexpr float kBackdropWidth = 1208.0f;
constexpr float kBackdropHeight = 660.0f;
constexpr uint32_t kBackdropAlpha = 200;

} // namespace

CMInstructionsScreen::CMInstructionsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    SetTitle(texts.GetText(u"INSTIT"));
    // The yellow texts are hard to read on the pale snow of the background:
    // a dark sheet lies behind the whole page of text.
    m_backdropSprite.Reset(CreateSheetSprite(GetWindowManager(), {2, 212, 3, 213}));
    m_backdrop.Reset(new CMSpriteControl(GetWindowManager(), m_backdropSprite.Get(), kBackdropX, kBackdropY,
                                         kBackdropWidth, kBackdropHeight));
    m_backdrop->SetColour(0x000814u);
    m_backdrop->SetAlpha(kBackdropAlpha);
    AddChild(m_backdrop.Get());
    AddLabel(50.0f, 160.0f, texts.GetText(u"INS001"));
    const char16_t* const numbers[] = {u"1.", u"2.", u"3.", u"4."};
    for (int i = 0; i < 4; ++i)
    {
        AddLabel(85.0f, kStepRows[i], numbers[i]);
        // A step may take two lines, as the rows leave room for.
        AddLabel(110.0f, kStepRows[i], texts.GetText(kSteps[i]))->SetWrapWidth(1120.0f);
    }
    AddLabel(50.0f, 410.0f, texts.GetText(u"INS006"));
    float y = 450.0f;
    for (const auto& row : kTableRows)
    {
        // A key name too long for its column is written smaller, so that it
        // never comes near its description.
        CMLabel* key = AddLabel(85.0f, y, texts.GetText(row[0]));
        key->SetTextSize(key->GetSizeToFit(key->GetText(), key->GetTextSize(), kKeyWidth));
        AddLabel(265.0f, y, texts.GetText(row[1]));
        y += 25.0f;
    }
    m_back.Reset(new CMTextButton(GetWindowManager(), texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMInstructionsScreen::OnBack, 0);
    AddChild(m_back.Get());
}

CMInstructionsScreen::~CMInstructionsScreen()
{
    // The control lets go of its sprite before the sprite goes.
    m_backdrop->SetDrawable(nullptr);
}

CMLabel* CMInstructionsScreen::AddLabel(float x, float y, const std::u16string& text)
{
    CMCountedPtr<CMLabel> label(new CMLabel(GetWindowManager(), x, y, text, kDefaultFont, 24.0f, 0xFFFF77u,
                                            1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(label.Get());
    m_labels.push_back(label);
    return label.Get();
}

void CMInstructionsScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}
