#pragma once

#include "engine/app/ui_element.h"

class CMFileList;
class CMHillCatalogue;

// The start-up dialog that fetches the global hill records. The download
// itself is not built yet: the dialog draws nothing and reports that it is
// done (event 15) in the frame after StartDownload.
class CMHillRecordsDownloadDialog : public CMUiElement
{
public:
    CMHillRecordsDownloadDialog(CMWindowManager* windowManager, CMFileList* customHills,
                                CMHillCatalogue* customHillCatalogue);
    ~CMHillRecordsDownloadDialog() override;

    void StartDownload();
    void Update() override;

private:
    bool m_pending = false;
};
