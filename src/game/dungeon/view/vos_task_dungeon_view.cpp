/*
 * Draws the dungeon screen: background, floor, models, ground markings, mist and ceilings, and
 * last the things walls hide. Until the resource task reports loaded and gives a stage, Draw only
 * clears its record. DrawModels merely queues into m_Renderer; Draw then empties that queue bucket
 * by bucket, between quads that are drawn at once, so the order of calls in Draw decides what
 * covers what. The helpers mostly work under the blend, alpha and depth state Draw has set before
 * calling them. m_Frame, advanced by Update, drives what moves by itself, and GetNextWake asks for
 * frames while such a thing shows.
 */
#include "game/dungeon/view/vos_task_dungeon_view.h"

#include <cmath>

#include "core/core.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/view/vos_task_dungeon_resource.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/shader_effect.h"
#include "graphics/texture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int32_t kBlocks = kVosStageBlocks;
constexpr int32_t kAll = -1;
// Ground markings float this far above the floor at height 0; at the floor's own height the depth
// test would make them flicker against it.
constexpr float kQuadHeight = 0.2f;
constexpr float kCeilingHeight = 20.1f;
// Bounds the search that DrawCursor starts at the pointed block; when no path to the player's
// block comes out of it, the cursor is shown without one.
constexpr int32_t kPathLimit = 6;
constexpr const char16_t* kFloorTechnique = u"TEC_NOLIGHT_TEXTURECOLOR_MATERIALCOLOR_VERTEXCOLOR";

// This and the next three rectangles are cut from the one image in m_Cursor, each a quarter of its
// width and height.
const GxFRect kCursorUV{0.0f, 0.0f, 0.25f, 0.25f};
const GxFRect kPathUV{0.0f, 0.25f, 0.25f, 0.5f};
const GxFRect kHighlightUV{0.625f, 0.125f, 0.875f, 0.375f};
const GxFRect kDebugUV{0.75f, 0.75f, 1.0f, 1.0f};
const GxFRect kShadowUV{0.0f, 0.0f, 0.5f, 0.5f};
// Both frame rectangles stay 0.01 inside their quarter of m_StageCursor, which keeps filtering at
// a quad's edge from picking up the neighbouring picture.
const GxFRect kFrameInsideUV{0.01f, 0.51f, 0.24f, 0.74f};
const GxFRect kFrameBandUV{0.01f, 0.01f, 0.24f, 0.24f};
const GxFColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Clamps before converting, because casting a float that does not fit the integer type is
// undefined. The negated test also turns NaN into 0. Fractions are cut, not rounded: 0.5 gives
// 127.5 and so 127.
uint32_t Byte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<uint32_t>(channel * 255.0f);
}

// Alpha goes into the top byte, then red, green and blue: black at alpha 0.5 becomes 0x7F000000.
uint32_t Argb(const GxFColor& c) {
    return Byte(c.a) << 24 | Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b);
}

GxFColor FromDB(const GxDBColor& c) {
    return GxFColor(c.Red(), c.Green(), c.Blue(), c.Alpha());
}

// Lays an upright picture flat on the ground. The order matters: scaled and turned about its own
// origin first, moved last, so that `at` is a plain world position which neither step changes.
GxMatrix FlatSquare(float scale, const GxVector3& at) {
    GxMatrix m;
    m.SetScalingXYZ(scale, scale, scale);
    GxMatrix rotation;
    rotation.SetRotationX(-kPi / 2);
    m.MultiplySelf(rotation);
    m.TranslateXYZ(at.x, at.y, at.z);
    return m;
}

}  // namespace

// Rises from 0 to 1 and falls back in 90 frames, at two degrees a frame: frame 15 gives 30 degrees
// and 0.5, frame 45 gives 90 degrees and 1, frame 90 starts again at 0. The doubling is done in 64
// bits because a large frame number would overflow 32.
float VosPulseSine(int32_t frame) {
    const auto degrees = static_cast<float>((2 * static_cast<int64_t>(frame)) % 180);
    return std::sin(degrees * kPi / 180.0f);
}

// The range image is a sheet of four by four pictures, counted along the rows. Pattern 6 is column
// 2, row 1, so its corner is (0.5, 0.25). The pattern must lie in 0 to 15; DrawRange filters out
// the rest.
GxFRect VosRangePatternUV(int32_t pattern) {
    const float u = static_cast<float>(pattern % 4) * 0.25f;
    const float v = static_cast<float>(pattern / 4) * 0.25f;
    return GxFRect{u, v, u + 0.25f, v + 0.25f};
}

// Places a wall piece from its anchor block. Blocks are 20 units wide and block 0 begins at -400;
// the row's offsets count half blocks of 10 units. Block x 8 with WBlockX 2 gives 160 - 400 + 20 =
// -220. The turn comes before the move, so the piece turns about its own origin and not about the
// middle of the stage.
GxMatrix VosWallPieceMatrix(const VosStageWallCell& cell, const DBVosStageWallRow& row, int32_t x,
                            int32_t z) {
    GxMatrix m;
    m.SetRotationY(static_cast<float>(cell.m_Angle) * kDegreesToRadians);
    m.TranslateXYZ(static_cast<float>(x) * 20.0f - 400.0f + static_cast<float>(row.WBlockX) * 10.0f, 0.0f,
                   static_cast<float>(z) * 20.0f - 400.0f + static_cast<float>(row.WBlockZ) * 10.0f);
    return m;
}

