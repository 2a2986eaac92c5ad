// Start-up, the frame of the main window and the shutdown sequence.
#include "form_fixture.h"
#include "forms/main_unit.h"

#include <QMenuBar>
#include <QtTest>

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
    void close_studyNotWritable_showsErrorAndKeepsWindowAndFiles();
    void close_afterCurrentFolderChanged_writesIntoStateFolder();
    void close_unrepresentableText_savesUtf8AndLoadsBack();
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

void LifecycleTest::close_studyNotWritable_showsErrorAndKeepsWindowAndFiles() {
    FormFixture fx;
    fx.writeFile("learnt", "q\na\n");
    forms::TForm1& f = fx.start();
    f.show();
    // A folder in the place of the list file cannot be replaced by a file, even by root. (One
    // that is there at start-up is a list not read, which the close moves aside.)
    QVERIFY(QDir(fx.dir.path()).mkdir("study"));
    QVERIFY(!f.close());
    QCOMPARE(fx.errors, QStringList{QStringLiteral("File access denied")});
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

QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
