// The window's long work (loads, the start-up's reading of the lists) runs off its thread: the
// window is shown, drawn and closed meanwhile, takes no command until the work's result is in,
// shows a progress dialog in Russian only for work that takes long, and a cancelled load leaves
// the lists and the undo history exactly as they were. The work is held at its reports of
// progress by the fixture's gate, and the window's clock is moved by hand.
#include "form_fixture.h"

#include "core/state/settings_record.h"
#include "forms/empty_list_hint.h"
#include "forms/list_history.h"
#include "forms/long_work.h"
#include "vcl/timer.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace lexorin;
using forms::LongWork;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

// What the user can see of the lists, the history and the drill.
QStringList seen(forms::TForm1& f) {
    QStringList out = rowsOf(*f.StringGrid3);
    out << QStringLiteral("--") << rowsOf(*f.StringGrid4);
    const QUndoStack& stack = f.history().stack();
    out << QStringLiteral("steps %1 at %2, undo «%3»")
               .arg(stack.count())
               .arg(stack.index())
               .arg(f.MnUndo->text());
    out << QStringLiteral("running %1, remaining %2, shown «%3»")
               .arg(f.Running)
               .arg(f.Lbl44->caption(), f.Lb0->caption());
    return out;
}

void typeCard(forms::TForm1& f, const QString& question, const QString& answer) {
    f.Mm1->setText(question);
    f.Mm2->setText(answer);
    f.ActAddLine.Execute();
}

// The time the progress dialog waits for passes, and its timer ticks.
void progressDelayPasses(FormFixture& fx, forms::TForm1& f, int milliseconds) {
    fx.clock += milliseconds;
    f.longWork().progressTimer()->fire();
}

bool progressShown(forms::TForm1& f) {
    const QProgressDialog* dialog = f.longWork().progressDialog();
    return dialog && dialog->isVisible();
}

// Any progress dialog of the window still shown (also one no longer the work's own).
bool anyProgressShown(forms::TForm1& f) {
    for (const QProgressDialog* dialog : f.findChildren<QProgressDialog*>()) {
        if (dialog->isVisible())
            return true;
    }
    return false;
}

const QByteArray kKvtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<kvtml version=\"2.0\"><entries>"
                          "<entry id=\"0\"><translation id=\"0\"><text>кот</text></translation>"
                          "<translation id=\"1\"><text>cat</text></translation></entry>"
                          "</entries></kvtml>\n";

enum class Way { LoadDialog, CommandLine, HandOver };
enum class Cancel { Button, Escape, DialogClosed };

void load(FormFixture& fx, forms::TForm1& f, Way way, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names)
        paths << fx.path(name);
    switch (way) {
    case Way::LoadDialog:
        fx.dialogs.push(std::optional<QString>(paths.first()));
        f.Mn3Load->trigger();
        break;
    case Way::CommandLine:
        f.OpenFiles(paths);
        break;
    case Way::HandOver:
        f.ComeForward(paths);
        break;
    }
}

// One thing the user does in the window through the window system, the state it is done in,
// and what shows that it acted.
struct Doing {
    const char* name;
    std::function<void(forms::TForm1&)> prepare;
    std::function<void(forms::TForm1&)> act;
};

const Doing kDoings[] = {
    {"Enter on the drill page starts the drill",
     [](forms::TForm1& f) { f.CheckBox2->setChecked(true); },
     [](forms::TForm1& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Return); }},
    {"a click on the question half draws a card",
     [](forms::TForm1& f) { f.CheckBox2->setChecked(false); },
     [](forms::TForm1& f) {
         // A point of the half that no line label covers.
         const QPoint at = f.Pn1->mapTo(&f, QPoint(f.Pn1->width() / 2, 2));
         QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, at);
     }},
    {"Ctrl+Z takes the last step back", [](forms::TForm1& f) { f.PageControl1->setFocus(); },
     [](forms::TForm1& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Z, Qt::ControlModifier); }},
    {"Delete on the to-learn list deletes its current card",
     [](forms::TForm1& f) {
         f.PageControl1->setCurrentWidget(f.TabSheet3);
         f.StringGrid3->setRow(2);
         f.StringGrid3->setFocus();
     },
     [](forms::TForm1& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Delete); }},
    {"Enter in the answer memo adds the card typed",
     [](forms::TForm1& f) {
         f.PageControl1->setCurrentWidget(f.TabSheet3);
         f.Mm1->setText(QStringLiteral("вопрос"));
         f.Mm2->setText(QStringLiteral("ответ"));
         f.Mm2->setFocus();
     },
     [](forms::TForm1& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Return); }},
};

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Cancel)

