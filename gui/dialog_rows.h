#pragma once

// The height of a row in the lists of the selection and folder dialogs.
inline constexpr float kDialogRowHeight = 25.0f;
