// A file manager's part in a drag, for the scenarios on a real X display: a small window titled
// "drag files" that, when pressed, drags the files named on its command line (their addresses,
// and their paths as text, as file managers offer them) until the button is let go, and then
// prints "copied" when the drop was taken or "refused" when not, and ends. While the drag goes
// on it prints "taken here" each time the window under the pointer comes to take the drop, and
// "not taken here" when it no longer does: a hand lets go only over a window that takes it.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList files) : m_files(std::move(files)) {
        setWindowTitle(QStringLiteral("drag files"));
        setGeometry(0, 0, 160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : m_files)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        data->setText(m_files.join('\n'));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("%s\n", action == Qt::IgnoreAction ? "not taken here" : "taken here");
            std::fflush(stdout);
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf("%s\n", done == Qt::IgnoreAction ? "refused" : "copied");
        std::fflush(stdout);
        QCoreApplication::exit(done == Qt::IgnoreAction ? 1 : 0);
    }

private:
    QStringList m_files;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    DragSource source(QCoreApplication::arguments().mid(1));
    source.show();
    return QApplication::exec();
}