class LongWorkTest : public QObject {
    Q_OBJECT
private slots:
    void cancel_duringALoad_listsAndHistoryAsTheyWere_data();
    void cancel_duringALoad_listsAndHistoryAsTheyWere();
    void close_duringTheWork_windowClosesOnceItHasEnded_data();
    void close_duringTheWork_windowClosesOnceItHasEnded();
    void input_duringALoad_heldBackThenActs_data();
    void input_duringALoad_heldBackThenActs();
    void files_handedInWhileOneLoads_loadInOrderEachItsOwnStep();
    void progressDialog_appearsOnlyOnceTheWorkTakesLong_data();
    void progressDialog_appearsOnlyOnceTheWorkTakesLong();
    void progressDialog_quickLoad_neverAppears();
    void emptyListHint_awayWhileAFileLoads_backWhenCancelled();
    void startUp_journalTakenUpOffTheThread_windowShownAndWaitsForTheLists();
};

void LongWorkTest::cancel_duringALoad_listsAndHistoryAsTheyWere_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<Way>("way");
    QTest::addColumn<Cancel>("cancel");
    QTest::newRow("dictionary from the load dialog, «Отмена» clicked")
        << QStringList{"more.txt"} << Way::LoadDialog << Cancel::Button;
    QTest::newRow("KVTML handed over, Escape in the dialog")
        << QStringList{"words.kvtml"} << Way::HandOver << Cancel::Escape;
    QTest::newRow("CSV named on the command line, the dialog's window closed")
        << QStringList{"table.csv"} << Way::CommandLine << Cancel::DialogClosed;
    QTest::newRow("three files, «Отмена» during the first: none is loaded")
        << QStringList{"more.txt", "words.kvtml", "table.csv"} << Way::CommandLine
        << Cancel::Button;
}

void LongWorkTest::cancel_duringALoad_listsAndHistoryAsTheyWere() {
    QFETCH(QStringList, files);
    QFETCH(Way, way);
    QFETCH(Cancel, cancel);
    FormFixture fx;
    fx.writeCards("more.txt", 3);
    fx.writeFile("words.kvtml", kKvtml);
    fx.writeFile("table.csv", "один,one\r\nдва,two\r\n");
    fx.writeCards("learnt", 2);
    forms::TForm1& f = fx.startActive(3);
    typeCard(f, "свой", "own");
    const QStringList before = seen(f);

    fx.gate.close();
    load(fx, f, way, files);
    QVERIFY(fx.gate.reached());
    progressDelayPasses(fx, f, LongWork::kProgressDelay);
    QProgressDialog* dialog = f.longWork().progressDialog();
    QVERIFY(dialog && dialog->isVisible());
    switch (cancel) {
    case Cancel::Button: {
        auto* button = dialog->findChild<QPushButton*>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case Cancel::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Cancel::DialogClosed:
        dialog->close();
        break;
    }
    fx.gate.open();
    f.finishWork();

    QCOMPARE(seen(f), before);
    QVERIFY(!f.longWork().busy());
    QVERIFY(!anyProgressShown(f));
    QCOMPARE(fx.errors, QStringList());
    // The window takes commands again: the step before the load is the one taken back.
    f.MnUndo->trigger();
    QCOMPARE(f.StringGrid3->rowCount(), 4);
}

void LongWorkTest::close_duringTheWork_windowClosesOnceItHasEnded_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QByteArray>("study"); // the to-learn list's file once the window has closed
    const QByteArray three = "q1\r\na1\r\nq2\r\na2\r\nq3\r\na3\r\n";
    QTest::newRow("a load read to its end") << "load" << three + "d1\r\nda1\r\n";
    QTest::newRow("a load cancelled meanwhile") << "load cancelled" << three;
    QTest::newRow("the start-up's reading of the lists") << "start-up" << three;
}

