/*
 * Builds and runs the panel in which one outfit is edited, with a page per part and one shared set
 * of colour editors. m_outfit holds the data, and m_currentSlot says which colour the editors
 * change. Hex, RGB, picker and swatch-copy events end in ApplyColour, which updates the fields,
 * the outfit and the preview. In the other direction, Refresh and UpdateControls carry the outfit
 * into the controls, and Refresh must run to fill the design lists. Failures while building the
 * preview are stored and shown later by Update, while file errors are shown at once.
 */
#include "jumpers/outfit_editor.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/colour_picker.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/sliders.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit_editor_host.h"
#include "jumpers/outfit_texture_builder.h"

namespace
{

// Three colour columns of 150 fill this width.
constexpr float kWidth = 450.0f;
// The button row starts at 352 and is 30 high, which ends exactly here.
constexpr float kHeight = 382.0f;
constexpr const char16_t* kFont = u"Fonts\\default.xml";
constexpr float kTextSize = 24.0f;
constexpr uint32_t kTextColour = 0xffff77u;
// Controls on a page are placed relative to it: the visor slider at 135 lies at 205 in the panel,
// above the colour editors at 248.
constexpr float kPageY = 70.0f;
// A label beside a control starts at the control's top; others are centred
// on their y.
constexpr uint32_t kBesideControl = 0;
constexpr uint32_t kDialogRows = 10;
constexpr uint32_t kDialogNameLength = 30;
constexpr float kDialogWidth = 500.0f;

// The part list's items, part by part.
const char16_t* const kPartCaptions[kOutfitPartCount] = {
    LanguageKey(u"SSC001"), LanguageKey(u"SSC002"), LanguageKey(u"SSC016"),
    LanguageKey(u"SSC003"), LanguageKey(u"SSC015"), LanguageKey(u"SSC004"),
    LanguageKey(u"SSC007"), LanguageKey(u"SSC008"), LanguageKey(u"SSC009")};

// Each colour slot's field: its page, caption, column and row. The first
// field of a page in this table is the page's first field.
struct CMColourFieldPlace
{
    // Also the index into m_fields and the argument given to the click handlers.
    uint32_t slot;
    // The page that receives the field.
    uint32_t part;
    const char16_t* caption;
    float x;
    // Row 0 is placed at y 65 on the page, any other row at 95.
    uint32_t row;
};
// Every slot must appear exactly once, since UpdateSwatches uses all entries of m_fields without
// checking them. The face has no row here, so its page gets no colour heading and its m_firstField
// keeps the "none" value.
const CMColourFieldPlace kFieldPlaces[kOutfitColourCount] = {
    {kHelmetShell, kOutfitHelmet, LanguageKey(u"SSC018C"), 0.0f, 0},
    {kHelmetPadding, kOutfitHelmet, LanguageKey(u"SSC017B"), 150.0f, 0},
    {kHelmetStrap, kOutfitHelmet, LanguageKey(u"SSC018B"), 300.0f, 0},
    {kGogglesFrame, kOutfitGoggles, LanguageKey(u"SSC027"), 0.0f, 0},
    {kGogglesVisor, kOutfitGoggles, LanguageKey(u"SSC028"), 150.0f, 0},
    {kGogglesStrap, kOutfitGoggles, LanguageKey(u"SSC018D"), 300.0f, 0},
    {kCollarMain, kOutfitCollar, LanguageKey(u"SSC003"), 0.0f, 0},
    {kSuitSleevesFront, kOutfitSuit, LanguageKey(u"SSC005"), 0.0f, 0},
    {kSuitSleevesRear, kOutfitSuit, LanguageKey(u"SSC005B"), 0.0f, 1},
    {kSuitPantsFront, kOutfitSuit, LanguageKey(u"SSC006"), 150.0f, 0},
    {kSuitPantsRear, kOutfitSuit, LanguageKey(u"SSC006B"), 150.0f, 1},
    {kSuitEdges, kOutfitSuit, LanguageKey(u"SSC022"), 300.0f, 0},
    {kSuitZips, kOutfitSuit, LanguageKey(u"SSC023"), 300.0f, 1},
    {kGlovesMain, kOutfitGloves, LanguageKey(u"SSC004A"), 0.0f, 0},
    {kGlovesPalm, kOutfitGloves, LanguageKey(u"SSC004B"), 0.0f, 1},
    {kBootsMain, kOutfitBoots, LanguageKey(u"SSC007A"), 0.0f, 0},
    {kBootsOutsole, kOutfitBoots, LanguageKey(u"SSC007B"), 0.0f, 1},
    {kBindingsFront, kOutfitBindings, LanguageKey(u"SSC030"), 0.0f, 0},
    {kBindingsRear, kOutfitBindings, LanguageKey(u"SSC031"), 0.0f, 1},
    {kBindingsStick, kOutfitBindings, LanguageKey(u"SSC025"), 150.0f, 0},
    {kBindingsClip, kOutfitBindings, LanguageKey(u"SSC024"), 300.0f, 0},
    {kSkisTop, kOutfitSkis, LanguageKey(u"SSC009D"), 0.0f, 0},
    {kSkisBottom, kOutfitSkis, LanguageKey(u"SSC009E"), 150.0f, 0},
    {kSkisSides, kOutfitSkis, LanguageKey(u"SSC032"), 300.0f, 0},
};

// Gives exactly six lower-case digits with leading zeros, which is the form the hex field accepts:
// 0x000a1f becomes "000a1f". Bits above the lowest 24 are dropped.
std::u16string HexDigits(uint32_t colour)
{
    static const char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text(6, u'0');
    // Fills from the last digit backwards, taking the lowest four bits each time.
    for (int i = 5; i >= 0; --i, colour >>= 4)
        text[static_cast<size_t>(i)] = kDigits[colour & 0xfu];
    return text;
}

// A field's number, or `otherwise` when it cannot be read (an empty field).
uint32_t ReadNumber(const std::u16string& text, uint32_t otherwise)
{
    // Only CMExceptionInvalidData is absorbed; other exceptions pass on to the caller.
    try
    {
        return TextToUnsigned(text);
    }
    catch (const CMExceptionInvalidData&)
    {
        return otherwise;
    }
}

} // namespace

