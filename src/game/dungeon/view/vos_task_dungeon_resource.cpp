/*
 * Orders the assets of the player's stage and polls until the ones the screen waits for have
 * arrived. OnSequenceEnter resets the shared pools and requests the loads through Order; Update
 * then looks the awaited assets up by the same names and settles m_IsLoaded. The two must agree,
 * because an asset that Update looks for but cannot find ends the wait with an error. A failed
 * load counts as arrived, so a broken file cannot hold the screen back. NC projects go on being
 * resolved after m_IsLoaded is set.
 */
#include "game/dungeon/view/vos_task_dungeon_resource.h"

#include "core/shared_asset.h"
#include "foundation/async_job.h"
#include "foundation/log.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "graphics/texture.h"

namespace {

constexpr const char16_t* kTargetArrow = u"obj_targetarrow00";
constexpr const char16_t* kFloorEffect = u"gx_floortile#DSO";
constexpr int32_t kBackgroundOption = 2;
constexpr int32_t kFloorTileOption = 1;

// The texture file of a floor tile's row; empty when the tile names no row.
GxWString FloorTileFile(const VosGameTables& tables, const GxWString& tileName) {
    // Id 0 doubles as the not-found result, so a record is looked up only for a non-zero id.
    const int32_t id = tables.m_StageTexture.FindIDByName(tileName, 0);
    const DBVosStageTextureRow* row = id != 0 ? tables.m_StageTexture.GetRecord(id) : nullptr;
    return row != nullptr ? row->FileName : GxWString();
}

}  // namespace

VosTaskDungeonResource::VosTaskDungeonResource(GxTaskBase* parent, VosUserDungeon* dungeon,
                                               VosStagePools* pools, GxAsyncJobManage* jobs)
    : GxTaskBase(parent, u"VosTaskDungeonResource", nullptr, 0),
      m_pDungeon(dungeon),
      m_pPools(pools),
      m_pJobs(jobs) {
    const GxWString shaders =
        pools != nullptr ? pools->m_Models.GetFolders().m_ModelShaders : u"models/shaders/";
    m_FloorModel.SetEffect(shaders + kFloorEffect);
    m_FloorModel.Create(GxVector4(20.0f, 0.0f, 20.0f, 0.0f));
}

VosTaskDungeonResource::~VosTaskDungeonResource() {
    // The job manager was given the address of this member, so the job must be cancelled before
    // the member is destroyed.
    if (m_pJobs != nullptr) m_pJobs->CancelJob(&m_TargetArrow);
}

// Returns the master stage only when the player has a stage index, a user stage and a named
// master. Order relies on this: it dereferences the user stage without a check of its own.
VosStage* VosTaskDungeonResource::GetStage() const {
    if (m_pDungeon == nullptr || m_pDungeon->GetPlayer().GetStageIndex() == 0 ||
        m_pDungeon->GetPlayerUserStage() == nullptr)
        return nullptr;
    // A master that was never loaded has no name.
    VosStage* master = m_pDungeon->GetPlayerStage();
    return master != nullptr && !master->m_BasicInfo.m_StageName.empty() ? master : nullptr;
}

void VosTaskDungeonResource::OnSequenceEnter(int32_t /*workIndex*/) {
    if (m_pJobs != nullptr) m_pJobs->ResetJobCounters();
    // Entering again must restart the wait: with the flag left true, Update would return before
    // checking the new assets. Clearing the reported names lets a failure be logged again for this
    // entry.
    m_IsLoaded = false;
    m_ReportedFailures.clear();
    if (m_pPools == nullptr) return;
    // The resets must precede Order, which puts its requests into these same pools.
    m_pPools->m_Textures.Reset();
    m_pPools->m_Models.ResetModels();
    m_pPools->m_NcProjects.Reset();

    const VosStagePoolFolders& folders = m_pPools->m_Models.GetFolders();
    // A job left from an earlier entry is cancelled before the same object is given a new request.
    // With no worker threads the arrow is loaded directly instead of queued. Update does not wait
    // for the arrow in either case.
    if (m_pJobs != nullptr) m_pJobs->CancelJob(&m_TargetArrow);
    if (m_pJobs != nullptr && m_pJobs->GetWorkerCount() > 0) {
        m_TargetArrow.RequestLoad(folders.m_Models + kTargetArrow, &folders.m_ModelTextures,
                                  &folders.m_ModelShaders, true, false, -1, GxGpuFormat::Unknown);
        m_pJobs->AddJob(&m_TargetArrow);
    } else {
        m_TargetArrow.Load(folders.m_Models + kTargetArrow, &folders.m_ModelTextures, &folders.m_ModelShaders,
                           true, false, -1, GxGpuFormat::Unknown);
    }
    if (VosStage* master = GetStage()) Order(*master);
}

