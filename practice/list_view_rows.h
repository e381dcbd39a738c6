#pragma once

// The list views of the practice screens have rows 30 high: a list view's
// height times this, truncated, is its rows per column.
constexpr float kRowsPerUnit = 0.033333335f;
