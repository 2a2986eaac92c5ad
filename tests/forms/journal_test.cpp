// The crash journal through the window: every kind of list change and the state files, made by
// the window's own commands, come back in a window started over the same folder after the first
// went without closing (as after a crash); a normal close leaves no journal.
#include "failing_journal_files.h"
#include "form_fixture.h"
#include "vcl/timer.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <functional>

using namespace lexorin;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

struct Command {
    const char* name;
    std::function<void(FormFixture&, forms::TForm1&)> run;
};

void typeCard(forms::TForm1& f, const QString& question, const QString& answer) {
    f.Mm1->setText(question);
    f.Mm2->setText(answer);
    f.ActAddLine.Execute();
}

const Command kCommands[] = {
    {"typed card at the end",
     [](FormFixture&, forms::TForm1& f) { typeCard(f, "вопрос", "ответ"); }},
    {"typed cards at the top",
     [](FormFixture&, forms::TForm1& f) {
         f.RadioButton4->setChecked(true);
         typeCard(f, "top 1", "a");
         typeCard(f, "top 2", "b");
     }},
    {"current card deleted",
     [](FormFixture&, forms::TForm1& f) {
         f.StringGrid3->setRow(3);
         f.Mn3DelClick();
     }},
    {"header row deleted: nothing",
     [](FormFixture&, forms::TForm1& f) {
         f.StringGrid3->setRow(0);
         f.Mn3DelClick();
     }},
    {"to-learn list cleared", [](FormFixture&, forms::TForm1& f) { f.Mn3ClearClick(); }},
    {"learnt list cleared", [](FormFixture&, forms::TForm1& f) { f.Mn4ClearClick(); }},
    {"shuffled by a source without bulk state",
     [](FormFixture& fx, forms::TForm1& f) {
         for (int i = 0; i < 60; ++i)
             fx.random.values.push_back(i * 7 + 3);
         f.Mn3MixClick();
     }},
    {"learnt cards moved back", [](FormFixture&, forms::TForm1& f) { f.Mn3MoveClick(); }},
    {"drill: counted showings and retirements",
     [](FormFixture& fx, forms::TForm1& f) {
         f.CheckBox2->setChecked(true);
         f.UpDown4->setPosition(2);
         fx.random.values = {0, 1, 0, 2, 1, 0, 3, 1};
         for (int i = 0; i < 6; ++i)
             forms::PickCard(f);
         forms::MarkLearnt(f);
     }},
    {"blank card deleted by the drill",
     [](FormFixture& fx, forms::TForm1& f) {
         fx.random.values = {0, 1};
         f.StringGrid3->setCell(1, 1, " ");
         f.StringGrid3->setCell(2, 1, "");
         forms::PickCard(f);
     }},
    {"cell edited in place",
     [](FormFixture&, forms::TForm1& f) {
         QAbstractItemModel* model = f.StringGrid4->model();
         model->setData(model->index(1, 2), QStringLiteral("правка\nв две строки"), Qt::EditRole);
         model = f.StringGrid3->model();
         model->setData(model->index(0, 3), QStringLiteral("Счёт"), Qt::EditRole);
     }},
    {"dictionary loaded",
     [](FormFixture& fx, forms::TForm1& f) {
         fx.writeFile("more.txt", "m1\r\nma1\r\nm2\r\nma2\r\n");
         fx.dialogs.push(std::optional<QString>(fx.path("more.txt")));
         f.Mn3LoadClick();
         f.finishWork();
         QFile::remove(fx.path("more.txt"));
     }},
    // Undo and redo are list changes too, each journaled as what it did.
    {"every command undone, some redone",
     [](FormFixture& fx, forms::TForm1& f) {
         typeCard(f, "x", "y");
         f.RadioButton4->setChecked(true);
         typeCard(f, "top", "t");
         f.StringGrid3->setRow(2);
         f.Mn3DelClick();
         for (int i = 0; i < 60; ++i)
             fx.random.values.push_back(i * 5 + 1);
         f.Mn3MixClick();
         f.Mn3MoveClick();
         f.Mn3ClearClick();
         f.Mn4ClearClick();
         QAbstractItemModel* model = f.StringGrid3->model();
         model->setData(model->index(1, 1), QStringLiteral("правка"), Qt::EditRole);
         for (int i = 0; i < 9; ++i)
             f.MnUndo->trigger();
         for (int i = 0; i < 4; ++i)
             f.MnRedo->trigger();
     }},
    {"move back undone after the drill retired a moved card",
     [](FormFixture& fx, forms::TForm1& f) {
         f.Mn3MoveClick();
         f.CheckBox2->setChecked(true);
         f.UpDown4->setPosition(1);
         f.Edit3->setText(QStringLiteral("100"));
         fx.random.values = {6};
         forms::PickCard(f);
         f.MnUndo->trigger();
     }},
    {"everything at once",
     [](FormFixture& fx, forms::TForm1& f) {
         typeCard(f, "x", "y");
         f.StringGrid3->setRow(2);
         f.Mn3DelClick();
         f.Mn3MoveClick();
         f.CheckBox2->setChecked(true);
         f.UpDown4->setPosition(1);
         fx.random.values = {2, 0, 1};
         forms::PickCard(f);
         forms::PickCard(f);
         f.Mn4ClearClick();
     }},
};

} // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void windowGoneWithoutClosing_nextStartHasTheListsAsLeft_data();
    void windowGoneWithoutClosing_nextStartHasTheListsAsLeft();
    void settingsAndFolders_changedAndNoticed_nextStartHasThem();
    void normalClose_writesTheListsAndRemovesTheJournal();
    void input_startsOneCheckOfTheStateFiles_thenNothingWakesForIt();
    void settingChangedAsADialogCloses_isJournaledWithoutFurtherInput();
    void loadStartedByAKeyPress_newLoadFolderJournaledWithoutFurtherInput_data();
    void loadStartedByAKeyPress_newLoadFolderJournaledWithoutFurtherInput();
    void journalCannotBeWritten_userToldOnceUntilAWriteSucceeds_data();
    void journalCannotBeWritten_userToldOnceUntilAWriteSucceeds();
    void journalNameTakenByAFolder_userToldOnceAndNoNewJournalLeft();
};