// Both pointers must be valid: the preview supplies the window manager for the base class, and the
// host is asked for the outfit files. The pages must exist before BuildColourFields adds to them.
// The design lists stay empty until Refresh.
CMOutfitEditor::CMOutfitEditor(CMOutfitEditorHost* host, float x, float y, CMJumperPreview* preview)
    : CMUiElement(preview->GetWindowManager(), x, y, kWidth, kHeight), m_host(host), m_preview(preview)
{
    m_title.Reset(AddLabel(this, 0.0f, 15.0f, GetText(u"SSC033"), 0));

    m_partList.Reset(
        new CMDropDownList(GetWindowManager(), 0.0f, 30.0f, kWidth, kOutfitPartCount, false, 30.0f, 25.0f));
    for (const char16_t* name : kPartCaptions)
        m_partList->AddItem(GetText(name));
    m_partList->Connect(CMUiEvent::kChange, this, &CMOutfitEditor::OnPartChanged, 0);

    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        m_pages[part].Reset(new CMUiElement(GetWindowManager(), 0.0f, kPageY, kWidth, 300.0f));
        // Only the first part's page starts visible; OnPartChanged swaps them later.
        m_pages[part]->SetVisible(part == 0);
        AddChild(m_pages[part].Get());
        BuildTextureChooser(part);
        // kOutfitColourCount is no valid slot and means "no field yet". It must be set before
        // BuildColourFields, which looks for it to find each page's first field.
        m_firstField[part] = kOutfitColourCount;
    }
    BuildColourFields();
    BuildColourEditors();
    // The part list opens over the pages: it comes after them.
    AddChild(m_partList.Get());

    m_loadButton.Reset(new CMTextButton(GetWindowManager(), GetText(u"SSC013"), 0.0f, 352.0f, 140.0f, 30.0f));
    m_saveButton.Reset(
        new CMTextButton(GetWindowManager(), GetText(u"SSC014"), 150.0f, 352.0f, 140.0f, 30.0f));
    m_randomButton.Reset(
        new CMTextButton(GetWindowManager(), GetText(u"SSCRND"), 300.0f, 352.0f, 150.0f, 30.0f));
    m_loadButton->Connect(CMUiEvent::kClick, this, &CMOutfitEditor::OnLoadClicked, 0);
    m_saveButton->Connect(CMUiEvent::kClick, this, &CMOutfitEditor::OnSaveClicked, 0);
    m_randomButton->Connect(CMUiEvent::kClick, this, &CMOutfitEditor::OnRandom, 0);
    for (CMTextButton* button : {m_loadButton.Get(), m_saveButton.Get(), m_randomButton.Get()})
        AddChild(button);

    // The dialogs are created here but get a parent only when OpenDialog first needs them.
    m_saveDialog.Reset(new CMNameListDialog(GetWindowManager(), GetText(u"SSC014B"), kDialogWidth,
                                            kDialogRows, kDialogNameLength, host->GetOutfitFiles(), this,
                                            &CMOutfitEditor::OnSaveDialogResult));
    m_saveDialog->SetDeletePrompt(GetText(u"SSC020"));
    m_saveDialog->SetOverwritePrompt(GetText(u"SSC021"));
    m_saveDialog->SetDeleteHandler(this, &CMOutfitEditor::OnSaveDialogDelete);
    // Only the save dialog has an overwrite prompt, as loading replaces no file.
    m_loadDialog.Reset(new CMFileNameDialog(GetWindowManager(), GetText(u"SSC013B"), kDialogWidth,
                                            kDialogRows, kDialogNameLength, host->GetOutfitFiles(), this,
                                            &CMOutfitEditor::OnLoadDialogResult));
    m_loadDialog->SetDeletePrompt(GetText(u"SSC020"));
    m_loadDialog->SetDeleteHandler(this, &CMOutfitEditor::OnLoadDialogDelete);
}

