#pragma once

#include <string>

class CMWindowManager;

// The system clipboard's text for the edit fields. The clipboard belongs to
// the main thread: both calls ask it through the window manager's link and
// wait for the answer. Failures leave the clipboard unchanged (copy) or give
// the empty text (read).

// Puts the text (up to its first NUL) on the clipboard.
void CopyTextToClipboard(CMWindowManager* windowManager, const std::u16string& text);
// The clipboard's text: cut at the first NUL and at 65,535 UTF-16 units
// (never between the halves of a pair); malformed UTF-8 becomes U+FFFD.
std::u16string GetClipboardText(CMWindowManager* windowManager);

// The conversion GetClipboardText applies to the clipboard's UTF-8.
std::u16string ClipboardTextFromUtf8(const std::string& bytes);
// UTF-8 of the text up to its first NUL; a lone surrogate becomes U+FFFD.
std::string ClipboardTextToUtf8(const std::u16string& text);
