#pragma once

#include "vcl/speaker.h"

#include <QStringList>

namespace lexorin::test {

// A speech engine that records what the window asks of it, as lines: "start", "stop", and
// "say LANG TEXT" with LANG the voice's locale name (ru_RU, en_US) or "default". It is ready as
// soon as it is started, unless a test has made it unavailable.
class RecordingSpeaker final : public vcl::Speaker {
public:
    void start() override {
        calls << QStringLiteral("start");
        if (m_state == vcl::SpeakerState::NotStarted)
            enter(vcl::SpeakerState::Ready);
    }
    void say(const QString& text, const std::optional<QLocale>& language) override {
        calls << QStringLiteral("say %1 %2")
                     .arg(language ? language->name() : QStringLiteral("default"), text);
    }
    void stop() override { calls << QStringLiteral("stop"); }
    vcl::SpeakerState state() const override { return m_state; }
    QString unavailableReason() const override { return m_reason; }

    // The engine fails, as Qt's reports it, with the sentence the window is to show.
    void fail(const QString& reason) {
        m_reason = reason;
        enter(vcl::SpeakerState::Unavailable);
    }

    // What is being said or waits to be said now: the utterances asked for since the last stop.
    QStringList saying() const {
        QStringList out;
        for (const QString& call : calls) {
            if (call == QLatin1String("stop"))
                out.clear();
            else if (call.startsWith(QLatin1String("say ")))
                out << call.mid(4);
        }
        return out;
    }
    // Every utterance asked for, stops or not.
    QStringList said() const {
        QStringList out;
        for (const QString& call : calls)
            if (call.startsWith(QLatin1String("say ")))
                out << call.mid(4);
        return out;
    }

    QStringList calls;

private:
    void enter(vcl::SpeakerState state) {
        m_state = state;
        if (OnStateChange)
            OnStateChange();
    }
    vcl::SpeakerState m_state = vcl::SpeakerState::NotStarted;
    QString m_reason;
};

} // namespace lexorin::test
