// Whatever the main window did to its two lists, a crash right after it and the next start give
// back exactly the lists it shows. Random sequences of the window's own commands (typed cards,
// deleted rows, cleared lists, shuffles, cards moved back, undo and redo, the drill with its
// timers fired by hand, the middle button, loads of every format, edits in place) run on a real
// window over a private state folder. After each command the journal is flushed, and the lists a
// start would show (the list files loaded, the journal replayed on them) are compared cell by
// cell with the grids.
//
// The journal only follows what the window did, so a window that undid a step wrongly would
// still be given back faithfully. The undo and redo are therefore also held to what the user
// expects of them (history_expectations.h).
//
// LEXORIN_WINDOW_SEED=n runs the sequence of seed n alone, with its whole trace and the lists
// after each command on failure; LEXORIN_WINDOW_RUNS=m runs m sequences, from seed n when given
// (else 1) on (a run of thousands needs a longer QTEST_FUNCTION_TIMEOUT than Qt Test's own).
#include "history_expectations.h"
#include "load_file_samples.h"
#include "undo_fixture.h"

#include "core/files/file_error.h"
#include "core/formats/dictionary.h"
#include "core/journal/journal_writer.h"
#include "forms/list_history.h"
#include "vcl/timer.h"

#include <QFile>
#include <QUndoStack>
#include <QtTest>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

using namespace lexorin;
using lexorin::test::edit;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

// Enough sequences to meet every command after every other many times over, in seconds (about
// fifty a second when the disk is idle: each command's journal is synced).
constexpr int kDefaultRuns = 300;
// The trace a failure shows when the whole sequence was not asked for, and of how many failures.
constexpr int kTraceTail = 16;
constexpr int kTracesShown = 3;

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

std::filesystem::path folderPath(const QString& folder) {
    return QFile::encodeName(folder).toStdString();
}

// What a start over the folder shows: the column names it gives the header, the list files
// loaded, then the journal replayed on them.
std::array<core::CardList, 2> startLists(const QString& folder) {
    std::array<core::CardList, 2> lists;
    const char* const files[] = {"study", "learnt"};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i].setCell(0, 0, "№");
        lists[i].setCell(1, 0, "Вопрос");
        lists[i].setCell(2, 0, "Ответ");
        try {
            core::loadDictionary(folderPath(folder) / files[i], lists[i]);
        } catch (const core::FileError&) {
            // As at a start: a list file that is not there holds no cards.
        }
    }
    core::StateFileBytes stateFiles;
    core::replayJournalFile(folderPath(folder), lists[0], lists[1], stateFiles);
    return lists;
}

// The first cell where a start's list differs from the window's, or nothing.
QString firstDifference(const char* name, const core::CardList& started,
                        const vcl::StringGrid& shown) {
    if (started.rowCount() != shown.rowCount())
        return QStringLiteral("%1: %2 rows after a start, %3 shown")
            .arg(name)
            .arg(started.rowCount())
            .arg(shown.rowCount());
    for (int row = 0; row < shown.rowCount(); ++row)
        for (int column = 0; column < core::kColumnCount; ++column) {
            const QString after = QString::fromStdString(started.cell(column, row));
            if (after != shown.cell(column, row))
                return QStringLiteral("%1 row %2 column %3: «%4» after a start, «%5» shown")
                    .arg(name)
                    .arg(row)
                    .arg(column)
                    .arg(after, shown.cell(column, row));
        }
    return {};
}

enum class Command {
    TypeAtTop,
    TypeAtEnd,
    DeleteRow,
    ClearToLearn,
    ClearLearnt,
    Shuffle,
    MoveBack,
    Undo,
    Redo,
    Drill,
    MiddleButton,
    Load,
    EditCell,
};

// How often each command comes, as weights.
constexpr std::pair<Command, int> kCommandWeights[] = {
    {Command::TypeAtTop, 4},    {Command::TypeAtEnd, 4},    {Command::DeleteRow, 6},
    {Command::ClearToLearn, 1}, {Command::ClearLearnt, 1},  {Command::Shuffle, 2},
    {Command::MoveBack, 2},     {Command::Undo, 8},         {Command::Redo, 5},
    {Command::Drill, 7},        {Command::MiddleButton, 3}, {Command::Load, 4},
    {Command::EditCell, 6},
};

