#pragma once

#include <QAbstractButton>

#include <initializer_list>

namespace lexorin::vcl {

// Makes a group of options (exclusive radio buttons) one stop of Tab at the option chosen, the
// first option while none is, as the keyboard finds a group of options in a dialog; the arrows
// move among the options (Qt's own). Qt by itself makes the option that last had the focus the
// group's stop: until one had it, Tab would stop at the first option whatever is chosen, and an
// option chosen by the program (settings read at the start) would leave the stop where it was.
void tabStopAtChosenOption(std::initializer_list<QAbstractButton*> options);

} // namespace lexorin::vcl
