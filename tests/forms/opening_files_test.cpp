// Every way a file comes into the window reads it as the load dialog reads its choice: the load
// dialog, the files named on the command line or handed over by a later start, and the files
// dropped on the window from a file manager (wherever they land: on a page, on a grid, on a
// memo). The same cards, the same Russian messages naming the file, nothing appended from a
// damaged file, one undo step per file that gave cards and none for one that gave none.
#include "form_fixture.h"

#include "forms/command_line.h"
#include "forms/list_history.h"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

enum class Way {
    LoadDialog,
    CommandLine,  // the names as a start is given them, read by the window it starts
    HandOver,     // the full paths a later start hands over to the minimized window
    DropOnPage,   // from the window system, over the drill page's card area
    DropOnGrid,   // from the window system, over the to-learn list
    DropOnMemo,   // from the window system, over the question memo
    DropSentGrid, // straight to the grid's view, as the grid itself would be given it
    DropSentMemo, // straight to the memo's view
};

const QByteArray kKvtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<kvtml version=\"2.0\"><entries>"
                          "<entry id=\"0\"><translation id=\"0\"><text>кот</text></translation>"
                          "<translation id=\"1\"><text>cat</text></translation></entry>"
                          "<entry id=\"1\"><translation id=\"0\"><text>монитор</text>"
                          "<comment>экран</comment></translation></entry>"
                          "</entries></kvtml>\n";

// A table whose quoted fields hold the separator and a line break.
const QByteArray kQuotedCsv = "\"apple, red\",\"яблоко, красное\"\r\n"
                              "\"two\nlines\",две строки\r\n";

const QString kLoadStep = QStringLiteral("загрузку словаря");

// Drag data as a file manager gives it: the files' addresses, and their paths as plain text too
// (which a memo would type in).
std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    data->setText(paths.join('\n'));
    return data;
}

// A drag that enters, moves and is dropped at `pos` of `target`, with `atDrop` as what the drop
// itself offers when given (else the drag's data); whether it was taken. Through the window
// system's window, the window itself finds the control under `pos`.
bool dragAndDrop(QObject* target, QPoint pos, const QMimeData& data,
                 const QMimeData* atDrop = nullptr) {
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, enter.possibleActions(), &data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted())
        QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(pos, enter.possibleActions(), atDrop ? atDrop : &data, Qt::NoButton,
                    Qt::NoModifier);
    if (enter.isAccepted() && move.isAccepted())
        QCoreApplication::sendEvent(target, &drop);
    // The files load once the drop is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}

// The point of the window (in its own coordinates) over the middle of a control.
QPoint over(const QWidget& window, const QWidget& control) {
    return control.mapTo(&window, control.rect().center());
}

// Brings `paths` into the window the way given; the window is shown for the drops.
void bringIn(FormFixture& fx, forms::TForm1& f, Way way, const QStringList& paths) {
    switch (way) {
    case Way::LoadDialog:
        for (const QString& path : paths) {
            fx.dialogs.push(std::optional<QString>(path));
            f.Mn3Load->trigger();
            f.finishWork();
        }
        return;
    case Way::CommandLine: {
        // Started from the folder of the files, with their names only.
        QStringList names;
        for (const QString& path : paths)
            names << QFileInfo(path).fileName();
        f.OpenFiles(forms::commandLineFiles(QStringList{"lexorin"} + names, fx.dir.path()));
        f.finishWork();
        return;
    }
    default:
        break;
    }
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    if (way == Way::HandOver) {
        f.showMinimized();
        f.ComeForward(paths);
        QVERIFY(!(f.windowState() & Qt::WindowMinimized));
        f.finishWork();
        return;
    }
    if (way != Way::DropOnPage)
        f.PageControl1->setCurrentWidget(f.TabSheet3);
    const auto data = fileDrag(paths);
    bool taken = false;
    switch (way) {
    case Way::DropOnPage:
        taken = dragAndDrop(f.windowHandle(), over(f, *f.Pn1), *data);
        break;
    case Way::DropOnGrid:
        taken = dragAndDrop(f.windowHandle(), over(f, *f.StringGrid3->viewport()), *data);
        break;
    case Way::DropOnMemo:
        taken = dragAndDrop(f.windowHandle(), over(f, *f.Mm1->viewport()), *data);
        break;
    case Way::DropSentGrid:
        taken = dragAndDrop(f.StringGrid3->viewport(), QPoint(5, 5), *data);
        break;
    case Way::DropSentMemo:
        taken = dragAndDrop(f.Mm1->viewport(), QPoint(5, 5), *data);
        break;
    default:
        break;
    }
    QVERIFY(taken);
    f.finishWork();
    // A memo never types the files' paths.
    QCOMPARE(f.Mm1->toPlainText(), QString());
}

