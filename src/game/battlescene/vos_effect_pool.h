// GxNcEffectPool: the battle's named 2D effects ("EFE_HEAL", "EFE_MANA_PHOTON",
// ...) as a name-keyed cache of loaded animation projects and their motions,
// filled from the effect table when the game module loads its resources and
// emptied when it releases them. Playing an effect then costs one map lookup
// and no file access.
//   GxNcEffectPool    - the pool
//   GxNcEffectEntry   - one named effect: its project (one factory reference) and motion
//   GxGetNcEffectPool - the program-wide pool (tests may put their own in its place)
// Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "platform/sys/wide_string.h"

class DBEffect;
class GxNcProjectEx;
struct GxNcMotion;

struct GxNcEffectEntry {
    GxNcProjectEx* m_Project = nullptr;  // one reference of the project factory
    GxNcMotion* m_Motion = nullptr;      // owned by the project
};

class GxNcEffectPool {
public:
    using Map = std::map<GxWString, GxNcEffectEntry>;

    GxNcEffectPool() = default;
    // Releases nothing: the program-wide pool is destroyed after the engine
    // (and its project factory) have gone; the module's release empties it.
    ~GxNcEffectPool() = default;
    GxNcEffectPool(const GxNcEffectPool&) = delete;
    GxNcEffectPool& operator=(const GxNcEffectPool&) = delete;

    // Every usable row of the game's effect table; true when no row failed.
    bool LoadAllEffect(GxWString projectFolder, GxWString imageSetFolder);
    // The same from a given table. Rows without a project, motion group or
    // motion are skipped silently; a missing project, a missing motion and a
    // name already loaded are each reported once and leave no entry. Adds to
    // what the pool holds.
    bool LoadAllEffect(const DBEffect& table, const GxWString& projectFolder,
                       const GxWString& imageSetFolder);

    // The entry of exactly that name, or End().
    Map::const_iterator FindEffect(const GxWString& name) const { return m_Effects.find(name); }
    Map::const_iterator End() const { return m_Effects.end(); }
    // The entry of the name, or null.
    const GxNcEffectEntry* Find(const GxWString& name) const;

    // Gives every project reference back and empties the pool.
    void ReleaseAll();

    size_t GetCount() const { return m_Effects.size(); }

private:
    Map m_Effects;
};

// The program-wide pool.
GxNcEffectPool& GxGetNcEffectPool();
// Puts a pool in its place (null puts the program's back); returns the previous one.
GxNcEffectPool* GxSetNcEffectPool(GxNcEffectPool* pool);
