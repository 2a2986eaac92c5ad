#pragma once

#include <QDialog>

namespace lexorin::forms {

// The About window: created at start-up beside the main window and hidden until asked for.
class TForm2 : public QDialog {
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace lexorin::forms