// Draw calls this before anything else, so the record speaks of one frame only, and a frame that
// ends early for want of a stage leaves it empty.
void VosViewRecord::Clear() {
    m_Drawn = m_Background = m_Floor = m_Mist = m_Arrow = m_Silhouette = m_MapModel = false;
    m_WallPieces = 0;
    m_Buckets.clear();
    m_Quads.clear();
}

// See-through quads are counted apart, because with the operation guide on, the range and the
// cursor are drawn twice in a frame, once in each pass.
size_t VosViewRecord::Count(VosViewQuadKind kind, bool seeThrough) const {
    size_t n = 0;
    for (const VosViewQuad& q : m_Quads) n += q.m_Kind == kind && q.m_SeeThrough == seeThrough ? 1 : 0;
    return n;
}

VosTaskDungeonView::VosTaskDungeonView(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon,
                                       VosTaskDungeonResource* resource, VosStagePools* pools,
                                       GxWString textureFolder)
    : GxTaskBase(parent, u"VosTaskDungeonView", nullptr, 0),
      m_pScene(scene),
      m_pDungeon(dungeon),
      m_pResource(resource),
      m_pPools(pools),
      m_TextureFolder(std::move(textureFolder)) {
    // One snapshot for each block, made once and reused, so drawing walls creates none. Block (x,
    // z) owns the entry z * kBlocks + x, the same index m_WallsInUse holds.
    m_WallSnapshots.reserve(kBlocks * kBlocks);
    m_WallsInUse.reserve(kBlocks * kBlocks);
    for (int32_t i = 0; i < kBlocks * kBlocks; ++i)
        m_WallSnapshots.push_back(std::make_unique<GxPmeModelSnapShot>());
    m_PathMap.Resize(kBlocks, kBlocks, nullptr);
}

VosTaskDungeonView::~VosTaskDungeonView() = default;

// The four images live from entry to leave; OnSequenceLeave lets them go, so each entry loads them
// anew.
void VosTaskDungeonView::OnSequenceEnter(int32_t /*workIndex*/) {
    auto load = [this](const char16_t* name, uint32_t mips) {
        auto texture = std::make_unique<GxTexture>();
        texture->CreateFromFile(m_TextureFolder + name, GxGpuFormat::Unknown, mips, 0, true);
        return texture;
    };
    m_Shadow = load(u"sys_shadow.png", 1);
    m_StageCursor = load(u"sys_stagecursor.png", 1);
    m_Cursor = load(u"sys_cursor.png", 3);
    m_RangePattern = load(u"sys_rangepat_l.png", 3);
    m_PathMap.Clear();
    // Read on entry only: a change of the setting shows at the next entry. Without a core the flag
    // keeps the value it had.
    if (const GxCore* core = GxCore::GetInstance())
        m_DebugObstacles = core->GetSystemConfigOrDefaults().m_DebugConsoleFlag;
}

// Lets go of what drawing borrowed or loaded. The render queue is emptied first, since its entries
// were submitted from the snapshots cleared after it. The stage and the player then give up their
// own drawing resources; a player without a stage is allowed.
void VosTaskDungeonView::OnSequenceLeave(int32_t /*workIndex*/) {
    m_Renderer.ClearCurrent();
    for (auto& snapshot : m_WallSnapshots) snapshot->Clear();
    m_WallsInUse.clear();
    m_MapSnapshot.Clear();
    m_ArrowSnapshot.Clear();
    if (m_pDungeon != nullptr) {
        if (VosUserStage* stage = m_pDungeon->GetPlayerUserStage()) stage->ReleaseResources();
        m_pDungeon->GetPlayer().ReleaseNcInstance();
    }
    m_Shadow.reset();
    m_StageCursor.reset();
    m_Cursor.reset();
    m_RangePattern.reset();
    m_PathMap.Clear();
}

int32_t VosTaskDungeonView::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // Counts updates, not time. The sum is made unsigned because signed overflow is undefined in
    // C++, while unsigned wraps.
    m_Frame = static_cast<int32_t>(static_cast<uint32_t>(m_Frame) + 1u);
    return 0;
}

// Asks for every frame only while something moves with m_Frame: the arrow, the mist, the frame
// round an object or a highlighted region. Whatever else is made to move by m_Frame needs a case
// here too, or it may stand still until the next input. Before loading is done, the resource task
// itself asks for the frames.
int64_t VosTaskDungeonView::GetNextWake(int64_t /*frameUs*/) const {
    VosStage* master = m_pResource != nullptr && m_pResource->IsLoaded() ? m_pResource->GetStage() : nullptr;
    if (master == nullptr || m_pDungeon == nullptr) return kGxTaskWakeOnInput;
    const VosUserStagePlayer& player = m_pDungeon->GetPlayer();
    if (player.IsShowingArrow()) return kGxTaskWakeEveryFrame;
    const DBVosDungeonRow& dungeon = VosGetGameTables().m_Dungeon.GetRow(player.GetStageIndex());
    // The same test as in DrawMist: an image that is unnamed, still loading or failed draws no
    // mist and so needs no frames.
    if (PoolTexture(dungeon.BGFileName[1]) != nullptr) return kGxTaskWakeEveryFrame;
    // Only objects get the pulsing frame, so pointing at another kind of entity does not count.
    // With nothing pointed at, the cast of a null pointer gives null.
    if (m_pScene != nullptr &&
        dynamic_cast<const VosUserStageObject*>(m_pScene->GetHover().entity) != nullptr)
        return kGxTaskWakeEveryFrame;
    if (const VosUserStage* stage = m_pDungeon->GetPlayerUserStage()) {
        for (int32_t region = 1; region < kVosStageRegionCount; ++region) {
            const VosUserStageRegionParam& state = stage->GetRegion(region);
            // These conditions must agree with those in DrawHighlights, or a highlight would be
            // drawn without pulsing.
            if (master->FindRegionParam(region) != nullptr && state.m_Enabled && state.m_Visible)
                return kGxTaskWakeEveryFrame;
        }
    }
    return kGxTaskWakeOnInput;
}

