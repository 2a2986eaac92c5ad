
#include "vcl/termination_signals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <csignal>

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    // Termination signals
    void terminationRequest_received_reachesOnTerminate_data();
    void terminationRequest_received_reachesOnTerminate();
    void terminationRequest_duringAClose_endsTheProcess_data();
    void terminationRequest_duringAClose_endsTheProcess();
};

using namespace lexorin::vcl;

void TerminationSignalsTest::terminationRequest_received_reachesOnTerminate_data() {
    QTest::addColumn<QList<int>>("raised");
    QTest::addColumn<int>("requests");
    QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << 1;
    QTest::newRow("SIGINT") << QList<int>{SIGINT} << 1;
    QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << 1;
    QTest::newRow("each of two") << QList<int>{SIGTERM, SIGTERM} << 2;
    // A write beyond the file size limit must fail with an error, not end the process: would
    // the signal still kill, this test would not come back.
    QTest::newRow("SIGXFSZ is no request") << QList<int>{SIGXFSZ, SIGTERM} << 1;
}

// Each request is handed over once, on the event loop, and the process goes on.
void TerminationSignalsTest::terminationRequest_received_reachesOnTerminate() {
    QFETCH(QList<int>, raised);
    QFETCH(int, requests);
    QVERIFY(TerminationSignals::install());
    TerminationSignals handler;
    int delivered = 0;
    handler.OnTerminate = [&] { ++delivered; };
    for (const int signalNumber : raised)
        std::raise(signalNumber);
    QCOMPARE(delivered, 0);
    QTRY_COMPARE(delivered, requests);
    // And no more than that, once everything waiting has been handed over.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(delivered, requests);
    QVERIFY(!ClosingScope::active());
}

void TerminationSignalsTest::terminationRequest_duringAClose_endsTheProcess_data() {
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

void TerminationSignalsTest::terminationRequest_duringAClose_endsTheProcess() {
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

QTEST_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
