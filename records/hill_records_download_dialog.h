#pragma once

#include <cstdint>

#include "records/server_dialog.h"

class CMFileList;
class CMHillCatalogue;

// The first thing after start-up: when the global hill records file asks for
// it ("autodownload"), fetches the current global records and replaces the
// file with them. Every outcome ends with kFinishedEvent. With no statistics server
// set nothing is sent.
class CMHillRecordsDownloadDialog : public CMServerDialog
{
public:
    CMHillRecordsDownloadDialog(CMWindowManager* windowManager, CMFileList* customHills,
                                CMHillCatalogue* customHillCatalogue);
    ~CMHillRecordsDownloadDialog() override;

    void StartDownload();
    void OnReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnError(int32_t error);
    void OnRetryBox(int32_t index) override;
    void OnOkBox(int32_t index) override;
    void Update() override;

private:
    uint32_t m_requestStart = 0;
    CMFileList* m_customHills;
    CMHillCatalogue* m_catalogue;
};