int32_t VosTaskDungeonView::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, 5, kDrawZ);
    return 0;
}

// Null stands for every reason not to have the texture: no pools, an empty name, a name the pool
// does not know, or an asset that is not ready. Callers need only the one check.
GxTexture* VosTaskDungeonView::PoolTexture(const GxWString& file) const {
    if (m_pPools == nullptr || file.empty()) return nullptr;
    const GxSharedAssetTexture* asset = m_pPools->m_Textures.Find(file);
    return asset != nullptr && asset->IsReady() ? asset->GetTexture() : nullptr;
}

// Without a scene or a walk range no block is in range, and DrawCursor then shows nothing.
bool VosTaskDungeonView::IsInRange(const GxPoint2& block) const {
    const VosWalkMap* range = m_pScene != nullptr ? m_pScene->GetWalkRange() : nullptr;
    return range != nullptr && range->IsReached(block);
}

// Draws at once, under whatever state is set. The blend mode is read back from the device for the
// record, so callers must set theirs before the call. Corners and picture corners go together in
// the order near left, far left, far right, near right, counting z as depth.
void VosTaskDungeonView::Quad(VosViewQuadKind kind, GxTexture* texture,
                              const std::array<GxVector3, 4>& corners, const GxFRect& uv,
                              const GxFColor& color, bool seeThrough) {
    const uint32_t argb = Argb(color);
    const uint32_t diffuse[4] = {argb, argb, argb, argb};
    const uint32_t blend = GxGraphics::GetBlendMode(0);
    GxGraphics::DrawTextureQuad3D(texture, corners, uv, diffuse, nullptr, 0);
    m_Record.m_Quads.push_back({kind, corners, uv, color, blend, seeThrough});
}

// Covers exactly one block: block 5 reaches from 5 * 20 - 400 = -300 to -280 on its axis.
void VosTaskDungeonView::BlockQuad(VosViewQuadKind kind, GxTexture* texture, const GxPoint2& block,
                                   float height, const GxFRect& uv, const GxFColor& color, bool seeThrough) {
    const float x0 = static_cast<float>(block.x) * 20.0f - 400.0f;
    const float z0 = static_cast<float>(block.y) * 20.0f - 400.0f;
    const float x1 = x0 + 20.0f, z1 = z0 + 20.0f;
    Quad(kind, texture,
         {GxVector3(x0, height, z0), GxVector3(x0, height, z1), GxVector3(x1, height, z1),
          GxVector3(x1, height, z0)},
         uv, color, seeThrough);
}