// A close asked for while the work runs is served once it has ended, with the lists whole and
// every state file written whole; meanwhile nothing is written.
void LongWorkTest::close_duringTheWork_windowClosesOnceItHasEnded() {
    QFETCH(QString, work);
    QFETCH(QByteArray, study);
    FormFixture fx;
    fx.writeCards("study", 3);
    fx.writeFile("dict.txt", "d1\r\nda1\r\n");
    forms::TForm1* window = nullptr;
    if (work == "start-up") {
        fx.gate.close();
        window = &fx.begin();
    } else {
        window = &fx.start();
        fx.gate.close();
        window->OpenFiles({fx.path("dict.txt")});
    }
    forms::TForm1& f = *window;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(fx.gate.reached());

    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    if (work == "load cancelled") {
        progressDelayPasses(fx, f, LongWork::kProgressDelay);
        QVERIFY(progressShown(f));
        QTest::mouseClick(f.longWork().progressDialog()->findChild<QPushButton*>(), Qt::LeftButton);
    }
    QVERIFY(!QFileInfo::exists(fx.path("data.dat")));
    fx.gate.open();
    f.finishWork();

    QVERIFY(!f.isVisible());
    QCOMPARE(fx.readFile("study"), study);
    QCOMPARE(fx.readFile("data.dat").size(), qsizetype(core::kSettingsRecSize));
    QCOMPARE(fx.readFile("position.dat").size(), qsizetype(core::kPositionRecSize));
    QCOMPARE(fx.errors, QStringList());
}

void LongWorkTest::input_duringALoad_heldBackThenActs_data() {
    QTest::addColumn<int>("doing");
    for (int i = 0; i < static_cast<int>(std::size(kDoings)); ++i)
        QTest::newRow(kDoings[i].name) << i;
}

// What the user does while a load runs does nothing, by key, shortcut or mouse; the same input
// acts once the load is in.
void LongWorkTest::input_duringALoad_heldBackThenActs() {
    QFETCH(int, doing);
    const Doing& d = kDoings[doing];
    FormFixture fx;
    fx.writeCards("more.txt", 2);
    forms::TForm1& f = fx.startActive(3);
    typeCard(f, "свой", "own");
    d.prepare(f);
    const QStringList before = seen(f);

    fx.gate.close();
    f.OpenFiles({fx.path("more.txt")});
    QVERIFY(fx.gate.reached());
    d.act(f);
    QCOMPARE(seen(f), before);
    fx.gate.open();
    f.finishWork();

    const QStringList loaded = seen(f);
    QCOMPARE(loaded.size(), before.size() + 2);
    d.prepare(f);
    d.act(f);
    QVERIFY(seen(f) != loaded);
}

// Files handed in while one is read load after it, in the order given, each as its own step.
void LongWorkTest::files_handedInWhileOneLoads_loadInOrderEachItsOwnStep() {
    FormFixture fx;
    for (const char* name : {"a", "b", "c"})
        fx.writeFile(QString::fromLatin1(name) + ".txt",
                     QByteArray(name) + "1\r\nA\r\n" + name + "2\r\nB\r\n");
    forms::TForm1& f = fx.startActive(1);
    fx.gate.close();
    f.OpenFiles({fx.path("a.txt")});
    QVERIFY(fx.gate.reached());
    f.ComeForward({fx.path("b.txt"), fx.path("c.txt")});
    QCOMPARE(f.StringGrid3->rowCount(), 2);
    fx.gate.open();
    f.finishWork();

    const auto questions = [&f] {
        QStringList out;
        for (int row = 2; row < f.StringGrid3->rowCount(); ++row)
            out << f.StringGrid3->cell(1, row);
        return out;
    };
    QCOMPARE(questions(), (QStringList{"a1", "a2", "b1", "b2", "c1", "c2"}));
    QCOMPARE(f.history().stack().count(), 3);
    f.MnUndo->trigger();
    QCOMPARE(questions(), (QStringList{"a1", "a2", "b1", "b2"}));
    f.MnUndo->trigger();
    QCOMPARE(questions(), (QStringList{"a1", "a2"}));
}

void LongWorkTest::progressDialog_appearsOnlyOnceTheWorkTakesLong_data() {
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("just begun") << 0 << false;
    QTest::newRow("a moment short of the delay") << LongWork::kProgressDelay - 1 << false;
    QTest::newRow("the delay passed") << LongWork::kProgressDelay << true;
    QTest::newRow("long after") << 5000 << true;
}

