// GxNcCrammedImageSetFactory: crammed image sets shared by lower-cased name, with
// reference counts, their textures loaded at once or later through a pending
// list, and a report of the sets left at shut-down. One global factory
// (GxNcGetCrammedImageSetFactory); tests may build their own.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "anim2d/nc_image_set.h"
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
    // Find, then the set's FindOriginImage; no message.
    virtual GxNcOriginImage* FindOriginImage(const GxWString& setName, const GxWString& fileName);
    // One "Object Not Released" error per registered set, in name order.
    virtual void ReportNotReleased();

    GxMutex& GetMutex() { return m_Mutex; }

private:
    // Count -1; at 0 the set leaves the pending list and the map and is deleted.
    void ReleaseEntry(std::map<GxWString, std::unique_ptr<GxNcCrammedImageSet>>::iterator entry);
    void RemovePending(const GxNcCrammedImageSet* set);

    GxMutex m_Mutex;
    std::map<GxWString, std::unique_ptr<GxNcCrammedImageSet>> m_Sets;  // by lower-cased name
    std::deque<GxNcCrammedImageSet*> m_Pending;                        // in arrival order
};

// The engine's one factory.
GxNcCrammedImageSetFactory& GxNcGetCrammedImageSetFactory();