int32_t VosTaskDungeonView::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    m_Record.Clear();
    VosStage* master = m_pResource != nullptr && m_pResource->IsLoaded() ? m_pResource->GetStage() : nullptr;
    if (master == nullptr || m_pDungeon == nullptr) return 0;
    const VosUserConfig& config = VosGetUserConfig();
    const auto filter = static_cast<GxGpuTextureFilter>(config.m_TextureFilter);
    const VosGameTables& tables = VosGetGameTables();
    const DBVosDungeonRow& dungeon = tables.m_Dungeon.GetRow(m_pDungeon->GetPlayer().GetStageIndex());
    GxCamera& camera = GxGraphics::GetCamera();
    m_Record.m_Drawn = true;

    // Left before any state is changed; EndScene belongs only to a scene that did begin.
    if (!GxGraphics::BeginScene()) return 0;
    // Device state carries over from whatever drew before, so the state this screen builds on is
    // set here and not assumed.
    GxGraphics::SetLighting(false);
    GxGraphics::SetAlphaTest(false, 128);
    GxGraphics::SetCullMode(1);
    GxGraphics::SetTextureFilter(filter);
    GxGraphics::SetBlendMode(0, 2);
    GxGraphics::SetZFunc(4);
    if (config.m_MipMapFilter) GxGraphics::SetMipFilter(GxGpuTextureFilter::Linear);
    GxGraphics::SetDirectionalLight(GxFColor(1, 1, 1, 0), GxVector3(1, -1, 0));
    GxGraphics::SetHemisphereLight(kWhite, kWhite, GxVector3(0, 1, 0));
    // Counts left by another screen would otherwise go on lighting the models.
    GxGraphics::GetLightTable().m_PointLightCount = 0;
    GxGraphics::GetLightTable().m_SpotLightCount = 0;
    GxGraphics::SetZEnable(true);
    GxGraphics::SetZWriteEnable(true);

    // Background: a 2048-unit square one unit under the floor, following the look-at.
    const GxVector3& lookAt = camera.GetTarget();
    if (GxTexture* background = PoolTexture(dungeon.BGFileName[0])) {
        GxGraphics::DrawTexture3D(background, FlatSquare(0.5f, GxVector3(lookAt.x, -1.0f, lookAt.z)),
                                  GxFRect{0, 0, 4096, 4096}, GxVector2(), 0xFFFFFFFF, 0, 2);
        m_Record.m_Background = true;
    }
    // On for the floor and the solid models. It goes off again before the ground quads, since it
    // could cut faint ones, such as a highlight at the low end of its pulse.
    GxGraphics::SetAlphaTest(true, 128);
    GxGraphics::SetBlendMode(0, 2);

    VosFloorModel& floor = m_pResource->GetFloorModel();
    // Handed over anew each frame: the textures arrive at their own time and belong to the pool. A
    // name without a row, or a texture that is not ready, sets null and so also removes the one
    // set before.
    for (int32_t k = 0; k < VosFloorModel::kTiles; ++k) {
        const int32_t id = tables.m_StageTexture.FindIDByName(
            master->m_BasicInfo.m_FloorTileName[static_cast<size_t>(k)], 0);
        const DBVosStageTextureRow* row = id != 0 ? tables.m_StageTexture.GetRecord(id) : nullptr;
        floor.SetTileTexture(k, row != nullptr ? PoolTexture(row->FileName) : nullptr);
    }
    if (GxShaderEffect* effect = floor.GetEffect()) {
        const int32_t technique = effect->FindTechnique(kFloorTechnique);
        // A negative index means the effect has no technique of that name; the first one then
        // serves.
        effect->SetTechnique(technique >= 0 ? technique : 0);
        floor.SetShaderParameters(camera, GxVector4(1, 1, 1, 1), GxVector4(0, 0, 0, 1), 1.0f);
        floor.Draw();
        m_Record.m_Floor = true;
    }

    // Must come before the first RenderBucket, as it fills the queue the buckets are taken from.
    // Buckets 5 to 7 are drawn with depth writes on, so the ground quads that follow are hidden
    // behind models.
    DrawModels(*master);
    for (int32_t bucket : {5, 6, 7}) {
        m_Renderer.RenderBucket(bucket, 0);
        m_Record.m_Buckets.push_back(bucket);
    }

    GxGraphics::SetAlphaTest(false, 128);
    GxGraphics::SetZEnable(true);
    // Ground quads share nearly one height. Without depth writes they do not shut each other out:
    // the later one blends over the earlier, and the order of the calls below is their stacking
    // order.
    GxGraphics::SetZWriteEnable(false);
    DrawHighlights(*master);
    DrawShadows();
    // DrawShadows leaves behind the blend mode of the last shadow it drew.
    GxGraphics::SetBlendMode(0, 2);
    if (m_DebugObstacles) DrawDebugObstacles();
    GxGraphics::SetBlendMode(0, 2);
    GxGraphics::SetTextureFilter(filter);
    DrawMist(*master);
    DrawRange(kWhite, false);
    DrawEntityFrame();
    DrawCursor(kWhite, &kWhite, false);
    // Held back until the ground quads are down, so that what is in this bucket blends over them.
    m_Renderer.RenderBucket(4, 0);
    m_Record.m_Buckets.push_back(4);
    // Ceilings do write depth. That hides what lies beneath them in buckets 8 and 12, and it lets
    // the see-through pass find them as something nearer, so a player under a ceiling still shows
    // as a silhouette.
    GxGraphics::SetZWriteEnable(true);
    DrawCeilings(*master);
    GxGraphics::SetZWriteEnable(false);
    for (int32_t bucket : {8, 12}) {
        m_Renderer.RenderBucket(bucket, 0);
        m_Record.m_Buckets.push_back(bucket);
    }
    GxGraphics::SetBlendMode(0, 2);

    // What walls hide, drawn only where something nearer already stands.
    GxGraphics::SetTextureFilter(filter);
    GxGraphics::SetAlphaTest(false, 128);
    GxGraphics::SetZEnable(true);
    GxGraphics::SetZWriteEnable(false);
    // Reverses the depth test. Depth writes must stay off here, or the pass would alter the very
    // depths it compares with. On open ground nothing is nearer than the markings, so they are not
    // drawn a second time there.
    GxGraphics::SetZFunc(5);
    // The setting governs the hidden range and cursor only; the silhouette is drawn either way.
    if (config.m_Dungeon_UseOperationGuide) {
        DrawRange(GxFColor(0.25f, 0.25f, 0.25f, 1.0f), true);
        const GxFColor path(0.0f, 0.0f, 0.0f, 0.5f);
        DrawCursor(GxFColor(0.5f, 0.5f, 0.5f, 0.5f), &path, true);
    }
    DrawSilhouette();

    // Puts the usual depth test and plain filters back for whoever draws next, and empties the
    // queue, whose snapshots the next DrawModels will detach.
    GxGraphics::SetZFunc(4);
    m_Renderer.ClearCurrent();
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    GxGraphics::SetMipFilter(GxGpuTextureFilter::None);
    GxGraphics::EndScene();
    return 0;
}

