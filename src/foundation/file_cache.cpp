/*
 * Keeps copies of file contents in memory by key and time stamp, within a byte budget. Add stores
 * a copy and evicts the least recently used entries when the budget would be exceeded; Find
 * returns an entry only if its time stamp matches, and renews its last use. m_Total must equal the
 * sum of the stored sizes, so each insertion and removal adjusts it under m_Mutex. Public methods
 * call each other with that mutex held, so it must be recursive.
 */
#include "foundation/file_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/file_handle.h"
#include "platform/sys/clock.h"

GxFileCacheBuffer* GxFileCache::Find(const GxWString& key, uint64_t timeStamp) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Enabled) return nullptr;
    auto it = m_Entries.find(key);
    if (it == m_Entries.end() || it->second->m_TimeStamp != timeStamp) return nullptr;
    it->second->m_LastUse = GxSysTimeMs();
    // The cache keeps ownership: the pointer dies when the entry is removed, replaced, evicted or
    // cleared, and the lock ends with this call.
    return it->second.get();
}

bool GxFileCache::Add(const GxWString& key, const GxBinBuffer& buffer, uint64_t timeStamp) {
    GxMutexScopedLock lock(m_Mutex);
    Remove(key);  // an older copy always goes, even when the new one is not kept
    if (!m_Enabled) return false;
    uint32_t size = buffer.GetSize();
    if (size > m_FileLimit || size > m_Capacity) return false;
    // The sum is taken in 64 bits because two 32-bit sizes could wrap and appear to fit.
    if (static_cast<uint64_t>(m_Total) + size > m_Capacity) Evict(size);

    auto copy = std::make_unique<GxFileCacheBuffer>();
    copy->Allocate(size);
    if (size > 0) std::memcpy(copy->GetData(), buffer.GetData(), size);
    copy->m_LastUse = GxSysTimeMs();
    copy->m_TimeStamp = timeStamp;
    m_Entries.emplace(key, std::move(copy));
    m_Total += size;
    return true;
}

bool GxFileCache::Remove(const GxWString& key) {
    GxMutexScopedLock lock(m_Mutex);
    auto it = m_Entries.find(key);
    if (it == m_Entries.end()) return false;
    m_Total -= it->second->GetSize();
    m_Entries.erase(it);
    return true;
}

void GxFileCache::Evict(uint32_t bytes) {
    GxMutexScopedLock lock(m_Mutex);
    // Frees at least a quarter of the capacity, so a full cache does not evict on each Add: with
    // capacity 1000 and 100 bytes needed, the target is 250.
    uint32_t target = std::max(bytes, m_Capacity / 4);
    struct Candidate {
        uint32_t lastUse;
        const GxWString* key;
    };
    std::vector<Candidate> order;
    order.reserve(m_Entries.size());
    for (const auto& [key, buffer] : m_Entries) order.push_back({buffer->m_LastUse, &key});
    // The map walks in key order; a stable sort keeps it among equal times.
    std::stable_sort(order.begin(), order.end(),
                     [](const Candidate& a, const Candidate& b) { return a.lastUse < b.lastUse; });
    uint64_t freed = 0;
    for (const Candidate& c : order) {
        if (freed >= target) break;
        GxWString key = *c.key;  // Remove destroys the map's copy of the key
        auto it = m_Entries.find(key);
        freed += it->second->GetSize();
        Remove(key);
    }
}

uint32_t GxFileCache::GetTotalSize() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Total;
}

size_t GxFileCache::GetCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Entries.size();
}

void GxFileCache::Clear() {
    GxMutexScopedLock lock(m_Mutex);
    m_Entries.clear();
    m_Total = 0;
}

void GxFileCache::SetCapacity(uint32_t bytes) {
    GxMutexScopedLock lock(m_Mutex);
    m_Capacity = bytes;
}

uint32_t GxFileCache::GetCapacity() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Capacity;
}

void GxFileCache::SetMaxFileSize(uint32_t bytes) {
    GxMutexScopedLock lock(m_Mutex);
    m_FileLimit = bytes;
}

uint32_t GxFileCache::GetMaxFileSize() {
    GxMutexScopedLock lock(m_Mutex);
    return m_FileLimit;
}

void GxFileCache::SetEnabled(bool enabled) {
    GxMutexScopedLock lock(m_Mutex);
    // Disabling keeps the entries; Find misses until the cache is enabled again, while Add still
    // drops the old copy of its key.
    m_Enabled = enabled;
}

bool GxFileCache::IsEnabled() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Enabled;
}

GxFileCache& GxGetFileCache() {
    // Built before use and destroyed at exit, when it clears itself.
    static GxFileCache cache;
    return cache;
}

void GxSetFileCacheCapacity(uint32_t bytes) {
    GxGetFileCache().SetCapacity(bytes);
}
void GxSetFileCacheMaxFileSize(uint32_t bytes) {
    GxGetFileCache().SetMaxFileSize(bytes);
}
void GxSetFileCacheEnabled(bool enabled) {
    GxGetFileCache().SetEnabled(enabled);
}

void GxClearFileCache() {
    // The file layer's mutex is taken before the cache's own, which Clear locks; taking them in
    // the opposite order elsewhere could deadlock.
    GxMutexScopedLock layer(GxGetFileLayerMutex());
    GxGetFileCache().Clear();
}
