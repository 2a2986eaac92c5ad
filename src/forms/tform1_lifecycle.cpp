// The window's life cycle: the start-up sequence, the first showing and the shutdown sequence.
#include "tform1.h"

#include "main_unit.h"
#include "settings_table.h"

#include "core/files/atomic_file.h"
#include "core/files/file_error.h"
#include "vcl/termination_signals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace lexorin::forms {

namespace {
const QString kStudyFile = QStringLiteral("study");
const QString kLearntFile = QStringLiteral("learnt");

// Loads a list file at start-up, silently; tells whether the file was read to its end. A file
// that does not exist holds nothing to lose; any other failure (a file that cannot be read, a
// folder, memory running out part-way) leaves the file not read whole.
bool loadListFile(vcl::StringGrid& list, const QString& name) {
    try {
        return LoadDict(list, name).readWhole;
    } catch (const core::FileError& error) {
        return error.code() == ENOENT;
    } catch (...) {
        return false;
    }
}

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
// goes on; a failure anywhere else ends the sequence and reaches the caller's error box.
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
    m_studyNotReadWhole = !loadListFile(*StringGrid3, kStudyFile);
    m_learntNotReadWhole = !loadListFile(*StringGrid4, kLearntFile);
    replayJournal();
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
    startJournal();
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
