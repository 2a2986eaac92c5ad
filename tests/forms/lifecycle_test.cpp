// Start-up, the frame of the main window and the shutdown sequence.
#include "form_fixture.h"
#include "forms/main_unit.h"
#include "vcl/termination_signals.h"

#include <QMenuBar>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

using namespace lexorin;
using lexorin::test::FormFixture;

class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void firstStart_emptyFolder_opensStoppedWithHeaderOnlyLists();
    void frame_pagesAndMenus_matchTheDesign();
    void start_studyMissingLearntPresent_loadsOnlyLearnt();
    void start_bothListsPresent_loadsBothWithCounts();
    void close_writesBothListsInWindows1251();
    void close_untouchedListFile_leftWithItsModificationTime_data();
    void close_untouchedListFile_leftWithItsModificationTime();
    void close_studyNotWritable_showsErrorAndKeepsWindowAndFiles();
    void close_afterCurrentFolderChanged_writesIntoStateFolder();
    void close_unrepresentableText_savesUtf8AndLoadsBack();
    void start_stateFolderCannotBeEntered_readsAndWritesNothing_data();
    void start_stateFolderCannotBeEntered_readsAndWritesNothing();
    void close_failedWrite_isUnderWayUntilItsErrorBoxIsGone();
};

void LifecycleTest::firstStart_emptyFolder_opensStoppedWithHeaderOnlyLists() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(f.windowTitle(), QStringLiteral("Lexorin 1.5"));
    for (vcl::StringGrid* list : {f.StringGrid3, f.StringGrid4}) {
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->cell(0, 0), QStringLiteral("№"));
        QCOMPARE(list->cell(1, 0), QStringLiteral("Вопрос"));
        QCOMPARE(list->cell(2, 0), QStringLiteral("Ответ"));
        QCOMPARE(list->cell(3, 0), QString());
        // No settings record: the design's row height, not one that follows a font.
        QCOMPARE(list->defaultRowHeight(), 16);
    }
    QVERIFY(f.Stopped);
    QVERIFY(!f.Running);
    QVERIFY(f.MnStart->isEnabled());
    QVERIFY(!f.MnStop->isEnabled());
    QVERIFY(f.CheckBox2->isChecked());
    QVERIFY(f.Timer3->enabled());
    QVERIFY(!f.Timer1->enabled() && !f.Timer2->enabled() && !f.t1->enabled() && !f.t2->enabled());
    QCOMPARE(f.Timer1->interval(), 3000);
    QCOMPARE(f.Timer2->interval(), 3000);
    QCOMPARE(f.Edit1->text(), QStringLiteral("3000"));
    QCOMPARE(f.Edit3->text(), QStringLiteral("8"));
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("0"));
    QCOMPARE(QDir::currentPath(), QDir(fx.dir.path()).canonicalPath());
    // Nothing is written before the window closes.
    QVERIFY(!QFile::exists(fx.path("study")));
}

void LifecycleTest::frame_pagesAndMenus_matchTheDesign() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    const QStringList tabs = {"Заучивание", "Выучить", "Выучено", "Настройки"};
    QCOMPARE(f.PageControl1->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.PageControl1->tabText(i), tabs[i]);
    QCOMPARE(f.PageControl1->widget(1), f.TabSheet3);
    QCOMPARE(f.PageControl1->widget(3), f.TabSheet2);
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
    QCOMPARE(f.menuBar()->actions().first(), f.N6->menuAction());
    // Each page brings its own menu.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QCOMPARE(f.menuBar()->actions().first(), f.MainMenu3.entries.front());
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    QCOMPARE(f.menuBar()->actions().first(), f.N6->menuAction());
    // The card area covers the hidden wrapping engines.
    QVERIFY(f.Panel1->geometry().contains(f.PnRe1->geometry()));
    QCOMPARE(f.Lb0000->font().pointSizeF(), 38 * 72.0 / 120);
}

void LifecycleTest::start_studyMissingLearntPresent_loadsOnlyLearnt() {
    FormFixture fx;
    fx.writeCards("learnt", 2);
    forms::TForm1& f = fx.start();
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.StringGrid4->rowCount(), 3);
    QCOMPARE(f.StringGrid4->cell(1, 2), QStringLiteral("q2"));
    QCOMPARE(f.StringGrid4->cell(0, 2), QStringLiteral("2"));
}

void LifecycleTest::start_bothListsPresent_loadsBothWithCounts() {
    FormFixture fx;
    fx.writeFile("study", "\xc2\xee\xef\xf0\xee\xf1\nOtvet\nq2\n");
    fx.writeCards("learnt", 1);
    forms::TForm1& f = fx.start();
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    QCOMPARE(f.StringGrid3->cell(1, 1), QStringLiteral("Вопрос"));
    QCOMPARE(f.StringGrid3->cell(2, 2), QString());
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl444->caption(), QStringLiteral("2"));
}

