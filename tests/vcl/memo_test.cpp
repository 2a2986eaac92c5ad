// The entry memo's key press and text, and the hourglass cursor.
#include "vcl_tests.h"

#include "vcl/memo.h"
#include "vcl/screen_cursor.h"

#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

using namespace lexorin::vcl;

void VclTests::memo_keyPress_maySwallowTheKey_data() {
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

void VclTests::memo_keyPress_maySwallowTheKey() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, seen);
    QFETCH(QString, text);
    Memo memo;
    memo.setText(QStringLiteral("ab"));
    memo.moveCursor(QTextCursor::End);
    int got = 0;
    memo.OnKeyPress = [&](QChar& c) {
        got = c.unicode();
        if (c.unicode() == 13)
            c = QChar();
    };
    QTest::keyClick(&memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(got, seen);
    QCOMPARE(memo.toPlainText(), text);
}

void VclTests::memo_text_holdsLineBreaksAsCrLf_data() {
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

void VclTests::memo_text_holdsLineBreaksAsCrLf() {
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    Memo memo;
    memo.insertPlainText(pasted);
    QCOMPARE(memo.text(), text);
}

void VclTests::memo_returnWithoutHandler_breaksTheLine() {
    Memo memo;
    QTest::keyClicks(&memo, QStringLiteral("a"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("b"));
    QCOMPARE(memo.text(), QStringLiteral("a\r\nb"));
}

void VclTests::hourglass_livesOrFails_showsWhileItLives() {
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
    try {
        const HourglassCursor during;
        throw std::runtime_error("Disk full");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The screen cursor is one shape for the whole program until it is set again; an hourglass shows
// over it while work runs, and the work's end leaves the default behind.
void VclTests::screenCursor_set_staysUntilSetAgainOrWorkEnds() {
    QVERIFY(!QGuiApplication::overrideCursor());
    setScreenCursor(Qt::PointingHandCursor);
    setScreenCursor(Qt::PointingHandCursor);
    QCOMPARE(screenCursor(), Qt::PointingHandCursor);
    setScreenCursor(Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    setScreenCursor(Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());

    setScreenCursor(Qt::PointingHandCursor);
    {
        const HourglassCursor work;
        QCOMPARE(screenCursor(), Qt::WaitCursor);
    }
    QCOMPARE(screenCursor(), Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
}
