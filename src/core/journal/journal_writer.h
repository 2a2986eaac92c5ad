#pragma once

// core/journal: the crash journal. Its record format and replay (journal_format.h), the file
// operations it goes through, which tests can make fail (journal_files.h), and its writer (this
// header), which follows every list change and state file from a thread of its own, so that a
// start after a crash gives back the lists and settings of about two seconds before it.

#include "core/cards/card_list.h"
#include "core/cards/list_change.h"
#include "core/files/file_descriptor.h"
#include "core/journal/journal_files.h"
#include "core/journal/journal_format.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lexorin::core {

// The journal's file in the state folder, and its stand-ins.
inline constexpr std::string_view kJournalFileName = "journal";
inline constexpr std::string_view kJournalBackupName = "journal.bak";
inline constexpr std::string_view kJournalNewName = "journal.new";

// What a start found in the state folder's journal.
struct JournalFound {
    bool present = false;
    ReplayResult result;
};

// Replays the state folder's journal onto the lists (as loaded from the list files) and gathers
// the state files' bytes it holds. A journal of another format or version, one written in
// another folder or over other lists than these, or anything there by that name that is not a
// regular file, is renamed to journal.bak (replacing an older one) and not applied. Symbolic
// links are not followed. Never throws for what the folder holds.
JournalFound replayJournalFile(const std::filesystem::path& folder, CardList& toLearn,
                               CardList& learnt, StateFileBytes& stateFiles);

// Writes the crash journal from a thread of its own.
//
// The window's thread only hands changes over: a list change is encoded there (bytes in
// proportion to the change) and queued; a wholesale replacement of a list is queued as a copy
// of the list (rows of 16 bytes, file texts shared), which the writer encodes. The writer sleeps
// on a condition variable while nothing is queued; once something is, it waits `coalesce` for
// more, appends it all and syncs the file (fdatasync), so that the journal on disk is never much
// more than `coalesce` behind.
//
// The writer keeps its own copy of the lists and of the state files' bytes, kept up to date by
// applying what it writes, so that it can start a new journal by itself: when the journal has
// grown past snapshotFactor times the size of its last snapshot plus slackBytes, it writes a new
// journal (to journal.new, synced, renamed over the journal) that begins with snapshots of both
// lists and the state files' bytes.
//
// Any failed operation (open, write, sync, rename) is counted and ends the journal it was
// meant for: nothing is appended to a journal after a failed write into it, whose last record
// may be cut short or missing, so that a replay gives lists the window held at some point. The
// next batch starts a new journal with snapshots; until one is written the journal on disk
// stays behind (Stats::failing).
class JournalWriter {
public:
    struct Options {
        std::chrono::milliseconds coalesce{1000};
        std::uint64_t slackBytes = 16u << 20;
        std::uint64_t snapshotFactor = 4;
        // The file operations; null means the system's.
        JournalFiles* files = nullptr;
        // Called by the writer's thread, under its lock, as it begins to wait: timed for the wait
        // that gathers a batch, untimed for the wait for the next change (tests watch the writer
        // go idle through it). It must not call the writer.
        std::function<void(bool timed)> waiting;
    };

    // folder: the state folder, which this process holds. The lists and state files are as they
    // are now. startWithSnapshots: they came partly from the journal there (it was replayed),
    // so the first write starts a new journal with snapshots; otherwise the journal's base is the
    // state files and it starts with its header alone. Nothing is written until something is
    // queued. Throws FileError when the folder cannot be opened.
    JournalWriter(const std::filesystem::path& folder, CardList toLearn, CardList learnt,
                  StateFileBytes stateFiles, bool startWithSnapshots, Options options);
    // Writes what is queued, then stops.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // A change just made on the lists. False when it has no record of its own (rows replaced,
    // appended or put in another order): its list is then given to replaceList.
    bool change(const ListChange& change);
    // A list just replaced wholesale, or changed in bulk: its rows are copied now and written
    // as a snapshot by the writer.
    void replaceList(ListId id, const CardList& rows);
    // The bytes a state file would be written with now.
    void stateFile(StateFileId id, std::string bytes);
    // The rows of a list as they are now, once what was queued is written: the writer's own copy
    // of the list shares their memory where it holds the same rows (the chunks a change touched
    // are the two copies' own until then). Writes nothing, changes nothing the journal holds.
    void shareRows(ListId id, CardList::SharedRows rows);
    // The next write starts a new journal with snapshots (the state files changed under it).
    void restartWithSnapshots();
    // Returns once everything queued before the call is written and synced, or has failed.
    void flush();
    // Stops the writer, drops what is queued and removes the journal: the state files now hold
    // everything it held.
    void remove();

    struct Stats {
        std::uint64_t bytesWritten = 0; // appended and new journals together
        std::uint64_t newJournals = 0;
        std::uint64_t syncs = 0;
        // Failed operations, each counted once.
        std::uint64_t failures = 0;
        // From a failure until a batch is written whole again: the journal on disk is behind.
        bool failing = false;
        // The errno of the last failure.
        int lastError = 0;
        // Something is queued that is not yet written (or has not yet failed).
        bool pending = false;
    };
    Stats stats() const;

private:
    struct Item {
        RecordKind kind = RecordKind::Change;
        std::string payload;
        ListId list = ListId::ToLearn;
        std::unique_ptr<CardList> rows; // a snapshot when set
    };
    void queue(Item item);
    void run();
    void writeBatch(std::vector<Item>& items, bool restart);
    bool startJournal(bool withSnapshots);
    // Lets the copy of the lists share the rows queued by shareRows; called with the lock held.
    void shareQueuedRows(std::unique_lock<std::mutex>& lock);
    bool writeAll(int fd, std::string& bytes);
    // Counts a failed operation; always false.
    bool failed(int error);

    Options m_options;
    JournalFiles& m_files;
    FileDescriptor m_folder{-1};
    JournalOrigin m_origin;
    // Writer thread only.
    CardList m_toLearn;
    CardList m_learnt;
    StateFileBytes m_stateFiles;
    FileDescriptor m_file{-1};
    // The chain of the journal m_file is.
    std::optional<RecordChain> m_chain;
    std::mt19937 m_salts;
    bool m_snapshotsNext = false;
    std::uint64_t m_journalBytes = 0;
    std::uint64_t m_snapshotBytes = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::vector<Item> m_queue;
    std::vector<std::pair<ListId, CardList::SharedRows>> m_shares;
    bool m_stop = false;
    bool m_flushNow = false;
    bool m_restart = false;
    std::uint64_t m_queuedSeq = 0;
    std::uint64_t m_writtenSeq = 0;
    Stats m_stats;
    std::thread m_thread;
};

} // namespace lexorin::core