void VosTaskDungeonResource::Order(VosStage& master) {
    const VosGameTables& tables = VosGetGameTables();
    VosUserStagePlayer& player = m_pDungeon->GetPlayer();
    const DBVosDungeonRow& dungeon = tables.m_Dungeon.GetRow(player.GetStageIndex());
    // Sets keep one entry for each id, so a model shared by many objects has its row visited once
    // in each pass.
    std::set<int32_t> models, projects;
    master.CollectModelIds(models);
    master.CollectNcProjectIds(projects);

    // Empty file names order nothing: they name no file.
    VosModelPool& modelPool = m_pPools->m_Models;
    // Voxels are requested ahead of the other assets because the user stage is handed this pool
    // for its footprints next, and its obstacles are rebuilt after that. Keep the three steps in
    // this order.
    for (int32_t id : models) {
        if (const DBVosStageModelRow* row = tables.m_StageModel.GetRecord(id))
            for (const GxWString& file : row->FileName)
                if (!file.empty()) modelPool.LoadVoxel(file);
    }
    VosUserStage& stage = *m_pDungeon->GetPlayerUserStage();
    stage.BindFootprints(modelPool);
    stage.RebuildObstacles(master);

    VosTexturePool& textures = m_pPools->m_Textures;
    for (const GxWString& file : dungeon.BGFileName)
        if (!file.empty()) textures.Load(file, kBackgroundOption);
    for (const GxWString& tile : master.m_BasicInfo.m_FloorTileName) {
        const GxWString file = FloorTileFile(tables, tile);
        if (!file.empty()) textures.Load(file, kFloorTileOption);
    }
    // This is the only pool model that Update waits for. The object and wall models ordered below
    // may still be loading when m_IsLoaded becomes true.
    modelPool.LoadModel(dungeon.Name, true);
    // Update waits for the player's project but not for the stage's own projects, ordered at the
    // end; those only keep the wake active until they resolve.
    m_pPools->m_NcProjects.Load(player.m_GNCFileName);
    for (int32_t id : models) {
        if (const DBVosStageModelRow* row = tables.m_StageModel.GetRecord(id))
            for (const GxWString& file : row->FileName)
                if (!file.empty()) modelPool.LoadModel(file, false);
    }
    // The individual wall pieces the view places at their anchor cells.
    std::set<int32_t> walls;
    // A wall piece can span several cells, and only the cell at local position (0, 0) stands for
    // it. Wall id 0 means there is no piece. Ten anchors with the same id give one entry in the
    // set.
    for (const VosStageWallCell& cell : master.m_Wall.m_Cells)
        if (cell.m_LocalPos == GxPoint2(0, 0) && cell.m_WallID != 0) walls.insert(cell.m_WallID);
    for (int32_t id : walls) {
        const DBVosStageWallRow* row = tables.m_StageWall.GetRecord(id);
        if (row != nullptr && row->Individual != 0 && !row->FileName.empty())
            modelPool.LoadModel(row->FileName, false);
    }
    for (int32_t id : projects) {
        const DBVosStageNcProjRow* row = tables.m_StageNcProj.GetRecord(id);
        if (row != nullptr && !row->GNCName.empty()) m_pPools->m_NcProjects.Load(row->GNCName);
    }

    const VosStageBasicInfo& info = master.m_BasicInfo;
    m_FloorModel.SetRepeatsFromStage(master);
    // A stage with its floor shadow switched off passes a thickness of 0 rather than skipping the
    // call, so the reused floor model does not keep an earlier stage's value.
    m_FloorModel.SetWallShadow(info.m_EnableFloorShadow ? info.m_ShadowThickness : 0.0f, info.m_ShadowColor,
                               master);
    m_FloorModel.SetCellsFromStage(master);
    m_FloorModel.ClearTileTextures();
}