const std::pair<Way, const char*> kWays[] = {
    {Way::LoadDialog, "load dialog"},
    {Way::CommandLine, "command line"},
    {Way::HandOver, "hand-over"},
    {Way::DropOnPage, "drop on page"},
    {Way::DropOnGrid, "drop on grid"},
    {Way::DropOnMemo, "drop on memo"},
    {Way::DropSentGrid, "drop sent to grid"},
    {Way::DropSentMemo, "drop sent to memo"},
};

} // namespace

Q_DECLARE_METATYPE(Way)

class OpeningFilesTest : public QObject {
    Q_OBJECT
private slots:
    void anyWay_readsAsTheLoadDialog_data();
    void anyWay_readsAsTheLoadDialog();
    void anyWay_severalFiles_inOrderOneUndoStepEach_data();
    void anyWay_severalFiles_inOrderOneUndoStepEach();
    void fromOutside_whileTheDrillRuns_stopsItFully_data();
    void fromOutside_whileTheDrillRuns_stopsItFully();
    void drag_withoutLocalFiles_isLeftToTheControls_data();
    void drag_withoutLocalFiles_isLeftToTheControls();
    void drop_cellEditorOpen_loadsWithoutTypingThePath();
    void drop_dataGoneAtTheDrop_loadsTheFilesTheDragCarried();
};

// Each kind of file, each way in: the cards appended after the two there (rows from 3), the
// boxes shown and the undo steps made.
void OpeningFilesTest::anyWay_readsAsTheLoadDialog_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("steps");
    struct Kind {
        const char* what;
        QString name;
        QByteArray bytes;
        QStringList rows;
        QStringList boxes;
    };
    const Kind kinds[] = {
        {"KVTML under a text name", "слова.txt", kKvtml, {"3|кот|cat|", "4|монитор|экран|"}, {}},
        {"quoted CSV",
         "fruit.csv",
         kQuotedCsv,
         {"3|apple, red|яблоко, красное|", "4|two lines|две строки|"},
         {}},
        {"dictionary",
         "words.txt",
         "q1\r\na1\r\n\"x\",<y>\r\n\r\n",
         {"3|q1|a1|", "4|\"x\",<y>||"},
         {}},
        {"damaged CSV",
         "t.csv",
         "q;a\nr;\"b\nc\n",
         {},
         {"Файл «t.csv» повреждён, строка 2: кавычка, открытая здесь, не закрыта до конца "
          "файла. Карточки из него не добавлены."}},
        {"CSV of blank lines",
         "blank.csv",
         "\n\n\n",
         {},
         {"В файле «blank.csv» нет ни одной карточки."}},
        {"KVTML without entries",
         "empty.kvtml",
         "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><entries/></kvtml>\n",
         {},
         {"В файле «empty.kvtml» нет ни одной карточки."}},
        // The program's own format says nothing of an empty dictionary.
        {"empty dictionary", "empty.txt", "", {}, {}},
    };
    for (const auto& [way, wayName] : kWays) {
        for (const Kind& kind : kinds) {
            QTest::addRow("%s, %s", wayName, kind.what)
                << way << kind.name << kind.bytes << kind.rows << kind.boxes
                << (kind.rows.isEmpty() ? 0 : 1);
        }
    }
}