// One seeded sequence of commands on a fresh window.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : m_seed(seed), m_rng(seed) {}

    // The first failure, with the seed, the command and the commands before it; empty when
    // every command kept the property. A failure of the journal comes before one of the undo.
    QString run(bool wholeTrace) {
        m_fx.journal = true;
        writeStartFiles();
        forms::TForm1& f = m_fx.start();
        m_f = &f;
        m_history.start(f.history().stack(), test::HistoryState::of(f));
        if (QString fault = check(); !fault.isEmpty())
            return failure(-1, QStringLiteral("at the start: ") + fault, wholeTrace);
        const int length = 20 + pick(41);
        QString historyFault;
        Command command = drawCommand();
        for (int i = 0; i < length; ++i) {
            topUpDraws();
            const qsizetype errors = m_fx.errors.size();
            command = next(command);
            m_trace << run(command);
            // A sequence run alone shows the lists after each command too.
            if (wholeTrace)
                m_trace.last() +=
                    QStringLiteral("\n      -> %1 / %2")
                        .arg(rowsOf(*f.StringGrid3).join(' '), rowsOf(*f.StringGrid4).join(' '));
            QString fault = check();
            if (fault.isEmpty() && command != Command::Load && m_fx.errors.size() > errors)
                fault = QStringLiteral("an error box: ") + m_fx.errors.last();
            if (!fault.isEmpty())
                return failure(i, fault, wholeTrace);
            // After the first fault of the undo and redo, the sequence goes on for the journal.
            if (historyFault.isEmpty()) {
                fault = m_history.follow(f.history().stack(), test::HistoryState::of(f),
                                         historyCommand(command));
                if (!fault.isEmpty())
                    historyFault = failure(i, fault, wholeTrace);
            }
        }
        return historyFault;
    }

    const test::HistoryExpectations& history() const { return m_history; }

