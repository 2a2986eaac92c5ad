// The entry memo's key press and text, and the hourglass cursor.

#include "vcl/memo.h"
#include "vcl/screen_cursor.h"
#include "vcl/string_grid.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

class MemoTest : public QObject {
    Q_OBJECT

private slots:
    // Memo and hourglass cursor
    void memo_keyPress_maySwallowTheKey_data();
    void memo_keyPress_maySwallowTheKey();
    void memo_text_holdsLineBreaksAsCrLf_data();
    void memo_text_holdsLineBreaksAsCrLf();
    void memo_returnWithoutHandler_breaksTheLine();
    void historyKeys_memoOrCellEditor_ownEditElseTheWindow_data();
    void historyKeys_memoOrCellEditor_ownEditElseTheWindow();
    void hourglass_livesOrFails_showsWhileItLives();
    void screenCursor_set_staysUntilSetAgainOrWorkEnds();
};

using namespace lexorin::vcl;

// Each row gives a key and modifiers, the character OnKeyPress should see, and the text left when
// the memo starts as "ab" with the caret at its end. Return, keypad Enter and Shift+Return all
// give 13, and the handler swallows all three.
void MemoTest::memo_keyPress_maySwallowTheKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("seen"); // the character OnKeyPress saw, 0 for none
    QTest::addColumn<QString>("text");
    QTest::newRow("return is 13, swallowed") << int(Qt::Key_Return) << 0 << 13 << "ab";
    QTest::newRow("keypad enter is 13, swallowed")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13 << "ab";
    QTest::newRow("shift+return is 13, swallowed")
        << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 13 << "ab";
    QTest::newRow("a letter goes on") << int(Qt::Key_C) << 0 << int('c') << "abc";
    QTest::newRow("a key without a character goes on") << int(Qt::Key_Left) << 0 << 0 << "ab";
}

void MemoTest::memo_keyPress_maySwallowTheKey() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, seen);
    QFETCH(QString, text);
    Memo memo;
    memo.setText(QStringLiteral("ab"));
    memo.moveCursor(QTextCursor::End);
    int got = 0;
    // Clearing the character to a null QChar is what swallows the key; any other character is left
    // as it is, so the memo inserts it, giving "abc" for C.
    memo.OnKeyPress = [&](QChar& c) {
        got = c.unicode();
        if (c.unicode() == 13)
            c = QChar();
    };
    QTest::keyClick(&memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // got stays 0 both when OnKeyPress is not called and when it is called with no character, so a
    // 0 in the seen column accepts either.
    QCOMPARE(got, seen);
    QCOMPARE(memo.toPlainText(), text);
}

// Every form of line break comes back as CR LF. Text without breaks, here non-Latin, comes back
// unchanged, and a trailing break is kept.
void MemoTest::memo_text_holdsLineBreaksAsCrLf_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << "вопрос"
                              << "вопрос";
    QTest::newRow("crlf") << "a\r\nb"
                          << "a\r\nb";
    QTest::newRow("lf alone") << "a\nb"
                              << "a\r\nb";
    QTest::newRow("cr alone") << "a\rb"
                              << "a\r\nb";
    QTest::newRow("trailing break") << "a\r\n"
                                    << "a\r\n";
}

void MemoTest::memo_text_holdsLineBreaksAsCrLf() {
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    Memo memo;
    // The text is inserted as a paste would be, while text() is what is read back, so the CR LF
    // form is checked on reading rather than on input.
    memo.insertPlainText(pasted);
    QCOMPARE(memo.text(), text);
}