CMOutfitEditor::~CMOutfitEditor()
{
    // The custom file lists hold this object as a listener, so it must be taken off them before it
    // is gone. Does nothing if the editor is not listening.
    Deactivate();
}

const std::u16string& CMOutfitEditor::GetText(const char16_t* key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

// Creates the label, adds it to the parent and returns it for the caller to keep. With alignment 0
// the text starts at x, with 2 it ends there, as the captions before the colour fields do.
CMLabel* CMOutfitEditor::AddLabel(CMUiElement* parent, float x, float y, const std::u16string& text,
                                  uint32_t alignment, uint32_t vertical)
{
    auto* label = new CMLabel(GetWindowManager(), x, y, text, kFont, kTextSize, kTextColour, 1.0f, 1.0f,
                              alignment, vertical, -1.0f, -1.0f);
    parent->AddChild(label);
    return label;
}

void CMOutfitEditor::BuildTextureChooser(uint32_t part)
{
    CMUiElement* page = m_pages[part].Get();
    m_designLabels[part].Reset(AddLabel(page, 0.0f, 15.0f, GetText(u"SSC012"), 0));
    // The list starts 10 after the translated caption and takes the rest of the row: a caption 90
    // wide puts it at 100 with a width of 350.
    const float x = m_designLabels[part]->GetTextWidth(0) + 10.0f;
    m_designLists[part].Reset(
        new CMDropDownList(GetWindowManager(), x, 0.0f, kWidth - x, 10, false, 30.0f, 25.0f));
    // The part is passed along so that one handler can serve all nine lists.
    m_designLists[part]->Connect(CMUiEvent::kChange, this, &CMOutfitEditor::OnTextureChosen,
                                 static_cast<int32_t>(part));
    page->AddChild(m_designLists[part].Get());
}

void CMOutfitEditor::BuildColourHeading(uint32_t part)
{
    m_colourHeadings[part].Reset(AddLabel(m_pages[part].Get(), 0.0f, 50.0f, GetText(u"SJCOL"), 0));
}

// Walks the placement table once, then adds the two controls that belong to a single part. Needs
// the pages and the "none" marks in m_firstField from the constructor.
void CMOutfitEditor::BuildColourFields()
{
    for (const CMColourFieldPlace& place : kFieldPlaces)
    {
        // True only for a page's first row in the table. That slot becomes the one OnPartChanged
        // selects, and the heading is built just once per page. For the suit it is the front
        // sleeves.
        if (m_firstField[place.part] == kOutfitColourCount)
        {
            m_firstField[place.part] = place.slot;
            BuildColourHeading(place.part);
        }
        auto* field = new CMColourField(GetWindowManager(), GetText(place.caption), place.x,
                                        place.row == 0 ? 65.0f : 95.0f, 150.0f, 30.0f);
        m_fields[place.slot].Reset(field);
        // The two halves of a field act differently: the caption makes the slot current, the
        // swatch copies its colour into the slot that is already current.
        field->GetCaptionButton()->Connect(CMUiEvent::kClick, this, &CMOutfitEditor::OnColourFieldSelected,
                                           static_cast<int32_t>(place.slot));
        field->GetSwatchButton()->Connect(CMUiEvent::kClick, this, &CMOutfitEditor::OnColourFieldCopied,
                                          static_cast<int32_t>(place.slot));
        m_pages[place.part]->AddChild(field);
    }
    // The goggles' visor and the suit's cut.
    CMUiElement* goggles = m_pages[kOutfitGoggles].Get();
    m_visorLabel.Reset(AddLabel(goggles, 0.0f, 105.0f, GetText(u"SSC029"), 0));
    // Starts empty; OnVisorChanged writes the percentage.
    m_visorValue.Reset(AddLabel(goggles, kWidth, 105.0f, u"", 2));
    m_visorSlider.Reset(new CMSlider(GetWindowManager(), 0.0f, 135.0f, kWidth, 0.0f, 1.0f, 101));
    m_visorSlider->Connect(CMUiEvent::kChanging, this, &CMOutfitEditor::OnVisorChanged, 0);
    goggles->AddChild(m_visorSlider.Get());
    CMUiElement* suit = m_pages[kOutfitSuit].Get();
    // Ticked means cut 0, unticked means cut 1, see OnSuitCutChanged.
    m_cutCheckBox.Reset(new CMCheckBox(GetWindowManager(), 0.0f, 135.0f, 25.0f, 25.0f));
    m_cutCheckBox->Connect(CMUiEvent::kChange, this, &CMOutfitEditor::OnSuitCutChanged, 0);
    suit->AddChild(m_cutCheckBox.Get());
    const float aspect = GetWindowManager()->GetRenderDevice()->GetUiScale();
    // The offset is divided by the interface scale: at a scale of 1.25 the label starts at 28.
    m_cutLabel.Reset(AddLabel(suit, 35.0f / aspect, 135.0f, GetText(u"SSC011"), 0, kBesideControl));
}

// These controls are children of the panel and not of a page, so one set serves all parts and
// ShowColourEditors must hide it where there is nothing to colour.
void CMOutfitEditor::BuildColourEditors()
{
    // The captions end where their fields start: our font is wider than the
    // gaps left for them, so they grow to the left instead of into the field.
    m_hexLabel.Reset(AddLabel(this, 350.0f, 248.0f, u"HEX: ", 2, kBesideControl));
    m_hexField.Reset(new CMEditBox(GetWindowManager(), 6, 350.0f, 248.0f, 80.0f, 30.0f));
    m_hexField->SetCaseMode(0);
    // Upper-case digits are not in the set; HexDigits writes lower-case ones to match.
    m_hexField->SetAllowedCharacters(u"0123456789abcdef");
    m_hexField->FitText(u"dddddd");
    m_hexField->Connect(CMUiEvent::kChange, this, &CMOutfitEditor::OnHexChanged, 0);
    AddChild(m_hexField.Get());
    const char16_t* const captions[3] = {u"R: ", u"G: ", u"B: "};
    for (uint32_t channel = 0; channel < 3; ++channel)
    {
        // Wide enough that three digits leave room at the field's end, and
        // far enough apart that a caption clears the field before it.
        const float x = 96.0f * static_cast<float>(channel);
        // The captions end at 30, 126 and 222, where their fields begin. Each field is 58 wide, so
        // the last ends at 280, which leaves 70 before the hex field.
        m_rgbLabels[channel].Reset(AddLabel(this, 30.0f + x, 248.0f, captions[channel], 2, kBesideControl));
        m_rgbFields[channel].Reset(new CMEditBox(GetWindowManager(), 3, 30.0f + x, 248.0f, 58.0f, 30.0f));
        m_rgbFields[channel]->SetAllowedCharacters(u"0123456789");
        m_rgbFields[channel]->FitText(u"255");
        m_rgbFields[channel]->Connect(CMUiEvent::kChange, this, &CMOutfitEditor::OnRgbChanged, 0);
        AddChild(m_rgbFields[channel].Get());
    }
    m_picker.Reset(new CMColourPicker(GetWindowManager(), 0.0f, 282.0f, kWidth, 64.0f));
    m_picker->Connect(CMUiEvent::kChange, this, &CMOutfitEditor::OnPickerChanged, 0);
    AddChild(m_picker.Get());
}

// Covers the hex, RGB and picker controls with their captions, so none of them can change the
// current slot while a part without colours is shown.
void CMOutfitEditor::ShowColourEditors(bool shown)
{
    m_hexLabel->SetVisible(shown);
    m_hexField->SetVisible(shown);
    for (uint32_t channel = 0; channel < 3; ++channel)
    {
        m_rgbLabels[channel]->SetVisible(shown);
        m_rgbFields[channel]->SetVisible(shown);
    }
    m_picker->SetVisible(shown);
}

// Brings the whole panel in line with m_outfit and goes back to the first part.
void CMOutfitEditor::Refresh()
{
    m_partList->Select(0);
    // Called directly so that the page and m_currentSlot are settled before UpdateControls uses
    // them.
    OnPartChanged(0);
    // The lists must be filled before UpdateControls, because SelectTextures looks up the outfit's
    // designs in them.
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        FillTextureList(part);
    UpdateControls();
    m_picker->SetSaturation(1.0f);
    // Building the textures does not pass the cut on to the preview by this call, so it is set
    // separately, as in OnSuitCutChanged.
    m_preview->SetSuitCut(m_outfit.GetSuitCut() != 0);
}

// Copies the outfit into the controls without changing the page or the current slot, so a loaded
// file appears where the user was working.
void CMOutfitEditor::UpdateControls()
{
    UpdateSwatches();
    SelectTextures();
    const uint32_t colour = m_outfit.GetColour(m_currentSlot);
    ShowColourValue(colour);
    SetCurrentSwatch(colour);
    // The box stands for cut 0, hence the reversed test.
    m_cutCheckBox->SetChecked(m_outfit.GetSuitCut() == 0);
    // The rear sleeves field is emphasised only for cut 1; OnSuitCutChanged keeps the same rule.
    m_fields[kSuitSleevesRear]->SetEmphasis(m_outfit.GetSuitCut() == 1);
    // Reported like a drag: the outfit then holds the slider's value.
    m_visorSlider->SetValue(m_outfit.GetVisorTransparency());
    RebuildPreview();
}

void CMOutfitEditor::Activate()
{
    // Keeps a second call from adding the listener twice.
    if (m_listening)
        return;
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        // Only the lists of the user's own designs are watched. A part may have none, in which
        // case the host returns null.
        if (CMFileList* list = m_host->GetCustomOutfitPartFiles(part))
            list->AddListener(this);
    }
    m_listening = true;
}