private:
    static test::HistoryCommand historyCommand(Command command) {
        using H = test::HistoryCommand;
        return command == Command::Undo    ? H::Undo
               : command == Command::Redo  ? H::Redo
               : command == Command::Drill ? H::Drill
                                           : H::Other;
    }

    int pick(int n) { return static_cast<int>(m_rng() % static_cast<std::uint64_t>(n)); }
    bool chance(int oneIn) { return pick(oneIn) == 0; }
    // A text met nowhere else in the sequence, so that every card can be told apart.
    QString fresh(const char* prefix) {
        ++m_texts;
        return chance(3) ? QStringLiteral("%1%2ё").arg(QString::fromUtf8(prefix)).arg(m_texts)
                         : QStringLiteral("%1%2").arg(QString::fromUtf8(prefix)).arg(m_texts);
    }

    // Undo and redo come several in a row, and in turns, more often than chance would have
    // it, and an undo often follows the drill: that is where a step must follow its rows through
    // the drill's changes.
    Command next(Command last) {
        const int choice = pick(3);
        switch (last) {
        case Command::Undo:
        case Command::Redo:
            if (choice < 2)
                return choice == 0 ? Command::Undo : Command::Redo;
            break;
        case Command::Drill:
            if (choice == 0)
                return Command::Undo;
            break;
        default:
            break;
        }
        return drawCommand();
    }

    Command drawCommand() {
        int total = 0;
        for (const auto& [command, weight] : kCommandWeights)
            total += weight;
        int at = pick(total);
        for (const auto& [command, weight] : kCommandWeights) {
            if (at < weight)
                return command;
            at -= weight;
        }
        return Command::Undo;
    }

    // The window's draws (the drill's cards, a shuffle) come from the sequence's own generator.
    void topUpDraws() {
        while (m_fx.random.values.size() < 400)
            m_fx.random.values.push_back(static_cast<int>(m_rng() % 1'000'000));
    }

    // A card's two lines of a dictionary, the texts drawn one after the other.
    QByteArray dictionaryCard(const char* question, const char* answer) {
        const QByteArray q = fresh(question).toUtf8();
        return q + "\r\n" + fresh(answer).toUtf8() + "\r\n";
    }

    void writeStartFiles() {
        QByteArray study;
        for (int i = pick(7); i > 0; --i)
            study += dictionaryCard("s", "t");
        m_fx.writeFile("study", study);
        QByteArray learnt;
        for (int i = pick(4); i > 0; --i)
            learnt += dictionaryCard("l", "m");
        m_fx.writeFile("learnt", learnt);
    }

    QString check() {
        m_f->flushJournal();
        const std::array<core::CardList, 2> started = startLists(m_fx.dir.path());
        QString fault = firstDifference("to learn", started[0], *m_f->StringGrid3);
        if (fault.isEmpty())
            fault = firstDifference("learnt", started[1], *m_f->StringGrid4);
        return fault;
    }

    QString failure(int index, const QString& fault, bool wholeTrace) const {
        const qsizetype from = wholeTrace ? 0 : std::max<qsizetype>(0, m_trace.size() - kTraceTail);
        QString text = QStringLiteral("LEXORIN_WINDOW_SEED=%1, command %2: %3\n")
                           .arg(m_seed)
                           .arg(index)
                           .arg(fault);
        for (qsizetype i = from; i < m_trace.size(); ++i)
            text += QStringLiteral("  %1 %2\n").arg(i).arg(m_trace[i]);
        return text;
    }

    QString run(Command command) {
        forms::TForm1& f = *m_f;
        switch (command) {
        case Command::TypeAtTop:
        case Command::TypeAtEnd:
            return type(command == Command::TypeAtTop);
        case Command::DeleteRow: {
            const int row = pick(f.StringGrid3->rowCount());
            f.StringGrid3->setRow(row);
            f.Mn3Del->trigger();
            return QStringLiteral("delete row %1").arg(row);
        }
        case Command::ClearToLearn:
            f.Mn3Clear->trigger();
            return QStringLiteral("clear to learn");
        case Command::ClearLearnt:
            f.Mn4Clear->trigger();
            return QStringLiteral("clear learnt");
        case Command::Shuffle:
            f.Mn3Mix->trigger();
            return QStringLiteral("shuffle");
        case Command::MoveBack:
            f.Mn3Move->trigger();
            return QStringLiteral("move back");
        case Command::Undo:
        case Command::Redo: {
            // The item's text names the step it takes.
            QAction* item = command == Command::Undo ? f.MnUndo : f.MnRedo;
            const QString text = item->isEnabled() ? item->text() : QStringLiteral("(nothing)");
            item->trigger();
            return (command == Command::Undo ? QStringLiteral("undo: ")
                                             : QStringLiteral("redo: ")) +
                   text;
        }
        case Command::Drill:
            return drill();
        case Command::MiddleButton: {
            QString text = QStringLiteral("middle button");
            if (chance(3)) {
                f.CurRow = pick(f.StringGrid3->rowCount() + 1);
                text += QStringLiteral(" on row %1").arg(f.CurRow);
            }
            vcl::guarded(&f, [&f] { f.Pn1MouseDown(Qt::MiddleButton); });
            return text + QStringLiteral(" (CurRow %1)").arg(f.CurRow);
        }
        case Command::Load:
            return load();
        case Command::EditCell:
            return editCell();
        }
        return {};
    }

    QString type(bool atTop) {
        forms::TForm1& f = *m_f;
        (atTop ? f.RadioButton4 : f.RadioButton5)->setChecked(true);
        QString question = fresh("v");
        QString answer = fresh("o");
        switch (pick(6)) {
        case 0:
            question = QStringLiteral(" %1\n%2 ").arg(question, fresh("w"));
            break;
        case 1:
            answer = QStringLiteral("  \n ");
            break;
        default:
            break;
        }
        f.Mm1->setPlainText(question);
        f.Mm2->setPlainText(answer);
        f.ActAddLine.Execute();
        return QStringLiteral("type at the %1: «%2» «%3»")
            .arg(atTop ? "top" : "end", question, answer);
    }

    // The automatic drill from a start (or going on), with a low repeat count, its timers fired by
    // hand, left running, paused or stopped.
    QString drill() {
        forms::TForm1& f = *m_f;
        const int repeats = 1 + pick(3);
        const int rotation = 1 + pick(6);
        f.UpDown4->setPosition(repeats);
        f.UpDown3->setPosition(rotation);
        f.CheckBox2->setChecked(true);
        QString text = QStringLiteral("drill: repeats %1, rotation %2").arg(repeats).arg(rotation);
        // On an empty list a start offers the load dialog instead.
        if (!f.Running && f.StringGrid3->rowCount() > 1) {
            f.ActStart.Execute();
            text += QStringLiteral(", start");
        }
        for (int ticks = pick(7); ticks > 0; --ticks) {
            const bool second = f.Timer2->enabled() && (!f.Timer1->enabled() || chance(2));
            if (second) {
                f.Timer2->fire();
            } else if (f.Timer1->enabled()) {
                f.Timer1->fire();
            } else {
                break;
            }
            text += second ? QStringLiteral(", t2") : QStringLiteral(", t1");
        }
        switch (pick(3)) {
        case 0:
            f.ActStop.Execute();
            return text + QStringLiteral(", pause");
        case 1:
            f.MnStopClick();
            return text + QStringLiteral(", stop");
        default:
            return text;
        }
    }

    QString editCell() {
        forms::TForm1& f = *m_f;
        const bool learnt = chance(3);
        vcl::StringGrid& grid = learnt ? *f.StringGrid4 : *f.StringGrid3;
        const int column = pick(core::kColumnCount);
        const int row = pick(grid.rowCount() + 1);
        QString text;
        switch (pick(8)) {
        case 0:
            text = QString();
            break;
        case 1:
            text = QStringLiteral(" ");
            break;
        case 2:
            text = QString::number(pick(5));
            break;
        case 3:
            text = fresh("x") + QStringLiteral("\n");
            text += fresh("y");
            break;
        default:
            text = fresh("e");
            break;
        }
        edit(grid, column, row, text);
        return QStringLiteral("edit %1 row %2 column %3: «%4»")
            .arg(learnt ? "learnt" : "to learn")
            .arg(row)
            .arg(column)
            .arg(text);
    }

    // A small file of the format, with cards of texts of their own; a blank card now and then.
    QString writeLoadFile(test::LoadFormat format, bool damaged) {
        std::vector<std::pair<QByteArray, QByteArray>> cards;
        if (chance(4))
            cards.emplace_back(" ", "");
        for (int i = 1 + pick(4) - static_cast<int>(cards.size()); i > 0; --i) {
            const QByteArray question = fresh("f").toUtf8();
            cards.emplace_back(question, fresh("g").toUtf8());
        }
        QFile file(m_in.filePath(test::loadFileName(format, ++m_files)));
        file.open(QIODevice::WriteOnly);
        file.write(test::loadFileBytes(format, cards, fresh("z").toUtf8(), damaged));
        return file.fileName();
    }

    // Through the load dialog, or handed over by a later start; now and then the dialog is
    // cancelled.
    QString load() {
        forms::TForm1& f = *m_f;
        QString text = QStringLiteral("load");
        QStringList paths;
        for (int files = chance(4) ? 2 : 1; files > 0; --files) {
            const auto format = static_cast<test::LoadFormat>(pick(test::kLoadFormats));
            const bool damaged = chance(6);
            paths << writeLoadFile(format, damaged);
            text += QStringLiteral(" %1%2").arg(QFileInfo(paths.last()).fileName(),
                                                damaged ? QStringLiteral(" (damaged)") : QString());
        }
        if (paths.size() > 1) {
            f.ComeForward(paths);
            f.finishWork();
            return text + QStringLiteral(" handed over");
        }
        if (chance(10)) {
            m_fx.dialogs.push(std::optional<QString>());
            f.Mn3Load->trigger();
            return text + QStringLiteral(": dialog cancelled");
        }
        m_fx.dialogs.push(std::optional<QString>(paths.first()));
        f.Mn3Load->trigger();
        f.finishWork();
        return text;
    }

    const std::uint64_t m_seed;
    std::mt19937_64 m_rng;
    FormFixture m_fx;
    QTemporaryDir m_in;
    forms::TForm1* m_f = nullptr;
    test::HistoryExpectations m_history;
    QStringList m_trace;
    int m_texts = 0;
    int m_files = 0;
};

} // namespace

