#include "command_line.h"

#include <QDir>
#include <QUrl>

namespace lexorin::forms {

QStringList commandLineFiles(const QStringList& arguments, const QString& currentFolder) {
    QStringList files;
    const QDir here(currentFolder);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        if (name.isEmpty())
            continue;
        if (name.startsWith(QLatin1String("file://")))
            name = QUrl(name).toLocalFile();
        files << QDir::cleanPath(here.absoluteFilePath(name));
    }
    return files;
}

} // namespace lexorin::forms
