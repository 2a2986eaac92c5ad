/*
 * Loads the program's icon from a resource compiled into the program.
 */
#include "program_icon.h"

namespace lexorin::forms {

QIcon programIcon() {
    return QIcon(QStringLiteral(":/lexorin/lexorin.svg"));
}

} // namespace lexorin::forms
