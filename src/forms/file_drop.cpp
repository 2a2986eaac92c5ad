#include "file_drop.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QUrl>

namespace lexorin::forms {

FileDrop::FileDrop(QWidget* window) : QObject(window) {
    window->setAcceptDrops(true);
    watch(window);
}

QStringList FileDrop::localFiles(const QMimeData& data) {
    QStringList files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    }
    return files;
}

void FileDrop::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isWindow())
            child->installEventFilter(this);
    }
}

bool FileDrop::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::ChildPolished: {
        // Controls made later (a grid's cell editor) are watched from the moment they can be
        // shown; installing again on one already watched changes nothing.
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child());
        if (child && !child->isWindow())
            watch(child);
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(e);
        const QStringList files = drag->mimeData() ? localFiles(*drag->mimeData()) : QStringList();
        if (files.isEmpty())
            break;
        m_files = files;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        m_files.clear();
        break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        QStringList files = drop->mimeData() ? localFiles(*drop->mimeData()) : QStringList();
        // Between programs on X the data may no longer be offered at the drop itself: the
        // files are those the drag carried while it moved over the window.
        if (files.isEmpty())
            files = m_files;
        m_files.clear();
        if (files.isEmpty())
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        QMetaObject::invokeMethod(
            this,
            [this, files] {
                if (OnDrop)
                    OnDrop(files);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lexorin::forms
