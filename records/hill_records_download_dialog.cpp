#include "records/hill_records_download_dialog.h"

CMHillRecordsDownloadDialog::CMHillRecordsDownloadDialog(CMWindowManager* windowManager, CMFileList*,
                                                         CMHillCatalogue*)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
}

CMHillRecordsDownloadDialog::~CMHillRecordsDownloadDialog() = default;

void CMHillRecordsDownloadDialog::StartDownload()
{
    m_pending = true;
}

void CMHillRecordsDownloadDialog::Update()
{
    CMUiElement::Update();
    if (!m_pending)
        return;
    m_pending = false;
    FireEvent(15);
}
