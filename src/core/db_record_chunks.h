// GxDBRecordChunks: the record storage of a data table. Records sit in
// fixed-size chunks, each made the first time a record in it is asked for,
// so a table that holds a few dozen rows of a capacity of hundreds keeps
// only the chunks of those rows. A record never moves once its chunk is
// made: code keeps pointers to records for the whole run.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

template <class Record, int32_t Capacity>
class GxDBRecordChunks {
public:
    static constexpr int32_t kChunkRecords = 16;
    static constexpr int32_t kChunkCount = (Capacity + kChunkRecords - 1) / kChunkRecords;

    GxDBRecordChunks() = default;
    ~GxDBRecordChunks() {
        for (std::atomic<Chunk*>& slot : m_Chunks) delete slot.load(std::memory_order_acquire);
    }
    GxDBRecordChunks(const GxDBRecordChunks&) = delete;
    GxDBRecordChunks& operator=(const GxDBRecordChunks&) = delete;

    // Record id (0..Capacity-1, which the caller checks), its chunk made if
    // it was not. Readers of a const table make chunks too, and a table may
    // be read from job threads, so a chunk is published with a
    // compare-exchange: two threads that make the same chunk at once both
    // get the one that went in first, and the other is deleted unused.
    Record& Get(int32_t id) const {
        std::atomic<Chunk*>& slot = m_Chunks[static_cast<size_t>(id / kChunkRecords)];
        Chunk* chunk = slot.load(std::memory_order_acquire);
        if (chunk == nullptr) chunk = Make(slot);
        return (*chunk)[static_cast<size_t>(id % kChunkRecords)];
    }

    // Record id if its chunk is made, else null (the record would be empty);
    // never makes a chunk.
    Record* Find(int32_t id) const {
        Chunk* chunk = m_Chunks[static_cast<size_t>(id / kChunkRecords)].load(std::memory_order_acquire);
        return chunk ? &(*chunk)[static_cast<size_t>(id % kChunkRecords)] : nullptr;
    }

    int32_t MadeChunkCount() const {
        int32_t made = 0;
        for (const std::atomic<Chunk*>& slot : m_Chunks) made += slot.load(std::memory_order_acquire) ? 1 : 0;
        return made;
    }

private:
    using Chunk = std::array<Record, kChunkRecords>;

    static Chunk* Make(std::atomic<Chunk*>& slot) {
        auto made = std::make_unique<Chunk>();
        Chunk* present = nullptr;
        if (slot.compare_exchange_strong(present, made.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire))
            return made.release();
        return present;
    }

    mutable std::array<std::atomic<Chunk*>, kChunkCount> m_Chunks{};
};
