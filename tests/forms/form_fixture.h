#pragma once

#include "core/cards/random_source.h"
#include "forms/main_unit.h"
#include "forms/tform1.h"
#include "recording_speaker.h"
#include "vcl/beep.h"
#include "vcl/dialogs.h"
#include "vcl/event_guard.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lexorin::test {

// Draws come from a script: each value is taken modulo the range asked for; an empty script
// gives 0 (the first card of the window). A draw that keeps asking an empty script (a redraw
// that can never succeed) fails the test instead of hanging it.
class ScriptedRandom final : public core::RandomSource {
public:
    std::deque<int> values;
    int asked = 0;
    // Runs at every draw, before it is answered (to look at the window meanwhile, or to fail).
    std::function<void()> onDraw;
    int below(int n) override {
        ++asked;
        if (onDraw)
            onDraw();
        if (values.empty()) {
            if (++m_unscripted > kUnscriptedLimit)
                throw std::logic_error("the draw script ran out inside a redraw loop");
            return 0;
        }
        m_unscripted = 0;
        const int v = values.front();
        values.pop_front();
        return v % n;
    }
    // The same script from here on, without the count and the hook.
    std::unique_ptr<core::RandomSource> clone() const override {
        auto copy = std::make_unique<ScriptedRandom>();
        copy->values = values;
        return copy;
    }

private:
    static constexpr int kUnscriptedLimit = 1000;
    int m_unscripted = 0;
};

// The captions of five line labels, first to fifth.
inline QStringList captions(const std::array<vcl::Label*, 5>& lines) {
    QStringList out;
    for (const vcl::Label* l : lines)
        out << l->caption();
    return out;
}

// Every row of a list as "number|question|answer|counter", header included.
inline QStringList rowsOf(const vcl::StringGrid& grid) {
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << grid.cell(c, r);
        rows << cells.join('|');
    }
    return rows;
}

// Five captions: the given ones followed by empty ones.
inline QStringList fiveLines(QStringList lines) {
    while (lines.size() < 5)
        lines << QString();
    return lines;
}

// The drill states a test starts from. Running shows a whole card and waits the question delay;
// AnswerDelay shows the first half and waits the answer delay.
enum class DrillState { Running, AnswerDelay, Paused, Stopped };

inline void bringTo(forms::TForm1& f, DrillState state) {
    if (state == DrillState::Stopped)
        return;
    f.ActStart.Execute();
    if (state != DrillState::AnswerDelay)
        f.Timer2->fire();
    if (state == DrillState::Paused)
        f.ActStop.Execute();
}

// Holds the window's long work (forms::LongWork) where it reports how far it is, for as long as
// the gate is closed: the test looks at the window while the work is under way. The gate is
// open until closed; waiting for the work to reach it has a deadline.
class WorkGate {
public:
    // Runs on the work's thread.
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_arrivals;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void close() {
        const std::lock_guard lock(m_mutex);
        m_open = false;
        m_arrivals = 0;
    }
    void open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Whether a work has reached the closed gate (within ten seconds).
    bool reached() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [this] { return m_arrivals > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_arrivals = 0;
};

// A main window over a private state folder, with scripted draws and dialogs, a hand-moved
// clock, and the error boxes and beeps recorded instead of shown.
class FormFixture {
public:
    FormFixture() {
        m_previousSink = vcl::setErrorSink([this](const QString& text) { errors << text; });
        m_previousBeep = vcl::setBeepHandler([this] { ++beeps; });
    }
    ~FormFixture() {
        // A test that failed while the work was held must not leave it waiting.
        gate.open();
        form.reset();
        vcl::setErrorSink(m_previousSink);
        vcl::setBeepHandler(m_previousBeep);
    }

    // The window made; its start-up's reading of the lists is under way.
    forms::TForm1& begin() {
        forms::Environment env;
        env.exeDir = dir.path();
        env.random = &random;
        env.dialogs = &dialogs;
        env.now = [this] { return clock; };
        env.helpWindow = helpWindow;
        env.journal = journal;
        env.speaker = &speaker;
        env.workProgress = [this] { gate.pass(); };
        form = std::make_unique<forms::TForm1>(env);
        return *form;
    }
    // The window made, and its start-up done, as the user finds it once it takes input.
    forms::TForm1& start() {
        begin().finishWork();
        return *form;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The error box's text for a failed read or write of the file name in this folder.
    QString readError(const QString& name, const QString& reason) const {
        return QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(path(name), reason);
    }
    QString writeError(const QString& name, const QString& reason) const {
        return QStringLiteral("Не удалось записать файл «%1»: %2.").arg(path(name), reason);
    }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // A study file of n cards "qK"/"aK", K from 1.
    void writeCards(const QString& name, int n) const {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i)
            bytes += "q" + QByteArray::number(i) + "\r\na" + QByteArray::number(i) + "\r\n";
        writeFile(name, bytes);
    }

    // Replaces the to-learn list by the given cards (question, answer) and counts them, as a
    // load does.
    void setCards(const std::vector<std::pair<QString, QString>>& cards) const {
        forms::TForm1& f = *form;
        f.StringGrid3->setRowCount(1 + static_cast<int>(cards.size()));
        for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
            f.StringGrid3->setCell(0, i + 1, QString::number(i + 1));
            f.StringGrid3->setCell(1, i + 1, cards[i].first);
            f.StringGrid3->setCell(2, i + 1, cards[i].second);
            f.StringGrid3->setCell(3, i + 1, QString());
        }
        forms::UpdateRemaining(f);
    }

    // A window over a study list of n cards "qK"/"aK" showing the question first.
    forms::TForm1& startWithCards(int n) {
        writeCards("study", n);
        forms::TForm1& f = start();
        f.RadioButton1->setChecked(true);
        return f;
    }

    // As startWithCards, the window shown and active, as the program is while the user works in
    // it (its own windows then pass the activation among themselves, the application keeps it).
    forms::TForm1& startActive(int n) {
        forms::TForm1& f = startWithCards(n);
        f.show();
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f))
            throw std::runtime_error("the main window did not become active");
        return f;
    }

    QTemporaryDir dir;
    ScriptedRandom random;
    vcl::ScriptedDialogs dialogs;
    // The speech engine: what the window asked it to say, in order.
    RecordingSpeaker speaker;
    std::int64_t clock = 0;
    // Makes the Help windows when set (before start()); null means the program's own.
    std::function<forms::TForm3*(forms::TForm1&)> helpWindow;
    // Keep the crash journal in the folder, as the program's own copy does (before start()).
    bool journal = false;
    QStringList errors;
    int beeps = 0;
    WorkGate gate;
    std::unique_ptr<forms::TForm1> form;

private:
    vcl::ErrorSink m_previousSink;
    vcl::BeepHandler m_previousBeep;
};

} // namespace lexorin::test

Q_DECLARE_METATYPE(lexorin::test::DrillState)