// Tells whether waiting for an asset is over, not whether it succeeded. Ready and usable gives
// true; failed, cancelled, or ready but unusable also gives true, after an error; any other state
// gives false.
bool VosTaskDungeonResource::HasArrived(const GxSharedAssetBase& asset, const GxWString& name, bool usable) {
    const int32_t state = asset.GetState();
    if (state == kGxSharedAssetReady && usable) return true;
    if (state != kGxSharedAssetReady && state != kGxSharedAssetFailed && state != kGxSharedAssetCancelled)
        return false;
    // Update asks again on each step while other assets are pending, so the set limits the error
    // to once per name.
    if (m_ReportedFailures.insert(name).second)
        GxPrintError(u"Error/VosTaskDungeonResource Load Failed(%s)\n", name);
    return true;
}

int64_t VosTaskDungeonResource::GetNextWake(int64_t /*frameUs*/) const {
    // Being loaded is not enough to sleep: Update still has to run ResolveAll until every project
    // is resolved.
    const bool settled = m_IsLoaded && (m_pPools == nullptr || m_pPools->m_NcProjects.IsAllResolved());
    return settled ? kGxTaskWakeOnInput : kGxTaskWakeEveryFrame;
}

int32_t VosTaskDungeonResource::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    if (m_pPools == nullptr) return 0;
    // This stands before the early return so that projects arriving after m_IsLoaded is set are
    // still resolved.
    m_pPools->m_NcProjects.ResolveAll();
    if (m_IsLoaded) return 0;
    VosStage* master = GetStage();
    if (master == nullptr) {
        // Nothing to wait for: the screen starts and draws no stage.
        GxPrintError(u"Error/VosTaskDungeonResource NoStage(StageIndex:%d)\n",
                     m_pDungeon != nullptr ? m_pDungeon->GetPlayer().GetStageIndex() : 0);
        m_IsLoaded = true;
        return 0;
    }
    const VosGameTables& tables = VosGetGameTables();
    const VosUserStagePlayer& player = m_pDungeon->GetPlayer();
    const DBVosDungeonRow& dungeon = tables.m_Dungeon.GetRow(player.GetStageIndex());

    // Starts from true, and each asset still pending turns it false, so the result is worked out
    // afresh on each step. With one background ready and the next still loading it ends false, and
    // the following step checks both again.
    m_IsLoaded = true;
    auto texture = [&](const GxWString& file) {
        const GxSharedAssetTexture* asset = m_pPools->m_Textures.Find(file);
        // An asset that was never ordered can never arrive, so the wait ends here: the flag goes
        // back to true even if an earlier asset had cleared it, and the false result makes Update
        // return.
        if (asset == nullptr) {
            GxPrintError(u"オーダーされていないテクスチャがあります\n");
            m_IsLoaded = true;
            return false;
        }
        const GxTexture* picture = asset->GetTexture();
        if (!HasArrived(*asset, file, picture != nullptr && const_cast<GxTexture*>(picture)->HasTexture()))
            m_IsLoaded = false;
        return true;
    };
    // A background left empty names no file: nothing was ordered for it.
    for (const GxWString& file : dungeon.BGFileName)
        if (!file.empty() && !texture(file)) return 0;
    for (const GxWString& tile : master->m_BasicInfo.m_FloorTileName)
        if (!texture(FloorTileFile(tables, tile))) return 0;

    const GxSharedAssetModel* map = m_pPools->m_Models.FindModel(dungeon.Name);
    if (map == nullptr) {
        GxPrintError(u"オーダーされていないモデルがあります\n");
        m_IsLoaded = true;
        return 0;
    }
    // The ready lookup serves as the usable test, so a model whose asset is ready but which the
    // pool cannot supply is reported as failed instead of being waited for.
    if (!HasArrived(*map, dungeon.Name, m_pPools->m_Models.FindReadyModel(dungeon.Name) != nullptr))
        m_IsLoaded = false;

    // The project tells whether its motions are resolved and the asset tells how its load stands;
    // both are needed. ResolveAll has already run in this step, so the resolved flag is current.
    const VosNcProjectParam* project = m_pPools->m_NcProjects.Find(player.m_GNCFileName);
    const GxSharedAssetNcProject* asset = m_pPools->m_NcProjects.FindAsset(player.m_GNCFileName);
    if (project == nullptr || asset == nullptr) {
        GxPrintError(u"オーダーされていないNcProjectがあります\n");
        m_IsLoaded = true;
        return 0;
    }
    // A failed project never resolves its motions; it counts as arrived.
    if (!project->m_IsResolved && !HasArrived(*asset, player.m_GNCFileName, false)) m_IsLoaded = false;
    return 0;
}