// Queues this frame's models; nothing appears until Draw renders the buckets. Wall pieces, map and
// arrow go through the same steps, and the order counts: set up on the model, update, take its
// materials, choose techniques, submit.
void VosTaskDungeonView::DrawModels(const VosStage& master) {
    const VosGameTables& tables = VosGetGameTables();
    const VosModelPool* models = m_pPools != nullptr ? &m_pPools->m_Models : nullptr;
    // Only last frame's pieces are let go: every other block's snapshot is empty
    // already, and a walk over all of them would touch thousands for a few.
    for (const int32_t index : m_WallsInUse) m_WallSnapshots[static_cast<size_t>(index)]->Detach();
    m_WallsInUse.clear();
    for (int32_t z = 0; z < kBlocks; ++z) {
        for (int32_t x = 0; x < kBlocks; ++x) {
            const VosStageWallCell* cell = master.m_Wall.GetCell(x, z);
            // A wall piece may cover several blocks. Only its anchor, the cell at local position
            // (0, 0), draws it; otherwise the same model would be drawn once for each block.
            if (cell == nullptr || cell->m_LocalPos != GxPoint2(0, 0)) continue;
            const DBVosStageWallRow* row = tables.m_StageWall.GetRecord(cell->m_WallID);
            // ID 0 marks an empty row. Rows that are not Individual have no model of their own to
            // place here.
            if (row == nullptr || row->ID == 0 || row->Individual == 0 || models == nullptr) continue;
            GxPmeModelAsync* model = models->FindReadyModel(row->FileName);
            if (model == nullptr) continue;
            const GxMatrix world = VosWallPieceMatrix(*cell, *row, x, z);
            const int32_t index = z * kBlocks + x;
            GxPmeModelSnapShot& snapshot = *m_WallSnapshots[static_cast<size_t>(index)];
            // Noted only once a ready model was found, so the list names just the snapshots that
            // the next frame has to detach.
            m_WallsInUse.push_back(index);
            snapshot.SetupStatic(model, &world);
            snapshot.Update();
            // A snapshot chooses its techniques on its material states: without them nothing draws.
            snapshot.SetMaterialsOf(model, 0);
            snapshot.SelectTechniqueAll(0);
        }
    }
    const GxFColor white = kWhite;
    for (const int32_t index : m_WallsInUse) {
        GxPmeModelSnapShot* snapshot = m_WallSnapshots[static_cast<size_t>(index)].get();
        if (snapshot->GetModel() == nullptr) continue;
        snapshot->SubmitAll(m_Renderer, false, 1.0f, &white, nullptr, false, kGxPmeDefaultBucketType, 0, 0);
        // Counts pieces that really have something to draw: a model without a used material is
        // submitted but not counted.
        if (snapshot->GetUsedMaterialCount() > 0) ++m_Record.m_WallPieces;
    }

    // The map model under the name it was ordered by: the dungeon row's.
    m_MapSnapshot.Detach();
    const DBVosDungeonRow& dungeon = tables.m_Dungeon.GetRow(m_pDungeon->GetPlayer().GetStageIndex());
    if (GxPmeModelAsync* map = models != nullptr ? models->FindReadyModel(dungeon.Name) : nullptr) {
        m_MapSnapshot.SetupStatic(map, nullptr);
        m_MapSnapshot.Update();
        m_MapSnapshot.SetMaterialsOf(map, 0);
        m_MapSnapshot.SelectTechniqueAll(0);
        m_MapSnapshot.SubmitAll(m_Renderer, false, 1.0f, &white, nullptr, false, kGxPmeDefaultBucketType, 0,
                                0);
        m_Record.m_MapModel = m_MapSnapshot.GetUsedMaterialCount() > 0;
    }

    VosUserStagePlayer& player = m_pDungeon->GetPlayer();
    // Detached before asking whether the arrow shows, so that an arrow no longer wanted does not
    // keep hold of its model.
    m_ArrowSnapshot.Detach();
    GxPmeModelAsync& arrow = m_pResource->GetTargetArrow();
    if (player.IsShowingArrow()) {
        // Notes that the arrow is wanted, even if its model failed to load and nothing is queued.
        m_Record.m_Arrow = true;
        if (arrow.IsFinished() && !arrow.IsLoadFailed()) {
            GxMatrix world;
            // Scaled before it is moved; the other way round the position would shrink to three
            // quarters as well.
            world.SetScalingXYZ(0.75f, 0.75f, 0.75f);
            const GxVector3 end = VosBlockCenter(player.GetPathEndBlock());
            world.TranslateXYZ(end.x, 0.0f, end.z);
            // The pose and the materials are given the same frame number, which keeps their
            // animations in step.
            m_ArrowSnapshot.SetupAnimated(&arrow, &world, 0, m_Frame);
            m_ArrowSnapshot.Update();
            m_ArrowSnapshot.SetMaterialsAnimatedOf(&arrow, 0, m_Frame);
            m_ArrowSnapshot.SelectTechniqueAll(0);
            m_ArrowSnapshot.SubmitAll(m_Renderer, false, 1.0f, &white, nullptr, false,
                                      kGxPmeDefaultBucketType, 0, 0);
        }
    }

    const VosStageView view = VosStageView::FromCamera(GxGraphics::GetCamera());
    if (VosUserStage* stage = m_pDungeon->GetPlayerUserStage()) {
        stage->OrderObjects(m_Renderer, view, white, 0, kAll);
        stage->OrderActors(m_Renderer, view, white, 0, kAll);
    }
    // The player alone takes the stage's actor colour here; objects and other actors are ordered
    // in white.
    const GxFColor tint = FromDB(dungeon.ActorColor);
    player.Order(m_Renderer, view, tint, 0);
}

