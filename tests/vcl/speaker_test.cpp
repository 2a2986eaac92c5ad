// The speaker over Qt's speech module, against speech-dispatcher's client library (the speechd
// engine) with no service, or one that never answers: the window's calls never wait, the user
// is told why nothing can be said, and the speaker's end never hangs. What a service that works
// is given is checked with the real program, end to end.
#include "vcl/qt_speaker.h"

#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using lexorin::vcl::QtSpeaker;
using lexorin::vcl::SpeakerState;

namespace {

// speech-dispatcher's client library connects to the address in SPEECHD_ADDRESS (and then
// starts no service of its own), for as long as this lives.
class SpeechdAddress {
public:
    explicit SpeechdAddress(const QString& socket)
        : m_before(qgetenv("SPEECHD_ADDRESS")),
          m_was(qEnvironmentVariableIsSet("SPEECHD_ADDRESS")) {
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
    }
    ~SpeechdAddress() {
        if (m_was)
            qputenv("SPEECHD_ADDRESS", m_before);
        else
            qunsetenv("SPEECHD_ADDRESS");
    }

private:
    QByteArray m_before;
    bool m_was;
};

constexpr int kEngineStartMs = 20000;

} // namespace

class SpeakerTest : public QObject {
    Q_OBJECT
private slots:
    void qtSpeaker_engineNotInstalled_unavailableAtOnceSayingWhy();
    void qtSpeaker_noService_unavailableSayingWhy();
    void qtSpeaker_serviceNeverAnswers_callsReturnAndTheEndDoesNotHang();
};

void SpeakerTest::qtSpeaker_engineNotInstalled_unavailableAtOnceSayingWhy() {
    QtSpeaker speaker(QStringLiteral("no-such-engine"));
    int changes = 0;
    speaker.OnStateChange = [&] { ++changes; };
    QCOMPARE(speaker.state(), SpeakerState::Unavailable);
    QCOMPARE(speaker.unavailableReason(),
             QStringLiteral("Синтезатор речи недоступен: не установлен модуль синтеза речи "
                            "«no-such-engine»."));
    speaker.start();
    speaker.say(QStringLiteral("собака"), QLocale(QLocale::Russian));
    speaker.stop();
    QCOMPARE(speaker.state(), SpeakerState::Unavailable);
    QCOMPARE(changes, 0);
}

void SpeakerTest::qtSpeaker_noService_unavailableSayingWhy() {
    QTemporaryDir runtime;
    const SpeechdAddress address(runtime.filePath("speechd.sock"));
    QtSpeaker speaker(QStringLiteral("speechd"));
    QList<SpeakerState> seen;
    speaker.OnStateChange = [&] { seen << speaker.state(); };
    QCOMPARE(speaker.state(), SpeakerState::NotStarted);
    speaker.say(QStringLiteral("dog"), QLocale(QLocale::English));
    QCOMPARE(speaker.state(), SpeakerState::Starting);
    QTRY_COMPARE_WITH_TIMEOUT(speaker.state(), SpeakerState::Unavailable, kEngineStartMs);
    QCOMPARE(seen, (QList<SpeakerState>{SpeakerState::Starting, SpeakerState::Unavailable}));
    QCOMPARE(speaker.unavailableReason(),
             QStringLiteral("Синтезатор речи недоступен: нет связи со службой речи "
                            "(speech-dispatcher)."));
}

// A service that takes the connection and never answers holds the engine's start for ever: the
// window's calls meanwhile return at once, and so does the speaker's end.
void SpeakerTest::qtSpeaker_serviceNeverAnswers_callsReturnAndTheEndDoesNotHang() {
    QTemporaryDir runtime;
    QLocalServer silent;
    QVERIFY(silent.listen(runtime.filePath("speechd.sock")));
    const SpeechdAddress address(silent.fullServerName());
    {
        auto speaker = std::make_unique<QtSpeaker>(QStringLiteral("speechd"));
        speaker->start();
        QVERIFY(silent.waitForNewConnection(kEngineStartMs));
        for (int i = 0; i < 100; ++i) {
            speaker->say(QStringLiteral("собака"), QLocale(QLocale::Russian));
            speaker->stop();
        }
        QCoreApplication::processEvents();
        QCOMPARE(speaker->state(), SpeakerState::Starting);
    }
    // The engine's thread ends by itself once the connection goes.
    silent.close();
}

QTEST_MAIN(SpeakerTest)
#include "speaker_test.moc"