void JournalTest::windowGoneWithoutClosing_nextStartHasTheListsAsLeft_data() {
    QTest::addColumn<int>("command");
    for (int i = 0; i < static_cast<int>(std::size(kCommands)); ++i)
        QTest::newRow(kCommands[i].name) << i;
}

void JournalTest::windowGoneWithoutClosing_nextStartHasTheListsAsLeft() {
    QFETCH(int, command);
    FormFixture fx;
    fx.journal = true;
    fx.writeCards("study", 6);
    fx.writeFile("learnt", "l1\r\nla1\r\nl2\r\nla2\r\n");
    forms::TForm1& f = fx.start();
    kCommands[command].run(fx, f);
    const QStringList toLearn = rowsOf(*f.StringGrid3);
    const QStringList learnt = rowsOf(*f.StringGrid4);
    f.flushJournal();
    const QByteArray study = fx.readFile("study");
    fx.form.reset(); // no close: the list files stay as they were

    QCOMPARE(fx.readFile("study"), study);
    forms::TForm1& again = fx.start();
    QCOMPARE(rowsOf(*again.StringGrid3), toLearn);
    QCOMPARE(rowsOf(*again.StringGrid4), learnt);
}

void JournalTest::settingsAndFolders_changedAndNoticed_nextStartHasThem() {
    FormFixture fx;
    fx.journal = true;
    forms::TForm1& f = fx.start();
    core::TSettingsRec changed = forms::CollectSettings(f);
    changed.QuestionDelay = 700;
    changed.RepeatLimit = 3;
    changed.AddAtTop = true;
    changed.AddAtEnd = false;
    forms::ApplyOptions(f, changed);
    f.LoadDir = QStringLiteral("/папка/словарей");
    f.journalStateFiles();
    const core::TSettingsRec expected = forms::CollectSettings(f);
    f.flushJournal();
    fx.form.reset();

    QVERIFY(!QFileInfo::exists(fx.path("data.dat")));
    forms::TForm1& again = fx.start();
    QCOMPARE(forms::CollectSettings(again) == expected, true);
    QCOMPARE(again.UpDown1->position(), 700);
    QCOMPARE(again.LoadDir, QStringLiteral("/папка/словарей"));
}

void JournalTest::normalClose_writesTheListsAndRemovesTheJournal() {
    FormFixture fx;
    fx.journal = true;
    fx.writeCards("study", 3);
    forms::TForm1& f = fx.start();
    typeCard(f, "q4", "a4");
    f.flushJournal();
    QVERIFY(QFileInfo::exists(fx.path("journal")));
    QVERIFY(f.close());
    QVERIFY(!QFileInfo::exists(fx.path("journal")));
    QCOMPARE(fx.readFile("study"), QByteArray("q1\r\na1\r\nq2\r\na2\r\nq3\r\na3\r\nq4\r\na4\r\n"));
}

