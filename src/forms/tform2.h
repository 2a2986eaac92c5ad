#pragma once

#include "vcl/label.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace lexorin::forms {

// The About window: created at start-up beside the main window, hidden until asked for, and
// shown again on every request, so that a link once clicked stays purple for the run.
class TForm2 : public QDialog {
public:
    // The addresses the two links show and open.
    static constexpr const char* kWebPage = "http://example.org/programs.html";
    static constexpr const char* kMailAddress = "lexorin@example.org";

    explicit TForm2(QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr; // the caption line at the top
    vcl::Label* Label1 = nullptr;  // the web page link
    vcl::Label* Label2 = nullptr;  // the mail link
    QPushButton* Button1 = nullptr;

    // Shows the window and returns when it has closed.
    void ShowModal() { exec(); }

    // Each link turns purple and hands its address to the desktop; a failure to open it is not
    // reported.
    void Label1Click();
    void Label2Click();
    // The hand over a link; the default over the background and the caption line.
    void Label1MouseMove();
    void Label2MouseMove();
    void FormMouseMove();
    void Button1Click() { close(); }
    // Runs OnClose, however the window was closed.
    void FormClose();

    // What the main window does when this window closes.
    std::function<void()> OnClose;

protected:
    // The caption line and the links pass their mouse moves on to the window, which hands each
    // to the handler of the control under the mouse; the button keeps its own.
    void mouseMoveEvent(QMouseEvent* e) override;
};

} // namespace lexorin::forms
