// Loading and saving dictionaries through the window's commands, with the dialogs scripted: the
// folders the dialogs open in and the folders remembered, the proposed names, what a failure
// leaves, and the drill around the dialogs.
#include "form_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// The dialogs' own two file types, then those of the formats of other programs.
const QString kOpenFilter =
    QStringLiteral("Текстовые файлы    *.txt|*.txt|Все файлы                |*.*"
                   "|Словари KVTML (*.kvtml)|*.kvtml|Экспорт Anki (*.txt)|*.txt"
                   "|Таблицы с табуляцией (*.tsv *.tab)|*.tsv;*.tab|Таблицы CSV (*.csv)|*.csv");
// Unlike the open filter, this has no Anki or CSV entry, so save type 3 is KVTML and type 4 the
// tab-separated table.
const QString kSaveFilter =
    QStringLiteral("Текстовые файлы   *.txt|*.txt|Все файлы|*.*"
                   "|Словари KVTML (*.kvtml)|*.kvtml|Таблицы с табуляцией (*.tsv)|*.tsv");

// The folder as the process names it once it is current.
QString asCurrent(const QString& folder) {
    // Resolves links and dot segments so two spellings of one folder compare equal. A missing
    // folder gives an empty string.
    return QFileInfo(folder).canonicalFilePath();
}

// QDir::currentPath may name the folder through a link, so it is canonicalised the same way as the
// folder it is compared with.
QString current() {
    return QFileInfo(QDir::currentPath()).canonicalFilePath();
}

// Lowers the process's file size limit for as long as it lives; a write past it then fails
// with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard one kept, which lets the destructor raise it
    // back without privilege. SIGXFSZ is set to be ignored first, with the previous handler kept
    // for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the saved limit before the old handler, so the handler returns only once writes can
    // no longer cross the lowered limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // Soft and hard limits as they were before construction.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class DictionaryCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void save_proposedName_firstFreeInSaveDir_data();
    void save_proposedName_firstFreeInSaveDir();
    void save_confirmed_writesTheListAndRemembersTheFolder_data();
    void save_confirmed_writesTheListAndRemembersTheFolder();
    void save_cancelled_writesNothingAndKeepsSaveDir();
    void save_saveDirGone_opensInTheCurrentFolder();
    void save_failed_reportsAndKeepsTheFileAndSaveDir_data();
    void save_failed_reportsAndKeepsTheFileAndSaveDir();
    void save_whileDrillRuns_doesNotPauseIt();
    void load_firstRun_opensInTheProgramFolderAndAppends();
    void load_again_offersTheFileAndTypeChosenAndAppendsAgain();
    void load_cancelled_stopsTheDrillAndRemembersTheCurrentFolder_data();
    void load_cancelled_stopsTheDrillAndRemembersTheCurrentFolder();
    void load_missingFile_reportsAndLeavesLoadDirAndCount();
    void load_showsTheHourglassWhileTheListChanges();
    void openFiles_appendsInOrderAndReportsEachFailure_data();
    void openFiles_appendsInOrderAndReportsEachFailure();
    void openFiles_stopTheDrillAsTheLoadDialogDoes_data();
    void openFiles_stopTheDrillAsTheLoadDialogDoes();
};

// SaveDir's contents decide the proposed name: the lowest number from 1 whose exact name is free,
// gaps included. A folder of that name takes it; a different case, extension or a missing
// extension does not.
void DictionaryCommandsTest::save_proposedName_firstFreeInSaveDir_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("none") << QStringList{} << "Словарь1.txt";
    QTest::newRow("1 and 2") << QStringList{"Словарь1.txt", "Словарь2.txt"} << "Словарь3.txt";
    QTest::newRow("only 2") << QStringList{"Словарь2.txt"} << "Словарь1.txt";
    QTest::newRow("a folder takes the name") << QStringList{"Словарь1.txt/"} << "Словарь2.txt";
    QTest::newRow("other names do not count")
        << QStringList{"словарь1.txt", "Словарь1.TXT", "Словарь1"} << "Словарь1.txt";
}