// An idle window does not wake up for the journal: input starts one check of the state files a
// second later, and after it nothing is pending until the next input.
void JournalTest::input_startsOneCheckOfTheStateFiles_thenNothingWakesForIt() {
    FormFixture fx;
    fx.journal = true;
    forms::TForm1& f = fx.startActive(3);
    auto* check = f.findChild<vcl::Timer*>(QStringLiteral("journalStateCheck"));
    auto* watch = f.findChild<vcl::Timer*>(QStringLiteral("journalWatch"));
    QVERIFY(check && watch);
    QCoreApplication::processEvents();
    check->fire(); // the check that the showing's own events asked for
    QVERIFY(!check->enabled());
    f.flushJournal(); // the window's place, as shown, journaled
    QVERIFY(!watch->enabled());
    QTest::keyClick(f.windowHandle(), Qt::Key_Shift);
    QVERIFY(check->enabled());
    check->fire();
    QVERIFY(!check->enabled());
    // The events that follow the input ask for nothing more; nothing changed, so the journal's
    // watch did not start either.
    QCoreApplication::processEvents();
    QVERIFY(!check->enabled());
    QVERIFY(!watch->enabled());
}

// A font or colour dialog opened by a click changes the settings as it closes, and the window
// gets no input after that: the check goes on while the dialog is open.
void JournalTest::settingChangedAsADialogCloses_isJournaledWithoutFurtherInput() {
    FormFixture fx;
    fx.journal = true;
    forms::TForm1& f = fx.startActive(3);
    auto* check = f.findChild<vcl::Timer*>(QStringLiteral("journalStateCheck"));
    QVERIFY(check);
    QTest::keyClick(f.windowHandle(), Qt::Key_Shift);
    QVERIFY(check->enabled());
    bool checkedWithTheDialogOpen = false;
    {
        QDialog dialog(&f);
        QTimer::singleShot(0, &dialog, [&] {
            check->fire();
            checkedWithTheDialogOpen = check->enabled(); // after a first check a second is due
            core::TSettingsRec changed = forms::CollectSettings(f);
            changed.RepeatLimit = 5;
            forms::ApplyOptions(f, changed);
            dialog.accept();
        });
        dialog.exec();
    }
    QVERIFY(checkedWithTheDialogOpen);
    QVERIFY(check->enabled());
    check->fire();
    QVERIFY(!check->enabled());
    const core::TSettingsRec expected = forms::CollectSettings(f);
    f.flushJournal();
    fx.form.reset();

    forms::TForm1& again = fx.start();
    QCOMPARE(again.UpDown4->position(), 5);
    QCOMPARE(forms::CollectSettings(again) == expected, true);
}

void JournalTest::loadStartedByAKeyPress_newLoadFolderJournaledWithoutFurtherInput_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("Enter on the empty drill page") << int(Qt::Key_Return) << true;
    QTest::newRow("1 on the empty drill page in manual mode") << int(Qt::Key_1) << false;
}

// A key on the empty drill page opens the load dialog as it is pressed; its release goes to the
// dialog, and after the choice the user does nothing more in the window. The load folder the
// command remembered reaches the journal all the same, so that a crash keeps it.
void JournalTest::loadStartedByAKeyPress_newLoadFolderJournaledWithoutFurtherInput() {
    QFETCH(int, key);
    QFETCH(bool, automatic);
    FormFixture fx;
    fx.journal = true;
    forms::TForm1& f = fx.startActive(0);
    f.CheckBox2->setChecked(automatic);
    auto* check = f.findChild<vcl::Timer*>(QStringLiteral("journalStateCheck"));
    QVERIFY(check);
    check->fire(); // the check that the showing's own events asked for
    QVERIFY(!check->enabled());
    QTemporaryDir dictionaries;
    QFile cards(dictionaries.filePath("cards.txt"));
    QVERIFY(cards.open(QIODevice::WriteOnly));
    cards.write("q\r\na\r\n");
    cards.close();
    fx.dialogs.push(std::optional<QString>(cards.fileName()));

    QTest::keyPress(f.windowHandle(), Qt::Key(key));
    f.finishWork();
    QCOMPARE(fx.dialogs.asked(), 1);
    QCOMPARE(f.StringGrid3->rowCount(), 2);
    QCOMPARE(f.LoadDir, dictionaries.path());
    // The tick a second later, which nothing but the key's press asked for.
    QVERIFY(check->enabled());
    check->fire();
    f.flushJournal();
    fx.form.reset();

    QVERIFY(!QFileInfo::exists(fx.path("dir.dat")));
    forms::TForm1& again = fx.start();
    QCOMPARE(again.LoadDir, dictionaries.path());
}