void OpeningFilesTest::anyWay_readsAsTheLoadDialog() {
    QFETCH(Way, way);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, boxes);
    QFETCH(int, steps);
    FormFixture fx;
    fx.writeFile(name, bytes);
    forms::TForm1& f = fx.startWithCards(2);
    bringIn(fx, f, way, {fx.path(name)});
    QCOMPARE(fx.errors, boxes);
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(3), rows);
    QCOMPARE(f.Lbl44->caption(), QString::number(2 + rows.size()));
    QUndoStack& undo = f.history().stack();
    QCOMPARE(undo.count(), steps);
    if (steps > 0) {
        QCOMPARE(undo.undoText(), kLoadStep);
        undo.undo();
        QCOMPARE(f.StringGrid3->rowCount(), 3);
    }
}

void OpeningFilesTest::anyWay_severalFiles_inOrderOneUndoStepEach_data() {
    QTest::addColumn<Way>("way");
    for (const auto& [way, wayName] : kWays)
        QTest::newRow(wayName) << way;
}

// A KVTML file, a missing one, a quoted CSV and a dictionary, in that order: the three that can
// be read come in their order, each as its own step, and the missing one says so.
void OpeningFilesTest::anyWay_severalFiles_inOrderOneUndoStepEach() {
    QFETCH(Way, way);
    FormFixture fx;
    fx.writeFile("a.kvtml", kKvtml);
    fx.writeFile("b.csv", kQuotedCsv);
    fx.writeCards("c.txt", 1);
    forms::TForm1& f = fx.startWithCards(1);
    bringIn(fx, f, way,
            {fx.path("a.kvtml"), fx.path("нет такого.txt"), fx.path("b.csv"), fx.path("c.txt")});
    QCOMPARE(fx.errors, QStringList{fx.readError("нет такого.txt", "нет такого файла")});
    const QStringList all{"1|q1|a1|",
                          "2|кот|cat|",
                          "3|монитор|экран|",
                          "4|apple, red|яблоко, красное|",
                          "5|two lines|две строки|",
                          "6|q1|a1|"};
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(1), all);
    QUndoStack& undo = f.history().stack();
    QCOMPARE(undo.count(), 3);
    // Each step takes back one file's cards, the last file's first.
    for (const int left : {5, 3, 1}) {
        QCOMPARE(undo.undoText(), kLoadStep);
        undo.undo();
        QCOMPARE(test::rowsOf(*f.StringGrid3).mid(1), all.mid(0, left));
    }
}

// Every way but the dialog (whose showing stops the drill) stops it as the dialog does.
void OpeningFilesTest::fromOutside_whileTheDrillRuns_stopsItFully_data() {
    QTest::addColumn<Way>("way");
    for (const auto& [way, wayName] : kWays) {
        if (way != Way::LoadDialog)
            QTest::newRow(wayName) << way;
    }
}

void OpeningFilesTest::fromOutside_whileTheDrillRuns_stopsItFully() {
    QFETCH(Way, way);
    FormFixture fx;
    fx.writeCards("a.txt", 1);
    forms::TForm1& f = fx.startWithCards(3);
    f.ActStart.Execute();
    QVERIFY(f.Running);
    bringIn(fx, f, way, {fx.path("a.txt")});
    QVERIFY(!f.Running);
    QVERIFY(f.Stopped);
    QVERIFY(f.Lb0->caption().isEmpty());
    QCOMPARE(f.StringGrid3->rowCount(), 5);
}