// Marks each block whose region has parameters in the master and is both enabled and visible at
// run time. The pulse scales alpha only: a colour with alpha 0.8 is drawn at 0.4 in frame 15,
// where the pulse is 0.5.
void VosTaskDungeonView::DrawHighlights(const VosStage& master) {
    const VosUserStage* stage = m_pDungeon->GetPlayerUserStage();
    if (stage == nullptr) return;
    const float pulse = VosPulseSine(m_Frame);
    for (int32_t z = 0; z < kBlocks; ++z) {
        for (int32_t x = 0; x < kBlocks; ++x) {
            const int32_t region = master.m_Region.GetRegionIndex(x, z);
            const VosStageRegionParam* param = master.FindRegionParam(region);
            if (param == nullptr) continue;
            const VosUserStageRegionParam& state = stage->GetRegion(region);
            if (!state.m_Enabled || !state.m_Visible) continue;
            const GxFColor& c = param->m_HighlightColor;
            BlockQuad(VosViewQuadKind::Highlight, m_Cursor.get(), GxPoint2(x, z), kQuadHeight, kHighlightUV,
                      GxFColor(c.r, c.g, c.b, c.a * pulse), false);
        }
    }
}

void VosTaskDungeonView::DrawShadows() {
    const VosGameTables& tables = VosGetGameTables();
    auto shadow = [this](const DBVosStageNcProjRow& row, const GxVector3& at) {
        // Half the edge: a scale of 1 gives a square of 20 units, the size of one block.
        const float h = 10.0f * row.ShadowScale;
        // Measured from the actor's own height, not from the floor, so the shadow stays at the
        // feet of one who stands higher.
        const float y = at.y + kQuadHeight;
        Quad(VosViewQuadKind::Shadow, m_Shadow.get(),
             {GxVector3(at.x - h, y, at.z - h), GxVector3(at.x - h, y, at.z + h),
              GxVector3(at.x + h, y, at.z + h), GxVector3(at.x + h, y, at.z - h)},
             kShadowUV, FromDB(row.ShadowColor), false);
    };
    // Row 1 is the player's. Shadow type 1 uses blend mode 2 and type 2 uses mode 3, here as for
    // the enemies below.
    const DBVosStageNcProjRow& own = tables.m_StageNcProj.GetRow(1);
    if (own.ShadowRenderType == 1) GxGraphics::SetBlendMode(0, 2);
    if (own.ShadowRenderType == 2) GxGraphics::SetBlendMode(0, 3);
    shadow(own, m_pDungeon->GetPlayer().m_Pos);

    const VosUserStage* stage = m_pDungeon->GetPlayerUserStage();
    if (stage == nullptr) return;
    std::vector<VosUserStageActor*> enemies;
    stage->CollectActors(enemies, 1 << kVosEntityEnemy);
    for (const VosUserStageActor* actor : enemies) {
        // A hidden enemy, or one whose action is switched off, is not there to be met: no shadow.
        const auto* enemy = dynamic_cast<const VosUserStageEnemy*>(actor);
        if (enemy == nullptr || !enemy->IsEnabled()) continue;
        const DBVosStageNcProjRow* row = tables.m_StageNcProj.GetRecord(enemy->m_NcProjectID);
        // An enemy whose row is missing or has another shadow type casts none.
        if (row == nullptr || (row->ShadowRenderType != 1 && row->ShadowRenderType != 2)) continue;
        // Set for each enemy, because neighbours in the list may have different shadow types.
        GxGraphics::SetBlendMode(0, row->ShadowRenderType == 1 ? 2 : 3);
        shadow(*row, enemy->m_Pos);
    }
}

// Marks the blocks whose obstacle value is not 0. In the combined test the order counts: the grid
// is checked for null before it is used, and the block against its size before the voxel is read.
void VosTaskDungeonView::DrawDebugObstacles() {
    const VosUserStage* stage = m_pDungeon->GetPlayerUserStage();
    const VosVoxelArray2* grid = stage != nullptr ? &stage->GetObstacles() : nullptr;
    for (int32_t z = 0; z < kBlocks; ++z) {
        for (int32_t x = 0; x < kBlocks; ++x) {
            const GxPoint2 block(x, z);
            // Outside the grid, or without one, every block is marked.
            const bool marked = grid == nullptr || !grid->HasCells() || x >= grid->m_Count.x ||
                                z >= grid->m_Count.y || grid->GetVoxel(block, 1) != 0;
            if (marked)
                BlockQuad(VosViewQuadKind::Debug, m_Cursor.get(), block, kQuadHeight, kDebugUV, kWhite,
                          false);
        }
    }
}

