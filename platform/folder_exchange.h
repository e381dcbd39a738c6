#pragma once

#include <string>

#include "platform/file_system.h"

// Swapping two folders as one step, so that a reader of either path sees the
// whole old or the whole new folder and never a mix.
namespace platform
{

// Exchanges the folders at `a` and `b` (both must exist) and syncs their
// parent folders. Where the file system refuses an atomic exchange, `b` is
// renamed aside ("." + its name + "~aside.tmp" beside it, a form that no
// encoded file name takes), `a` is renamed to
// `b` and the aside to `a`; a stop in between is put right by
// RecoverFolderExchanges.
FileStatus DirExchange(const std::u16string& a, const std::u16string& b);

// Finishes or undoes the exchanges that a stop cut short in `folder` (the
// parent of the exchanged folders): an aside whose folder is missing goes
// back in its place; one whose folder is there (the new one) is removed. The
// number of asides dealt with.
uint32_t RecoverFolderExchanges(const std::u16string& folder);

// The name an exchange gives the folder `name` while it stands aside.
std::u16string GetAsideName(const std::u16string& name);

// For tests: the exchanges that follow use the rename-aside way (true) or
// the atomic one where the system offers it (false).
void ForceRenameExchangeForTesting(bool on);

} // namespace platform
