// GxNcCrammedImageSetFactory: crammed image sets shared by lower-cased name, with
// reference counts, their textures loaded at once or later through a pending
// list, and a report of the sets left at shut-down. Sets released to no
// reference may be kept, textures and all, in a store bounded by bytes, so that
// a scene shown again costs no decoding. One global factory
// (GxNcGetCrammedImageSetFactory); tests may build their own.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "anim2d/nc_image_set.h"
#include "foundation/lru_store.h"
#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"

class GxNcCrammedImageSetFactory {
public:
    GxNcCrammedImageSetFactory() = default;
    // ReleaseAll.
    virtual ~GxNcCrammedImageSetFactory();
    GxNcCrammedImageSetFactory(const GxNcCrammedImageSetFactory&) = delete;
    GxNcCrammedImageSetFactory& operator=(const GxNcCrammedImageSetFactory&) = delete;

    // The set of the name with one reference more for the caller, loading it
    // from the name with its extension made ".gis" on first request; null when
    // it cannot be read (or, with loadTextures, a texture cannot be made).
    virtual GxNcCrammedImageSet* GetCrammedImageSet(const GxWString& name, bool loadTextures);
    // The registered set of the lower-cased name, or null.
    virtual GxNcCrammedImageSet* Find(const GxWString& name);
    virtual void Release(GxNcCrammedImageSet* set);
    virtual void ReleaseByName(const GxWString& name);
    virtual void ReleaseAll();
    // Sets whose textures are still to be loaded.
    virtual int32_t GetPendingTextureCount();
    // Loads the textures of the first pending set; returns how many stay pending.
    virtual int32_t LoadNextPendingTextures();
    // Loads every pending set's textures; returns 0.
    virtual int32_t LoadAllPendingTextures();
    // The pictures of each named set that a request would load (not
    // registered, not kept in the store) handed to the image prefetch, to be
    // decoded on its workers before the request. A set file that cannot be
    // read is skipped silently: its request reports it.
    virtual void PrefetchTextures(const std::vector<GxWString>& names);
    // Find, then the set's FindOriginImage; no message.
    virtual GxNcOriginImage* FindOriginImage(const GxWString& setName, const GxWString& fileName);
    // One "Object Not Released" error per registered set, in name order.
    virtual void ReportNotReleased();

    // Sets released to no reference with every texture loaded are kept up to
    // `bytes` of their crammed images' pixels (0, the default: none is kept)
    // and given back by the next request of their name while their file is
    // unchanged; the least recently released go first, their textures given
    // back as at any release. Kept sets are not registered: Find and the
    // report do not see them; ReleaseAll empties the store too.
    void SetStoreCapacity(uint64_t bytes);
    uint64_t GetStoredBytes();
    size_t GetStoredCount();

    GxMutex& GetMutex() { return m_Mutex; }

private:
    // Count -1; at 0 the set leaves the pending list and the map and is deleted.
    void ReleaseEntry(std::map<GxWString, std::unique_ptr<GxNcCrammedImageSet>>::iterator entry);
    void RemovePending(const GxNcCrammedImageSet* set);

    // The ".gis" file a set was read from, to know it unchanged.
    struct FileSum {
        uint32_t crc = 0;
        size_t size = 0;
        bool operator==(const FileSum&) const = default;
    };
    // A set at rest, holding its one last reference.
    struct Kept {
        std::unique_ptr<GxNcCrammedImageSet> set;
        FileSum file;
    };
    // Gives back the last reference of each (and with it the textures).
    static void Discard(std::vector<Kept> kept);

    GxMutex m_Mutex;
    std::map<GxWString, std::unique_ptr<GxNcCrammedImageSet>> m_Sets;  // by lower-cased name
    std::deque<GxNcCrammedImageSet*> m_Pending;                        // in arrival order
    std::map<GxWString, FileSum> m_Files;                              // of the registered sets
    GxLruStore<GxWString, Kept> m_Kept;                                // by lower-cased name
};

// The engine's one factory.
GxNcCrammedImageSetFactory& GxNcGetCrammedImageSetFactory();