void VosTaskDungeonView::DrawMist(const VosStage& master) {
    const VosGameTables& tables = VosGetGameTables();
    const DBVosDungeonRow& dungeon = tables.m_Dungeon.GetRow(m_pDungeon->GetPlayer().GetStageIndex());
    // No mist image, no mist: an untextured square would veil the floor.
    GxTexture* mist = PoolTexture(dungeon.BGFileName[1]);
    if (mist == nullptr) return;
    GxGraphics::SetAlphaTest(false, 128);
    GxGraphics::SetZEnable(true);
    GxGraphics::SetZWriteEnable(false);
    // Runs from 0 to just under 2 in 12000 frames, 0.5 at frame 3000, then starts over. The step
    // back is a whole number, so a repeating image does not jump if the offset counts image
    // widths.
    const float s = static_cast<float>(m_Frame % 12000) / 6000.0f;
    const GxVector3& lookAt = GxGraphics::GetCamera().GetTarget();
    // Two layers make the mist. The lower one is half transparent black and trails by 0.05, so it
    // reads as a shadow of the upper one, which has the stage's fog colour.
    GxGraphics::DrawTexture3D(mist, FlatSquare(1.0f, GxVector3(lookAt.x, 3.0f, lookAt.z)),
                              GxFRect{0, 0, 2048, 2048}, GxVector2(s - 0.05f, s - 0.05f), 0x80000000, 0, 2);
    GxGraphics::DrawTexture3D(mist, FlatSquare(1.0f, GxVector3(lookAt.x, 5.0f, lookAt.z)),
                              GxFRect{0, 0, 2048, 2048}, GxVector2(s, s), Argb(master.m_BasicInfo.m_FogColor),
                              0, 2);
    m_Record.m_Mist = true;
}

// Draws the walk range, or nothing when there is none. The quads are collected first and recorded
// here directly, because Quad would draw each of them singly.
void VosTaskDungeonView::DrawRange(const GxFColor& color, bool seeThrough) {
    const VosWalkMap* range = m_pScene != nullptr ? m_pScene->GetWalkRange() : nullptr;
    if (range == nullptr) return;
    // One texture and colour for every block: drawn together, as one draw.
    const uint32_t argb = Argb(color);
    const uint32_t blend = GxGraphics::GetBlendMode(0);
    // Kept between calls so that its memory is used again; it must be emptied first, or the blocks
    // of the earlier pass would be drawn too.
    m_RangeQuads.clear();
    for (int32_t z = 0; z < range->GetCount().y; ++z) {
        for (int32_t x = 0; x < range->GetCount().x; ++x) {
            const VosWalkCell* cell = range->GetCell(x, z, nullptr);
            const int32_t p = cell != nullptr ? cell->m_RangePatternType : 0;
            // Pattern 0 or a missing cell draws nothing, and 16 or more would point outside the
            // sheet of sixteen pictures.
            if (p <= 0 || p >= 16) continue;
            // The centre of the block. The quad reaches 20 units to each side, half a block into
            // its neighbours: block 5 has its centre at -290 and its quad from -310 to -270.
            const float cx = static_cast<float>(x) * 20.0f - 390.0f;
            const float cz = static_cast<float>(z) * 20.0f - 390.0f;
            GxQuad3D& quad = m_RangeQuads.emplace_back();
            quad.corners = {
                GxVector3(cx - 20, kQuadHeight, cz - 20), GxVector3(cx - 20, kQuadHeight, cz + 20),
                GxVector3(cx + 20, kQuadHeight, cz + 20), GxVector3(cx + 20, kQuadHeight, cz - 20)};
            quad.uv = VosRangePatternUV(p);
            quad.diffuse = argb;
            m_Record.m_Quads.push_back(
                {VosViewQuadKind::Range, quad.corners, quad.uv, color, blend, seeThrough});
        }
    }
    GxGraphics::DrawTextureQuads3D(m_RangePattern.get(), m_RangeQuads.data(), m_RangeQuads.size(), 0);
}

// Puts a pulsing frame round the object pointed at: one flat square on the floor and four bands
// that lean outwards, from the square's edges up to height 8 and one unit further out.
void VosTaskDungeonView::DrawEntityFrame() {
    const VosUserStageEntityBase* entity = m_pScene != nullptr ? m_pScene->GetHover().entity : nullptr;
    const auto* object = dynamic_cast<const VosUserStageObject*>(entity);
    if (object == nullptr) return;
    GxGraphics::SetBlendMode(0, 3);
    // The rectangle counts half blocks of 10 units: a left edge of 20 lies at 20 * 10 - 400 =
    // -200.
    const GxRect r = object->GetBlockRect();
    const float x0 = static_cast<float>(r.left) * 10.0f - 400.0f,
                z0 = static_cast<float>(r.top) * 10.0f - 400.0f;
    const float x1 = static_cast<float>(r.right) * 10.0f - 400.0f,
                z1 = static_cast<float>(r.bottom) * 10.0f - 400.0f;
    // Half the pulse, so the frame never gets beyond alpha 0.5.
    const GxFColor color(1.0f, 1.0f, 1.0f, 0.5f * VosPulseSine(m_Frame));
    GxTexture* t = m_StageCursor.get();
    const auto K = VosViewQuadKind::EntityFrame;
    Quad(K, t,
         {GxVector3(x0, 0.1f, z0), GxVector3(x0, 0.1f, z1), GxVector3(x1, 0.1f, z1), GxVector3(x1, 0.1f, z0)},
         kFrameInsideUV, color, false);
    // Each band lists its corners as top, bottom, bottom, top, so the picture stands the same way
    // up on all four sides.
    Quad(K, t,
         {GxVector3(x0 - 1, 8, z0 - 1), GxVector3(x0, 0.1f, z0), GxVector3(x1, 0.1f, z0),
          GxVector3(x1 + 1, 8, z0 - 1)},
         kFrameBandUV, color, false);
    Quad(K, t,
         {GxVector3(x0 - 1, 8, z1 + 1), GxVector3(x0, 0.1f, z1), GxVector3(x1, 0.1f, z1),
          GxVector3(x1 + 1, 8, z1 + 1)},
         kFrameBandUV, color, false);
    Quad(K, t,
         {GxVector3(x0 - 1, 8, z1 + 1), GxVector3(x0, 0.1f, z1), GxVector3(x0, 0.1f, z0),
          GxVector3(x0 - 1, 8, z0 - 1)},
         kFrameBandUV, color, false);
    Quad(K, t,
         {GxVector3(x1 + 1, 8, z1 + 1), GxVector3(x1, 0.1f, z1), GxVector3(x1, 0.1f, z0),
          GxVector3(x1 + 1, 8, z0 - 1)},
         kFrameBandUV, color, false);
    // DrawCursor comes next in Draw and sets no blend mode of its own.
    GxGraphics::SetBlendMode(0, 2);
}

