#pragma once

#include <QDialog>

namespace lexorin::forms {

// The Help window: a new one is made on every request, owned by the main window.
class TForm3 : public QDialog {
public:
    explicit TForm3(QWidget* parent = nullptr);
};

} // namespace lexorin::forms