void LifecycleTest::close_writesBothListsInWindows1251() {
    FormFixture fx;
    fx.writeFile("study", "\xc2\xee\xef\xf0\xee\xf1\nOtvet\n");
    forms::TForm1& f = fx.start();
    f.show();
    f.StringGrid4->setRowCount(2);
    f.StringGrid4->setCell(1, 1, QStringLiteral("да"));
    QVERIFY(f.close());
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(fx.readFile("study"), QByteArray("\xc2\xee\xef\xf0\xee\xf1\r\nOtvet\r\n"));
    QCOMPARE(fx.readFile("learnt"), QByteArray("\xe4\xe0\r\n\r\n"));
}

void LifecycleTest::close_untouchedListFile_leftWithItsModificationTime_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("studyWritten");
    QTest::addColumn<bool>("learntWritten");
    QTest::newRow("nothing") << "" << false << false;
    QTest::newRow("a to-learn card deleted") << "delete" << true << false;
    QTest::newRow("a learnt answer edited") << "edit learnt" << false << true;
    QTest::newRow("the study file touched meanwhile") << "touch study" << true << false;
}

// A list file that still holds its list as it was read is not written again: its bytes and its
// modification time stay; a changed list, or a file changed since, is written.
void LifecycleTest::close_untouchedListFile_leftWithItsModificationTime() {
    QFETCH(QString, change);
    QFETCH(bool, studyWritten);
    QFETCH(bool, learntWritten);
    const QDateTime readTime = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    const auto setModified = [](const QString& file, const QDateTime& time) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    };
    FormFixture fx;
    fx.writeCards("study", 3);
    fx.writeCards("learnt", 2);
    setModified(fx.path("study"), readTime);
    setModified(fx.path("learnt"), readTime);
    const QByteArray study = fx.readFile("study");
    forms::TForm1& f = fx.start();
    if (change == QLatin1String("delete"))
        forms::DeleteCard(f, core::ListId::ToLearn, 2);
    else if (change == QLatin1String("edit learnt"))
        f.StringGrid4->setCell(2, 1, QStringLiteral("другой"));
    else if (change == QLatin1String("touch study"))
        setModified(fx.path("study"), readTime.addSecs(60));
    QVERIFY(f.close());
    QCOMPARE(fx.errors, QStringList());
    const auto modified = [&](const char* file) {
        return QFileInfo(fx.path(file)).fileTime(QFileDevice::FileModificationTime);
    };
    QCOMPARE(modified("study") > readTime.addSecs(60), studyWritten);
    QCOMPARE(modified("learnt") != readTime, learntWritten);
    if (!studyWritten)
        QCOMPARE(fx.readFile("study"), study);
    if (change == QLatin1String("delete"))
        QCOMPARE(fx.readFile("study"), QByteArray("q1\r\na1\r\nq3\r\na3\r\n"));
}

void LifecycleTest::close_studyNotWritable_showsErrorAndKeepsWindowAndFiles() {
    FormFixture fx;
    fx.writeFile("learnt", "q\na\n");
    forms::TForm1& f = fx.start();
    f.show();
    // A folder in the place of the list file cannot be replaced by a file, even by root. (One
    // that is there at start-up is a list not read, which the close moves aside.)
    QVERIFY(QDir(fx.dir.path()).mkdir("study"));
    QVERIFY(!f.close());
    QCOMPARE(fx.errors, QStringList{fx.writeError("study", "это папка")});
    QVERIFY(f.isVisible());
    // learnt is written after study, so it keeps its old bytes.
    QCOMPARE(fx.readFile("learnt"), QByteArray("q\na\n"));
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"learnt"});
    // Once the obstacle is gone a later close writes everything.
    QVERIFY(QDir(fx.dir.path()).rmdir("study"));
    QVERIFY(f.close());
    QCOMPARE(fx.readFile("learnt"), QByteArray("q\r\na\r\n"));
    QCOMPARE(fx.readFile("study"), QByteArray());
}

void LifecycleTest::close_afterCurrentFolderChanged_writesIntoStateFolder() {
    FormFixture fx;
    QTemporaryDir elsewhere;
    forms::TForm1& f = fx.start();
    QDir::setCurrent(elsewhere.path());
    QVERIFY(f.close());
    QVERIFY(QFile::exists(fx.path("study")));
    QVERIFY(QFile::exists(fx.path("learnt")));
    QVERIFY(!QFile::exists(elsewhere.filePath("study")));
}

