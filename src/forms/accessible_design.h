#pragma once
// What each page of the main window tells a screen reader about its controls, and the order in
// which Tab walks them: one table of each per page, in the page's design
// (tform1_design_<page>.cpp).

#include <QWidget>

#include <span>

namespace lexorin::forms {

class TForm1;

// A control of the window, reached from the window (a component, or a part of one).
using ControlOf = QWidget* (*)(TForm1&);

// The component `Member` of the window, as a control.
template <auto Member> QWidget* control(TForm1& f) {
    return f.*Member;
}

// A control's accessible name and description, in Russian (UTF-8). Without a description of its
// own a control's tooltip is told instead, so a row gives one only where the tooltip does not
// say enough. A visible caption is never changed: the name is what a screen reader says.
struct AccessibleRow {
    ControlOf control;
    const char* name;
    const char* description = nullptr;
};

// Gives each control of the rows its name and description.
void applyAccessibleNames(TForm1& f, std::span<const AccessibleRow> rows);

// The controls of a page in the order Tab reaches them after the page tabs (Shift+Tab walks them
// backwards); every control of the page that takes the focus by Tab is one of them.
void applyTabOrder(TForm1& f, std::span<const ControlOf> stops);

} // namespace lexorin::forms
