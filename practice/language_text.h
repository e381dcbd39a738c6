#pragma once

#include <string>

#include "core/language_table.h"
#include "engine/app/window_manager.h"

// The text of a language key in the window manager's language table.
inline std::u16string Text(CMWindowManager* windowManager, const char16_t* key)
{
    return windowManager->GetLanguageTable()->GetText(key);
}
