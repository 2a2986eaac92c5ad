#include "qt_speaker.h"

#include "event_guard.h"

#include <QEventLoop>
#include <QTextToSpeech>
#include <QVoice>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lexorin::vcl {

namespace {

// How long a start may take: speech-dispatcher started cold lists hundreds of voices, a few
// seconds on a loaded machine. Past this the service is taken as not answering.
constexpr int kStartLimitMs = 30000;
// How long the window's close waits for the engine's thread to end.
constexpr int kEndWaitMs = 1000;

QString unavailable(const QString& why) {
    return QStringLiteral("Синтезатор речи недоступен: %1.").arg(why);
}

QString errorReason(QTextToSpeech::ErrorReason reason) {
    switch (reason) {
    case QTextToSpeech::ErrorReason::Initialization:
        return unavailable(QStringLiteral("нет связи со службой речи (speech-dispatcher)"));
    case QTextToSpeech::ErrorReason::Configuration:
        return unavailable(QStringLiteral("в службе речи нет ни одного голоса"));
    case QTextToSpeech::ErrorReason::Input:
        return unavailable(QStringLiteral("служба речи не приняла текст"));
    case QTextToSpeech::ErrorReason::Playback:
        return unavailable(QStringLiteral("не удалось воспроизвести звук"));
    case QTextToSpeech::ErrorReason::NoError:
        break;
    }
    return unavailable(QStringLiteral("синтезатор сообщил об ошибке"));
}

// Among the engine's locales, the one of the wanted language and territory, else the first by
// name of that language.
std::optional<QLocale> bestLocale(const QList<QLocale>& available, const QLocale& wanted) {
    std::optional<QLocale> best;
    for (const QLocale& locale : available) {
        if (locale.language() != wanted.language())
            continue;
        if (locale.territory() == wanted.territory())
            return locale;
        if (!best || locale.name() < best->name())
            best = locale;
    }
    return best;
}

} // namespace

struct QtSpeaker::Channel {
    struct Request {
        bool stop = false;
        QString text;
        std::optional<QLocale> language;
    };

    // Hands the speaker a new state on the window's thread, unless it is gone.
    void tell(SpeakerState state, const QString& reason) {
        const std::lock_guard lock(mutex);
        if (QtSpeaker* speaker = listener)
            QMetaObject::invokeMethod(
                speaker, [speaker, state, reason] { speaker->enter(state, reason); },
                Qt::QueuedConnection);
    }

    std::mutex mutex;
    std::condition_variable endedChanged;
    std::vector<Request> requests;
    bool closing = false;
    bool ended = true;             // no thread runs
    QtSpeaker* listener = nullptr; // null once the speaker is gone
    QObject* worker = nullptr;     // the engine's side while it takes requests
};

namespace {

// The engine's side, on its own thread: the engine, the utterances waiting, and what it is
// saying. An utterance has been said when the engine, having begun it, is ready again.
class EngineWorker : public QObject {
public:
    explicit EngineWorker(std::shared_ptr<QtSpeaker::Channel> channel)
        : m_channel(std::move(channel)) {}

    // Blocks for as long as the engine takes to start; false when it cannot speak.
    bool startEngine(const QString& engine) {
        m_tts = engine.isEmpty() ? std::make_unique<QTextToSpeech>()
                                 : std::make_unique<QTextToSpeech>(engine);
        // Qt's engine also reports an error when it has no voice of the system's locale (a
        // desktop in C or German with Russian and English voices only): it still says what it
        // has voices for.
        if (m_tts->state() == QTextToSpeech::Error &&
            (m_tts->errorReason() != QTextToSpeech::ErrorReason::Configuration ||
             m_tts->availableLocales().isEmpty())) {
            fail();
            return false;
        }
        // None when the system's locale has no voice.
        m_defaultVoice = m_tts->voice();
        connect(m_tts.get(), &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { silently([&] { engineState(state); }); });
        m_channel->tell(SpeakerState::Ready, {});
        return true;
    }

    void run() { m_loop.exec(); }

    // Takes the requests handed over since the last time, in their order.
    void serve() {
        std::vector<QtSpeaker::Channel::Request> requests;
        bool closing = false;
        {
            const std::lock_guard lock(m_channel->mutex);
            requests.swap(m_channel->requests);
            closing = m_channel->closing;
        }
        for (QtSpeaker::Channel::Request& request : requests) {
            if (request.stop) {
                m_waiting.clear();
                if (!m_failed)
                    m_tts->stop();
                m_speaking = false;
                m_awaitingBegin = false;
            } else {
                m_waiting.push_back(std::move(request));
            }
        }
        if (closing)
            m_loop.quit();
        else if (!m_speaking)
            speakNext();
    }

private:
    void engineState(QTextToSpeech::State state) {
        switch (state) {
        case QTextToSpeech::Speaking:
            m_awaitingBegin = false;
            break;
        case QTextToSpeech::Ready:
            // A Ready before the utterance began is the end of the one cut off before it.
            if (m_speaking && !m_awaitingBegin) {
                m_speaking = false;
                speakNext();
            }
            break;
        case QTextToSpeech::Error:
            fail();
            break;
        case QTextToSpeech::Paused:
            break;
        }
    }

    void speakNext() {
        if (m_failed || m_waiting.empty())
            return;
        const QtSpeaker::Channel::Request next = std::move(m_waiting.front());
        m_waiting.pop_front();
        chooseVoice(next.language);
        m_speaking = true;
        m_awaitingBegin = true;
        m_tts->say(next.text);
    }

