#include "tform2.h"

namespace lexorin::forms {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("О программе"));
}

} // namespace lexorin::forms
