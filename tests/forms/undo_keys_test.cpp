// The undo and redo keys and items where the user is: a key in a memo or a cell editor edits its
// text while it has an edit of its own, and otherwise reaches the lists' history; the items always
// act on the lists.
#include "undo_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;
using lexorin::test::showListPage;
using lexorin::test::Snapshot;
using lexorin::test::snapshot;
using lexorin::test::startWithLists;

namespace {

enum class Target { QuestionMemo, AnswerMemo, CellEditor };
// What the text being edited has of its own before the key.
enum class Own { Nothing, Undo, Redo };

} // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Own)

class UndoKeysTest : public QObject {
    Q_OBJECT
private slots:
    void typedCard_ctrlZInTheEmptiedMemo_takesTheCardBack();
    void historyKeys_inAText_ownEditFirstThenTheLists_data();
    void historyKeys_inAText_ownEditFirstThenTheLists();
    void items_whileATextHasItsOwnEdit_actOnTheLists_data();
    void items_whileATextHasItsOwnEdit_actOnTheLists();
};

// The reported road: a card typed and added with Enter leaves the focus in the emptied question
// memo, whose own history is empty; Ctrl+Z there takes the card back and Ctrl+Y adds it again.
void UndoKeysTest::typedCard_ctrlZInTheEmptiedMemo_takesTheCardBack() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    showListPage(f);
    f.RadioButton5->setChecked(true);
    const Snapshot before = snapshot(f);
    f.Mm1->setFocus();
    QTRY_VERIFY(f.Mm1->hasFocus());
    QTest::keyClicks(f.Mm1, QStringLiteral("question"));
    QTest::keyClick(f.Mm1, Qt::Key_Return);
    QVERIFY(f.Mm2->hasFocus());
    QTest::keyClicks(f.Mm2, QStringLiteral("answer"));
    QTest::keyClick(f.Mm2, Qt::Key_Return);
    QCOMPARE(f.StringGrid3->rowCount(), 6);
    QVERIFY(f.Mm1->hasFocus());
    QCOMPARE(f.MnUndo->text(), QStringLiteral("Отменить добавление карточки"));
    const Snapshot added = snapshot(f);
    QTest::keyClick(f.Mm1, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), before);
    QTest::keyClick(f.Mm1, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), added);
    QCOMPARE(f.Mm1->toPlainText(), QString());
    QCOMPARE(fx.errors, QStringList());
}

namespace {

// Gives the focus to a text: a memo, or the editor of the to-learn list's first question,
// opened with its caret at the end.
QWidget* focusText(forms::TForm1& f, Target target) {
    if (target != Target::CellEditor) {
        vcl::Memo* memo = target == Target::QuestionMemo ? f.Mm1 : f.Mm2;
        memo->setFocus();
        return memo;
    }
    const QModelIndex cell = f.StringGrid3->model()->index(1, 1);
    f.StringGrid3->setFocus();
    f.StringGrid3->setCurrentIndex(cell);
    f.StringGrid3->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor)
        QTest::keyClick(editor, Qt::Key_End);
    return editor;
}

QString textOf(QWidget* w) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return qobject_cast<QLineEdit*>(w)->text();
}

void undoOwn(QWidget* w) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->undo();
    else
        qobject_cast<QLineEdit*>(w)->undo();
}

// The lists' history holds one step, the learnt list cleared: done, or undone when `forRedo`.
// Then the text takes the focus with what it has of its own: "xyz" typed, and undone for Redo.
QWidget* prepare(forms::TForm1& f, Target target, Own own, bool forRedo) {
    f.Mn4Clear->trigger();
    if (forRedo)
        f.MnUndo->trigger();
    QWidget* text = focusText(f, target);
    if (!text)
        return nullptr;
    if (own != Own::Nothing)
        QTest::keyClicks(text, QStringLiteral("xyz"));
    if (own == Own::Redo)
        undoOwn(text);
    return text;
}

} // namespace

