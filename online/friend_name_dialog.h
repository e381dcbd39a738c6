#pragma once

#include "gui/text_input_dialog.h"

// The lobby's add-friend dialog: the text-input dialog's behaviour with a
// wider panel, the OGLF01 title and a name field of at most 26 characters.
class CMFriendNameDialog : public CMTextInputDialog
{
public:
    static constexpr uint32_t kMaxNameLength = 26;

    CMFriendNameDialog(CMWindowManager* windowManager, const CMResultHandler& handler);
    template <typename Target, typename Class>
    CMFriendNameDialog(CMWindowManager* windowManager, Target* target, void (Class::*method)(int32_t))
        : CMFriendNameDialog(windowManager, CMResultHandler(target, method))
    {
    }
    ~CMFriendNameDialog() override;
};
