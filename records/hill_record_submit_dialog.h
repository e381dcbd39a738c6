#pragma once

#include "engine/app/ui_element.h"

class CMHillCatalogue;

// The exit dialog that submits new personal hill records. The submission is
// not built yet: the dialog draws nothing and reports that it is done (event
// 15) in the frame after CollectRecords.
class CMHillRecordSubmitDialog : public CMUiElement
{
public:
    CMHillRecordSubmitDialog(CMWindowManager* windowManager, CMHillCatalogue* customHillCatalogue);
    ~CMHillRecordSubmitDialog() override;

    void CollectRecords();
    void Update() override;

private:
    bool m_pending = false;
};