// Undoes Activate over the same parts and may be called repeatedly.
void CMOutfitEditor::Deactivate()
{
    if (!m_listening)
        return;
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        if (CMFileList* list = m_host->GetCustomOutfitPartFiles(part))
            list->RemoveListener(this);
    }
    m_listening = false;
}

// Finds the part by comparing list addresses and refills only that part's choices. A list that
// belongs to no part is ignored.
void CMOutfitEditor::OnListChanged(CMFileList& list)
{
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        if (m_host->GetCustomOutfitPartFiles(part) == &list)
        {
            FillTextureList(part);
            return;
        }
    }
}

// Rebuilds one part's choices: "none" first, then the built-in designs, then the user's own. The
// outfit itself is not touched.
void CMOutfitEditor::FillTextureList(uint32_t part)
{
    CMDropDownList& designs = *m_designLists[part];
    // Taken before Clear so that the choice can be restored afterwards.
    const std::u16string key = designs.GetSelectedKey();
    designs.Clear();
    // The empty key equals the empty design name, so a part in plain colours selects this entry.
    designs.AddItem(GetText(u"NONE"), u"");
    // A folder whose name could not be a file name's (":" or "?" from another
    // system, a device name) could not be kept in the outfit: it is left out.
    if (const CMFileList* builtIn = m_host->GetOutfitPartFiles(part))
    {
        for (uint32_t i = 0; i < builtIn->GetCount(); ++i)
        {
            if (IsValidFileName(builtIn->GetName(i)))
                designs.AddItem(builtIn->GetName(i), builtIn->GetName(i));
        }
    }
    if (const CMFileList* custom = m_host->GetCustomOutfitPartFiles(part))
    {
        for (uint32_t i = 0; i < custom->GetCount(); ++i)
        {
            // The marker in the key keeps a user's design apart from a built-in one of the same
            // name, and OnTextureChosen reads it back.
            if (IsValidFileName(custom->GetName(i)))
                designs.AddItem(custom->GetName(i), AppendCustomMarker(custom->GetName(i), true));
        }
    }
    // The chosen design may have vanished from the folder. It is then shown with a question mark,
    // "Flames" as "Flames?", and its key is handed over with the text instead of another design
    // being picked.
    if (!designs.SelectByKey(key))
        designs.SetCustomText(StripCustomMarker(key) + u"?", key);
}

