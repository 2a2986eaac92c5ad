#include "core/journal/journal_writer.h"

#include "core/files/file_error.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

const std::string kJournal(kJournalFileName);
const std::string kBackup(kJournalBackupName);
const std::string kNew(kJournalNewName);

// Reads the whole of a regular file opened at fd; false when it cannot be read.
bool readWhole(int fd, std::string& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

// The origin a journal started now in the folder (open at fd) would have, lists apart.
std::optional<JournalOrigin> folderOrigin(const std::filesystem::path& folder, int fd,
                                          JournalFiles& files = systemJournalFiles()) {
    struct stat st {};
    if (files.fstat(fd, st) != 0)
        return std::nullopt;
    JournalOrigin origin;
    origin.folderDevice = static_cast<std::uint64_t>(st.st_dev);
    origin.folderInode = static_cast<std::uint64_t>(st.st_ino);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    std::filesystem::path path = (error ? folder : absolute).lexically_normal();
    if (!path.has_filename() && path.has_relative_path())
        path = path.parent_path(); // "/a/b/" is "/a/b"
    origin.folderPathChecksum = crc32(path.native());
    return origin;
}

} // namespace

JournalFound replayJournalFile(const std::filesystem::path& folder, CardList& toLearn,
                               CardList& learnt, StateFileBytes& stateFiles) {
    JournalFound found;
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return found;
    struct stat st {};
    if (::fstatat(dir.get(), kJournal.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return found;
    found.present = true;
    std::string bytes;
    bool read = false;
    if (S_ISREG(st.st_mode)) {
        const FileDescriptor file(
            ::openat(dir.get(), kJournal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        read = file && readWhole(file.get(), bytes);
    }
    const std::optional<JournalHeader> header =
        read ? readJournalHeader(bytes) : std::optional<JournalHeader>();
    if (!header) {
        found.result.end = ReplayEnd::Foreign;
    } else if (const std::optional<JournalOrigin> here = folderOrigin(folder, dir.get());
               !here || !belongsHere(header->origin, *here, listsChecksum(toLearn, learnt))) {
        // Copied from another folder, or resting on other list files than these: applied,
        // it would give lists that no run here ever held.
        found.result.end = ReplayEnd::Elsewhere;
    } else {
        found.result = replayJournal(bytes, toLearn, learnt, stateFiles);
    }
    // Kept aside for whoever wants to look at it, never applied.
    if (found.result.end == ReplayEnd::Foreign || found.result.end == ReplayEnd::Elsewhere)
        ::renameat(dir.get(), kJournal.c_str(), dir.get(), kBackup.c_str());
    return found;
}

JournalWriter::JournalWriter(const std::filesystem::path& folder, CardList toLearn, CardList learnt,
                             StateFileBytes stateFiles, bool startWithSnapshots, Options options)
    : m_options(std::move(options)),
      m_files(m_options.files ? *m_options.files : systemJournalFiles()),
      m_toLearn(std::move(toLearn)), m_learnt(std::move(learnt)),
      m_stateFiles(std::move(stateFiles)), m_salts(std::random_device()()),
      m_snapshotsNext(startWithSnapshots) {
    m_folder = FileDescriptor(m_files.openFolder(folder.c_str()));
    if (!m_folder)
        throw FileError(errno, FileOperation::Write, folder / kJournal);
    const std::optional<JournalOrigin> origin = folderOrigin(folder, m_folder.get(), m_files);
    if (!origin)
        throw FileError(errno, FileOperation::Write, folder / kJournal);
    m_origin = *origin;
    m_thread = std::thread([this] { run(); });
}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void JournalWriter::queue(Item item) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_queue.push_back(std::move(item));
        ++m_queuedSeq;
    }
    m_wake.notify_one();
}

bool JournalWriter::change(const ListChange& change) {
    std::optional<std::string> payload = encodeChangePayload(change);
    if (!payload)
        return false;
    queue({RecordKind::Change, std::move(*payload), listOf(change), nullptr});
    return true;
}

void JournalWriter::replaceList(ListId id, const CardList& rows) {
    queue({RecordKind::SnapshotBegin, {}, id, std::make_unique<CardList>(rows)});
}

void JournalWriter::stateFile(StateFileId id, std::string bytes) {
    queue({RecordKind::StateFile, encodeStateFilePayload(id, bytes), ListId::ToLearn, nullptr});
}

void JournalWriter::shareRows(ListId id, CardList::SharedRows rows) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_shares.emplace_back(id, std::move(rows));
    }
    m_wake.notify_one();
}