Q_DECLARE_METATYPE(lexorin::test::Command)

class WindowJournalPropertyTest : public QObject {
    Q_OBJECT
private slots:
    void anyCommands_crashThenStart_givesBackTheListsShown();
    void stepsUndoneAcrossTheDrill_frontStepFollowsItsCards_data();
    void stepsUndoneAcrossTheDrill_frontStepFollowsItsCards();
    void clearUndoneAcrossTheDrill_thenRedone_givesBackTheListsBeforeTheUndo();
};

void WindowJournalPropertyTest::anyCommands_crashThenStart_givesBackTheListsShown() {
    const int first = environmentNumber("LEXORIN_WINDOW_SEED", 0);
    const bool one = first > 0 && qEnvironmentVariableIsEmpty("LEXORIN_WINDOW_RUNS");
    const int runs = one ? 1 : environmentNumber("LEXORIN_WINDOW_RUNS", kDefaultRuns);
    const auto began = std::chrono::steady_clock::now();
    int unchanged = 0;
    int changed = 0;
    QStringList failed;
    for (int i = 0; i < runs; ++i) {
        const auto seed = static_cast<std::uint64_t>(std::max(first, 1) + i);
        Sequence sequence(seed);
        const QString fault = sequence.run(one);
        if (!fault.isEmpty()) {
            // Every failure is named; the traces of the first few are shown too (a failure's
            // own message could not hold one).
            qWarning().noquote() << (failed.size() < kTracesShown ? fault
                                                                  : fault.section('\n', 0, 0));
            failed << QString::number(seed);
        }
        unchanged += sequence.history().unchangedChecks;
        changed += sequence.history().changedChecks;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    qInfo("%d sequences in %.1f s; undo and redo checked %d times on unchanged lists, %d times "
          "after other changes",
          runs, seconds, unchanged, changed);
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 sequences failed, seeds %3")
                                              .arg(failed.size())
                                              .arg(runs)
                                              .arg(failed.join(' '))));
}

