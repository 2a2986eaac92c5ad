// The list commands of the main window on a million cards, as a user runs them: appending a
// dictionary chosen in the load dialog, shuffling, moving a million learnt cards back, showing
// the to-learn page after a load while it was not shown, retiring a card with the middle
// button, and finding a card. Each
// measurement takes the command (under its hourglass) and the window's own work until the page
// is drawn again, with the list page shown (offscreen).

#include "card_file.h"

#include "forms/list_changes.h"
#include "forms/list_history.h"
#include "forms/main_unit.h"
#include "forms/tform1.h"
#include "vcl/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kCards = 1'000'000;

QString g_cardFile;

// A main window over an empty private folder, shown on the to-learn page; with the crash journal
// kept there when asked.
class Window {
public:
    explicit Window(bool journal = false) {
        lexorin::forms::Environment env;
        env.exeDir = m_dir.path();
        env.dialogs = &dialogs;
        env.journal = journal;
        form = std::make_unique<lexorin::forms::TForm1>(env);
        form->finishWork();
        form->show();
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        QApplication::processEvents();
    }
    // Lets the window lay out and draw what the command changed.
    static void settle() { QApplication::processEvents(); }

    lexorin::vcl::ScriptedDialogs dialogs;
    std::unique_ptr<lexorin::forms::TForm1> form;

private:
    QTemporaryDir m_dir;
};

// The million cards put into the to-learn list as a change of the window's (the journal, when
// kept, takes them as a copy of the list).
void loadThroughTheWindow(Window& w) {
    lexorin::core::CardList cards = lexorin::core::emptyLike(w.form->StringGrid3->list());
    lexorin::core::loadDictionary(std::filesystem::path(g_cardFile.toStdString()), cards);
    w.form->changes().apply(
        lexorin::core::change::Replace{lexorin::core::ListId::ToLearn, std::move(cards)});
}

