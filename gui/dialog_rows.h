#pragma once

#include <cstdint>

// The height of a row in the lists of the selection and folder dialogs.
inline constexpr float kDialogRowHeight = 25.0f;

// The height of those dialogs' panels: a list of `rows` rows and 180 for the
// title above it and the field and buttons below.
inline float DialogListPanelHeight(uint32_t rows)
{
    return static_cast<float>(rows) * kDialogRowHeight + 180.0f;
}