// With no OnKeyPress set, nothing swallows Return, so it breaks the line, and text() gives
// "a\r\nb".
void MemoTest::memo_returnWithoutHandler_breaksTheLine() {
    Memo memo;
    QTest::keyClicks(&memo, QStringLiteral("a"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("b"));
    QCOMPARE(memo.text(), QStringLiteral("a\r\nb"));
}

namespace {

// Which text gets the keys: the memo, the memo made read-only after the typing, or the line edit
// the grid opens on cell (1,1).
enum class Text { Memo, ReadOnlyMemo, CellEditor };
// What the text has of its own before the key: nothing, "xyz" typed, or typed and undone.
enum class Own { Nothing, Undo, Redo };

// A window with a memo and a grid over its undo and redo commands, whose keys are the window's
// shortcuts as a main window's items have them.
struct EditingWindow {
    QWidget window;
    Memo* memo = new Memo(&window);
    StringGrid* grid = new StringGrid(&window);
    // Window actions that count their triggers in undone and redone, so the test can tell a window
    // shortcut from the text's own undo.
    QAction* undo = new QAction(&window);
    QAction* redo = new QAction(&window);
    int undone = 0;
    int redone = 0;

    EditingWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(grid);
        // Row 1 has to exist before cell (1,1) can be edited; its text "q1" is what the cell
        // editor starts with.
        grid->setRowCount(2);
        grid->setCell(1, 1, QStringLiteral("q1"));
        undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        // Redo has two sequences, so both Ctrl+Y and Ctrl+Shift+Z reach the same counter.
        redo->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
        for (QAction* a : {undo, redo}) {
            // With WindowShortcut, the keys fire from whichever child of the window has the focus,
            // unless that child takes the key first.
            a->setShortcutContext(Qt::WindowShortcut);
            window.addAction(a);
        }
        QObject::connect(undo, &QAction::triggered, [this] { ++undone; });
        QObject::connect(redo, &QAction::triggered, [this] { ++redone; });
        window.resize(400, 300);
    }

    // The text with the focus, its caret at the end.
    QWidget* focus(Text text) {
        if (text != Text::CellEditor) {
            memo->setFocus();
            return memo;
        }
        // The cell editor exists only after edit() and is found as the focus widget, so the window
        // has to be active first. End then moves the caret past "q1", so typed text is appended.
        const QModelIndex cell = grid->model()->index(1, 1);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor)
            QTest::keyClick(editor, Qt::Key_End);
        return editor;
    }
};

// The widget has to be the memo, read as a QPlainTextEdit, or the cell editor, a QLineEdit.
QString textOf(QWidget* w) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return qobject_cast<QLineEdit*>(w)->text();
}

} // namespace

// Registering the enums lets them be QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Text)
Q_DECLARE_METATYPE(Own)

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in a memo or a grid's cell editor: the text's own undo or redo
// while it has one (a read-only memo has none), and otherwise the window's shortcut.
void MemoTest::historyKeys_memoOrCellEditor_ownEditElseTheWindow_data() {
    QTest::addColumn<Text>("text");
    QTest::addColumn<Own>("own");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("undone"); // the window's undo and redo run
    QTest::addColumn<int>("redone");
    QTest::addColumn<bool>("typedShown"); // the text shows what was typed afterwards
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Row {
        const char* name;
        Own own;
        int key;
        int modifiers;
        int undone;
        int redone;
        bool typedShown;
    };
    // For example, "own undo only, ctrl+shift+z" types xyz and undoes nothing, so the text has no
    // redo. The window's redo runs (redone 1) and xyz stays. "own redo only, ctrl+z" types xyz and
    // undoes it, so no undo is left. The window's undo runs and xyz stays gone.
    const Row rows[] = {
        {"nothing own, ctrl+z", Own::Nothing, Qt::Key_Z, ctrl, 1, 0, false},
        {"nothing own, ctrl+y", Own::Nothing, Qt::Key_Y, ctrl, 0, 1, false},
        {"nothing own, ctrl+shift+z", Own::Nothing, Qt::Key_Z, ctrlShift, 0, 1, false},
        {"own undo, ctrl+z", Own::Undo, Qt::Key_Z, ctrl, 0, 0, false},
        {"own undo only, ctrl+shift+z", Own::Undo, Qt::Key_Z, ctrlShift, 0, 1, true},
        {"own redo, ctrl+y", Own::Redo, Qt::Key_Y, ctrl, 0, 0, true},
        {"own redo, ctrl+shift+z", Own::Redo, Qt::Key_Z, ctrlShift, 0, 0, true},
        {"own redo only, ctrl+z", Own::Redo, Qt::Key_Z, ctrl, 1, 0, false},
    };
    // Every row runs twice, for the memo and for the cell editor, named for example "memo, own
    // undo, ctrl+z".
    for (const auto& [text, name] :
         {std::pair{Text::Memo, "memo"}, std::pair{Text::CellEditor, "cell editor"}})
        for (const Row& r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, r.name)))
                << text << r.own << r.key << r.modifiers << r.undone << r.redone << r.typedShown;
    // A read-only memo has no undo or redo of its own even after an edit. Both keys go to the
    // window, and the text keeps whatever the edit left.
    QTest::newRow("read-only memo with an edit, ctrl+z")
        << Text::ReadOnlyMemo << Own::Undo << int(Qt::Key_Z) << ctrl << 1 << 0 << true;
    QTest::newRow("read-only memo with an edit undone, ctrl+y")
        << Text::ReadOnlyMemo << Own::Redo << int(Qt::Key_Y) << ctrl << 0 << 1 << false;
}