// The shortest sequences the property found of their kind: steps, the drill retiring a card, the
// steps undone. Each step must follow its own cards through what the drill did while later steps
// were made: the edit's card is gone with the drill, so taking the edit back leaves the other
// cards alone; a deleted card comes back between the cards it stood between, also where that
// place lies past the end of the list the drill left; taking a load back never grows the list by
// an empty row (which a start after a crash would not give back either).
void WindowJournalPropertyTest::stepsUndoneAcrossTheDrill_frontStepFollowsItsCards_data() {
    QTest::addColumn<test::Command>("steps");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("undos");
    QTest::addColumn<QStringList>("toLearn");
    const auto typeAtTop = [](forms::TForm1& f) {
        f.RadioButton4->setChecked(true);
        f.Mm1->setPlainText(QStringLiteral("новый"));
        f.Mm2->setPlainText(QStringLiteral("new"));
        f.ActAddLine.Execute();
    };
    const auto deleteRow = [](forms::TForm1& f, int row) {
        f.StringGrid3->setRow(row);
        f.Mn3Del->trigger();
    };
    QTest::newRow("an edit, then a delete") << test::Command([=](FormFixture&, forms::TForm1& f) {
        edit(*f.StringGrid3, 2, 3, QStringLiteral("правка"));
        deleteRow(f, 2);
    }) << 2 << 2 << QStringList{"№|Вопрос|Ответ|", "1|q1|a1|", "2|q2|a2|", "4|q4|a4|"};
    QTest::newRow("a delete, then the middle button")
        << test::Command([=](FormFixture&, forms::TForm1& f) {
               deleteRow(f, 3);
               f.CurRow = 1;
               f.Pn1MouseDown(Qt::MiddleButton);
           })
        << 2 << 2 << QStringList{"№|Вопрос|Ответ|", "1|q1|a1|", "2|q2|a2|", "3|q3|a3|"};
    QTest::newRow("a delete, then a card typed at the top")
        << test::Command([=](FormFixture&, forms::TForm1& f) {
               deleteRow(f, 4);
               typeAtTop(f);
           })
        << 4 << 2 << QStringList{"№|Вопрос|Ответ|", "1|q1|a1|", "2|q2|a2|", "4|q4|a4|"};
    QTest::newRow("a load, two deletes, then a card typed at the top")
        << test::Command([=](FormFixture& fx, forms::TForm1& f) {
               fx.writeFile("more.txt", "f\r\ng\r\nh\r\ni\r\n");
               fx.dialogs.push(std::optional<QString>(fx.path("more.txt")));
               f.Mn3Load->trigger();
               f.finishWork();
               deleteRow(f, 6);
               deleteRow(f, 5);
               typeAtTop(f);
           })
        << 5 << 4 << QStringList{"№|Вопрос|Ответ|", "1|q1|a1|", "2|q2|a2|", "3|q3|a3|"};
}