// A history key in a memo or a cell editor edits its text while the text has an edit of its own
// to take back (or make again), and otherwise undoes (redoes) the lists' last step. An edit in
// place under way becomes the lists' newest step first, so a redo has nothing left to make.
void UndoKeysTest::historyKeys_inAText_ownEditFirstThenTheLists_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<Own>("own");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("textTyped"); // the text (or the cell edited) shows what was typed
    QTest::addColumn<bool>("learntCleared");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Row {
        const char* name;
        Own own;
        int key;
        int modifiers;
        bool textTyped;
        bool learntCleared; // the lists' step, done before an undo key and undone before a redo
        bool cellCleared;   // the same for the cell editor
    };
    const Row rows[] = {
        {"nothing own, ctrl+z: lists", Own::Nothing, Qt::Key_Z, ctrl, false, false, false},
        {"nothing own, ctrl+y: lists", Own::Nothing, Qt::Key_Y, ctrl, false, true, true},
        {"nothing own, ctrl+shift+z: lists", Own::Nothing, Qt::Key_Z, ctrlShift, false, true, true},
        {"own undo, ctrl+z: the text", Own::Undo, Qt::Key_Z, ctrl, false, true, true},
        {"own undo only, ctrl+y: lists", Own::Undo, Qt::Key_Y, ctrl, true, true, false},
        {"own redo, ctrl+y: the text", Own::Redo, Qt::Key_Y, ctrl, true, false, false},
        {"own redo, ctrl+shift+z: the text", Own::Redo, Qt::Key_Z, ctrlShift, true, false, false},
        {"own redo only, ctrl+z: lists", Own::Redo, Qt::Key_Z, ctrl, false, false, false},
    };
    const std::pair<Target, QString> targets[] = {{Target::QuestionMemo, "question memo"},
                                                  {Target::AnswerMemo, "answer memo"},
                                                  {Target::CellEditor, "cell editor"}};
    for (const auto& [target, targetName] : targets)
        for (const Row& r : rows)
            QTest::newRow(qPrintable(targetName + ", " + r.name))
                << target << r.own << r.key << r.modifiers << r.textTyped
                << (target == Target::CellEditor ? r.cellCleared : r.learntCleared);
}

void UndoKeysTest::historyKeys_inAText_ownEditFirstThenTheLists() {
    QFETCH(Target, target);
    QFETCH(Own, own);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, textTyped);
    QFETCH(bool, learntCleared);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    showListPage(f);
    const QStringList learnt = rowsOf(*f.StringGrid4);
    const bool redoKey = key == Qt::Key_Y || (modifiers & Qt::ShiftModifier);
    QWidget* edited = prepare(f, target, own, redoKey);
    QVERIFY(edited);
    const QPointer<QWidget> alive(edited);
    QTest::keyClick(edited, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QString first = target == Target::CellEditor ? "q1" : "";
    const QString text = textTyped ? first + "xyz" : first;
    // A cell editor still open shows the text; one closed for the lists has put it in its cell.
    if (target == Target::CellEditor && !(alive && alive->isVisible()))
        QCOMPARE(f.StringGrid3->cell(1, 1), text);
    else
        QCOMPARE(textOf(edited), text);
    QCOMPARE(rowsOf(*f.StringGrid4), learntCleared ? QStringList{learnt.front()} : learnt);
    if (target != Target::CellEditor)
        QVERIFY(edited->hasFocus());
    QCOMPARE(fx.errors, QStringList());
}

// The items act on the lists' history whatever has the focus, also a text that has an edit of
// its own of the item's kind; clicked, or chosen by keys in an open menu, whose item then names
// the step it takes. An edit in place under way is the lists' newest step from the moment the
// menu opens.
void UndoKeysTest::items_whileATextHasItsOwnEdit_actOnTheLists_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("redoItem");
    QTest::addColumn<bool>("byMenuKeys");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("learntCleared");
    QTest::addColumn<QString>("text"); // the text's own, or the cell's once its editor closed
    const QString clear = QStringLiteral("очистку словаря «Выучено»");
    for (const bool keys : {false, true}) {
        const QString how = keys ? ", menu keys" : ", clicked";
        QTest::newRow(qPrintable("memo, undo" + how))
            << Target::QuestionMemo << false << keys << "Отменить " + clear << false << "xyz";
        QTest::newRow(qPrintable("memo, redo" + how))
            << Target::QuestionMemo << true << keys << "Повторить " + clear << true << "";
        QTest::newRow(qPrintable("cell editor with an edit under way, undo" + how))
            << Target::CellEditor << false << keys << "Отменить изменение ячейки" << true << "q1";
        QTest::newRow(qPrintable("cell editor, redo" + how))
            << Target::CellEditor << true << keys << "Повторить " + clear << true << "q1";
    }
}

void UndoKeysTest::items_whileATextHasItsOwnEdit_actOnTheLists() {
    QFETCH(Target, target);
    QFETCH(bool, redoItem);
    QFETCH(bool, byMenuKeys);
    QFETCH(QString, caption);
    QFETCH(bool, learntCleared);
    QFETCH(QString, text);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    showListPage(f);
    const QStringList learnt = rowsOf(*f.StringGrid4);
    QWidget* edited = prepare(f, target, redoItem ? Own::Redo : Own::Undo, redoItem);
    QVERIFY(edited);
    QVERIFY(edited->hasFocus());
    QAction* item = redoItem ? f.MnRedo : f.MnUndo;
    if (byMenuKeys) {
        QMenu* menu = f.N10;
        menu->popup(f.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(item->text(), caption);
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
    } else {
        item->trigger();
    }
    QCOMPARE(rowsOf(*f.StringGrid4), learntCleared ? QStringList{learnt.front()} : learnt);
    if (target == Target::CellEditor)
        QCOMPARE(f.StringGrid3->cell(1, 1), text);
    else
        QCOMPARE(textOf(edited), text);
    QCOMPARE(fx.errors, QStringList());
}

QTEST_MAIN(UndoKeysTest)
#include "undo_keys_test.moc"