void JournalWriter::restartWithSnapshots() {
    {
        const std::lock_guard lock(m_mutex);
        m_restart = true;
        ++m_queuedSeq;
    }
    m_wake.notify_one();
}

void JournalWriter::flush() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t wanted = m_queuedSeq;
    m_flushNow = true;
    m_wake.notify_one();
    m_written.wait(lock, [&] { return m_writtenSeq >= wanted || !m_thread.joinable(); });
}

void JournalWriter::remove() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        m_shares.clear();
        m_restart = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_file = FileDescriptor(-1);
    m_files.unlinkAt(m_folder.get(), kJournal.c_str(), 0);
    m_files.unlinkAt(m_folder.get(), kNew.c_str(), 0);
}

JournalWriter::Stats JournalWriter::stats() const {
    const std::lock_guard lock(m_mutex);
    Stats stats = m_stats;
    stats.pending = m_writtenSeq < m_queuedSeq;
    return stats;
}

void JournalWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Idle: no timeout, nothing wakes the thread until something is queued.
        if (m_options.waiting && !m_stop && m_queue.empty() && !m_restart)
            m_options.waiting(false);
        m_wake.wait(lock,
                    [&] { return m_stop || !m_queue.empty() || m_restart || !m_shares.empty(); });
        if (m_queue.empty() && !m_restart) {
            if (m_stop)
                break;
            // Only rows to share: nothing to write.
            shareQueuedRows(lock);
            continue;
        }
        // Coalesce what follows shortly, unless told to hurry.
        if (!m_stop && !m_flushNow) {
            if (m_options.waiting)
                m_options.waiting(true);
            m_wake.wait_for(lock, m_options.coalesce, [&] { return m_stop || m_flushNow; });
        }
        std::vector<Item> items = std::move(m_queue);
        m_queue.clear();
        const bool restart = std::exchange(m_restart, false);
        const std::uint64_t seq = m_queuedSeq;
        m_flushNow = false;
        lock.unlock();
        writeBatch(items, restart);
        items.clear();
        lock.lock();
        m_writtenSeq = seq;
        m_written.notify_all();
        shareQueuedRows(lock);
    }
    m_writtenSeq = m_queuedSeq;
    m_written.notify_all();
}

// The rows are compared with the copy's own outside the lock: the window's thread is not kept
// waiting by it.
void JournalWriter::shareQueuedRows(std::unique_lock<std::mutex>& lock) {
    if (m_shares.empty())
        return;
    std::vector<std::pair<ListId, CardList::SharedRows>> shares = std::move(m_shares);
    m_shares.clear();
    lock.unlock();
    for (const auto& [id, rows] : shares)
        listOf(m_toLearn, m_learnt, id).shareEqualRows(rows);
    shares.clear();
    lock.lock();
}

bool JournalWriter::failed(int error) {
    const std::lock_guard lock(m_mutex);
    ++m_stats.failures;
    m_stats.failing = true;
    m_stats.lastError = error;
    return false;
}

bool JournalWriter::writeAll(int fd, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = m_files.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bytes.clear();
            return failed(n < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(n);
    }
    m_journalBytes += bytes.size();
    {
        const std::lock_guard lock(m_mutex);
        m_stats.bytesWritten += bytes.size();
    }
    bytes.clear();
    return true;
}

