// The file cache: recently loaded files kept in memory up to a budget, keyed by
// lower-cased path, valid while the file's time stamp is unchanged, evicted
// least recently used first.
//   GxFileCacheBuffer  - one cached file with its last use and time stamp
//   GxFileCache        - the cache; GxGetFileCache() is the engine's one instance
//   GxSetFileCacheCapacity, GxSetFileCacheMaxFileSize, GxSetFileCacheEnabled,
//   GxClearFileCache   - the switches of that instance
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/bin_buffer.h"
#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"

class GxFileCacheBuffer : public GxBinBuffer {
public:
    uint32_t m_LastUse = 0;    // milliseconds of the system clock
    uint64_t m_TimeStamp = 0;  // the file's time stamp when it was cached
};

class GxFileCache {
public:
    GxFileCache() = default;
    ~GxFileCache() { Clear(); }
    GxFileCache(const GxFileCache&) = delete;
    GxFileCache& operator=(const GxFileCache&) = delete;

    // The cached copy when enabled, present and stored with this very time
    // stamp; its last use becomes now. A stale copy stays until the next Add of
    // its key. The result may only be used while GetMutex() is held: another
    // thread may evict it at any time otherwise.
    GxFileCacheBuffer* Find(const GxWString& key, uint64_t timeStamp);
    // Replaces the key's copy with a copy of the buffer, evicting old files when
    // the budget is full; false (the old copy still gone) when disabled or the
    // file is larger than the file limit or the capacity.
    bool Add(const GxWString& key, const GxBinBuffer& buffer, uint64_t timeStamp);
    bool Remove(const GxWString& key);
    // Frees at least max(bytes, capacity / 4), least recently used first (equal
    // times in key order), or everything.
    void Evict(uint32_t bytes);
    uint32_t GetTotalSize();
    size_t GetCount();
    void Clear();

    void SetCapacity(uint32_t bytes);
    uint32_t GetCapacity();
    void SetMaxFileSize(uint32_t bytes);
    uint32_t GetMaxFileSize();
    void SetEnabled(bool enabled);
    bool IsEnabled();

    GxMutex& GetMutex() { return m_Mutex; }

private:
    GxMutex m_Mutex;
    std::map<GxWString, std::unique_ptr<GxFileCacheBuffer>> m_Entries;
    uint32_t m_Capacity = 0;
    uint32_t m_Total = 0;
    uint32_t m_FileLimit = 0;
    bool m_Enabled = false;
};

GxFileCache& GxGetFileCache();
void GxSetFileCacheCapacity(uint32_t bytes);
void GxSetFileCacheMaxFileSize(uint32_t bytes);
void GxSetFileCacheEnabled(bool enabled);
// Empties the engine's cache under the file-layer mutex (shut-down).
void GxClearFileCache();
