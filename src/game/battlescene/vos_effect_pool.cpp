/*
 * Fills a name-keyed map from the effect table and hands the held project references back on
 * release. A table row passes through three steps: create the project, find the motion in it,
 * insert the pair. A failure at any step releases what the row had created, so only entries in the
 * map keep a reference. Loading and ReleaseAll each ask for the current animation service, so the
 * service that made the projects must still be installed when they are released.
 */
#include "game/battlescene/vos_effect_pool.h"

#include "core/anim2d_service.h"
#include "foundation/log.h"
#include "game/core/vos_effect_tables.h"
#include "game/core/vos_tables.h"

namespace {

GxNcEffectPool* g_Installed = nullptr;

}  // namespace

GxNcEffectPool& GxGetNcEffectPool() {
    static GxNcEffectPool pool;
    // Looked up on each call, so a reference kept from before a swap still names the earlier pool.
    return g_Installed != nullptr ? *g_Installed : pool;
}

GxNcEffectPool* GxSetNcEffectPool(GxNcEffectPool* pool) {
    GxNcEffectPool* previous = g_Installed;
    g_Installed = pool;
    return previous;
}

bool GxNcEffectPool::LoadAllEffect(GxWString projectFolder, GxWString imageSetFolder) {
    return LoadAllEffect(VosGetGameTables().m_Effect, projectFolder, imageSetFolder);
}

bool GxNcEffectPool::LoadAllEffect(const DBEffect& table, const GxWString& projectFolder,
                                   const GxWString& imageSetFolder) {
    GxAnim2DServiceBase& factory = GxGetAnim2DService();
    int32_t failures = 0;
    for (int32_t id = 0; id < table.GetRecordCapacity(); ++id) {
        const DBEffectRow& row = table.GetRow(id);
        // A row without a name could never be played; it holds no reference either.
        if (row.Name.empty() || row.GNCName.empty() || row.MotionGroup.empty() || row.Motion.empty())
            continue;
        GxNcProjectEx* project = factory.CreateProject(projectFolder + row.GNCName, imageSetFolder);
        // The factory answers a missing file with an empty project: no motion
        // group means nothing was read.
        GxWString firstGroup;
        // Clearing the pointer after the release sends an empty project down the same path as a
        // null one, giving one report and one counted failure.
        if (project != nullptr && !factory.GetFirstMotionGroupName(project, &firstGroup)) {
            factory.ReleaseProject(project);
            project = nullptr;
        }
        if (project == nullptr) {
            GxPrintError(u"GxNcEffectPool::LoadAllEffect プロジェクト読み込み失敗[%s]\n", row.GNCName);
            ++failures;
            continue;
        }
        GxNcMotion* motion = factory.FindMotion(project, row.MotionGroup, row.Motion);
        if (motion == nullptr) {
            GxPrintError(u"GxNcEffectPool::LoadAllEffect モーション読み込み失敗[%s:%s]\n", row.GNCName,
                         row.Motion);
            factory.ReleaseProject(project);
            ++failures;
            continue;
        }
        // try_emplace leaves an existing entry untouched, so the lower row index wins and this
        // row's own reference must be returned here.
        if (!m_Effects.try_emplace(row.Name, GxNcEffectEntry{project, motion}).second) {
            factory.ReleaseProject(project);
            GxPrintError(u"GxNcEffectPool::LoadAllEffect エフェクト名が重複してます[%s]\n", row.Name);
            ++failures;
        }
    }
    return failures == 0;
}

const GxNcEffectEntry* GxNcEffectPool::Find(const GxWString& name) const {
    auto found = m_Effects.find(name);
    return found != m_Effects.end() ? &found->second : nullptr;
}

void GxNcEffectPool::ReleaseAll() {
    GxAnim2DServiceBase& factory = GxGetAnim2DService();
    for (auto& [name, entry] : m_Effects) {
        if (entry.m_Project != nullptr) factory.ReleaseProject(entry.m_Project);
    }
    // Clearing makes a second call find nothing to release; pointers and iterators obtained from
    // the pool are invalid afterwards.
    m_Effects.clear();
}