// What is dragged, and where it is dropped (on the page, on the memo).
void OpeningFilesTest::drag_withoutLocalFiles_isLeftToTheControls_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onMemo");
    QTest::addColumn<QStringList>("loaded"); // questions appended
    QTest::addColumn<QString>("typed");      // what the memo holds after the drop
    const QList<QUrl> web{QUrl("https://example.org/words.txt")};
    QTest::newRow("web address on the page") << web << QString() << false << QStringList{} << "";
    QTest::newRow("web address on the memo, as text")
        << web << "https://example.org/words.txt" << true << QStringList{}
        << "https://example.org/words.txt";
    QTest::newRow("plain text on the page")
        << QList<QUrl>{} << "кот" << false << QStringList{} << "";
    QTest::newRow("plain text on the memo")
        << QList<QUrl>{} << "кот" << true << QStringList{} << "кот";
    QTest::newRow("a local file among web addresses")
        << QList<QUrl>{web.front(), QUrl("file:///FOLDER/a.txt")} << "x" << true
        << QStringList{"q1"} << "";
}

void OpeningFilesTest::drag_withoutLocalFiles_isLeftToTheControls() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, onMemo);
    QFETCH(QStringList, loaded);
    QFETCH(QString, typed);
    FormFixture fx;
    fx.writeCards("a.txt", 1);
    forms::TForm1& f = fx.startWithCards(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    if (onMemo)
        f.PageControl1->setCurrentWidget(f.TabSheet3);
    QMimeData data;
    for (QUrl& url : urls) {
        if (url.isLocalFile())
            url = QUrl::fromLocalFile(url.toLocalFile().replace("/FOLDER", fx.dir.path()));
    }
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QWidget& target = onMemo ? *static_cast<QWidget*>(f.Mm1->viewport()) : *f.Pn1;
    const bool taken = dragAndDrop(f.windowHandle(), over(f, target), data);
    f.finishWork();
    QCOMPARE(taken, !typed.isEmpty() || !loaded.isEmpty());
    QStringList questions;
    for (int row = 2; row < f.StringGrid3->rowCount(); ++row)
        questions << f.StringGrid3->cell(1, row);
    QCOMPARE(questions, loaded);
    QCOMPARE(f.Mm1->toPlainText(), typed);
    QVERIFY(fx.errors.isEmpty());
}

// A grid cell being edited in place when files are dropped on it: the editor, made after the
// window, does not take the paths as text either.
void OpeningFilesTest::drop_cellEditorOpen_loadsWithoutTypingThePath() {
    FormFixture fx;
    fx.writeFile("b.csv", kQuotedCsv);
    forms::TForm1& f = fx.startWithCards(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    const QModelIndex cell = f.StringGrid3->model()->index(1, 1);
    f.StringGrid3->setCurrentIndex(cell);
    f.StringGrid3->edit(cell);
    auto* editor = f.StringGrid3->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    const auto data = fileDrag({fx.path("b.csv")});
    QVERIFY(dragAndDrop(f.windowHandle(), over(f, *editor), *data));
    QCOMPARE(editor->text(), QStringLiteral("q1"));
    f.finishWork();
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(2),
             (QStringList{"2|apple, red|яблоко, красное|", "3|two lines|две строки|"}));
}

// Between programs on X the drop itself may offer the formats but no longer the addresses: the
// files are those the drag carried over the window.
void OpeningFilesTest::drop_dataGoneAtTheDrop_loadsTheFilesTheDragCarried() {
    FormFixture fx;
    fx.writeFile("a.kvtml", kKvtml);
    forms::TForm1& f = fx.startWithCards(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const auto data = fileDrag({fx.path("a.kvtml")});
    QMimeData emptied;
    emptied.setData(QStringLiteral("text/uri-list"), QByteArray());
    QVERIFY(dragAndDrop(f.windowHandle(), over(f, *f.Pn1), *data, &emptied));
    f.finishWork();
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(2), (QStringList{"2|кот|cat|", "3|монитор|экран|"}));
    QCOMPARE(f.history().stack().count(), 1);
}

QTEST_MAIN(OpeningFilesTest)
#include "opening_files_test.moc"
