#pragma once

// Converts files that older versions left in the user folders into the
// current formats. Called once by the start-up, after the case tables are
// loaded. For now there is nothing to convert.
void MigrateOldUserData();
