#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace lexorin::vcl {

// Where a speech engine is: not asked for yet, starting (which may take seconds), able to
// speak, or not able to for this run.
enum class SpeakerState { NotStarted, Starting, Ready, Unavailable };

// A speech engine as the window uses it. No call waits for the engine: the window's clocks run
// on while it speaks, starts or hangs.
class Speaker {
public:
    virtual ~Speaker() = default;

    // Begins to start the engine when it has not been started; state() follows meanwhile.
    virtual void start() = 0;
    // Says text once what was asked before it has been said, in a voice of the language (the
    // engine's default voice when none is given, or when it has none of that language).
    virtual void say(const QString& text, const std::optional<QLocale>& language) = 0;
    // Cuts off what is being said and drops what waits to be said.
    virtual void stop() = 0;

    virtual SpeakerState state() const = 0;
    // While Unavailable: why, as a Russian sentence for the user.
    virtual QString unavailableReason() const = 0;

    // Runs on the window's thread each time state() has changed.
    std::function<void()> OnStateChange;
};

} // namespace lexorin::vcl