// Builds the key the same way as FillTextureList, from name and custom flag, or the lookup would
// miss. A design that is not in the list is shown with a question mark.
void CMOutfitEditor::SelectTextures()
{
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        const std::u16string& name = m_outfit.GetTexture(part);
        const std::u16string key = AppendCustomMarker(name, m_outfit.IsTextureCustom(part));
        if (!m_designLists[part]->SelectByKey(key))
            m_designLists[part]->SetCustomText(name + u"?", key);
    }
}

void CMOutfitEditor::UpdateSwatches()
{
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        m_fields[slot]->GetSwatchButton()->SetIconColour(m_outfit.GetColour(slot) & 0xffffffu);
}

// Shows a colour in the hex and RGB fields without touching the outfit. 0xffe46801 appears as
// "e46801" and as 228, 104 and 1, the shifts being 16, 8 and 0.
void CMOutfitEditor::ShowColourValue(uint32_t colour)
{
    m_hexField->SetText(HexDigits(colour & 0xffffffu), false);
    for (uint32_t channel = 0; channel < 3; ++channel)
        m_rgbFields[channel]->SetText(UnsignedToText((colour >> (16 - 8 * channel)) & 0xffu), false);
}

// Changes only the icon of the current field; the outfit is written by SetCurrentColour.
void CMOutfitEditor::SetCurrentSwatch(uint32_t colour)
{
    m_fields[m_currentSlot]->GetSwatchButton()->SetIconColour(colour & 0xffffffu);
}

