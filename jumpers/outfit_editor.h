#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "engine/app/ui_element.h"
#include "jumpers/outfit.h"

class CMCheckBox;
class CMColourField;
class CMColourPicker;
class CMDropDownList;
class CMEditBox;
class CMFileNameDialog;
class CMFolderDialog;
class CMJumperPreview;
class CMLabel;
class CMMessageBox;
class CMNameListDialog;
class CMOutfitEditorHost;
class CMSlider;
class CMTextButton;

// The panel (450 x 382) in which the player designs an outfit: a part list
// with one page per part (its design list, its colour fields and, for the
// goggles and the suit, the visor's transparency and the suit cut), the HEX
// and R, G, B fields and the colour picker that edit the current colour
// slot, and load, save and random buttons. Every change rebuilds the outfit
// textures through the preview's builder, so the figure beside it shows it
// at once.
//
// The owner screens copy a jumper's outfit into GetOutfit, call Activate and
// Refresh when they are shown, and Deactivate and take the outfit back when
// they are left. Errors of loading, saving and deleting outfit files, and of
// building the preview's textures (a design picture that cannot be read),
// are shown in a message box; a failed load leaves the outfit as it was. The
// design lists hold only the design folders whose names an outfit can keep.
class CMOutfitEditor : public CMUiElement, public CMFileListListener
{
public:
    // Language texts, fonts and widget pictures are read here; their errors
    // pass on.
    CMOutfitEditor(CMOutfitEditorHost* host, float x, float y, CMJumperPreview* preview);
    ~CMOutfitEditor() override;

    CMOutfit& GetOutfit() { return m_outfit; }
    // The Helmet page, the design lists filled again, every control from the
    // outfit, the picker at full colour and the preview's body in the
    // outfit's cut.
    void Refresh();
    // Every control from the outfit, then the preview's textures.
    void UpdateControls();
    // Listens to (stops listening to) the nine custom design lists.
    void Activate();
    void Deactivate();

    void OnListChanged(CMFileList& list) override;
    // Shows a failed rebuild of the preview's textures, once the owner
    // screen is in place (a rebuild also runs while it is being pushed).
    void Update() override;

    // Event handlers.
    void OnPartChanged(int32_t unused);
    void OnTextureChosen(int32_t part);
    void OnColourFieldSelected(int32_t slot);
    void OnColourFieldCopied(int32_t slot);
    void OnHexChanged(int32_t unused);
    void OnRgbChanged(int32_t unused);
    void OnPickerChanged(int32_t colour);
    void OnLoadClicked(int32_t unused);
    void OnSaveClicked(int32_t unused);
    void OnRandom(int32_t unused);
    void OnVisorChanged(int32_t unused);
    void OnSuitCutChanged(int32_t unused);
    void OnSaveDialogResult(bool cancelled);
    void OnSaveDialogDelete(bool unused);
    void OnLoadDialogResult(bool cancelled);
    void OnLoadDialogDelete(bool unused);

    // The controls, for the owner screens' tests and layout.
    CMDropDownList* GetPartList() const { return m_partList.Get(); }
    CMUiElement* GetPage(uint32_t part) const { return m_pages[part].Get(); }
    CMDropDownList* GetDesignList(uint32_t part) const { return m_designLists[part].Get(); }
    CMColourField* GetColourField(uint32_t slot) const { return m_fields[slot].Get(); }
    CMEditBox* GetHexField() const { return m_hexField.Get(); }
    CMEditBox* GetRgbField(uint32_t channel) const { return m_rgbFields[channel].Get(); }
    CMLabel* GetHexLabel() const { return m_hexLabel.Get(); }
    CMLabel* GetRgbLabel(uint32_t channel) const { return m_rgbLabels[channel].Get(); }
    CMColourPicker* GetPicker() const { return m_picker.Get(); }
    CMSlider* GetVisorSlider() const { return m_visorSlider.Get(); }
    CMLabel* GetVisorValue() const { return m_visorValue.Get(); }
    CMCheckBox* GetCutCheckBox() const { return m_cutCheckBox.Get(); }
    CMTextButton* GetLoadButton() const { return m_loadButton.Get(); }
    CMTextButton* GetSaveButton() const { return m_saveButton.Get(); }
    CMTextButton* GetRandomButton() const { return m_randomButton.Get(); }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }
    // The box that shows a file error; null before the first error.
    CMMessageBox* GetErrorBox() const { return m_errorBox.Get(); }
    uint32_t GetCurrentSlot() const { return m_currentSlot; }

private:
    // Vertical alignment 1 centres the text on y, 0 starts it there.
    CMLabel* AddLabel(CMUiElement* parent, float x, float y, const std::u16string& text, uint32_t alignment,
                      uint32_t vertical = 1);
    void BuildTextureChooser(uint32_t part);
    void BuildColourHeading(uint32_t part);
    void BuildColourFields();
    void BuildColourEditors();
    void FillTextureList(uint32_t part);
    void SelectTextures();
    void UpdateSwatches();
    // Writes a colour into the HEX, R, G and B fields without their events.
    void ShowColourValue(uint32_t colour);
    void SetCurrentSwatch(uint32_t colour);
    void SetCurrentColour(uint32_t colour);
    // Shows the colour, stores it in the current slot and rebuilds.
    void ApplyColour(uint32_t colour);
    void RebuildPreview();
    void ShowColourEditors(bool shown);
    void OpenDialog(CMFolderDialog& dialog);
    void DeleteOutfitFile(const std::u16string& path);
    void ShowError(const std::u16string& message);
    void OnErrorClosed(int32_t unused);
    const std::u16string& GetText(const char16_t* key) const;

    CMOutfitEditorHost* m_host;
    CMJumperPreview* m_preview;
    CMOutfit m_outfit;
    CMCountedPtr<CMLabel> m_title;
    CMCountedPtr<CMDropDownList> m_partList;
    CMCountedPtr<CMUiElement> m_pages[kOutfitPartCount];
    CMCountedPtr<CMLabel> m_designLabels[kOutfitPartCount];
    CMCountedPtr<CMDropDownList> m_designLists[kOutfitPartCount];
    CMCountedPtr<CMLabel> m_colourHeadings[kOutfitPartCount];
    CMCountedPtr<CMColourField> m_fields[kOutfitColourCount];
    CMCountedPtr<CMLabel> m_visorLabel;
    CMCountedPtr<CMLabel> m_visorValue;
    CMCountedPtr<CMSlider> m_visorSlider;
    CMCountedPtr<CMCheckBox> m_cutCheckBox;
    CMCountedPtr<CMLabel> m_cutLabel;
    CMCountedPtr<CMLabel> m_hexLabel;
    CMCountedPtr<CMEditBox> m_hexField;
    CMCountedPtr<CMLabel> m_rgbLabels[3];
    CMCountedPtr<CMEditBox> m_rgbFields[3];
    CMCountedPtr<CMColourPicker> m_picker;
    CMCountedPtr<CMTextButton> m_loadButton;
    CMCountedPtr<CMTextButton> m_saveButton;
    CMCountedPtr<CMTextButton> m_randomButton;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
    CMCountedPtr<CMMessageBox> m_errorBox;
    // The first colour slot of each page; kOutfitColourCount for none.
    uint32_t m_firstField[kOutfitPartCount];
    uint32_t m_currentSlot = 0;
    bool m_listening = false;
    // The message of a failed rebuild, not shown yet.
    std::u16string m_rebuildError;
};