// A new journal beside the old one, synced, then renamed over it: a crash at any point leaves
// one whole journal in place. A failure leaves the old one and no journal.new.
bool JournalWriter::startJournal(bool withSnapshots) {
    m_file = FileDescriptor(-1);
    m_chain.reset();
    // A folder by the journal's name (one the start could not move aside) would fail the rename
    // only after both lists were written out, again at every batch.
    struct stat st {};
    if (m_files.statAt(m_folder.get(), kJournal.c_str(), st) == 0 && S_ISDIR(st.st_mode))
        return failed(EISDIR);
    // Made afresh, never opened: whatever was left by that name (a link to a file elsewhere
    // too) is not written through. A name that cannot go fails the open below.
    m_files.unlinkAt(m_folder.get(), kNew.c_str(), 0);
    FileDescriptor file(m_files.openAt(m_folder.get(), kNew.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
        return failed(errno);
    m_journalBytes = 0;
    JournalHeader header;
    header.salt = static_cast<std::uint32_t>(m_salts());
    header.origin = m_origin;
    header.origin.selfContained = withSnapshots;
    header.origin.listsChecksum = withSnapshots ? 0 : listsChecksum(m_toLearn, m_learnt);
    RecordChain chain(header);
    std::string out = journalHeader(header);
    bool ok = true;
    // After a failed write the rest is dropped as it comes, not gathered.
    const auto emit = [&](std::string& bytes) {
        ok = ok && writeAll(file.get(), bytes);
        bytes.clear();
    };
    if (withSnapshots) {
        appendSnapshot(out, chain, ListId::ToLearn, m_toLearn, emit);
        appendSnapshot(out, chain, ListId::Learnt, m_learnt, emit);
        for (std::size_t id = 0; id < kStateFileCount; ++id)
            if (m_stateFiles[id])
                chain.append(
                    out, RecordKind::StateFile,
                    encodeStateFilePayload(static_cast<StateFileId>(id), *m_stateFiles[id]));
    }
    ok = ok && writeAll(file.get(), out);
    if (ok && m_files.fdatasync(file.get()) != 0)
        ok = failed(errno);
    if (ok && m_files.renameAt(m_folder.get(), kNew.c_str(), kJournal.c_str()) != 0)
        ok = failed(errno);
    if (!ok) {
        file = FileDescriptor(-1);
        m_files.unlinkAt(m_folder.get(), kNew.c_str(), 0);
        return false;
    }
    // Until the folder is synced the rename may yet be lost: the journal is not trusted.
    if (m_files.fsync(m_folder.get()) != 0)
        return failed(errno);
    if (withSnapshots)
        m_snapshotBytes = m_journalBytes;
    m_file = std::move(file);
    m_chain = chain;
    const std::lock_guard lock(m_mutex);
    ++m_stats.newJournals;
    ++m_stats.syncs;
    return true;
}

void JournalWriter::writeBatch(std::vector<Item>& items, bool restart) {
    m_snapshotsNext = m_snapshotsNext || restart;
    bool ok = true;
    // The first journal of a run whose lists are those of the state files is its header alone.
    if (!m_file && !m_snapshotsNext)
        ok = startJournal(false);
    // Appending, unless the batch ends in a new journal with snapshots anyway.
    bool append = ok && !m_snapshotsNext;
    // The copy of the lists is brought up to date in order, each item written as it is applied,
    // so that a snapshot holds exactly the rows its place in the journal needs. After a failed
    // write nothing more goes into that journal; the copy goes on being brought up to date for
    // the next one.
    std::string out;
    const auto emit = [&](std::string& bytes) {
        if (append && !writeAll(m_file.get(), bytes))
            append = ok = false;
        bytes.clear();
    };
    JournalReplayer mirror(m_toLearn, m_learnt, m_stateFiles);
    for (Item& item : items) {
        if (item.rows) {
            listOf(m_toLearn, m_learnt, item.list) = std::move(*item.rows);
            item.rows.reset();
            if (append)
                appendSnapshot(out, *m_chain, item.list, listOf(m_toLearn, m_learnt, item.list),
                               emit);
        } else if (mirror.apply(item.kind, item.payload)) {
            if (append)
                m_chain->append(out, item.kind, item.payload);
        } else {
            // Not a change the writer can make again: only a new journal with snapshots stays
            // true to the lists.
            m_snapshotsNext = true;
            append = false;
        }
        if (append && out.size() >= (1u << 20))
            emit(out);
    }
    if (append) {
        emit(out);
        if (append && m_files.fdatasync(m_file.get()) != 0)
            append = ok = failed(errno);
        if (append) {
            const std::lock_guard lock(m_mutex);
            ++m_stats.syncs;
        }
    }
    // A journal grown well past what a new one would take starts anew. After a failure it waits
    // for the next batch: the disk that just failed a write is not asked again at once.
    if (ok && (m_snapshotsNext ||
               m_journalBytes > m_options.slackBytes + m_options.snapshotFactor * m_snapshotBytes))
        ok = startJournal(true);
    if (ok) {
        m_snapshotsNext = false;
        const std::lock_guard lock(m_mutex);
        m_stats.failing = false;
    } else {
        m_file = FileDescriptor(-1);
        m_chain.reset();
        m_snapshotsNext = true;
    }
}

} // namespace lexorin::core