void CMOutfitEditor::SetCurrentColour(uint32_t colour)
{
    m_outfit.SetColour(m_currentSlot, colour);
}

// The common end of every edit to a single colour. The fields are rewritten from the value,
// including the one being typed in, and the outfit must hold the new colour before the preview is
// rebuilt from it.
void CMOutfitEditor::ApplyColour(uint32_t colour)
{
    ShowColourValue(colour);
    SetCurrentSwatch(colour);
    SetCurrentColour(colour);
    RebuildPreview();
}

// Runs inside control events, so a failure is noted here and left for Update to show. A later
// successful build clears the note, so an error that has been overcome is not reported.
void CMOutfitEditor::RebuildPreview()
{
    try
    {
        m_preview->GetTextureBuilder()->Build(m_outfit);
        m_rebuildError.clear();
    }
    catch (const CMException& error)
    {
        m_rebuildError = error.GetMessage();
    }
}

void CMOutfitEditor::Update()
{
    if (m_rebuildError.empty())
        return;
    const std::u16string message = m_rebuildError;
    // Cleared before showing, so one failure opens the box once and not on every update.
    m_rebuildError.clear();
    ShowError(message);
}

void CMOutfitEditor::OnPartChanged(int32_t)
{
    // The index is clamped, so a list without a selection (-1) counts as the first part.
    const auto part = static_cast<uint32_t>(
        std::clamp<int32_t>(m_partList->GetSelectedIndex(), 0, static_cast<int32_t>(kOutfitPartCount) - 1));
    for (uint32_t page = 0; page < kOutfitPartCount; ++page)
        m_pages[page]->SetVisible(page == part);
    // False for the face, which has no colour slots. m_currentSlot then keeps its earlier value
    // and remains a valid index for the code that uses it unchecked.
    const bool hasColours = m_firstField[part] != kOutfitColourCount;
    ShowColourEditors(hasColours);
    // The old field is deselected before m_currentSlot moves on, otherwise its index would be lost
    // and two fields could look selected.
    m_fields[m_currentSlot]->Deselect();
    if (hasColours)
    {
        m_currentSlot = m_firstField[part];
        m_fields[m_currentSlot]->Select();
    }
    ShowColourValue(m_outfit.GetColour(m_currentSlot));
}