void BM_LoadCommand(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->Mn3ClearClick();
        Window::settle();
        w.dialogs.push(std::optional<QString>(g_cardFile));
        state.ResumeTiming();
        w.form->Mn3LoadClick();
        // The file is read off the window's thread; the command is over once its cards are in.
        w.form->finishWork();
        Window::settle();
    }
    state.counters["rows"] = w.form->StringGrid3->rowCount();
}
BENCHMARK(BM_LoadCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MixCommand(benchmark::State& state) {
    Window w;
    lexorin::forms::LoadDict(*w.form->StringGrid3, g_cardFile);
    Window::settle();
    for (auto _ : state) {
        w.form->Mn3MixClick();
        Window::settle();
    }
}
BENCHMARK(BM_MixCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveBackCommand(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->Mn3ClearClick();
        lexorin::forms::LoadDict(*w.form->StringGrid4, g_cardFile);
        w.form->PageControl1->setCurrentWidget(w.form->TabSheet4);
        Window::settle();
        state.ResumeTiming();
        w.form->Mn3MoveClick();
        Window::settle();
    }
    state.counters["rows"] = w.form->StringGrid3->rowCount();
}
BENCHMARK(BM_MoveBackCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The to-learn page shown for the first time after a million cards were loaded while the drill
// page was shown (as at start-up): its grid takes the rows then.
void BM_ShowLoadedListPage(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->PageControl1->setCurrentWidget(w.form->TabSheet1);
        w.form->Mn3ClearClick();
        lexorin::forms::LoadDict(*w.form->StringGrid3, g_cardFile);
        Window::settle();
        state.ResumeTiming();
        w.form->PageControl1->setCurrentWidget(w.form->TabSheet3);
        Window::settle();
    }
    state.counters["rows"] = w.form->StringGrid3->rowCount();
}
BENCHMARK(BM_ShowLoadedListPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The middle button on the drill page retires the card at CurRow, a card drawn from the rotation
// window at the top of a million: it joins the learnt list and leaves the to-learn list, and
// both grids follow. With the argument 1 the window keeps the crash journal, which the retirement
// is reported to.
void BM_RetireCommand(benchmark::State& state) {
    Window w(state.range(0) != 0);
    loadThroughTheWindow(w);
    w.form->flushJournal();
    w.form->PageControl1->setCurrentWidget(w.form->TabSheet1);
    Window::settle();
    for (auto _ : state) {
        w.form->CurRow = 1 + w.form->random().below(w.form->Edit3->text().toInt());
        w.form->Pn1MouseDown(Qt::MiddleButton);
        Window::settle();
    }
    state.counters["learnt_rows"] = w.form->StringGrid4->rowCount();
}
BENCHMARK(BM_RetireCommand)->Unit(benchmark::kMillisecond)->ArgName("journal")->Arg(0)->Arg(1);

// A card typed on the to-learn page and added at the end of a million, with and without the
// crash journal (argument 1: kept).
void BM_TypedCardCommand(benchmark::State& state) {
    Window w(state.range(0) != 0);
    loadThroughTheWindow(w);
    w.form->flushJournal();
    Window::settle();
    for (auto _ : state) {
        w.form->Mm1->setText(QStringLiteral("a typed question"));
        w.form->Mm2->setText(QStringLiteral("its answer"));
        w.form->ActAddLine.Execute();
        Window::settle();
    }
}
BENCHMARK(BM_TypedCardCommand)->Unit(benchmark::kMillisecond)->ArgName("journal")->Arg(0)->Arg(1);

// A card whose question is one word of 20 MB (20 million characters), drawn and shown on the
// drill page, as the drill shows it: what fits in the card area is laid out, never the rest.
void BM_ShowLongWordCard(benchmark::State& state) {
    Window w;
    lexorin::forms::TForm1& f = *w.form;
    f.CheckBox2->setChecked(false); // manual mode: showings are not counted, the card stays
    f.StringGrid3->setRowCount(2);
    f.StringGrid3->setCell(0, 1, QStringLiteral("1"));
    f.StringGrid3->setCell(1, 1, QString(20'000'000, QLatin1Char('x')));
    f.StringGrid3->setCell(2, 1, QStringLiteral("answer"));
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    Window::settle();
    for (auto _ : state) {
        lexorin::forms::PickCard(f);
        lexorin::forms::ShowQuestion(f);
        lexorin::forms::LayoutQuestion(f);
        lexorin::forms::ShowAnswer(f);
        Window::settle();
    }
}
BENCHMARK(BM_ShowLongWordCard)->Unit(benchmark::kMillisecond)->UseRealTime();

// F3 in the to-learn page's find bar over a million cards, from the first card: a text that no
// card holds (argument 0: the find goes through every card and the bar turns red) and the last
// card's question in capitals (argument 1: found at the end, which the grid then shows).
void BM_FindCommand(benchmark::State& state) {
    Window w;
    lexorin::forms::TForm1& f = *w.form;
    lexorin::forms::LoadDict(*f.StringGrid3, g_cardFile);
    Window::settle();
    f.pu3findClick();
    const bool last = state.range(0) != 0;
    f.FindBar3->field()->setText(
        last ? f.StringGrid3->cell(1, f.StringGrid3->rowCount() - 1).toUpper()
             : QStringLiteral("ДОМИК7"));
    Window::settle();
    for (auto _ : state) {
        state.PauseTiming();
        f.StringGrid3->setRow(1);
        Window::settle();
        state.ResumeTiming();
        f.FindCard(lexorin::core::ListId::ToLearn, lexorin::forms::FindBar::Step::Next);
        Window::settle();
    }
    if (f.FindBar3->saysNotFound() == last ||
        (last && f.StringGrid3->row() != f.StringGrid3->rowCount() - 1))
        state.SkipWithError("the find went wrong");
    state.counters["rows"] = f.StringGrid3->rowCount();
}
BENCHMARK(BM_FindCommand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgName("found_last")
    ->Arg(0)
    ->Arg(1);

// ---- Undo and redo of the bulk commands on a million cards

enum class Bulk { Clear, Mix, MoveBack };

// Heap bytes in use (small blocks and mapped ones).
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Resident bytes of the process.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A million cards in the list the command works on (the learnt list for moving back), then the
// command made once.
void makeBulk(Window& w, Bulk bulk) {
    lexorin::forms::TForm1& f = *w.form;
    lexorin::forms::LoadDict(bulk == Bulk::MoveBack ? *f.StringGrid4 : *f.StringGrid3, g_cardFile);
    f.history().stack().clear();
    Window::settle();
    switch (bulk) {
    case Bulk::Clear:
        f.Mn3ClearClick();
        break;
    case Bulk::Mix:
        f.Mn3MixClick();
        break;
    case Bulk::MoveBack:
        f.Mn3MoveClick();
        break;
    }
    Window::settle();
}

// Times the undo (undo = true) or the redo of the command, the other step untimed. Counts the
// bytes the history keeps for the step beyond the lists: a cleared list is kept whole (it is the
// cards themselves, no copy), a shuffle as its random source, a move back as the learnt list's
// header and the numbers and counters that are not plain.
void BM_UndoRedo(benchmark::State& state, Bulk bulk, bool undo) {
    Window w;
    lexorin::forms::TForm1& f = *w.form;
    makeBulk(w, bulk);
    QUndoStack& stack = f.history().stack();
    for (auto _ : state) {
        if (!undo) {
            state.PauseTiming();
            stack.undo();
            Window::settle();
            state.ResumeTiming();
            stack.redo();
        } else {
            stack.undo();
        }
        Window::settle();
        if (undo) {
            state.PauseTiming();
            stack.redo();
            Window::settle();
            state.ResumeTiming();
        }
    }
    const std::size_t heap = heapInUse();
    const std::size_t resident = residentBytes();
    stack.clear();
    // The heap's bytes, and the resident bytes, which also see the list rows' own mappings.
    state.counters["history_heap_bytes"] = static_cast<double>(heap - std::min(heap, heapInUse()));
    state.counters["history_resident_bytes"] =
        static_cast<double>(resident - std::min(resident, residentBytes()));
    state.counters["rows"] = f.StringGrid3->rowCount();
}
BENCHMARK_CAPTURE(BM_UndoRedo, clear_undo, Bulk::Clear, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UndoRedo, clear_redo, Bulk::Clear, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UndoRedo, mix_undo, Bulk::Mix, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UndoRedo, mix_redo, Bulk::Mix, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UndoRedo, move_back_undo, Bulk::MoveBack, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UndoRedo, move_back_redo, Bulk::MoveBack, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_cardFile = folder.filePath(QStringLiteral("cards.txt"));
    lexorin::bench::writeCardFile(std::filesystem::path(g_cardFile.toStdString()), kCards);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