// Shows the block pointed at and the way there, only while the player may act and the block is in
// the walk range. A null path colour leaves out the way.
void VosTaskDungeonView::DrawCursor(const GxFColor& cursor, const GxFColor* path, bool seeThrough) {
    if (m_pScene == nullptr || !m_pScene->CanPlayerAct()) return;
    const VosDungeonHover& hover = m_pScene->GetHover();
    if (!hover.HasBlock() || !IsInRange(hover.block)) return;
    BlockQuad(VosViewQuadKind::Cursor, m_Cursor.get(), hover.block, kQuadHeight, kCursorUV, cursor,
              seeThrough);
    if (path == nullptr) return;
    const VosUserStage* stage = m_pDungeon->GetPlayerUserStage();
    if (stage == nullptr) return;
    // Built round the pointed block, while the path is asked for from the player's block. It is
    // rebuilt on each call, so obstacles and pointer are always the current ones.
    m_PathMap.BuildRange(&stage->GetObstacles(), hover.block, kPathLimit);
    m_Path.clear();
    const GxPoint2 from = m_pDungeon->GetPlayer().GetBlockPos();
    if (!m_PathMap.MakePath(m_Path, VosBlockCenter(from), VosBlockCenter(hover.block), false)) return;
    // Each step's position is turned back into its block, so the markers sit squarely on blocks.
    for (const VosWalkPath& step : m_Path)
        BlockQuad(VosViewQuadKind::Path, m_Cursor.get(), VosBlockOfPosition(step.m_Pos), kQuadHeight, kPathUV,
                  *path, seeThrough);
}

// Ceilings are plain coloured squares without a texture. Cell 0 reaches from -390 to -370, and its
// centre, -380, is the line where blocks 0 and 1 meet.
void VosTaskDungeonView::DrawCeilings(const VosStage& master) {
    const GxFColor& color = master.m_BasicInfo.m_CeilingColor;
    for (int32_t z = 0; z < master.m_Ceiling.m_Count.y; ++z) {
        for (int32_t x = 0; x < master.m_Ceiling.m_Count.x; ++x) {
            if (master.m_Ceiling.GetCeilingType(x, z) == 0) continue;
            // Centred between four block centres: block (x + 0.5, z + 0.5).
            const float x0 = static_cast<float>(x) * 20.0f - 390.0f,
                        z0 = static_cast<float>(z) * 20.0f - 390.0f;
            Quad(VosViewQuadKind::Ceiling, nullptr,
                 {GxVector3(x0, kCeilingHeight, z0), GxVector3(x0, kCeilingHeight, z0 + 20),
                  GxVector3(x0 + 20, kCeilingHeight, z0 + 20), GxVector3(x0 + 20, kCeilingHeight, z0)},
                 GxFRect{0, 0, 1, 1}, color, false);
        }
    }
}

// Relies on the reversed depth test Draw has set, and so must draw at once instead of joining the
// queue.
void VosTaskDungeonView::DrawSilhouette() {
    // The player alone, in its own renderer, darkened and half transparent,
    // with a quarter of the stage's actor colour added.
    const VosStageView view = VosStageView::FromCamera(GxGraphics::GetCamera());
    const DBVosDungeonRow& dungeon =
        VosGetGameTables().m_Dungeon.GetRow(m_pDungeon->GetPlayer().GetStageIndex());
    const GxFColor actor = FromDB(dungeon.ActorColor);
    const GxFColor colour(0.0f, 0.0f, 0.0f, 0.5f);
    // Alpha adds 0, which leaves the half transparency as it is. An actor colour of (1, 0.8, 0.4)
    // adds (0.25, 0.2, 0.1) to the black.
    const GxFColor additive(actor.r * 0.25f, actor.g * 0.25f, actor.b * 0.25f, 0.0f);
    m_pDungeon->GetPlayer().DrawNow(m_SilhouetteRenderer, view, colour, additive);
    m_Record.m_Silhouette = true;
}
