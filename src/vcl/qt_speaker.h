#pragma once

#include "speaker.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace lexorin::vcl {

// The speaker over Qt's speech module (QTextToSpeech). The engine lives on a thread of its own:
// starting it (speech-dispatcher is started and lists its voices, seconds on a cold start), and
// any call into a service that has stopped answering, would otherwise freeze the window. The
// window's calls only hand their requests over.
//
// Unavailable is final for the speaker's life: when Qt has no speech engine, the engine fails
// to start or reports an error, or it has not started within a time limit.
class QtSpeaker final : public QObject, public Speaker {
public:
    // engine: the name of Qt's engine plugin ("speechd"); empty means Qt's default.
    explicit QtSpeaker(QString engine = {}, QObject* parent = nullptr);
    // Stops speaking and ends the engine's thread, waiting for it a little at most: an engine
    // stuck in a service that does not answer is left to end with the process.
    ~QtSpeaker() override;

    void start() override;
    void say(const QString& text, const std::optional<QLocale>& language) override;
    void stop() override;
    SpeakerState state() const override { return m_state; }
    QString unavailableReason() const override { return m_reason; }

    // What the engine's thread shares with the speaker (qt_speaker.cpp).
    struct Channel;

private:
    void post();
    void enter(SpeakerState state, const QString& reason);
    QString m_engine;
    SpeakerState m_state = SpeakerState::NotStarted;
    QString m_reason;
    std::shared_ptr<Channel> m_channel;
    QTimer m_startLimit;
};

} // namespace lexorin::vcl