void MemoTest::historyKeys_memoOrCellEditor_ownEditElseTheWindow() {
    QFETCH(Text, text);
    QFETCH(Own, own);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, undone);
    QFETCH(int, redone);
    QFETCH(bool, typedShown);
    EditingWindow w;
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QWidget* edited = w.focus(text);
    QVERIFY(edited);
    const QString first = textOf(edited);
    // The typing, and the undo below it, build the text's own history before the key is pressed.
    if (own != Own::Nothing)
        QTest::keyClicks(edited, QStringLiteral("xyz"));
    if (own == Own::Redo) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(edited))
            memo->undo();
        else
            qobject_cast<QLineEdit*>(edited)->undo();
    }
    // Read-only is set only after the typing and the undo, which could not happen in a read-only
    // memo.
    if (text == Text::ReadOnlyMemo)
        w.memo->setReadOnly(true);
    QTest::keyClick(edited, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.undone, undone);
    QCOMPARE(w.redone, redone);
    // The text ends as its first text plus "xyz" when the typing is kept or redone, and as its
    // first text otherwise.
    QCOMPARE(textOf(edited), typedShown ? first + QStringLiteral("xyz") : first);
}

// While an hourglass lives, the override cursor is the wait shape, and a nested hourglass does not
// change that. Once the outer one ends, no override is left.
void MemoTest::hourglass_livesOrFails_showsWhileItLives() {
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        const HourglassCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const HourglassCursor inner;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    // Leaving the scope by an exception still ends the hourglass, so no override is left behind.
    try {
        const HourglassCursor during;
        throw std::runtime_error("Disk full");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The screen cursor is one shape for the whole program until it is set again; an hourglass shows
// over it while work runs, and the work's end leaves the default behind.
void MemoTest::screenCursor_set_staysUntilSetAgainOrWorkEnds() {
    QVERIFY(!QGuiApplication::overrideCursor());
    // Two identical sets, then one ArrowCursor, must still leave no override; a second ArrowCursor
    // must leave none either.
    setScreenCursor(Qt::PointingHandCursor);
    setScreenCursor(Qt::PointingHandCursor);
    QCOMPARE(screenCursor(), Qt::PointingHandCursor);
    setScreenCursor(Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    setScreenCursor(Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());

    // The pointing hand set here does not survive the work: after the hourglass ends, the screen
    // cursor reads ArrowCursor.
    setScreenCursor(Qt::PointingHandCursor);
    {
        const HourglassCursor work;
        QCOMPARE(screenCursor(), Qt::WaitCursor);
    }
    QCOMPARE(screenCursor(), Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
