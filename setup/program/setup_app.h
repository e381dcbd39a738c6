#pragma once

#include <string>

namespace setup
{

// The setup program: one copy at a time (a second start brings the first
// dialog to the front and ends); the dialog opens on the stored settings, with
// `language` preselected when there is such a language, and OK writes them.
// 0 after OK or Cancel or when another copy runs; 1 when the dialog could not
// open.
int RunSetup(const std::string& language);

} // namespace setup
