#pragma once
// The rows of a card list (card_list.h), in chunks that copies of a list share.

#include "core/files/large_pages.h"
#include "core/files/mapped_pages.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace lexorin::core {

// A table of rows of a trivially copyable type, kept in chunks of a large page each, which
// copies of the table share until one of them changes a row in one: copying a table of a million
// rows copies a few pointers, and the copy the crash journal keeps of a list costs only the
// chunks that the two came to hold differently. A chunk is written only by a table that holds it
// alone, so that copies may live on different threads.
//
// A table of fewer rows than a chunk holds keeps them in one chunk of its own size, grown (and
// copied) as rows come, as a vector is; past that, rows are never moved to grow the table.
// Deleting a row moves the rows on its shorter side, and the chunks that the rows before the
// first one leave empty are given back.
//
// A chunk fills a large page exactly (2 MiB), so that a full chunk pays for its page; tests of
// the table itself ask for small chunks.
template <class T, std::size_t ChunkBytes = std::size_t{2} << 20> class RowTable {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t kChunkRows = ChunkBytes / sizeof(T);
    static_assert(std::has_single_bit(kChunkRows));

    RowTable() = default;
    explicit RowTable(std::size_t rows) { resize(rows); }
    // A copy shares the chunks.
    RowTable(const RowTable&) = default;
    RowTable& operator=(const RowTable&) = default;
    // A table moved from holds no rows.
    RowTable(RowTable&& other) noexcept
        : m_chunks(std::move(other.m_chunks)), m_front(std::exchange(other.m_front, 0)),
          m_size(std::exchange(other.m_size, 0)), m_end(std::exchange(other.m_end, 0)) {
        other.m_chunks.clear();
    }
    RowTable& operator=(RowTable&& other) noexcept {
        if (this == &other)
            return *this;
        m_chunks = std::move(other.m_chunks);
        other.m_chunks.clear();
        m_front = std::exchange(other.m_front, 0);
        m_size = std::exchange(other.m_size, 0);
        m_end = std::exchange(other.m_end, 0);
        return *this;
    }

    std::size_t size() const noexcept { return m_size; }
    const T& operator[](std::size_t row) const noexcept {
        const std::size_t at = m_front + row;
        return m_chunks[at >> kShift]->rows[at & kMask];
    }
    const T& back() const noexcept { return (*this)[m_size - 1]; }
    // Asks for a row to be brought into the cache ahead of its change. Always inlined: out of
    // line, the compiler takes it for a function without effects and drops its calls.
    [[gnu::always_inline]] void prefetch(std::size_t row) const noexcept {
#if defined(__GNUC__)
        const std::size_t at = m_front + row;
        __builtin_prefetch(m_chunks[at >> kShift]->rows + (at & kMask), 1);
#else
        (void)row;
#endif
    }
    // Makes every chunk this table's own (copying those it shares), so that rows may be changed
    // through changeOwned until the table is next copied: for changes scattered over all of it.
    void ownAll() {
        for (std::size_t index = 0; index < m_chunks.size(); ++index)
            own(index);
    }
    // A row to change whose chunk is this table's own already (ownAll).
    T& changeOwned(std::size_t row) noexcept {
        const std::size_t at = m_front + row;
        return m_chunks[at >> kShift]->rows[at & kMask];
    }
    // A row to change; its chunk becomes this table's own first.
    T& at(std::size_t row) {
        const std::size_t at = m_front + row;
        return own(at >> kShift).rows[at & kMask];
    }

    void push_back(const T& row) {
        if (m_front + m_size == m_end)
            grow(1);
        const std::size_t at = m_front + m_size;
        own(at >> kShift).rows[at & kMask] = row;
        ++m_size;
    }
    // Rows added are T{}. Chunks left without rows go; a lone chunk far too big is made smaller.
    void resize(std::size_t rows) {
        while (m_size < rows)
            push_back(T{});
        if (rows >= m_size)
            return;
        m_size = rows;
        const std::size_t chunks = rows == 0 ? 0 : ((m_front + rows - 1) >> kShift) + 1;
        m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunks), m_chunks.end());
        chunksChanged();
        if (rows == 0)
            m_front = 0;
        else if (m_chunks.size() == 1 && m_size < m_chunks[0]->capacity / 4)
            refit(m_size);
    }
    // Room for `rows` more rows: taken now in a lone chunk up to the size of a chunk (beyond it,
    // chunks are taken as rows come, which copies no row).
    void reserve(std::size_t rows) {
        const std::size_t wanted = m_size + rows;
        if (m_chunks.empty() ||
            (m_chunks.size() == 1 && m_chunks[0]->capacity < std::min(wanted, kChunkRows)))
            refit(std::min(wanted, kChunkRows));
        m_chunks.reserve((m_front + wanted + kChunkRows - 1) / kChunkRows);
    }
    // How many more rows fit in the room taken.
    std::size_t spare() const noexcept {
        return m_end - m_front - m_size;
    }

    // Takes row `row` out; the rows after it move up one place.
    void erase(std::size_t row) {
        if (row < m_size / 2) {
            // Fewer rows before it: they move towards the back, and the table starts one later.
            moveTowardsBack(0, row);
            ++m_front;
            --m_size;
            if (m_chunks.size() > 1 && m_front >= kChunkRows) {
                m_chunks.erase(m_chunks.begin());
                m_front -= kChunkRows;
                chunksChanged();
            }
        } else {
            moveTowardsFront(row + 1, m_size);
            --m_size;
            if (m_chunks.size() > 1 && m_front + m_size <= (m_chunks.size() - 1) * kChunkRows) {
                m_chunks.pop_back();
                chunksChanged();
            }
        }
    }
    // Moves the last row to place `row`; the rows from there move down one place.
    void moveLastTo(std::size_t row) {
        const T last = back();
        moveTowardsBack(row, m_size - 1);
        at(row) = last;
    }

    // Calls f with the rows first..last-1, as spans of rows to change, in order (forEachSpan)
    // or last to first (forEachSpanBackwards).
    template <class F> void forEachSpan(std::size_t first, std::size_t last, F&& f) {
        std::size_t at = m_front + first;
        const std::size_t end = m_front + last;
        while (at < end) {
            const std::size_t chunk = at >> kShift;
            const std::size_t stop = std::min(end, (chunk + 1) << kShift);
            f(std::span<T>(own(chunk).rows + (at & kMask), stop - at));
            at = stop;
        }
    }
    template <class F> void forEachSpanBackwards(std::size_t first, std::size_t last, F&& f) {
        const std::size_t begin = m_front + first;
        std::size_t at = m_front + last;
        while (at > begin) {
            const std::size_t chunk = (at - 1) >> kShift;
            const std::size_t start = std::max(begin, chunk << kShift);
            f(std::span<T>(own(chunk).rows + (start & kMask), at - start));
            at = start;
        }
    }

    // Where a chunk of this table holds exactly the rows that the same chunk of `other` holds
    // (two tables kept in step, each changing its own chunks), this table takes other's chunk
    // and lets its own go: the rows stay as they are, and the memory is shared again. Only
    // tables of the same shape compare; other may be a copy made on another thread.
    void shareEqualChunks(const RowTable& other) {
        if (m_front != other.m_front || m_size != other.m_size ||
            m_chunks.size() != other.m_chunks.size())
            return;
        for (std::size_t index = 0; index < m_chunks.size(); ++index) {
            ChunkRef& mine = m_chunks[index];
            const ChunkRef& theirs = other.m_chunks[index];
            if (mine == theirs || mine->capacity != theirs->capacity)
                continue;
            const std::size_t chunkStart = index * kChunkRows;
            const std::size_t from = std::max(m_front, chunkStart) - chunkStart;
            const std::size_t to =
                std::min(m_front + m_size, chunkStart + mine->capacity) - chunkStart;
            if (std::memcmp(mine->rows + from, theirs->rows + from, (to - from) * sizeof(T)) == 0)
                mine = theirs;
        }
    }

    // Gives back the room past the last row when it is more than a little: the rows of a lone
    // chunk that they do not fill are copied into one of their size (on the heap, a chunk being
    // the size of a large page), and the pages of a last chunk of many past the last row go back
    // to the system. A chunk's worth of rows at the most is copied for it.
    void shrinkToFit() {
        if (m_chunks.empty())
            return;
        Chunk& last = *m_chunks.back();
        const std::size_t used = m_front + m_size - (m_chunks.size() - 1) * kChunkRows;
        if (m_chunks.size() == 1 && m_size < kChunkRows) {
            if (last.capacity - m_size > m_size / 16 + 64)
                refit(m_size);
        } else if (isMapped(last.capacity * sizeof(T)) && m_chunks.back().alone()) {
            // Only a chunk of this table's own: the rows past this table's end may be another's.
            releaseUnusedPages(last.rows, used * sizeof(T), last.capacity * sizeof(T));
        }
    }

    // The bytes the chunks hold (shared ones too): of a mapped last chunk, the pages its rows
    // fill, the rest costing nothing until touched (see shrinkToFit).
    std::size_t memoryBytes() const noexcept {
        if (m_chunks.empty())
            return 0;
        const Chunk& last = *m_chunks.back();
        const std::size_t used = m_front + m_size - (m_chunks.size() - 1) * kChunkRows;
        const std::size_t lastBytes = isMapped(last.capacity * sizeof(T))
                                          ? mappedBytes(used * sizeof(T))
                                          : last.capacity * sizeof(T);
        return (m_chunks.size() - 1) * kChunkRows * sizeof(T) + lastBytes;
    }

