#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/selection_dialog.h"

class CMCaptionButton;
class CMCheckBox;
class CMDimOverlay;
class CMLabel;
class CMNineSlicePanel;
class CMTextButton;

// The question which of the season's copies go back to the player: the
// new, modified and deleted files of the four data folders and six set-up
// files. The owner callback gets false for OK, true for CANCEL; the owner
// then synchronises with the ticked options.
class CMSyncDialog : public CMUiElement
{
public:
    static constexpr uint32_t kFolderCount = 4;
    static constexpr uint32_t kFileCount = 6;
    // The folders' names, in row order, and the set-up files in box order.
    static const char16_t* const kFolders[kFolderCount];
    static const char16_t* const kFiles[kFileCount];

    CMSyncDialog(CMWindowManager* windowManager, const CMDialogHandler& owner);
    template <typename Target, typename Class>
    CMSyncDialog(CMWindowManager* windowManager, Target* target, void (Class::*method)(bool))
        : CMSyncDialog(windowManager, CMDialogHandler(target, method))
    {
    }
    ~CMSyncDialog() override;

    // Modal; the owner added the dialog to a parent first.
    void Open();
    void Close(int32_t cancelled);

    bool GetSkiJumpersOption(uint32_t column) const { return IsTicked(0, column); }
    bool GetTeamsOption(uint32_t column) const { return IsTicked(1, column); }
    bool GetSuperTeamsOption(uint32_t column) const { return IsTicked(2, column); }
    bool GetCupsOption(uint32_t column) const { return IsTicked(3, column); }
    bool GetCalendarOption() const { return IsFileTicked(0); }
    bool GetIndividualStartListOption() const { return IsFileTicked(1); }
    bool GetTeamStartListOption() const { return IsFileTicked(2); }
    bool GetSuperTeamStartListOption() const { return IsFileTicked(3); }
    bool GetPlayerMapOption() const { return IsFileTicked(4); }
    bool GetSettingsOption() const { return IsFileTicked(5); }

    void ToggleRow(int32_t row);
    void ToggleColumn(int32_t column);

    // Copies with the ticked options from `runtime` (the season's folder) to
    // `user` ("Hovarin\"): the folders' files, then the set-up files into
    // "Offline Game". Copy and delete errors end it where they happen.
    void Synchronise(const std::u16string& runtime, const std::u16string& user) const;

    CMCheckBox* GetFolderBox(uint32_t row, uint32_t column) const { return m_folderBoxes[row][column].Get(); }
    CMCheckBox* GetFileBox(uint32_t index) const { return m_fileBoxes[index].Get(); }
    CMCaptionButton* GetRowCaption(uint32_t row) const { return m_rowCaptions[row].Get(); }
    CMCaptionButton* GetColumnCaption(uint32_t column) const { return m_columnCaptions[column].Get(); }
    CMTextButton* GetOkButton() const { return m_ok.Get(); }
    CMTextButton* GetCancelButton() const { return m_cancel.Get(); }

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

private:
    bool IsTicked(uint32_t row, uint32_t column) const;
    bool IsFileTicked(uint32_t index) const;

    CMCountedPtr<CMDimOverlay> m_overlay;
    CMCountedPtr<CMNineSlicePanel> m_panel;
    CMCountedPtr<CMLabel> m_title;
    std::array<CMCountedPtr<CMCaptionButton>, 3> m_columnCaptions;
    std::array<CMCountedPtr<CMCaptionButton>, kFolderCount> m_rowCaptions;
    std::array<std::array<CMCountedPtr<CMCheckBox>, 3>, kFolderCount> m_folderBoxes;
    std::array<CMCountedPtr<CMCheckBox>, kFileCount> m_fileBoxes;
    std::array<CMCountedPtr<CMLabel>, kFileCount> m_fileCaptions;
    CMCountedPtr<CMTextButton> m_ok;
    CMCountedPtr<CMTextButton> m_cancel;
    CMDialogHandler m_owner;
};
