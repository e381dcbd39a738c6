#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "jumpers/player.h"
#include "records/hill_records_query_panel.h"
#include "records/player_hill_records_screen.h"

class CMCheckBox;
class CMHillRecordRow;
class CMListView;
class CMTextButton;
class CMVerticalScrollBar;

// A player's personal hill records: OFFLINE the records of the
// player file with their local replays, ONLINE the records the statistics
// server holds for the chosen period. Uploads the records, deletes them, and
// keeps the player's automatic-submission switch; the player file is written
// when the screen is left.
class CMOnlineHillRecordsScreen : public CMHillRecordsQueryPanel, public CMFileListListener
{
public:
    explicit CMOnlineHillRecordsScreen(CMFrontEnd* frontEnd);
    ~CMOnlineHillRecordsScreen() override;

    // Loads the player; a file that cannot be read throws its error and the
    // screen is not to be pushed.
    void SetPlayer(const std::u16string& path);
    void RefreshList();
    void FillOfflineRows();
    void FillOnlineRows();
    void Refresh() override;
    void ApplyFilterText() override;
    void ApplyFilter(bool keepPosition);
    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnReplayClicked(int32_t argument);
    void OnReplayBoxClosed(int32_t index);
    void OnDeleteAllClicked(int32_t);
    void OnDeleteAllConfirmed(int32_t index);
    void OnAutoSubmitToggled(int32_t);
    void OnUploadClicked(int32_t);
    void OnUploadConfirmed(int32_t index);
    void OnUploadCancelled(int32_t);
    void OnPresubmitReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnSubmitReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnUploadError(int32_t error);

    CMPlayer& GetPlayer() { return m_player; }
    const std::vector<CMCountedPtr<CMHillRecordRow>>& GetRows() const { return m_rows; }
    const CMPlayerHillRecordMap& GetOnlineRecords() const { return m_onlineRecords; }
    CMCheckBox* GetAutoSubmitBox() const { return m_autoSubmit.Get(); }
    CMLabel* GetAutoSubmitLabel() const { return m_autoSubmitLabel.Get(); }
    CMTextButton* GetUploadButton() const { return m_upload.Get(); }
    CMTextButton* GetDeleteAllButton() const { return m_deleteAll.Get(); }
    // Upload question, uploading, upload result, delete-all question,
    // password needed, replay problem.
    CMMessageBox* GetBox(uint32_t index) const { return index < 6 ? m_boxes[index].Get() : nullptr; }
    const std::u16string& GetReplayProblemKey() const { return m_replayProblemKey; }

private:
    void ShowBox(uint32_t index);
    // An emphasised button stands for an action that cannot be done now, so
    // its question is not asked.
    void AskUnlessEmphasised(const CMTextButton& button, uint32_t box);
    void ShowUploadResult(const char16_t* key);
    void CloseUploading();
    bool HasPassword() const { return !m_player.GetPassword().empty(); }
    // The hills in table order: file name, key (empty without identity), custom.
    template <typename Each> void ForEachHill(Each each) const;
    void AppendRow(const CMCountedPtr<CMHillRecordRow>& row);

    std::vector<CMCountedPtr<CMHillRecordRow>> m_rows;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    CMCountedPtr<CMCheckBox> m_autoSubmit;
    CMCountedPtr<CMLabel> m_autoSubmitLabel;
    CMCountedPtr<CMTextButton> m_upload;
    CMCountedPtr<CMTextButton> m_deleteAll;
    CMCountedPtr<CMMessageBox> m_boxes[6];
    std::u16string m_replayProblemKey;
    CMPlayer m_player;
    CMPlayerHillRecordMap m_onlineRecords;
};