private:
    static constexpr int kShift = std::countr_zero(kChunkRows);
    static constexpr std::size_t kMask = kChunkRows - 1;

    // Room for `capacity` rows, in a large page when it is a whole chunk (large_pages.h).
    struct Chunk {
        explicit Chunk(std::size_t rowCapacity)
            : rows(static_cast<T*>(allocateLarge(rowCapacity * sizeof(T)))), capacity(rowCapacity) {
        }
        ~Chunk() { freeLarge(rows, capacity * sizeof(T)); }
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;

        T* rows;
        std::size_t capacity;
        // How many tables hold the chunk.
        std::atomic<std::size_t> holders{1};
    };

    // A table's hold on a chunk; copies share it, and the last to let it go frees it. Whether a
    // table holds a chunk alone is an acquire load of the count, which the other holders let go
    // of with a release: what they did with the chunk happens before what this table writes.
    class ChunkRef {
    public:
        explicit ChunkRef(std::size_t capacity)
            : m_chunk(std::make_unique<Chunk>(capacity).release()) {}
        ChunkRef(const ChunkRef& other) noexcept : m_chunk(other.m_chunk) {
            m_chunk->holders.fetch_add(1, std::memory_order_relaxed);
        }
        ChunkRef(ChunkRef&& other) noexcept : m_chunk(std::exchange(other.m_chunk, nullptr)) {}
        ChunkRef& operator=(ChunkRef other) noexcept {
            std::swap(m_chunk, other.m_chunk);
            return *this;
        }
        ~ChunkRef() {
            if (m_chunk != nullptr && m_chunk->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
                const std::unique_ptr<Chunk> last(m_chunk);
        }

        bool alone() const noexcept {
            return m_chunk->holders.load(std::memory_order_acquire) == 1;
        }
        Chunk* operator->() const noexcept { return m_chunk; }
        Chunk& operator*() const noexcept { return *m_chunk; }
        bool operator==(const ChunkRef& other) const noexcept { return m_chunk == other.m_chunk; }

    private:
        Chunk* m_chunk;
    };

    // Sets m_end after the chunks changed. Only a lone chunk may be smaller than kChunkRows.
    void chunksChanged() noexcept {
        m_end =
            m_chunks.empty() ? 0 : (m_chunks.size() - 1) * kChunkRows + m_chunks.back()->capacity;
    }

    // Chunk `index` as this table's own: a chunk that another table holds too is copied first
    // (the places of this table's rows in it).
    Chunk& own(std::size_t index) {
        ChunkRef& chunk = m_chunks[index];
        if (chunk.alone())
            return *chunk;
        ChunkRef copy(chunk->capacity);
        const std::size_t chunkStart = index * kChunkRows;
        const std::size_t from = std::max(m_front, chunkStart);
        const std::size_t to = std::min(m_front + m_size, chunkStart + chunk->capacity);
        if (to > from)
            std::memcpy(copy->rows + (from - chunkStart), chunk->rows + (from - chunkStart),
                        (to - from) * sizeof(T));
        chunk = std::move(copy);
        return *chunk;
    }

    // Room for `rows` more rows at the end: a lone small chunk grows (to twice its size at the
    // least, up to a whole chunk), a whole one is followed by more.
    void grow(std::size_t rows) {
        while (m_end < m_front + m_size + rows) {
            if (m_chunks.size() == 1 && m_chunks[0]->capacity < kChunkRows) {
                const std::size_t wanted = std::max(m_size + rows, 2 * m_chunks[0]->capacity);
                refit(std::min(wanted, kChunkRows));
            } else if (m_chunks.empty()) {
                m_chunks.push_back(ChunkRef(std::min(std::max<std::size_t>(rows, 4), kChunkRows)));
                chunksChanged();
            } else {
                m_chunks.emplace_back(kChunkRows);
                chunksChanged();
            }
        }
    }

    // Makes a lone chunk (or none) into one of `capacity` rows (at least size()), holding the
    // rows from its start.
    void refit(std::size_t capacity) {
        ChunkRef chunk(std::max({capacity, m_size, std::size_t{1}}));
        if (m_size > 0)
            std::memcpy(chunk->rows, m_chunks[0]->rows + m_front, m_size * sizeof(T));
        m_chunks.clear();
        m_chunks.push_back(std::move(chunk));
        m_front = 0;
        chunksChanged();
    }

    // Moves rows first..last-1 one place towards the front (to first-1..last-2).
    void moveTowardsFront(std::size_t first, std::size_t last) {
        std::size_t at = m_front + first;
        const std::size_t end = m_front + last;
        while (at < end) {
            const std::size_t chunk = at >> kShift;
            const std::size_t stop = std::min(end, (chunk + 1) << kShift);
            if ((at & kMask) == 0) {
                // A chunk's first row goes to the last place of the chunk before it.
                const T row = m_chunks[chunk]->rows[0];
                own(chunk - 1).rows[kMask] = row;
                if (++at == stop)
                    continue;
            }
            T* rows = own(chunk).rows;
            std::memmove(rows + (at & kMask) - 1, rows + (at & kMask), (stop - at) * sizeof(T));
            at = stop;
        }
    }

    // Moves rows first..last-1 one place towards the back (to first+1..last); the place of row
    // `last` must be in the table.
    void moveTowardsBack(std::size_t first, std::size_t last) {
        const std::size_t begin = m_front + first;
        std::size_t at = m_front + last;
        while (at > begin) {
            const std::size_t chunk = (at - 1) >> kShift;
            const std::size_t start = std::max(begin, chunk << kShift);
            if (((at - 1) & kMask) == kMask) {
                // A chunk's last row goes to the first place of the chunk after it.
                const T row = m_chunks[chunk]->rows[kMask];
                own(chunk + 1).rows[0] = row;
                if (--at == start)
                    continue;
            }
            T* rows = own(chunk).rows;
            std::memmove(rows + (start & kMask) + 1, rows + (start & kMask),
                         (at - start) * sizeof(T));
            at = start;
        }
    }

    std::vector<ChunkRef> m_chunks;
    // The place of the first row in the first chunk.
    std::size_t m_front = 0;
    std::size_t m_size = 0;
    // One past the last place the chunks hold, counted from the first chunk's start.
    std::size_t m_end = 0;
};

} // namespace lexorin::core
