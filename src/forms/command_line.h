#pragma once

#include <QString>
#include <QStringList>

namespace lexorin::forms {

// The files named on the command line (the arguments after the program's name that Qt left),
// each as a full, clean path taken from `currentFolder` when relative, in their order. A
// "file://" address, as some desktops pass, names its local file.
QStringList commandLineFiles(const QStringList& arguments, const QString& currentFolder);

} // namespace lexorin::forms