void CMOutfitEditor::OnTextureChosen(int32_t part)
{
    if (part < 0 || part >= static_cast<int32_t>(kOutfitPartCount))
        return;
    // The key carries both facts about a design: the name without the marker and whether the
    // marker is present. The "none" entry has an empty key and so stores an empty name.
    const std::u16string key = m_designLists[part]->GetSelectedKey();
    m_outfit.SetTexture(static_cast<uint32_t>(part), StripCustomMarker(key), HasCustomMarker(key));
    RebuildPreview();
}

void CMOutfitEditor::OnColourFieldSelected(int32_t slot)
{
    // A negative slot turns into a very large unsigned number, so the single upper check below
    // refuses it too.
    const auto chosen = static_cast<uint32_t>(slot);
    if (chosen >= kOutfitColourCount || chosen == m_currentSlot)
        return;
    m_fields[m_currentSlot]->Deselect();
    ShowColourValue(m_outfit.GetColour(chosen));
    // From here on, the colour editors change this slot.
    m_currentSlot = chosen;
}

// Copies the clicked swatch's colour into the current slot; the clicked slot neither changes nor
// becomes current.
void CMOutfitEditor::OnColourFieldCopied(int32_t slot)
{
    if (slot >= 0 && slot < static_cast<int32_t>(kOutfitColourCount))
        ApplyColour(m_outfit.GetColour(static_cast<uint32_t>(slot)));
}

void CMOutfitEditor::OnHexChanged(int32_t)
{
    // The "0x" prefix makes the text read as hexadecimal. Unfinished input counts from the right,
    // so "ff" is 0x0000ff, a pure blue, and an empty field gives black.
    const uint32_t value = ReadNumber(u"0x" + m_hexField->GetText(), 0);
    ApplyColour(0xff000000u | (value & 0xffffffu));
}

void CMOutfitEditor::OnRgbChanged(int32_t)
{
    uint32_t colour = 0xff000000u;
    for (uint32_t channel = 0; channel < 3; ++channel)
    {
        // An empty field counts as 0 and 999 as 255. Without the cap, a value above 255 would
        // spill into the neighbouring channel.
        const uint32_t value = std::min(ReadNumber(m_rgbFields[channel]->GetText(), 0), 255u);
        // Each channel has its own byte, so adding cannot carry: 228, 104 and 1 make 0xffe46801.
        colour += value << (16 - 8 * channel);
    }
    ApplyColour(colour);
}

void CMOutfitEditor::OnPickerChanged(int32_t colour)
{
    // The event carries the colour as a signed number; the cast keeps its bits.
    ApplyColour(static_cast<uint32_t>(colour));
}

// Randomize has already stored all 24 colours, so only the display is brought up to date here and
// nothing is written back. The current slot stays the same.
void CMOutfitEditor::OnRandom(int32_t)
{
    m_outfit.Randomize();
    UpdateSwatches();
    const uint32_t colour = m_outfit.GetColour(m_currentSlot);
    ShowColourValue(colour);
    SetCurrentSwatch(colour);
    RebuildPreview();
}

