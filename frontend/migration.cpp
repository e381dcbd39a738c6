#include "frontend/migration.h"

void MigrateOldUserData() {}
