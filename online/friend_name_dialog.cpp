/*
 * Hands the text-input dialog a fixed layout; its input and result handling apply unchanged.
 */
#include "online/friend_name_dialog.h"

CMFriendNameDialog::CMFriendNameDialog(CMWindowManager* windowManager, const CMResultHandler& handler)
    : CMTextInputDialog(windowManager, handler, Layout{u"OGLF01", 892.0f, kMaxNameLength, 335.0f})
{
}

CMFriendNameDialog::~CMFriendNameDialog() = default;
