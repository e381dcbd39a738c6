#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/counted_ptr.h"

// The row at `index` of a list's rows, or null outside them: a click queued
// before the rows were rebuilt may name none of them.
template <typename Row> Row* RowAt(const std::vector<CMCountedPtr<Row>>& rows, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < rows.size() ? rows[static_cast<size_t>(index)].Get()
                                                                  : nullptr;
}
