#pragma once

#include "vcl/string_grid.h"

namespace lexorin::forms {

// Removes row `index` keeping the order of the rest; beeps and changes nothing when index is
// not a row of the grid (row 0 counts as a row).
void DeleteRow(vcl::StringGrid& grid, int index);

} // namespace lexorin::forms
