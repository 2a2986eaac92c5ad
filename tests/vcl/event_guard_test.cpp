// The event guard, the error box's sink and the beep.

#include "vcl/beep.h"
#include "vcl/event_guard.h"

#include <QTest>

#include <cerrno>
#include <stdexcept>

// Each slot installs its own counting error sink or beep handler and puts the replaced one back
// before its first comparison. A failed QCOMPARE returns from the slot early, so restoring
// afterwards could leave a lambda installed that captures locals which are already gone.
class EventGuardTest : public QObject {
    Q_OBJECT

private slots:
    // Error guard and beep
    void guarded_handlerFails_failureReported_data();
    void guarded_handlerFails_failureReported();
    void guarded_fileFails_russianSentenceWithPath_data();
    void guarded_fileFails_russianSentenceWithPath();
    void silently_handlerFails_failureSwallowed();
    void errorSinkAndBeep_replaced_returnThePreviousOne();
};

using namespace lexorin::vcl;

void EventGuardTest::guarded_handlerFails_failureReported_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("reported");
    // The failure column chooses the handler's path: 0 runs to the end, 1 throws a std::exception
    // whose message must reach the sink word for word, and 2 throws an int, which must be reported
    // as the generic "Unknown error".
    QTest::newRow("no failure") << 0 << true << QStringList{};
    QTest::newRow("std::exception") << 1 << false << QStringList{QStringLiteral("Файл не найден")};
    QTest::newRow("anything else") << 2 << false << QStringList{QStringLiteral("Unknown error")};
}

void EventGuardTest::guarded_handlerFails_failureReported() {
    QFETCH(int, failure);
    QFETCH(bool, result);
    QFETCH(QStringList, reported);

    QStringList texts;
    // The sink must be swapped before the guarded call, so that the report lands in texts rather
    // than in a real message box. The previous sink is restored at the next step before any
    // comparison.
    const ErrorSink previous = setErrorSink([&](const QString& text) { texts.append(text); });
    bool ranToTheEnd = false;
    // With a null parent, guarded returns true only when the handler returned normally; any
    // exception yields false and exactly one text to the sink.
    const bool ok = guarded(nullptr, [&] {
        if (failure == 1)
            throw std::runtime_error("Файл не найден");
        if (failure == 2)
            throw 42;
        ranToTheEnd = true;
    });
    setErrorSink(previous);

    QCOMPARE(ok, result);
    // This proves that a throw stops the handler at the throw: the flag is set only on the path
    // that does not throw.
    QCOMPARE(ranToTheEnd, failure == 0);
    QCOMPARE(texts, reported);
}

// A failed file operation reaches the user as one Russian sentence: what was being done, the
// file's full path and why.
void EventGuardTest::guarded_fileFails_russianSentenceWithPath_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("reported");
    const QString read = QStringLiteral("Не удалось прочитать файл «/home/u/Мои карточки.txt»: ");
    const QString write = QStringLiteral("Не удалось записать файл «/home/u/Мои карточки.txt»: ");
    // Several codes share one reason: ENOTDIR reads like ENOENT, EPERM like EACCES, and EDQUOT
    // like ENOSPC. Only the operation (read or write) changes the sentence's opening.
    QTest::newRow("missing") << ENOENT << false << read + "нет такого файла.";
    QTest::newRow("path through a file") << ENOTDIR << false << read + "нет такого файла.";
    QTest::newRow("no permission") << EACCES << true << write + "нет доступа.";
    QTest::newRow("not permitted") << EPERM << true << write + "нет доступа.";
    QTest::newRow("a folder") << EISDIR << false << read + "это папка.";
    QTest::newRow("disk full") << ENOSPC << true << write + "диск заполнен.";
    QTest::newRow("quota") << EDQUOT << true << write + "диск заполнен.";
    QTest::newRow("too large") << EFBIG << true << write + "файл слишком велик.";
    QTest::newRow("read-only") << EROFS << true << write + "файловая система только для чтения.";
    // A code with no sentence of its own falls back to a generic reason carrying the raw number,
    // here EIO's 5 on Linux.
    QTest::newRow("any other") << EIO << false << read + "ошибка ввода-вывода (код 5).";
}

void EventGuardTest::guarded_fileFails_russianSentenceWithPath() {
    QFETCH(int, code);
    QFETCH(bool, writing);
    QFETCH(QString, reported);

    QStringList texts;
    const ErrorSink previous = setErrorSink([&](const QString& text) { texts.append(text); });
    const bool ok = guarded(nullptr, [&] {
        // withFileContext attaches the operation and the path to whatever throwFileError raises
        // inside it. The guard then turns that into the single combined sentence expected in
        // reported.
        lexorin::core::withFileContext(
            writing ? lexorin::core::FileOperation::Write : lexorin::core::FileOperation::Read,
            "/home/u/Мои карточки.txt", [&] { lexorin::core::throwFileError(code); });
    });
    setErrorSink(previous);

    QVERIFY(!ok);
    QCOMPARE(texts, QStringList{reported});
}

void EventGuardTest::silently_handlerFails_failureSwallowed() {
    int reports = 0;
    const ErrorSink previous = setErrorSink([&](const QString&) { ++reports; });
    // silently returns false when its callable throws and true otherwise. Unlike guarded, it never
    // calls the sink, so reports must stay at 0.
    const bool failed = silently([] { throw std::runtime_error("ignored"); });
    const bool passed = silently([] {});
    setErrorSink(previous);

    QVERIFY(!failed);
    QVERIFY(passed);
    QCOMPARE(reports, 0);
}

void EventGuardTest::errorSinkAndBeep_replaced_returnThePreviousOne() {
    int first = 0, second = 0;
    const ErrorSink original = setErrorSink([&](const QString&) { ++first; });
    // setErrorSink returns the sink it replaced, so previous here is the first counting lambda.
    ErrorSink previous = setErrorSink([&](const QString&) { ++second; });
    // showErrorBox goes through the current sink, which is the second lambda, not a message box.
    showErrorBox(nullptr, QStringLiteral("to the second sink"));
    // Calling the returned sink directly must reach the first lambda. This shows the return value
    // is the earlier sink itself and not a route to the current one.
    previous(QStringLiteral("to the first sink"));
    setErrorSink(original);
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);

    int beeps = 0, otherBeeps = 0;
    const BeepHandler originalBeep = setBeepHandler([&] { ++beeps; });
    beep();
    beep();
    const BeepHandler previousBeep = setBeepHandler([&] { ++otherBeeps; });
    beep();
    // Tally: two beeps under the first handler, one under the second, and previousBeep() called
    // directly adds a third to the first, giving 3 and 1.
    previousBeep();
    setBeepHandler(originalBeep);
    QCOMPARE(beeps, 3);
    QCOMPARE(otherBeeps, 1);
}

QTEST_MAIN(EventGuardTest)
#include "event_guard_test.moc"