// An empty answer cancels the dialog, so only the request is checked: a save dialog in SaveDir
// with the proposed name, the save filter and txt as the default extension.
void DictionaryCommandsTest::save_proposedName_firstFreeInSaveDir() {
    QFETCH(QStringList, present);
    QFETCH(QString, proposed);
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("saved"));
    for (const QString& name : present) {
        // A trailing slash in the data marks a folder to create instead of a file.
        if (name.endsWith('/'))
            QVERIFY(QDir(fx.path("saved")).mkdir(name.chopped(1)));
        else
            fx.writeFile("saved/" + name, "x");
    }
    forms::TForm1& f = fx.start();
    f.SaveDir = fx.path("saved");
    fx.dialogs.push(std::optional<QString>());
    f.Mn3SaveClick();
    QCOMPARE(fx.dialogs.fileRequests().size(), std::size_t{1});
    const vcl::FileDialogRequest& request = fx.dialogs.fileRequests().front();
    QCOMPARE(request.kind, vcl::FileDialogRequest::Kind::Save);
    QCOMPARE(asCurrent(request.dir), asCurrent(fx.path("saved")));
    QCOMPARE(request.fileName, proposed);
    QCOMPARE(request.filter, kSaveFilter);
    QCOMPARE(request.defaultExt, QStringLiteral("txt"));
}

void DictionaryCommandsTest::save_confirmed_writesTheListAndRemembersTheFolder_data() {
    QTest::addColumn<bool>("learnt");
    QTest::newRow("to-learn list") << false;
    QTest::newRow("learnt list") << true;
}

// The fixture holds two learnt and three to-learn cards; Mn4SaveClick saves the first list,
// Mn3SaveClick the second. Each card is written as a question line then an answer line, with CRLF
// endings. Saving moves SaveDir and the process's current folder to the chosen folder and leaves
// LoadDir empty.
void DictionaryCommandsTest::save_confirmed_writesTheListAndRemembersTheFolder() {
    QFETCH(bool, learnt);
    FormFixture fx;
    fx.writeCards("learnt", 2);
    forms::TForm1& f = fx.startWithCards(3);
    // Gives card 1 a value in column 3, which must not reach the file.
    f.StringGrid3->setCell(3, 1, QStringLiteral("4"));
    QVERIFY(QDir(fx.dir.path()).mkdir("elsewhere"));
    const QString target = fx.path("elsewhere/мой.txt");
    fx.dialogs.push(std::optional<QString>(target));
    if (learnt)
        f.Mn4SaveClick();
    else
        f.Mn3SaveClick();
    QVERIFY(fx.errors.isEmpty());
    // The counters are not written.
    QCOMPARE(fx.readFile("elsewhere/мой.txt"),
             learnt ? QByteArray("q1\r\na1\r\nq2\r\na2\r\n")
                    : QByteArray("q1\r\na1\r\nq2\r\na2\r\nq3\r\na3\r\n"));
    QCOMPARE(asCurrent(f.SaveDir), asCurrent(fx.path("elsewhere")));
    QCOMPARE(current(), asCurrent(fx.path("elsewhere")));
    QCOMPARE(f.LoadDir, QString());

    // The next save opens there and proposes the next free name; the file type chosen stays.
    fx.dialogs.push(std::optional<QString>());
    f.Mn3SaveClick();
    QCOMPARE(asCurrent(fx.dialogs.fileRequests().back().dir), asCurrent(fx.path("elsewhere")));
    // Only мой.txt is in that folder, so Словарь1.txt is still free.
    QCOMPARE(fx.dialogs.fileRequests().back().fileName, QStringLiteral("Словарь1.txt"));
}

// The first dialog offers type 1; cancelling it keeps SaveDir and creates no file. A save with
// type 2 to other/list is then carried out, and the next dialog opens with type 2 while SaveDir
// has moved to other.
void DictionaryCommandsTest::save_cancelled_writesNothingAndKeepsSaveDir() {
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("kept"));
    QVERIFY(QDir(fx.dir.path()).mkdir("other"));
    forms::TForm1& f = fx.startWithCards(2);
    f.SaveDir = fx.path("kept");
    fx.dialogs.push(std::optional<QString>());
    f.Mn3SaveClick();
    QCOMPARE(f.SaveDir, fx.path("kept"));
    QCOMPARE(QDir(fx.path("kept")).entryList(QDir::Files), QStringList());
    QCOMPARE(fx.dialogs.fileRequests().back().filterIndex, 1);

    // A file type chosen in a save that is carried out is offered by the next one.
    fx.dialogs.push(std::optional<vcl::FileDialogChoice>({fx.path("other/list"), 2}));
    f.Mn3SaveClick();
    fx.dialogs.push(std::optional<QString>());
    f.Mn3SaveClick();
    QCOMPARE(fx.dialogs.fileRequests().back().filterIndex, 2);
    QCOMPARE(asCurrent(f.SaveDir), asCurrent(fx.path("other")));
}

