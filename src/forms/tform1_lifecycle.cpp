// The window's life cycle: the start-up sequence, the first showing and the shutdown sequence.
#include "tform1.h"

#include "long_work.h"
#include "main_unit.h"
#include "settings_table.h"

#include "core/files/atomic_file.h"
#include "core/files/file_error.h"
#include "core/formats/dictionary.h"
#include "core/journal/journal_writer.h"
#include "vcl/termination_signals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

namespace lexorin::forms {

namespace {
const QString kStudyFile = QStringLiteral("study");
const QString kLearntFile = QStringLiteral("learnt");

// Loads a list file at start-up, silently; tells whether the file was read to its end. A file
// that does not exist holds nothing to lose; any other failure (a file that cannot be read, a
// folder, memory running out part-way) leaves the file not read whole.
bool loadListFile(core::CardList& list, const std::filesystem::path& file, core::ReadWatch& watch) {
    try {
        return core::loadDictionary(file, list, &watch).readWhole;
    } catch (const core::FileError& error) {
        return error.code() == ENOENT;
    } catch (...) {
        return false;
    }
}

// The start-up's parts (two files, then the journal) have no common measure: its progress bar
// only shows that the work goes on.
class OnlyOngoing final : public core::ReadWatch {
public:
    explicit OnlyOngoing(core::ReadWatch& watch) : m_watch(watch) {}
    void read(std::uint64_t, std::uint64_t) override { m_watch.read(0, 0); }

private:
    core::ReadWatch& m_watch;
};

// Before a list file that was not read whole is replaced, the old one is kept beside it as
// NAME.bak (replacing an older one), so that writing the list never silently loses what the
// file held. A rename, so that it works for what cannot be read: a file without read
// permission, a folder, a FIFO. Once it is done, the list's own file is written from then on.
void keepUnreadFile(bool& notReadWhole, const QString& name) {
    if (!notReadWhole)
        return;
    try {
        core::renameFile(name.toStdString(), (name + QStringLiteral(".bak")).toStdString());
    } catch (const core::FileError& error) {
        // Gone since start-up: nothing left to keep.
        if (error.code() != ENOENT)
            throw;
    }
    notReadWhole = false;
}
} // namespace

// The start-up sequence. A step marked "guarded" ends silently on failure and the sequence
// goes on; a failure anywhere else ends the sequence and reaches the caller's error box. From the
// reading of the list files on, the sequence goes on off the window's thread and then in
// listsRead, once the lists are in.
void TForm1::FormCreate() {
    Stopped = true;
    Deactivated = false;
    // The random source was seeded when it was made (once per run).

    // The state folder becomes the current folder; without it no state file is read, and the
    // close writes none either, even should the folder be there by then: lists that were never
    // read must not be replaced by empty ones.
    if (!QDir::setCurrent(ExeDir)) {
        const int reason = errno != 0 ? errno : ENOENT;
        throw core::FileError(reason, core::FileOperation::Read,
                              QFile::encodeName(ExeDir).toStdString());
    }
    m_stateFolderEntered = true;

    restoreState();

    for (vcl::StringGrid* list : {StringGrid3, StringGrid4}) {
        list->setCell(0, 0, QStringLiteral("№"));
        list->setCell(1, 0, QStringLiteral("Вопрос"));
        list->setCell(2, 0, QStringLiteral("Ответ"));
    }
    LayoutLines(*this);
    // The wrapping engines fill their panels from now on.
    for (auto [panel, engine] : {std::pair{PnRe1, Re1}, std::pair{PnRe2, Re2}}) {
        auto* fill = new QVBoxLayout(panel);
        fill->setContentsMargins(9, 9, 9, 9);
        fill->addWidget(engine);
    }
    // The window may be shown before the lists are in: it has its menus meanwhile.
    ActFitMenu.Execute();
    readLists();
}

// What the start-up reads off the window's thread: the two list files, the crash journal of a run
// that did not close taken up over them (the lists and the state files' bytes it holds), and the
// copies of the lists that the journal's writer starts from.
struct TForm1::StartLists {
    core::CardList toLearn;
    core::CardList learnt;
    bool toLearnWhole = true;
    bool learntWhole = true;
    core::JournalFound journal;
    core::StateFileBytes stateFiles;
    core::CardList journalToLearn;
    core::CardList journalLearnt;
};

// The list files and the journal can be large (millions of cards): they are read off the window's
// thread, which shows the window meanwhile, and the start-up goes on once they are in. Nothing
// may stop the reading: a close waits for it.
void TForm1::readLists() {
    auto read = std::make_shared<StartLists>();
    // The lists as the grids hold them now (their headers), each read into a copy of its own.
    read->toLearn = StringGrid3->list();
    read->learnt = StringGrid4->list();
    const std::filesystem::path folder = QFile::encodeName(ExeDir).toStdString();
    const bool journal = m_journalWanted;
    LongWork::Task task;
    task.text =
        QFile::exists(QDir(ExeDir).filePath(QLatin1String(core::kJournalFileName))) && journal
            ? QStringLiteral("Восстановление списков карточек после сбоя…")
            : QStringLiteral("Загрузка списков карточек…");
    task.cancellable = false;
    task.work = [read, folder, journal](core::ReadWatch& watch) {
        OnlyOngoing ongoing(watch);
        read->toLearnWhole =
            loadListFile(read->toLearn, folder / kStudyFile.toStdString(), ongoing);
        read->learntWhole = loadListFile(read->learnt, folder / kLearntFile.toStdString(), ongoing);
        if (!journal)
            return;
        ongoing.read(0, 0);
        read->journal =
            core::replayJournalFile(folder, read->toLearn, read->learnt, read->stateFiles);
        read->journalToLearn = read->toLearn;
        read->journalLearnt = read->learnt;
    };
    task.done = [this, read](LongWork::Ending, std::exception_ptr failure) {
        // Lists taken up part-way are shown as they are, as a failure in the middle of the
        // start-up leaves them.
        StringGrid3->modify([&](core::CardList& list) { list = std::move(read->toLearn); });
        StringGrid4->modify([&](core::CardList& list) { list = std::move(read->learnt); });
        m_studyNotReadWhole = !read->toLearnWhole;
        m_learntNotReadWhole = !read->learntWhole;
        if (failure)
            std::rethrow_exception(failure);
        listsRead(*read);
    };
    m_longWork->queue(std::move(task));
}

// The rest of the start-up, once the lists are in.
void TForm1::listsRead(StartLists& read) {
    journalReplayed(read.journal, read.stateFiles);
    ActFitMenu.Execute();
    ProgramStart = now();
    LearnTimeBase = 0;
    UpdateRemaining(*this);
    // Each value is shown through the change handling of its edit, which also sets the step of
    // the delays and their timers.
    for (const NumericSetting& n : settingsTable().numerics) {
        (this->*n.upDown)->showPosition();
        if (n.onChange)
            (this->*n.onChange)();
    }
    // Widen and narrow by one pixel so that the resize handling runs on the layout so far.
    resize(width() + 1, height());
    resize(width() - 1, height());
    startJournal(std::move(read.journalToLearn), std::move(read.journalLearnt));
}

void TForm1::FormShow() {
    if (Position.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::FormClose() {
    silence();
    if (!m_stateFolderEntered || !QDir::setCurrent(ExeDir))
        return; // nothing is written, the window closes
    // The journal goes once everything it holds is in the state files; while anything is not,
    // it stays.
    try {
        keepUnreadFile(m_studyNotReadWhole, kStudyFile);
        SaveDictIfChanged(*StringGrid3, kStudyFile);
        keepUnreadFile(m_learntNotReadWhole, kLearntFile);
        SaveDictIfChanged(*StringGrid4, kLearntFile);
    } catch (...) {
        journalClosed(false);
        throw;
    }
    journalClosed(storeState());
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        vcl::guarded(this, [&] { FormShow(); });
    }
}

void TForm1::closeEvent(QCloseEvent* e) {
    // While long work runs, the lists are not yet what the window is to keep: the window closes
    // once the work has ended (the files given to it loaded, or cancelled meanwhile with the
    // progress dialog's «Отмена»), with the lists as they are then. It is drawn and answers
    // meanwhile.
    if (m_longWork->busy()) {
        m_closeAfterWork = true;
        e->ignore();
        return;
    }
    // A list that cannot be written keeps the window open, with the error shown. Meanwhile a
    // termination request ends the program at once, writing nothing more: a close that cannot
    // finish must not keep the process alive against a logout.
    const vcl::ClosingScope closing;
    if (vcl::guarded(this, [&] { FormClose(); }))
        e->accept();
    else
        e->ignore();
}

} // namespace lexorin::forms