void JournalTest::journalCannotBeWritten_userToldOnceUntilAWriteSucceeds_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("диск заполнен");
    QTest::newRow("no access") << EACCES << QStringLiteral("нет доступа");
    QTest::newRow("input/output error") << EIO << QStringLiteral("ошибка ввода-вывода (код 5)");
}

// The journal's writes fail (a full disk, say): the user is told once that the protection is
// off, not again at every change while it stays off, and again should it fail anew after a
// write went through. Once writes go through again a crash loses nothing.
void JournalTest::journalCannotBeWritten_userToldOnceUntilAWriteSucceeds() {
    QFETCH(int, error);
    QFETCH(QString, reason);
    FormFixture fx;
    fx.journal = true; // for the start after the crash
    fx.writeCards("study", 3);
    core::testing::FailingJournalFiles files;
    files.error = error;
    forms::Environment env;
    env.exeDir = fx.dir.path();
    env.random = &fx.random;
    env.dialogs = &fx.dialogs;
    env.now = [&fx] { return fx.clock; };
    env.journal = true;
    env.journalFiles = &files;
    fx.form = std::make_unique<forms::TForm1>(env);
    fx.form->finishWork();
    forms::TForm1& f = *fx.form;
    auto* watch = f.findChild<vcl::Timer*>(QStringLiteral("journalWatch"));
    QVERIFY(watch);
    const QString told = QStringLiteral("Не удалось записать журнал восстановления «%1»: %2. "
                                        "Защита от потери данных при сбое выключена, пока запись "
                                        "снова не станет возможной.")
                             .arg(fx.path("journal"), reason);

    files.full = true;
    typeCard(f, "q4", "a4");
    QVERIFY(watch->enabled());
    f.flushJournal();
    QCOMPARE(fx.errors, QStringList{told});
    QVERIFY(!watch->enabled()); // nothing pending: nothing to look at until the next change
    typeCard(f, "q5", "a5");
    f.flushJournal();
    watch->fire();
    QCOMPARE(fx.errors.size(), 1);

    files.full = false;
    typeCard(f, "q6", "a6");
    f.flushJournal();
    QCOMPARE(fx.errors.size(), 1);
    files.full = true;
    typeCard(f, "q7", "a7");
    f.flushJournal();
    QCOMPARE(fx.errors, (QStringList{told, told}));

    files.full = false;
    f.StringGrid3->setRow(1);
    f.Mn3DelClick();
    f.flushJournal();
    const QStringList toLearn = rowsOf(*f.StringGrid3);
    fx.form.reset(); // no close
    forms::TForm1& again = fx.start();
    QCOMPARE(rowsOf(*again.StringGrid3), toLearn);
    QCOMPARE(fx.errors.size(), 2);
}

// A folder by the journal's name that the start cannot move aside (journal.bak is a folder with
// something in it too): the journal cannot be kept this run, and the user hears of it once.
void JournalTest::journalNameTakenByAFolder_userToldOnceAndNoNewJournalLeft() {
    FormFixture fx;
    fx.journal = true;
    fx.writeCards("study", 3);
    QVERIFY(QDir(fx.dir.path()).mkpath(QStringLiteral("journal/inside")));
    QVERIFY(QDir(fx.dir.path()).mkpath(QStringLiteral("journal.bak/inside")));
    forms::TForm1& f = fx.start();
    typeCard(f, "q4", "a4");
    f.flushJournal();
    typeCard(f, "q5", "a5");
    f.flushJournal();
    QCOMPARE(fx.errors,
             QStringList{QStringLiteral("Не удалось записать журнал восстановления «%1»: это "
                                        "папка. Защита от потери данных при сбое выключена, "
                                        "пока запись снова не станет возможной.")
                             .arg(fx.path("journal"))});
    QVERIFY(!QFileInfo::exists(fx.path("journal.new")));
    QVERIFY(QFileInfo::exists(fx.path("journal/inside")));
}

QTEST_MAIN(JournalTest)
#include "journal_test.moc"
