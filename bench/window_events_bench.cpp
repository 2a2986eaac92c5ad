// How long the main window keeps its events waiting while it takes in a million cards: a load of
// a million-card KVTML file through the load routine (the one every way in goes through), and a
// start over a crash journal of two million cards. A timer of the window's thread ticks every
// 10 ms and asks for a repaint each time; the longest gap between two ticks is the longest any
// event of the window waited (the timer's event waits as any other does). The time of the whole
// work is the benchmark's time.
//
// BM_LoadWhileTicking/on_the_window_thread reads the same file on the window's thread, as the
// load did before it was moved off it, for comparison.

#include "card_file.h"

#include "core/cards/list_change.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "forms/dictionary_formats.h"
#include "forms/list_changes.h"
#include "forms/list_history.h"
#include "forms/long_work.h"
#include "forms/main_unit.h"
#include "forms/tform1.h"
#include "vcl/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr int kCards = 1'000'000;
constexpr int kTick = 10;

QString g_kvtmlFile;
QString g_twoMillion;

// The window's thread ticking (and asking `window`, once there is one, to repaint) from before
// `start` until `done`; the longest gap between ticks, in milliseconds, and the time it all took.
struct Ticks {
    double longestGap = 0;
    double elapsed = 0;
};
Ticks tickUntil(QWidget* const& window, const std::function<void()>& start,
                const std::function<bool()>& done) {
    Ticks ticks;
    QElapsedTimer clock;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kTick);
    qint64 last = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        ticks.longestGap = std::max(ticks.longestGap, static_cast<double>(now - last) / 1e6);
        last = now;
        if (window)
            window->update();
    });
    clock.start();
    timer.start();
    start();
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The gap the work ended in counts too.
    ticks.longestGap =
        std::max(ticks.longestGap, static_cast<double>(clock.nsecsElapsed() - last) / 1e6);
    ticks.elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return ticks;
}

class Window {
public:
    explicit Window(QString folder = {}, bool journal = false) {
        lexorin::forms::Environment env;
        env.exeDir = folder.isEmpty() ? m_dir.path() : folder;
        env.dialogs = &dialogs;
        env.journal = journal;
        form = std::make_unique<lexorin::forms::TForm1>(env);
    }
    void showListPage() {
        form->show();
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        QApplication::processEvents();
    }

    lexorin::vcl::ScriptedDialogs dialogs;
    std::unique_ptr<lexorin::forms::TForm1> form;

private:
    QTemporaryDir m_dir;
};

void report(benchmark::State& state, double longestGap, int rows) {
    state.counters["longest_event_wait_ms"] = longestGap;
    state.counters["rows"] = rows;
}

// The million cards appended to the to-learn list, shown on its page.
void BM_LoadWhileTicking(benchmark::State& state, bool offTheThread) {
    double longest = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With the crash journal, as the program keeps it: the load reaches it as a copy of the
        // list, made on the window's thread.
        Window w({}, true);
        w.form->finishWork();
        w.showListPage();
        state.ResumeTiming();
        QWidget* const shown = w.form.get();
        const Ticks ticks = tickUntil(
            shown,
            [&] {
                if (offTheThread) {
                    w.form->OpenFiles({g_kvtmlFile});
                    return;
                }
                lexorin::core::CardList cards;
                lexorin::forms::LoadCards(cards, g_kvtmlFile);
                w.form->history().load(std::move(cards));
            },
            [&] { return !w.form->longWork().busy(); });
        state.SetIterationTime(ticks.elapsed / 1e3);
        longest = std::max(longest, ticks.longestGap);
        rows = w.form->StringGrid3->rowCount();
        state.PauseTiming();
        w.form->flushJournal();
        w.form.reset();
        state.ResumeTiming();
    }
    report(state, longest, rows);
}
BENCHMARK_CAPTURE(BM_LoadWhileTicking, off_the_window_thread, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_LoadWhileTicking, on_the_window_thread, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// A start over a crash journal that holds two million cards: from making the window (which
// takes the journal up) until its start-up is done, the window shown at once.
void BM_StartOverAJournalWhileTicking(benchmark::State& state) {
    QTemporaryDir folder;
    {
        // A run that loaded the cards and went without closing.
        Window w(folder.path(), true);
        w.form->finishWork();
        lexorin::core::CardList cards = lexorin::core::emptyLike(w.form->StringGrid3->list());
        lexorin::core::loadDictionary(std::filesystem::path(g_twoMillion.toStdString()), cards);
        w.form->changes().apply(
            lexorin::core::change::Replace{lexorin::core::ListId::ToLearn, std::move(cards)});
        w.form->flushJournal();
    }
    double longest = 0;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<Window> w;
        QWidget* shown = nullptr;
        const Ticks ticks = tickUntil(
            shown,
            [&] {
                w = std::make_unique<Window>(folder.path(), true);
                w->form->show();
                shown = w->form.get();
            },
            [&] { return w && !w->form->longWork().busy(); });
        state.SetIterationTime(ticks.elapsed / 1e3);
        longest = std::max(longest, ticks.longestGap);
        rows = w->form->StringGrid3->rowCount();
        state.PauseTiming();
        // Gone without closing again: the next start takes the journal up as this one did.
        w->form->flushJournal();
        w.reset();
        state.ResumeTiming();
    }
    report(state, longest, rows);
}
BENCHMARK(BM_StartOverAJournalWhileTicking)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const std::filesystem::path cards = folder.filePath(QStringLiteral("cards.txt")).toStdString();
    lexorin::bench::writeCardFile(cards, kCards);
    {
        lexorin::core::CardList list;
        lexorin::core::loadDictionary(cards, list);
        g_kvtmlFile = folder.filePath(QStringLiteral("cards.kvtml"));
        lexorin::core::saveCardFile(g_kvtmlFile.toStdString(), lexorin::core::CardFormat::Kvtml,
                                    list);
    }
    g_twoMillion = folder.filePath(QStringLiteral("two-million.txt"));
    lexorin::bench::writeCardFile(g_twoMillion.toStdString(), 2 * kCards);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