// SaveDir names a folder that does not exist, so the dialog opens in the current folder.
// Словарь1.txt is taken there, so Словарь2.txt is proposed, and SaveDir itself is not rewritten.
void DictionaryCommandsTest::save_saveDirGone_opensInTheCurrentFolder() {
    FormFixture fx;
    fx.writeFile("Словарь1.txt", "x");
    forms::TForm1& f = fx.startWithCards(1);
    f.SaveDir = fx.path("gone");
    fx.dialogs.push(std::optional<QString>());
    f.Mn3SaveClick();
    // Start-up made the program's folder current.
    QCOMPARE(asCurrent(fx.dialogs.fileRequests().back().dir), asCurrent(fx.dir.path()));
    QCOMPARE(fx.dialogs.fileRequests().back().fileName, QStringLiteral("Словарь2.txt"));
    QCOMPARE(f.SaveDir, fx.path("gone"));
}

// Two ways a write fails: the file grows past the size limit, or the target is a folder. Each row
// gives the reason writeError is expected to carry.
void DictionaryCommandsTest::save_failed_reportsAndKeepsTheFileAndSaveDir_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("limitSize");
    QTest::addColumn<QString>("error");
    QTest::newRow("disk space runs out") << "old.txt" << true << "файл слишком велик";
    QTest::newRow("a folder of that name") << "folder.txt" << false << "это папка";
}

void DictionaryCommandsTest::save_failed_reportsAndKeepsTheFileAndSaveDir() {
    QFETCH(QString, target);
    QFETCH(bool, limitSize);
    QFETCH(QString, error);
    FormFixture fx;
    const QByteArray old = "old\r\ncontent\r\n";
    fx.writeFile("old.txt", old);
    QVERIFY(QDir(fx.dir.path()).mkdir("folder.txt"));
    QVERIFY(QDir(fx.dir.path()).mkdir("kept"));
    // Two hundred cards, so the dictionary is far longer than the limit set below.
    forms::TForm1& f = fx.startWithCards(200);
    f.SaveDir = fx.path("kept");
    fx.dialogs.push(std::optional<QString>(fx.path(target)));
    {
        // The limit lives only in this block, so it is lifted before the checks and before the
        // fixture cleans up.
        std::optional<FileSizeLimit> limit;
        if (limitSize)
            limit.emplace(old.size() + 10);
        // Run as the menu runs it: the failure reaches the error box.
        f.Mn3Save->trigger();
    }
    QCOMPARE(fx.errors, QStringList{fx.writeError(target, error)});
    QCOMPARE(f.SaveDir, fx.path("kept"));
    QCOMPARE(fx.readFile("old.txt"), old);
    QVERIFY(QFileInfo(fx.path("folder.txt")).isDir());
    // Header plus 200 cards: a failed save leaves the list as it was.
    QCOMPARE(f.StringGrid3->rowCount(), 201);
}

// The drill is started and its answer delay ends while the save dialog is up. The drill keeps
// running then and after, and the file is still written.
void DictionaryCommandsTest::save_whileDrillRuns_doesNotPauseIt() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    f.ActStart.Execute();
    QVERIFY(f.Lb1->caption().isEmpty());
    bool runningBehindTheDialog = false;
    fx.dialogs.push(std::optional<QString>(fx.path("saved.txt")), [&] {
        // The answer delay ends behind the dialog: the second half comes up.
        f.Timer2->fire();
        runningBehindTheDialog = f.Running && !f.Lb1->caption().isEmpty();
    });
    f.mn1save->trigger();
    QVERIFY(runningBehindTheDialog);
    QVERIFY(f.Running);
    QVERIFY(!f.Stopped);
    QVERIFY(!f.Lb0->caption().isEmpty());
    QVERIFY(QFile::exists(fx.path("saved.txt")));
}

// No load folder is remembered on a first run, so the dialog opens in the program folder start-up
// made current, with no name, type 1 and no default extension. The three cards follow the five,
// numbered 6 to 8, making 9 grid rows with the header. LoadDir becomes dicts.
void DictionaryCommandsTest::load_firstRun_opensInTheProgramFolderAndAppends() {
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("dicts"));
    fx.writeCards("dicts/три.txt", 3);
    forms::TForm1& f = fx.startWithCards(5);
    QCOMPARE(f.LoadDir, QString());
    fx.dialogs.push(std::optional<QString>(fx.path("dicts/три.txt")));
    f.Mn3LoadClick();
    f.finishWork();
    const vcl::FileDialogRequest& request = fx.dialogs.fileRequests().back();
    QCOMPARE(request.kind, vcl::FileDialogRequest::Kind::Open);
    QCOMPARE(asCurrent(request.dir), asCurrent(fx.dir.path()));
    QCOMPARE(request.fileName, QString());
    QCOMPARE(request.filter, kOpenFilter);
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.defaultExt, QString());
    QCOMPARE(f.StringGrid3->rowCount(), 9);
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(5),
             (QStringList{"5|q5|a5|", "6|q1|a1|", "7|q2|a2|", "8|q3|a3|"}));
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("8"));
    QCOMPARE(asCurrent(f.LoadDir), asCurrent(fx.path("dicts")));
}

