/*
 * Turns a row deletion the grid refuses into a beep.
 */
#include "grid_func.h"

#include "vcl/beep.h"

namespace lexorin::forms {

void DeleteRow(vcl::StringGrid& grid, int index) {
    if (!grid.deleteRow(index))
        vcl::beep();
}

} // namespace lexorin::forms