void LongWorkTest::progressDialog_appearsOnlyOnceTheWorkTakesLong() {
    QFETCH(int, elapsed);
    QFETCH(bool, shown);
    FormFixture fx;
    fx.writeCards("большой словарь.txt", 20000);
    forms::TForm1& f = fx.startActive(1);
    fx.gate.close();
    f.OpenFiles({fx.path("большой словарь.txt")});
    QVERIFY(fx.gate.reached());
    progressDelayPasses(fx, f, elapsed);

    QCOMPARE(progressShown(f), shown);
    if (shown) {
        const QProgressDialog* dialog = f.longWork().progressDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Lexorin"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Загрузка файла «большой словарь.txt»…"));
        QCOMPARE(dialog->findChild<QPushButton*>()->text(), QStringLiteral("Отмена"));
        // The window stays in reach beside it: the dialog blocks nothing.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        // The first piece is read: the bar says how far.
        QVERIFY(dialog->maximum() > 0);
        QVERIFY(dialog->value() > 0 && dialog->value() < dialog->maximum());
    }
    fx.gate.open();
    f.finishWork();
    QVERIFY(!anyProgressShown(f));
    QCOMPARE(f.StringGrid3->rowCount(), 20002);
}

// The hint of an empty list stays away while a file is read into it, and comes back when the
// load is cancelled.
void LongWorkTest::emptyListHint_awayWhileAFileLoads_backWhenCancelled() {
    FormFixture fx;
    fx.writeCards("more.txt", 2);
    forms::TForm1& f = fx.startActive(0);
    const auto* hint = f.Pn1->findChild<forms::EmptyListHint*>();
    QVERIFY(hint && hint->isVisible());
    fx.gate.close();
    f.OpenFiles({fx.path("more.txt")});
    QVERIFY(fx.gate.reached());
    QVERIFY(!hint->isVisible());
    progressDelayPasses(fx, f, LongWork::kProgressDelay);
    QTest::mouseClick(f.longWork().progressDialog()->findChild<QPushButton*>(), Qt::LeftButton);
    fx.gate.open();
    f.finishWork();
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QVERIFY(hint->isVisible());
}

void LongWorkTest::progressDialog_quickLoad_neverAppears() {
    FormFixture fx;
    fx.writeCards("more.txt", 2);
    forms::TForm1& f = fx.startActive(1);
    f.OpenFiles({fx.path("more.txt")});
    f.finishWork();
    progressDelayPasses(fx, f, 10 * LongWork::kProgressDelay);
    QVERIFY(!anyProgressShown(f));
    QCOMPARE(f.StringGrid3->rowCount(), 4);
}

// The start after a crash: the window is up while the lists are read and the journal is taken up
// over them; the progress dialog offers no cancel (the lists must be whole), and no command acts
// before the lists are in.
void LongWorkTest::startUp_journalTakenUpOffTheThread_windowShownAndWaitsForTheLists() {
    FormFixture fx;
    fx.journal = true;
    fx.writeCards("study", 3);
    {
        forms::TForm1& f = fx.start();
        typeCard(f, "q4", "a4");
        f.flushJournal();
    }
    const QStringList replayed = rowsOf(*fx.form->StringGrid3);
    fx.form.reset(); // no close: as after a crash

    fx.gate.close();
    forms::TForm1& f = fx.begin();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(fx.gate.reached());
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    // The list is empty only while it is read: the window does not offer a load meanwhile.
    const auto* hint = f.Pn1->findChild<forms::EmptyListHint*>();
    QVERIFY(hint);
    QVERIFY(!hint->isVisible());
    // Enter on an empty list would offer the load dialog.
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    progressDelayPasses(fx, f, LongWork::kProgressDelay);
    QProgressDialog* dialog = f.longWork().progressDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->labelText(), QStringLiteral("Восстановление списков карточек после сбоя…"));
    QVERIFY(!dialog->findChild<QPushButton*>());
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    QVERIFY(dialog->isVisible());
    fx.gate.open();
    f.finishWork();

    QCOMPARE(rowsOf(*f.StringGrid3), replayed);
    QCOMPARE(fx.dialogs.asked(), 0);
    QVERIFY(!anyProgressShown(f));
    QCOMPARE(fx.errors, QStringList());
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
