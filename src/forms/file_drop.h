#pragma once

#include <QMimeData>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace lexorin::forms {

// Files dropped on a window from a file manager, wherever on the window they land: OnDrop gets
// their full paths in the order the drag gives them, once the drop is over (after the event, so
// that what it does, boxes included, never holds up the program the files came from).
//
// The drag is taken before any control of the window sees it, so that a control that takes
// drops of its own (a memo would type the files' addresses) never gets the files, and a control
// that takes none (a grid) does not keep the window from taking them. Drags of anything else
// (text, addresses that are not local files) go on to the controls as before.
class FileDrop : public QObject {
public:
    explicit FileDrop(QWidget* window);

    std::function<void(const QStringList& files)> OnDrop;

    // The local files a drag carries, in its order; empty when it carries none.
    static QStringList localFiles(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Watches the widget and every control in it that is no window of its own.
    void watch(QWidget* widget);
    // The files of the drag over the window, as its last move carried them.
    QStringList m_files;
};

} // namespace lexorin::forms
