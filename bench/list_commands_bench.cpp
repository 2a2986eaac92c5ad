// The list commands of the main window on a million cards, as a user runs them: appending a
// dictionary chosen in the load dialog, shuffling, moving a million learnt cards back, showing
// the to-learn page after a load while it was not shown, and retiring a card with the middle
// button. Each
// measurement takes the command (under its hourglass) and the window's own work until the page
// is drawn again, with the list page shown (offscreen).

#include "card_file.h"

#include "forms/main_unit.h"
#include "forms/tform1.h"
#include "vcl/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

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

void BM_LoadCommand(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->Mn3ClearClick();
        Window::settle();
        w.dialogs.push(std::optional<QString>(g_cardFile));
        state.ResumeTiming();
        w.form->Mn3LoadClick();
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
    lexorin::forms::LoadDict(*w.form->StringGrid3, g_cardFile);
    w.form->listChanged({.kind = lexorin::core::ListChange::Kind::Replace});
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
    lexorin::forms::LoadDict(*w.form->StringGrid3, g_cardFile);
    w.form->listChanged({.kind = lexorin::core::ListChange::Kind::Replace});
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
