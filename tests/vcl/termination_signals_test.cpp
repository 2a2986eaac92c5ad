#include "vcl_tests.h"

#include "vcl/termination_signals.h"

#include <QProcess>
#include <QTest>

#include <csignal>

using namespace lexorin::vcl;

void VclTests::terminationRequestReachesOnTerminate_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Each request is handed over once, on the event loop, and the process goes on.
void VclTests::terminationRequestReachesOnTerminate() {
    QFETCH(int, signalNumber);
    QVERIFY(TerminationSignals::install());
    TerminationSignals requests;
    int delivered = 0;
    requests.OnTerminate = [&] { ++delivered; };
    std::raise(signalNumber);
    std::raise(signalNumber);
    QCOMPARE(delivered, 0);
    QTRY_COMPARE(delivered, 2);
    QVERIFY(!ClosingScope::active());
}

// A write beyond the file size limit must fail with an error, not end the process: would the
// signal still kill, this test would not come back.
void VclTests::terminationSignalsLeaveTheFileSizeSignalHarmless() {
    QVERIFY(TerminationSignals::install());
    TerminationSignals requests;
    int delivered = 0;
    requests.OnTerminate = [&] { ++delivered; };
    std::raise(SIGXFSZ);
    std::raise(SIGTERM);
    QTRY_COMPARE(delivered, 1);
}

void VclTests::terminationRequestDuringACloseEndsTheProcess_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("exitCode");
    // 0: the request reached OnTerminate; 128 + n: it ended the process at once.
    QTest::newRow("no close: handed over") << "no-close" << SIGTERM << 0;
    QTest::newRow("during a close: SIGTERM ends") << "during-close" << SIGTERM << 128 + SIGTERM;
    QTest::newRow("during a close: SIGHUP ends") << "during-close" << SIGHUP << 128 + SIGHUP;
    QTest::newRow("inner close over, outer still on") << "nested-close" << SIGINT << 128 + SIGINT;
    QTest::newRow("after the close: handed over") << "after-close" << SIGTERM << 0;
    QTest::newRow("queued into a close's error box")
        << "queued-into-close" << SIGTERM << 128 + SIGTERM;
}

void VclTests::terminationRequestDuringACloseEndsTheProcess() {
    QFETCH(QString, scenario);
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(QStringLiteral(LEXORIN_TERMINATION_PROBE),
                {scenario, QString::number(signalNumber)});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), exitCode);
}