// The first load picks type 2. The second dialog, opened after the current folder moved back to
// the program folder, still offers dicts and a.txt with type 2. Five cards plus two loads of three
// give 12 rows with the header, the second batch numbered 9 to 11.
void DictionaryCommandsTest::load_again_offersTheFileAndTypeChosenAndAppendsAgain() {
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("dicts"));
    fx.writeCards("dicts/a.txt", 3);
    forms::TForm1& f = fx.startWithCards(5);
    fx.dialogs.push(std::optional<vcl::FileDialogChoice>({fx.path("dicts/a.txt"), 2}));
    f.Mn3LoadClick();
    f.finishWork();
    // Elsewhere meanwhile: the dialog still offers the file chosen, in its folder.
    QDir::setCurrent(fx.dir.path());
    fx.dialogs.push(std::optional<QString>(fx.path("dicts/a.txt")));
    f.Mn3LoadClick();
    f.finishWork();
    const vcl::FileDialogRequest& request = fx.dialogs.fileRequests().back();
    QCOMPARE(asCurrent(request.dir), asCurrent(fx.path("dicts")));
    QCOMPARE(request.fileName, QStringLiteral("a.txt"));
    QCOMPARE(request.filterIndex, 2);
    QCOMPARE(f.StringGrid3->rowCount(), 12);
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(9),
             (QStringList{"9|q1|a1|", "10|q2|a2|", "11|q3|a3|"}));
}

// remembered is where LoadDir ends after the cancel: the remembered folder if it still exists,
// otherwise the program folder, which is current after start-up.
void DictionaryCommandsTest::load_cancelled_stopsTheDrillAndRemembersTheCurrentFolder_data() {
    QTest::addColumn<QString>("loadDir");
    QTest::addColumn<QString>("remembered"); // relative to the program's folder
    QTest::newRow("remembered folder") << "dicts"
                                       << "dicts";
    QTest::newRow("remembered folder gone") << "gone"
                                            << ".";
    QTest::newRow("nothing remembered") << QString() << ".";
}

// The drill is started so the callback can show it already stopped while the dialog is up.
// Cancelling appends nothing (4 rows: header and three cards), shows no error, and sets LoadDir to
// the data row's folder.
void DictionaryCommandsTest::load_cancelled_stopsTheDrillAndRemembersTheCurrentFolder() {
    QFETCH(QString, loadDir);
    QFETCH(QString, remembered);
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("dicts"));
    forms::TForm1& f = fx.startWithCards(3);
    f.LoadDir = loadDir.isEmpty() ? QString() : fx.path(loadDir);
    f.ActStart.Execute();
    QVERIFY(f.Running);
    bool stoppedWhileOpen = false;
    fx.dialogs.push(std::optional<QString>(), [&] {
        stoppedWhileOpen = f.Stopped && !f.Running && f.Lb0->caption().isEmpty();
    });
    f.N2->trigger();
    f.finishWork();
    QVERIFY(stoppedWhileOpen);
    QVERIFY(f.Stopped);
    QCOMPARE(f.StringGrid3->rowCount(), 4);
    QCOMPARE(asCurrent(f.LoadDir), asCurrent(fx.path(remembered)));
    QVERIFY(fx.errors.isEmpty());
}

