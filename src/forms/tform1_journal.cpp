// The crash journal's side of the window: the seam every list change goes through, the state
// files' bytes followed after the user's input, the replay at start and the end at close. The
// journal itself (its format, writer and replay) is core code.
#include "tform1.h"

#include "list_changes.h"
#include "main_unit.h"

#include "core/journal/journal_writer.h"
#include "core/state/dir_file.h"
#include "core/state/settings_record.h"
#include "core/state/speech_choices.h"
#include "vcl/event_guard.h"
#include "vcl/input_watch.h"
#include "vcl/timer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace lexorin::forms {

namespace {

// How long after the user's input the state files are compared: input comes in bursts.
constexpr int kStateCheckDelay = 1000;
// How often the journal is looked at while writes are pending: past the writer's wait for more
// changes and its write.
constexpr int kJournalWatchInterval = 2000;

std::filesystem::path folderPath(const QString& folder) {
    return QFile::encodeName(folder).toStdString();
}

} // namespace

void TForm1::listChanged(const core::ListChange& change) {
    if (!m_journal)
        return;
    if (!m_journal->change(change)) {
        const core::ListId list = core::listOf(change);
        m_journal->replaceList(list, changes().list(list));
    }
    m_journalWatch->setEnabled(true); // an interval under way is kept
}

void TForm1::stateMaybeChanged() {
    if (m_journal && m_stateCheck)
        m_stateCheck->setEnabled(true); // an interval under way is kept: one check per burst
}

void TForm1::journalStateFiles() {
    // A dialog opened by the input (a font, a colour, a file) changes the state files when it
    // closes, without further input in the window: checked again each interval until it has.
    if (m_stateCheck && !QApplication::activeModalWidget())
        m_stateCheck->setEnabled(false);
    if (!m_journal)
        return;
    const std::array<std::string, core::kStateFileCount> now = stateFileBytes();
    for (std::size_t id = 0; id < now.size(); ++id) {
        if (now[id] == m_journaledStateFiles[id])
            continue;
        m_journal->stateFile(static_cast<core::StateFileId>(id), now[id]);
        m_journaledStateFiles[id] = now[id];
        m_journalWatch->setEnabled(true);
    }
}

void TForm1::flushJournal() {
    if (!m_journal)
        return;
    m_journal->flush();
    checkJournal();
}

// The writer's thread never calls the window: its counts are looked at from here, after the
// writes the window is waiting for.
void TForm1::checkJournal() {
    if (!m_journal)
        return;
    const core::JournalWriter::Stats stats = m_journal->stats();
    if (!stats.pending) {
        m_journalWatch->setEnabled(false);
        // Written up to the lists as they are: the writer's copy of them, kept in step, shares
        // their rows again, so that the rows a burst of changes touched are not held twice.
        m_journal->shareRows(core::ListId::ToLearn, StringGrid3->list().sharedRows());
        m_journal->shareRows(core::ListId::Learnt, StringGrid4->list().sharedRows());
    }
    if (!stats.failing) {
        m_journalFailureTold = false;
        return;
    }
    if (m_journalFailureTold)
        return;
    m_journalFailureTold = true;
    const QString journal = ExeDir + QLatin1Char('/') + QLatin1String(core::kJournalFileName);
    vcl::showErrorBox(this, QStringLiteral("Не удалось записать журнал восстановления «%1»: %2. "
                                           "Защита от потери данных при сбое выключена, пока "
                                           "запись снова не станет возможной.")
                                .arg(QDir::toNativeSeparators(QDir::cleanPath(journal)),
                                     vcl::fileErrorReason(stats.lastError)));
}

void TForm1::applyStateFile(core::StateFileId id, const std::string& bytes) {
    switch (id) {
    case core::StateFileId::Folders: {
        const core::RememberedFolders folders = core::parseDirFile(bytes);
        LoadDir = QString::fromStdString(folders.LoadDir);
        SaveDir = QString::fromStdString(folders.SaveDir);
        break;
    }
    case core::StateFileId::Position:
        if (bytes.size() >= core::kPositionRecSize) {
            Position = *core::decodePositionRec(bytes);
            ActPositions.Execute();
        }
        break;
    case core::StateFileId::Settings:
        if (bytes.size() >= core::kSettingsRecSize) {
            Settings = *core::decodeSettingsRec(bytes);
            ApplyLook(*this, Settings);
            ApplyOptions(*this, Settings);
        }
        break;
    case core::StateFileId::Speech:
        applySpeechChoices(core::decodeSpeechChoices(bytes));
        break;
    }
}

// The journal of a run that did not close has taken the lists and the state files on to where
// that run left them, as if it had closed (off the window's thread, tform1_lifecycle.cpp): the
// state files' bytes it held are applied as the start-up applies what it reads.
void TForm1::journalReplayed(const core::JournalFound& found,
                             const core::StateFileBytes& stateFiles) {
    if (!m_journalWanted)
        return;
    m_replayedStateFiles = stateFiles;
    m_journalReplayed =
        found.present && found.result.end != core::ReplayEnd::Foreign && found.result.records > 0;
    for (std::size_t id = 0; id < m_replayedStateFiles.size(); ++id)
        if (m_replayedStateFiles[id])
            vcl::silently([&] {
                applyStateFile(static_cast<core::StateFileId>(id), *m_replayedStateFiles[id]);
            });
}

// At the end of start-up: what the state files would hold now is what the journal starts from,
// over copies of the lists made off the window's thread.
void TForm1::startJournal(core::CardList toLearn, core::CardList learnt) {
    if (!m_journalWanted)
        return;
    core::JournalWriter::Options options;
    options.files = m_journalFiles;
    m_journal = std::make_unique<core::JournalWriter>(folderPath(ExeDir), std::move(toLearn),
                                                      std::move(learnt), m_replayedStateFiles,
                                                      m_journalReplayed, options);
    m_journaledStateFiles = stateFileBytes();
    m_journalWatch = new vcl::Timer(this);
    m_journalWatch->setObjectName(QStringLiteral("journalWatch"));
    m_journalWatch->setInterval(kJournalWatchInterval);
    m_journalWatch->OnTimer = guard([this] { checkJournal(); });

    // The state files change only through the user: input in the window, and the commands (of
    // menus, keys and dialogs), each checked once it has run. Nothing runs while nobody acts.
    m_stateCheck = new vcl::Timer(this);
    m_stateCheck->setObjectName(QStringLiteral("journalStateCheck"));
    m_stateCheck->setInterval(kStateCheckDelay);
    m_stateCheck->OnTimer = guard([this] { journalStateFiles(); });
    auto* watch = new vcl::InputWatch(this);
    watch->OnInput = [this] { stateMaybeChanged(); };
    for (QAction* action : findChildren<QAction*>())
        connect(action, &QAction::triggered, this, [this] { stateMaybeChanged(); });
}

void TForm1::journalClosed(bool allWritten) {
    if (!m_journal) {
        // A start that failed after the replay: the journal it took up is in the files now.
        std::error_code ignored;
        if (m_journalReplayed && allWritten)
            std::filesystem::remove(folderPath(ExeDir) / core::kJournalFileName, ignored);
        return;
    }
    if (allWritten) {
        m_journal->remove();
        m_journal.reset();
    } else {
        // A list file may have been written: the journal must no longer rest on the old one.
        journalStateFiles();
        m_journal->restartWithSnapshots();
        m_journalWatch->setEnabled(true);
    }
}

} // namespace lexorin::forms
