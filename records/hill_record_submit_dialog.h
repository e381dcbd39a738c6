#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "jumpers/player.h"
#include "records/server_dialog.h"

class CMFileList;
class CMHillCatalogue;

// The exit dialog: uploads the personal hill records of every player with
// automatic submission on, one player after the other (pre-submission, then
// the records the server asks for with their replays), and then fires
// kFinishedEvent. It reads player and replay files and writes nothing. With no
// statistics server set nothing is sent.
class CMHillRecordSubmitDialog : public CMServerDialog
{
public:
    CMHillRecordSubmitDialog(CMWindowManager* windowManager, CMHillCatalogue* customHillCatalogue);
    ~CMHillRecordSubmitDialog() override;

    void CollectRecords();
    void Presubmit();
    void OnPresubmitReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnSubmitReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnError(int32_t error);
    void OnRetryBox(int32_t index) override;
    void OnOkBox(int32_t index) override;
    void Update() override;

    const CMPlayer& GetPlayer() const { return m_player; }

private:
    // Posts a body and starts the time limit anew.
    void Send(const char* path, const std::string& body,
              void (CMHillRecordSubmitDialog::*done)(uint32_t, const uint8_t*, uint32_t));
    // Loads the next player with automatic submission; false at the end.
    bool LoadNextPlayer();

    uint32_t m_requestStart = 0;
    // The path of the request running, for the screen log.
    const char* m_path = "";
    int32_t m_playerIndex = 0;
    CMCountedPtr<CMFileList> m_players;
    CMPlayer m_player;
    CMHillCatalogue* m_catalogue;
};