void WindowJournalPropertyTest::stepsUndoneAcrossTheDrill_frontStepFollowsItsCards() {
    QFETCH(test::Command, steps);
    QFETCH(int, drawn);
    QFETCH(int, undos);
    QFETCH(QStringList, toLearn);
    FormFixture fx;
    fx.journal = true;
    forms::TForm1& f = fx.startWithCards(4);
    steps(fx, f);
    // The automatic drill draws the card of row `drawn` and retires it at its first showing.
    f.Edit3->setText(QStringLiteral("100"));
    f.Edit4->setText(QStringLiteral("0"));
    f.CheckBox2->setChecked(true);
    f.PrevRow = 0;
    fx.random.values = {drawn - 1};
    f.ActStart.Execute();
    f.MnStopClick();
    for (int i = 0; i < undos; ++i)
        f.MnUndo->trigger();
    // A start after a crash gives back what the window shows, and that is what the user expects.
    f.flushJournal();
    const std::array<core::CardList, 2> started = startLists(fx.dir.path());
    QCOMPARE(firstDifference("to learn", started[0], *f.StringGrid3), QString());
    QCOMPARE(firstDifference("learnt", started[1], *f.StringGrid4), QString());
    QCOMPARE(rowsOf(*f.StringGrid3), toLearn);
}

// Undo then redo gives back the lists as they were before the undo, also when the drill has put a
// card into the cleared list since the clear: the redo must leave that card where the drill put
// it.
void WindowJournalPropertyTest::
    clearUndoneAcrossTheDrill_thenRedone_givesBackTheListsBeforeTheUndo() {
    FormFixture fx;
    fx.writeFile("learnt", "l1\r\nm1\r\n");
    forms::TForm1& f = fx.startWithCards(2);
    f.Mn4Clear->trigger();
    // The automatic drill draws the first card and retires it at its first showing.
    f.Edit3->setText(QStringLiteral("100"));
    f.Edit4->setText(QStringLiteral("0"));
    f.CheckBox2->setChecked(true);
    fx.random.values = {0};
    f.ActStart.Execute();
    f.MnStopClick();
    const QStringList toLearn = rowsOf(*f.StringGrid3);
    const QStringList learnt = rowsOf(*f.StringGrid4);
    QCOMPARE(learnt, QStringList({"№|Вопрос|Ответ|", "1|q1|a1|"}));
    f.MnUndo->trigger();
    f.MnRedo->trigger();
    QCOMPARE(rowsOf(*f.StringGrid3), toLearn);
    QCOMPARE(rowsOf(*f.StringGrid4), learnt);
}

QTEST_MAIN(WindowJournalPropertyTest)
#include "window_journal_property_test.moc"