void LifecycleTest::close_unrepresentableText_savesUtf8AndLoadsBack() {
    FormFixture fx;
    {
        forms::TForm1& f = fx.start();
        f.StringGrid3->setRowCount(3);
        f.StringGrid3->setCell(1, 1, QStringLiteral("日本"));
        f.StringGrid3->setCell(2, 1, QStringLiteral("ответ"));
        // An empty question must not end the list when it is read back.
        f.StringGrid3->setCell(2, 2, QStringLiteral("x"));
        QVERIFY(f.close());
        fx.form.reset();
    }
    QVERIFY(fx.readFile("study").startsWith("\xef\xbb\xbf"));
    forms::TForm1& again = fx.start();
    QCOMPARE(again.StringGrid3->rowCount(), 3);
    QCOMPARE(again.StringGrid3->cell(1, 1), QStringLiteral("日本"));
    QCOMPARE(again.StringGrid3->cell(2, 2), QStringLiteral("x"));
}

void LifecycleTest::start_stateFolderCannotBeEntered_readsAndWritesNothing_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("no such folder") << "missing";
    QTest::newRow("a file in its place") << "file";
    // Lists that were never read are not replaced by empty ones.
    QTest::newRow("the folder is there by the close") << "appears";
}

// Without its state folder the start reads no list (not even one of the same name in the
// current folder) and the close writes nothing.
void LifecycleTest::start_stateFolderCannotBeEntered_readsAndWritesNothing() {
    QFETCH(QString, obstacle);
    FormFixture fx;
    fx.writeCards("study", 2);
    fx.writeCards("learnt", 1);
    QVERIFY(QDir::setCurrent(fx.dir.path()));
    QTemporaryDir elsewhere;
    const QString state = elsewhere.filePath("state");
    if (obstacle == "file")
        QVERIFY(QFile(state).open(QIODevice::WriteOnly));
    const QStringList before = QDir(fx.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    forms::Environment env;
    env.exeDir = state;
    env.random = &fx.random;
    env.dialogs = &fx.dialogs;
    env.now = [&fx] { return fx.clock; };
    fx.form = std::make_unique<forms::TForm1>(env);
    forms::TForm1& f = *fx.form;
    QCOMPARE(fx.errors,
             QStringList{
                 QStringLiteral("Не удалось прочитать файл «%1»: нет такого файла.").arg(state)});
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.StringGrid4->rowCount(), 1);

    QFile stateStudy(state + "/study");
    if (obstacle == "appears") {
        QVERIFY(QDir().mkdir(state));
        QVERIFY(stateStudy.open(QIODevice::WriteOnly));
        stateStudy.write("q\na\n");
        stateStudy.close();
    }
    f.show();
    QVERIFY(f.close());
    QCOMPARE(fx.errors.size(), 1);
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(fx.readFile("study"), QByteArray("q1\r\na1\r\nq2\r\na2\r\n"));
    QCOMPARE(fx.readFile("learnt"), QByteArray("q1\r\na1\r\n"));
    if (obstacle == "appears") {
        QCOMPARE(QDir(state).entryList(QDir::Files | QDir::Hidden), QStringList{"study"});
        QVERIFY(stateStudy.open(QIODevice::ReadOnly));
        QCOMPARE(stateStudy.readAll(), QByteArray("q\na\n"));
    }
}

// While the shutdown sequence runs and while its error box is open, a close is under way (a
// termination request then ends the program); once the box is gone it is not, and the window
// stays as for any failed close.
void LifecycleTest::close_failedWrite_isUnderWayUntilItsErrorBoxIsGone() {
    FormFixture fx;
    fx.writeCards("study", 2000);
    const QByteArray study = fx.readFile("study");
    forms::TForm1& f = fx.start();
    f.show();
    // A changed list, so that the close writes it.
    f.StringGrid3->setCell(2, 1, QStringLiteral("b1"));
    QByteArray changed = study;
    changed[4] = 'b';
    QList<bool> underWay;
    const vcl::ErrorSink recording = vcl::setErrorSink([&](const QString& text) {
        fx.errors << text;
        underWay << vcl::ClosingScope::active();
    });
    QVERIFY(!vcl::ClosingScope::active());

    // A file size limit makes the write of study fail, for root too.
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = study.size() / 2;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool closed = f.close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    QVERIFY(!closed);
    QCOMPARE(fx.errors, QStringList{fx.writeError("study", "файл слишком велик")});
    QCOMPARE(underWay, QList<bool>{true});
    QVERIFY(!vcl::ClosingScope::active());
    QVERIFY(f.isVisible());
    QCOMPARE(fx.readFile("study"), study);
    QVERIFY(!QFile::exists(fx.path("learnt")));

    // The user closes again once the obstacle is gone.
    vcl::setErrorSink(recording);
    QVERIFY(f.close());
    QVERIFY(!vcl::ClosingScope::active());
    QCOMPARE(fx.readFile("study"), changed);
    QVERIFY(QFile::exists(fx.path("learnt")));
}

QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
