// Decoded sounds kept by name, so a short effect played again is not decoded
// again. Each sound back end has its own cache.
//   GxSoundCache
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"
#include "sound/decode/wav_data.h"

class GxSoundCache {
public:
    // Tested when a sound is added: beyond them the unused sounds are purged
    // first (sounds in use stay, so the limits may be exceeded).
    static constexpr uint64_t kMaxBytes = 20971520;
    static constexpr uint32_t kMaxEntries = 1024;

    GxSoundCache() = default;
    ~GxSoundCache();
    GxSoundCache(const GxSoundCache&) = delete;
    GxSoundCache& operator=(const GxSoundCache&) = delete;

    // The sound of that name (letter case ignored) with one more reference and
    // touched; loaded on a miss. Null when it cannot be loaded. The sound
    // stays valid until it is released and purged.
    GxWavData* Get(const GxWString& name);
    // Drops one reference; false when the name is not cached.
    bool ReleaseByName(const GxWString& name);
    // Loads without keeping a reference; `keep` protects it from purges.
    bool Preload(const GxWString& name, bool keep);
    bool SetKeep(const GxWString& name, bool keep);
    bool Contains(const GxWString& name);
    bool Purge() { return PurgeUnused(); }
    // Deletes the sounds nobody references and nobody keeps; true when any went.
    bool PurgeUnused();
    // Deletes every sound.
    void Clear();
    uint64_t GetTotalBytes();
    uint32_t GetCount();
    // The sound's last-use time in clock milliseconds; 0 when not cached.
    uint32_t GetLastUseTime(const GxWString& name);
    uint32_t GetLastUseTime(const std::string& ansiName);

private:
    GxWavData* Find(const GxWString& name);

    std::list<std::unique_ptr<GxWavData>> m_List;
    uint32_t m_Count = 0;
    uint64_t m_TotalBytes = 0;
    GxMutex m_Mutex;
};