// Runs for a drag and also when UpdateControls sets the slider, which is how the percentage gets
// its text after loading.
void CMOutfitEditor::OnVisorChanged(int32_t)
{
    const float value = m_visorSlider->GetValue();
    // Rounded instead of cut off, so a product just below a whole number does not show one percent
    // too little: 0.25 shows "25%".
    m_visorValue->SetText(UnsignedToText(static_cast<uint32_t>(std::lround(value * 100.0f))) + u"%");
    m_outfit.SetVisorTransparency(value);
    RebuildPreview();
}

// Stores the cut before the rebuild, as the textures are built from m_outfit. The preview is then
// told the cut as well.
void CMOutfitEditor::OnSuitCutChanged(int32_t)
{
    const uint32_t cut = m_cutCheckBox->IsChecked() ? 0 : 1;
    m_outfit.SetSuitCut(cut);
    m_fields[kSuitSleevesRear]->SetEmphasis(cut == 1);
    RebuildPreview();
    m_preview->SetSuitCut(cut == 1);
}

void CMOutfitEditor::OnLoadClicked(int32_t)
{
    OpenDialog(*m_loadDialog);
}

void CMOutfitEditor::OnSaveClicked(int32_t)
{
    OpenDialog(*m_saveDialog);
}

// Both dialogs hang below the host's dialog parent and not below this panel. They are added on
// first opening only, and later calls just show them again.
void CMOutfitEditor::OpenDialog(CMFolderDialog& dialog)
{
    if (dialog.GetParent() == nullptr)
        m_host->GetDialogParent()->AddChild(&dialog);
    dialog.Show();
}

void CMOutfitEditor::OnLoadDialogResult(bool cancelled)
{
    CMFileList* files = m_host->GetOutfitFiles();
    if (cancelled || files == nullptr)
        return;
    try
    {
        // Read apart first: a file that fails half-way leaves the outfit.
        CMOutfit loaded;
        loaded.LoadFile(files->GetPath(m_loadDialog->GetSelectedName()));
        m_outfit.CopyFrom(loaded);
    }
    catch (const CMException& error)
    {
        ShowError(error.GetMessage());
        return;
    }
    // Reached only after a successful load, so a failed one leaves the controls as they were.
    UpdateControls();
}

// Saves m_outfit as it stands. Errors are shown directly, and the outfit is unaffected by them.
void CMOutfitEditor::OnSaveDialogResult(bool cancelled)
{
    CMFileList* files = m_host->GetOutfitFiles();
    if (cancelled || files == nullptr)
        return;
    try
    {
        // The typed name is encoded before it becomes part of a path.
        m_outfit.SaveFile(files->GetPath(EncodeFileName(m_saveDialog->GetText())));
    }
    catch (const CMException& error)
    {
        ShowError(error.GetMessage());
    }
}

void CMOutfitEditor::OnSaveDialogDelete(bool)
{
    DeleteOutfitFile(m_saveDialog->GetDeletePath());
}

void CMOutfitEditor::OnLoadDialogDelete(bool)
{
    DeleteOutfitFile(m_loadDialog->GetDeletePath());
}

// Shared by both dialogs, which supply the path of the entry to delete.
void CMOutfitEditor::DeleteOutfitFile(const std::u16string& path)
{
    try
    {
        FileDelete(path);
    }
    catch (const CMException& error)
    {
        ShowError(error.GetMessage());
    }
    // Done after a failed deletion too, so the host's outfit list is refreshed either way.
    m_host->RefreshOutfits();
}

// One box is created on first use and then reused, so a new error replaces the text of the
// previous one. It is attached to the host's dialog parent only while it has no parent.
void CMOutfitEditor::ShowError(const std::u16string& message)
{
    if (!m_errorBox)
        m_errorBox.Reset(new CMMessageBox(GetWindowManager(), message, this, &CMOutfitEditor::OnErrorClosed,
                                          GetText(u"OK").c_str()));
    else
        m_errorBox->SetText(message);
    if (m_errorBox->GetParent() == nullptr)
        m_host->GetDialogParent()->AddChild(m_errorBox.Get());
    ShowModalBox(m_errorBox.Get());
}

// The message box is given a handler for closing, but the editor has nothing to do at that point.
void CMOutfitEditor::OnErrorClosed(int32_t) {}
