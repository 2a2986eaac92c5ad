#include "tform3.h"

namespace lexorin::forms {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
}

} // namespace lexorin::forms
