/*
 * Keeps loaded sounds in memory by name, so that repeated requests share one reference-counted
 * object. The list owns the entries and callers get plain pointers. Public methods hold the mutex
 * and some call each other, so it must allow the same thread to lock it again.
 */
#include "sound/decode/sound_cache.h"

#include "foundation/string_util.h"
#include "foundation/text_convert.h"

GxSoundCache::~GxSoundCache() {
    Clear();
}

// Takes no lock: the caller must hold the mutex. Case is ignored, so "Click" and "CLICK" share an
// entry.
GxWavData* GxSoundCache::Find(const GxWString& name) {
    for (auto& entry : m_List) {
        if (GxStringCompareNoCase(entry->GetName(), name) == 0) return entry.get();
    }
    return nullptr;
}

GxWavData* GxSoundCache::Get(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    if (GxWavData* hit = Find(name)) {
        hit->AddRef();
        hit->Touch();
        return hit;
    }
    auto loaded = std::make_unique<GxWavData>();
    if (!loaded->Load(name)) return nullptr;
    // Runs before the new entry joins the list, so it cannot be purged itself. The limits are
    // soft: if everything is in use or kept, the sound is added all the same.
    if (loaded->GetDataSize() + m_TotalBytes > kMaxBytes || m_Count > kMaxEntries - 1) PurgeUnused();
    m_TotalBytes += loaded->GetDataSize();
    ++m_Count;
    m_List.push_back(std::move(loaded));
    return m_List.back().get();
}

bool GxSoundCache::ReleaseByName(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    GxWavData* entry = Find(name);
    if (!entry) return false;
    entry->Release();
    return true;
}

bool GxSoundCache::Preload(const GxWString& name, bool keep) {
    GxMutexScopedLock lock(m_Mutex);
    GxWavData* entry = Get(name);
    if (!entry) return false;
    // Passing false leaves an earlier keep flag as it was.
    if (keep) entry->SetKeep(true);
    // Gives back the reference from Get; the entry stays listed until a purge or Clear.
    entry->Release();
    return true;
}

bool GxSoundCache::SetKeep(const GxWString& name, bool keep) {
    GxMutexScopedLock lock(m_Mutex);
    GxWavData* entry = Find(name);
    if (!entry) return false;
    entry->SetKeep(keep);
    return true;
}

bool GxSoundCache::Contains(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    return Find(name) != nullptr;
}

bool GxSoundCache::PurgeUnused() {
    GxMutexScopedLock lock(m_Mutex);
    bool any = false;
    for (auto it = m_List.begin(); it != m_List.end();) {
        if ((*it)->GetRefCount() == 0 && !(*it)->IsKept()) {
            // The size must be read before erase destroys the entry.
            m_TotalBytes -= (*it)->GetDataSize();
            --m_Count;
            it = m_List.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

// Deletes entries even if referenced or kept, so pointers from Get end here.
void GxSoundCache::Clear() {
    GxMutexScopedLock lock(m_Mutex);
    m_List.clear();
    m_Count = 0;
    m_TotalBytes = 0;
}

uint64_t GxSoundCache::GetTotalBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_TotalBytes;
}

uint32_t GxSoundCache::GetCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Count;
}

uint32_t GxSoundCache::GetLastUseTime(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    GxWavData* entry = Find(name);
    // An unknown name gives 0.
    return entry ? entry->GetLastUseTime() : 0;
}

uint32_t GxSoundCache::GetLastUseTime(const std::string& ansiName) {
    return GetLastUseTime(GxAnsiToWide(ansiName));
}
