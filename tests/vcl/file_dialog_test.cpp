// The open and save dialogs: the filter as the user sees it, the requests the components make,
// and Qt's real dialogs driven as a user would.

#include "vcl/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

// These slots cover parsing a filter string, the requests a SaveDialog sends to a scripted
// backend, and QtDialogs driving real QFileDialog windows through whenDialogOpens.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // File dialogs
    void fileDialog_fileTypes_keepTheirTextsForQt_data();
    void fileDialog_fileTypes_keepTheirTextsForQt();
    void fileDialog_execute_requestsAndRemembers_data();
    void fileDialog_execute_requestsAndRemembers();
    void qtFileDialog_shown_designTextsAndChoiceTaken_data();
    void qtFileDialog_shown_designTextsAndChoiceTaken();
    void qtSaveDialog_existingFile_asksBeforeReplacing();
    void qtFileDialog_opened_overItsWindowWithColumnsWhole();
};

using namespace lexorin::vcl;

// This registration is needed before a QTest data column can hold a QList<FileType>.
Q_DECLARE_METATYPE(QList<FileType>)

namespace {

// A filter alternates display text and pattern, separated by '|'. The runs of blanks in the open
// filter's texts, including the trailing ones, must survive parsing unchanged.
const QString kOpenFilter =
    QStringLiteral("Текстовые файлы    *.txt|*.txt|Все файлы                |*.*");
const QString kSaveFilter = QStringLiteral("Текстовые файлы   *.txt|*.txt|Все файлы|*.*");

// What a user saw in a file dialog before acting on it.
struct Seen {
    // This is set only when both the type combo and the name edit were found. A dialog of another
    // build leaves it false, which every caller's QVERIFY(seen.dialog) catches.
    bool dialog = false;
    QString dir;
    QStringList types;
    // This is the combo's 0-based index, so it is one less than the 1-based filterIndex of a
    // request; -1 means nothing was seen.
    int type = -1;
    QString name;
    bool overwriteAsked = false;
};

// Runs `act` on the modal file dialog once it is up, after noting what it shows. A dialog left
// open by `act` is cancelled, so that a failing check never hangs the test.
void whenDialogOpens(Seen& seen, std::function<void(QFileDialog&, QComboBox&, QLineEdit&)> act) {
    // A zero-delay timer fires once an event loop runs, which is inside the modal exec the caller
    // starts next. seen is captured by reference, which is sound only because that call blocks
    // until the dialog closes.
    QTimer::singleShot(0, [&seen, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // These are the object names of the type combo and the name edit inside Qt's widget-based
        // QFileDialog. If either is missing, nothing is recorded and act is skipped.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (types && name) {
            seen.dialog = true;
            seen.dir = dialog->directory().absolutePath();
            for (int i = 0; i < types->count(); ++i)
                seen.types << types->itemText(i);
            seen.type = types->currentIndex();
            seen.name = name->text();
            act(*dialog, *types, *name);
        }
        // Rejecting a dialog that act left open makes the blocking call return instead of waiting
        // for a user.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

void FileDialogTest::fileDialog_fileTypes_keepTheirTextsForQt_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<FileType>>("types");
    QTest::addColumn<QStringList>("qtFilters");
    // A type keeps its text verbatim, and qtNameFilter appends its patterns in parentheses with
    // "*.*" written as "*". The trailing blanks of "Все файлы" are therefore followed by " (*)".
    QTest::newRow("open dialog's, blanks inside and at the end")
        << kOpenFilter
        << QList<FileType>{{"Текстовые файлы    *.txt", "*.txt"},
                           {"Все файлы                ", "*.*"}}
        << QStringList{"Текстовые файлы    *.txt (*.txt)", "Все файлы                 (*)"};
    QTest::newRow("save dialog's")
        << kSaveFilter
        << QList<FileType>{{"Текстовые файлы   *.txt", "*.txt"}, {"Все файлы", "*.*"}}
        << QStringList{"Текстовые файлы   *.txt (*.txt)", "Все файлы (*)"};
    // Patterns split on ';' and the blank after a separator is dropped, so "*.txt;*.text; *.*"
    // becomes "*.txt *.text *".
    QTest::newRow("several patterns") << QStringLiteral("Тексты|*.txt;*.text; *.*")
                                      << QList<FileType>{{"Тексты", "*.txt;*.text; *.*"}}
                                      << QStringList{"Тексты (*.txt *.text *)"};
    // A filter with an odd number of fields leaves a last text with no pattern; that text yields
    // no type.
    QTest::newRow("a text without patterns is dropped")
        << QStringLiteral("Все|*|Лишнее") << QList<FileType>{{"Все", "*"}}
        << QStringList{"Все (*)"};
    QTest::newRow("empty") << QString() << QList<FileType>{} << QStringList{};
}

void FileDialogTest::fileDialog_fileTypes_keepTheirTextsForQt() {
    QFETCH(QString, filter);
    QFETCH(QList<FileType>, types);
    QFETCH(QStringList, qtFilters);
    // The parse is compared before translating, so a parsing fault shows up as such rather than as
    // wrong Qt filter strings.
    const QList<FileType> parsed = fileTypes(filter);
    QCOMPARE(parsed, types);
    QStringList translated;
    for (const FileType& type : parsed)
        translated << qtNameFilter(type);
    QCOMPARE(translated, qtFilters);
}

void FileDialogTest::fileDialog_execute_requestsAndRemembers_data() {
    QTest::addColumn<QString>("initialDir");
    QTest::addColumn<QString>("fileName");
    // The current folder is read only in the test body via QDir::currentPath(), so the data rows
    // stay independent of where the test runs.
    QTest::addColumn<QString>("shownDir"); // "." for the current folder
    QTest::addColumn<QString>("shownName");
    QTest::newRow("no folder: the current one") << QString() << QString() << "." << QString();
    QTest::newRow("a name: offered in the folder given") << "/srv/dicts"
                                                         << "Словарь3.txt"
                                                         << "/srv/dicts"
                                                         << "Словарь3.txt";
    QTest::newRow("a name with a folder opens there") << QString() << "/home/user/слова/old.txt"
                                                      << "/home/user/слова"
                                                      << "old.txt";
    // When fileName carries a folder, the request opens in that folder and offers only the base
    // name, ignoring initialDir.
    QTest::newRow("the name's folder wins over the one given") << "/srv/dicts"
                                                               << "/home/user/old.txt"
                                                               << "/home/user"
                                                               << "old.txt";
}

void FileDialogTest::fileDialog_execute_requestsAndRemembers() {
    QFETCH(QString, initialDir);
    QFETCH(QString, fileName);
    QFETCH(QString, shownDir);
    QFETCH(QString, shownName);
    // ScriptedDialogs records each request and answers from the values pushed, in order. The first
    // Execute gets the choice of "/tmp/chosen.txt" with type 2; the second gets the empty answer
    // and returns false.
    ScriptedDialogs script;
    SaveDialog save(nullptr);
    save.setBackend(&script);
    save.initialDir = initialDir;
    save.fileName = fileName;
    save.filter = kSaveFilter;
    save.defaultExt = QStringLiteral("txt");
    script.push(std::optional<FileDialogChoice>(FileDialogChoice{"/tmp/chosen.txt", 2}));
    script.push(std::optional<QString>());

    QVERIFY(save.Execute());
    QCOMPARE(script.fileRequests().size(), std::size_t{1});
    const FileDialogRequest& first = script.fileRequests().front();
    QCOMPARE(first.kind, FileDialogRequest::Kind::Save);
    QCOMPARE(first.dir, shownDir == "." ? QDir::currentPath() : shownDir);
    QCOMPARE(first.fileName, shownName);
    QCOMPARE(first.filter, kSaveFilter);
    // filterIndex was never set on save, and the request carries 1, the first type.
    QCOMPARE(first.filterIndex, 1);
    QCOMPARE(first.defaultExt, QStringLiteral("txt"));
    QCOMPARE(save.fileName, QStringLiteral("/tmp/chosen.txt"));
    // A confirmed dialog stores both the chosen path and the 1-based type back into the component.
    QCOMPARE(save.filterIndex, 2);

    // The next dialog offers the choice made; cancelling it keeps it.
    QVERIFY(!save.Execute());
    // The second request is built from the stored values: "/tmp/chosen.txt" splits into the folder
    // "/tmp" and the name "chosen.txt", and type 2 is offered again.
    const FileDialogRequest& second = script.fileRequests().back();
    QCOMPARE(second.dir, QStringLiteral("/tmp"));
    QCOMPARE(second.fileName, QStringLiteral("chosen.txt"));
    QCOMPARE(second.filterIndex, 2);
    // The cancelled second dialog leaves both stored values untouched.
    QCOMPARE(save.fileName, QStringLiteral("/tmp/chosen.txt"));
    QCOMPARE(save.filterIndex, 2);
}

// offeredType and chosenType are 1-based like a request's filterIndex. The types column is what
// the combo lists: each design text alone, without the parenthesised patterns that qtNameFilter
// adds.
void FileDialogTest::qtFileDialog_shown_designTextsAndChoiceTaken_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("offeredName");
    QTest::addColumn<int>("offeredType");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("chosenType");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("chosen");
    // A name that does not exist, without an extension, is opened as it is.
    QTest::newRow("open") << false << kOpenFilter << QString() << 2
                          << QStringList{"Текстовые файлы    *.txt", "Все файлы                "}
                          << 1 << "нет такого"
                          << "нет такого";
    // Type 2 is "*.*", which has no extension of its own, so the request's defaultExt "txt" is
    // appended to "слова".
    QTest::newRow("save") << true << kSaveFilter << "Словарь1.txt" << 1
                          << QStringList{"Текстовые файлы   *.txt", "Все файлы"} << 2 << "слова"
                          << "слова.txt";
    // A name typed without an extension gets that of the type shown, when it has one.
    const QString formats = kSaveFilter + "|Словари KVTML (*.kvtml)|*.kvtml|Таблицы (*.tsv)|*.tsv";
    const QStringList formatTypes{"Текстовые файлы   *.txt", "Все файлы", "Словари KVTML (*.kvtml)",
                                  "Таблицы (*.tsv)"};
    // Switching to type 3, "*.kvtml", makes a bare name take that type's extension instead of
    // defaultExt.
    QTest::newRow("save as another type")
        << true << formats << "Словарь1.txt" << 1 << formatTypes << 3 << "слова"
        << "слова.kvtml";
    QTest::newRow("save offering another type")
        << true << formats << "Словарь1.tsv" << 4 << formatTypes << 4 << "таблица"
        << "таблица.tsv";
    QTest::newRow("save with an extension typed")
        << true << formats << "Словарь1.txt" << 1 << formatTypes << 3 << "слова.txt"
        << "слова.txt";
    // Going back from type 3 to "*.*" returns to defaultExt, giving "слова.txt".
    QTest::newRow("save back to all files")
        << true << formats << "Словарь1.txt" << 3 << formatTypes << 2 << "слова"
        << "слова.txt";
}

void FileDialogTest::qtFileDialog_shown_designTextsAndChoiceTaken() {
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(QString, offeredName);
    QFETCH(int, offeredType);
    QFETCH(QStringList, types);
    QFETCH(int, chosenType);
    QFETCH(QString, typedName);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // Only a save request gets a default extension; the open rows pass an empty one.
    const FileDialogRequest request{
        .kind = save ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open,
        .dir = dir.path(),
        .fileName = offeredName,
        .filter = filter,
        .filterIndex = offeredType,
        .defaultExt = save ? QStringLiteral("txt") : QString(),
    };
    Seen seen;
    whenDialogOpens(seen, [&](QFileDialog&, QComboBox& typeBox, QLineEdit& name) {
        // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction.
        // The signal is emitted by hand so the dialog reacts as it would to a user's pick; the
        // index is chosenType - 1 because the combo counts from 0.
        typeBox.setCurrentIndex(chosenType - 1);
        emit typeBox.activated(chosenType - 1);
        name.setText(typedName);
        // Return in the name edit accepts the dialog with the typed name and the chosen type.
        QTest::keyClick(&name, Qt::Key_Return);
    });
    QtDialogs qt;
    // This blocks in the dialog's exec, and the queued callback observes and answers it there.
    const std::optional<FileDialogChoice> choice = qt.chooseFile(nullptr, request);
    QVERIFY(seen.dialog);
    QCOMPARE(seen.dir, QDir(dir.path()).absolutePath());
    QCOMPARE(seen.name, offeredName);
    QCOMPARE(seen.types, types);
    QCOMPARE(seen.type, offeredType - 1);
    QVERIFY(choice);
    // The choice is absolute, resolved in the dialog's folder, and its filterIndex is 1-based
    // again.
    QCOMPARE(choice->fileName, QDir(dir.path()).absoluteFilePath(chosen));
    QCOMPARE(choice->filterIndex, chosenType);
}

void FileDialogTest::qtSaveDialog_existingFile_asksBeforeReplacing() {
    QTemporaryDir dir;
    // Opening WriteOnly creates the file empty; it only needs to exist so that saving over it
    // raises the question.
    QFile existing(dir.filePath(QStringLiteral("old.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtDialogs qt;
    const FileDialogRequest request{.kind = FileDialogRequest::Kind::Save,
                                    .dir = dir.path(),
                                    .fileName = QStringLiteral("old.txt"),
                                    .filter = kSaveFilter,
                                    .defaultExt = QStringLiteral("txt")};
    Seen seen;
    whenDialogOpens(seen, [&seen](QFileDialog&, QComboBox&, QLineEdit& name) {
        // The question comes up in front of the dialog; answering no keeps the dialog open.
        QTimer::singleShot(0, [&seen] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.overwriteAsked = true;
                // Answering No leaves the file dialog open; whenDialogOpens then rejects it, so
                // chooseFile returns nothing.
                box->button(QMessageBox::No)->click();
            }
        });
        QTest::keyClick(&name, Qt::Key_Return);
    });
    QVERIFY(!qt.chooseFile(nullptr, request));
    QVERIFY(seen.dialog);
    QVERIFY(seen.overwriteAsked);
}

// Over a small window, the open dialog is centred on it and large enough that the file list's
// columns lie side by side within the list, each showing its texts whole: a name, a size of
// fifty megabytes, a type, a date.
void FileDialogTest::qtFileDialog_opened_overItsWindowWithColumnsWhole() {
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("слова.txt")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // A size of 50 MiB plus 12345 bytes makes the size column show a megabyte figure, the widest
    // text that column must fit.
    QVERIFY(big.resize(qint64{50} * 1024 * 1024 + 12345));
    big.close();
    // A small window in the middle of the screen, where a dialog centred on it fits.
    QWidget window;
    // A 448 by 266 window centred in the screen's available area leaves room for a larger dialog
    // centred on it.
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(448, 266),
                                           window.screen()->availableGeometry()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QtDialogs qt;
    const FileDialogRequest request{
        .kind = FileDialogRequest::Kind::Open, .dir = dir.path(), .filter = kOpenFilter};
    Seen seen;
    QPoint centre;
    QList<int> shortOf;    // per column: how much narrower than its texts need; all zero or less
    // A positive value means the header is wider than the viewport, so the list would need
    // horizontal scrolling.
    int beyondTheList = 0; // how far the columns reach past the list's right edge
    whenDialogOpens(seen, [&](QFileDialog& dialog, QComboBox&, QLineEdit&) {
        centre = dialog.geometry().center();
        // "treeView" is the detail view's object name inside QFileDialog.
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        // The file system model fills the list asynchronously, so qWaitFor keeps processing events
        // until the single file is listed. If that times out, shortOf stays empty and the size
        // check below fails.
        if (!view ||
            !QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 1; }))
            return;
        // What Qt's delegate needs to draw each cell of the file's row whole.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        for (int column = 0; column < view->header()->count(); ++column) {
            if (view->isColumnHidden(column))
                continue;
            const QModelIndex cell = view->model()->index(0, column, view->rootIndex());
            // This is the width the view's delegate asks for to draw the cell whole. A positive
            // difference from the column's width means the text would be elided.
            const int needed = view->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
            shortOf << needed - view->columnWidth(column);
        }
        beyondTheList = view->header()->length() - view->viewport()->width();
    });
    QVERIFY(!qt.chooseFile(&window, request));
    QVERIFY(seen.dialog);
    // A tolerance of 2 pixels in total absorbs rounding when the dialog is centred on the window.
    QVERIFY2((centre - window.geometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
    QVERIFY2(beyondTheList <= 0, qPrintable(QString::number(beyondTheList)));
    // Four visible columns are expected: name, size, type and date. Hidden columns were skipped
    // when filling shortOf.
    QCOMPARE(shortOf.size(), 4);
    for (const int missing : shortOf)
        QVERIFY2(missing <= 0, qPrintable(QString::number(missing)));
}

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