    // Only locales the engine offers are asked for: asking for another one puts the engine
    // into its error state.
    void chooseVoice(const std::optional<QLocale>& language) {
        const QList<QLocale> available = m_tts->availableLocales();
        const std::optional<QLocale> locale =
            language ? bestLocale(available, *language) : std::nullopt;
        if (locale) {
            if (m_tts->locale() != *locale)
                m_tts->setLocale(*locale);
            return;
        }
        if (m_defaultVoice == QVoice() || m_tts->voice() == m_defaultVoice)
            return;
        if (available.contains(m_defaultVoice.locale()))
            m_tts->setLocale(m_defaultVoice.locale());
        m_tts->setVoice(m_defaultVoice);
    }

    void fail() {
        if (m_failed)
            return;
        m_failed = true;
        m_waiting.clear();
        m_channel->tell(SpeakerState::Unavailable, errorReason(m_tts->errorReason()));
    }

    std::shared_ptr<QtSpeaker::Channel> m_channel;
    std::unique_ptr<QTextToSpeech> m_tts;
    QVoice m_defaultVoice;
    QEventLoop m_loop;
    std::deque<QtSpeaker::Channel::Request> m_waiting;
    bool m_speaking = false;
    bool m_awaitingBegin = false;
    bool m_failed = false;
};

// The engine's thread: the engine is started, then requests are taken until the speaker ends.
void serveEngine(const std::shared_ptr<QtSpeaker::Channel>& channel, const QString& engine) {
    EngineWorker worker(channel);
    {
        const std::lock_guard lock(channel->mutex);
        channel->worker = &worker;
    }
    bool started = false;
    if (!silently([&] { started = worker.startEngine(engine); }))
        channel->tell(SpeakerState::Unavailable,
                      unavailable(QStringLiteral("синтезатор сообщил об ошибке")));
    bool closing = false;
    {
        const std::lock_guard lock(channel->mutex);
        closing = channel->closing;
    }
    if (started && !closing) {
        // What was asked while the engine started.
        silently([&] { worker.serve(); });
        worker.run();
    }
    const std::lock_guard lock(channel->mutex);
    channel->worker = nullptr;
}

// The thread has ended once the engine is closed (its service told).
void runEngine(const std::shared_ptr<QtSpeaker::Channel>& channel, const QString& engine) {
    serveEngine(channel, engine);
    const std::lock_guard lock(channel->mutex);
    channel->ended = true;
    channel->endedChanged.notify_all();
}

} // namespace

QtSpeaker::QtSpeaker(QString engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)), m_channel(std::make_shared<Channel>()) {
    m_channel->listener = this;
    m_startLimit.setSingleShot(true);
    m_startLimit.setInterval(kStartLimitMs);
    connect(&m_startLimit, &QTimer::timeout, this, [this] {
        if (m_state == SpeakerState::Starting)
            enter(SpeakerState::Unavailable,
                  unavailable(QStringLiteral("служба речи не ответила за %1 секунд")
                                  .arg(kStartLimitMs / 1000)));
    });
    // Looking for the engine plugins is quick and needs no service: without one the speaker is
    // unavailable from the start.
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty()) {
        m_state = SpeakerState::Unavailable;
        m_reason = unavailable(QStringLiteral("не установлен ни один модуль синтеза речи Qt"));
    } else if (!m_engine.isEmpty() && !engines.contains(m_engine)) {
        m_state = SpeakerState::Unavailable;
        m_reason =
            unavailable(QStringLiteral("не установлен модуль синтеза речи «%1»").arg(m_engine));
    }
}

// The engine's thread owns what it uses (the channel is shared): one stuck in a service that
// does not answer is left to end by itself, or with the process.
QtSpeaker::~QtSpeaker() {
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->listener = nullptr;
        m_channel->closing = true;
        m_channel->requests.push_back({true, {}, {}});
    }
    post();
    std::unique_lock lock(m_channel->mutex);
    m_channel->endedChanged.wait_for(lock, std::chrono::milliseconds(kEndWaitMs),
                                     [this] { return m_channel->ended; });
}

void QtSpeaker::start() {
    if (m_state != SpeakerState::NotStarted)
        return;
    {
        // A speaker that never starts has no thread to wait for.
        const std::lock_guard lock(m_channel->mutex);
        m_channel->ended = false;
    }
    std::thread([channel = m_channel, engine = m_engine] { runEngine(channel, engine); }).detach();
    m_startLimit.start();
    enter(SpeakerState::Starting, {});
}

void QtSpeaker::say(const QString& text, const std::optional<QLocale>& language) {
    if (m_state == SpeakerState::Unavailable || text.trimmed().isEmpty())
        return;
    start();
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->requests.push_back({false, text, language});
    }
    post();
}

void QtSpeaker::stop() {
    if (m_state == SpeakerState::NotStarted || m_state == SpeakerState::Unavailable)
        return;
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->requests.push_back({true, {}, {}});
    }
    post();
}

// Wakes the engine's side; before it takes requests it serves them once started.
void QtSpeaker::post() {
    const std::lock_guard lock(m_channel->mutex);
    if (auto* worker = static_cast<EngineWorker*>(m_channel->worker))
        QMetaObject::invokeMethod(
            worker, [worker] { silently([worker] { worker->serve(); }); }, Qt::QueuedConnection);
}

void QtSpeaker::enter(SpeakerState state, const QString& reason) {
    // Unavailable is final: a start that answers after its limit changes nothing.
    if (m_state == SpeakerState::Unavailable || m_state == state)
        return;
    m_state = state;
    m_reason = reason;
    if (state != SpeakerState::Starting)
        m_startLimit.stop();
    if (OnStateChange)
        OnStateChange();
}

} // namespace lexorin::vcl