// The drill is started before the load so the failure can be seen to leave it stopped. A name that
// names no file gives one read error, leaves LoadDir as it was, appends nothing and leaves no
// override cursor behind.
void DictionaryCommandsTest::load_missingFile_reportsAndLeavesLoadDirAndCount() {
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("dicts"));
    forms::TForm1& f = fx.startWithCards(2);
    f.LoadDir = fx.path("remembered");
    // A name typed in the dialog that names no file.
    fx.dialogs.push(std::optional<QString>(fx.path("dicts/нет такого")));
    f.ActStart.Execute();
    f.Mn3Load->trigger();
    f.finishWork();
    QCOMPARE(fx.errors, QStringList{fx.readError("dicts/нет такого", "нет такого файла")});
    QCOMPARE(f.LoadDir, fx.path("remembered"));
    QVERIFY(f.Stopped);
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Records the cursor at each reset of the grid's model. Exactly one reset is expected, made under
// the wait cursor, and the override is gone once the load has finished.
void DictionaryCommandsTest::load_showsTheHourglassWhileTheListChanges() {
    FormFixture fx;
    fx.writeCards("a.txt", 3);
    forms::TForm1& f = fx.startWithCards(1);
    // The list is loaded from its own page, so its grid is shown and told of the change at once.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QList<Qt::CursorShape> seen;
    connect(f.StringGrid3->model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        seen << (cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    fx.dialogs.push(std::optional<QString>(fx.path("a.txt")));
    f.Mn3LoadClick();
    f.finishWork();
    QCOMPARE(seen, QList<Qt::CursorShape>{Qt::WaitCursor});
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Files named from outside the window: three dictionaries of two cards each, "a", "b" and "c",
// a name that names nothing and a folder.
void DictionaryCommandsTest::openFiles_appendsInOrderAndReportsEachFailure_data() {
    // A missing name or a folder adds only its own error, and the files around it still load in
    // the order given. The same file named twice is appended twice.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("appended"); // the questions appended, in order
    QTest::addColumn<QStringList>("errors");   // "file: reason" of each failure
    QTest::newRow("in the order given")
        << QStringList{"c.txt", "a.txt", "b.txt"} << QStringList{"c1", "c2", "a1", "a2", "b1", "b2"}
        << QStringList{};
    QTest::newRow("a missing one in the middle")
        << QStringList{"a.txt", "нет такого.txt", "b.txt"} << QStringList{"a1", "a2", "b1", "b2"}
        << QStringList{"нет такого.txt: нет такого файла"};
    QTest::newRow("failures first and last")
        << QStringList{"folder", "b.txt", "нет такого.txt"} << QStringList{"b1", "b2"}
        << QStringList{"folder: это папка", "нет такого.txt: нет такого файла"};
    QTest::newRow("the same file twice")
        << QStringList{"a.txt", "a.txt"} << QStringList{"a1", "a2", "a1", "a2"} << QStringList{};
    QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
}

// OpenFiles gets paths directly, so no dialog is asked for and LoadDir stays as set. Lbl44's
// caption ends at 2 plus the appended count.
void DictionaryCommandsTest::openFiles_appendsInOrderAndReportsEachFailure() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, appended);
    QFETCH(QStringList, errors);
    FormFixture fx;
    // Each file holds two cards: questions a1 and a2 with answers A and B, and likewise for b and
    // c.
    for (const char* name : {"a", "b", "c"})
        fx.writeFile(QString::fromLatin1(name) + ".txt",
                     QByteArray(name) + "1\r\nA\r\n" + name + "2\r\nB\r\n");
    QVERIFY(QDir(fx.dir.path()).mkdir("folder"));
    forms::TForm1& f = fx.startWithCards(2);
    f.LoadDir = fx.path("remembered");
    QStringList paths;
    for (const QString& file : files)
        paths << fx.path(file);

    f.OpenFiles(paths);
    f.finishWork();

    QStringList questions;
    // Row 3 is the first past the header and the two starting cards, so only appended questions
    // are collected.
    for (int row = 3; row < f.StringGrid3->rowCount(); ++row)
        questions << f.StringGrid3->cell(1, row);
    QCOMPARE(questions, appended);
    QStringList expectedErrors;
    for (const QString& failure : errors)
        expectedErrors << fx.readError(failure.section(": ", 0, 0), failure.section(": ", 1));
    QCOMPARE(fx.errors, expectedErrors);
    QCOMPARE(f.Lbl44->caption(), QString::number(2 + appended.size()));
    QCOMPARE(f.LoadDir, fx.path("remembered"));
    QVERIFY(fx.dialogs.fileRequests().empty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void DictionaryCommandsTest::openFiles_stopTheDrillAsTheLoadDialogDoes_data() {
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("files") << true;
    QTest::newRow("no files") << false;
}

// With a file given, the drill stops and one card is appended (5 rows). An empty list leaves the
// drill running and the grid at 4 rows, so only a load that happens stops it.
void DictionaryCommandsTest::openFiles_stopTheDrillAsTheLoadDialogDoes() {
    QFETCH(bool, withFiles);
    FormFixture fx;
    fx.writeCards("a.txt", 1);
    forms::TForm1& f = fx.startWithCards(3);
    f.ActStart.Execute();
    QVERIFY(f.Running);
    f.OpenFiles(withFiles ? QStringList{fx.path("a.txt")} : QStringList{});
    f.finishWork();
    QCOMPARE(f.Running, !withFiles);
    QCOMPARE(f.Stopped, withFiles);
    QCOMPARE(f.StringGrid3->rowCount(), withFiles ? 5 : 4);
}

QTEST_MAIN(DictionaryCommandsTest)
#include "dictionary_commands_test.moc"
