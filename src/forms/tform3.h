#pragma once

#include "vcl/key_preview.h"
#include "vcl/memo.h"

#include <QChar>
#include <QDialog>
#include <QPushButton>
#include <QStringList>

#include <functional>

namespace lexorin::forms {

// The Help window: a new one is made on every request, owned by the main window; closing it
// only hides it.
class TForm3 : public QDialog {
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The help text, line by line; leading and trailing blanks belong to it.
    static QStringList helpLines();

    vcl::Memo* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;

    // Shows the window and returns when it has closed.
    void ShowModal() { exec(); }

    // Enter closes the window whichever control has the focus.
    void FormKeyPress(QChar key);
    void Button1Click() { close(); }
    // Runs OnClose, however the window was closed.
    void FormClose();

    // What the main window does when this window closes.
    std::function<void()> OnClose;

private:
    vcl::KeyPreview* m_keyPreview = nullptr;
};

} // namespace lexorin::forms
