#include "records/hill_record_submit_dialog.h"

CMHillRecordSubmitDialog::CMHillRecordSubmitDialog(CMWindowManager* windowManager, CMHillCatalogue*)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
}

CMHillRecordSubmitDialog::~CMHillRecordSubmitDialog() = default;

void CMHillRecordSubmitDialog::CollectRecords()
{
    m_pending = true;
}

void CMHillRecordSubmitDialog::Update()
{
    CMUiElement::Update();
    if (!m_pending)
        return;
    m_pending = false;
    FireEvent(15);
}
