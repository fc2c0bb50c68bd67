/*
 * Draws the duel's fixed scenery as a task: one instance shows the board model with two trash
 * marks, another the two hand-card trays, chosen by m_IsHandCardTray. The flag has to be set
 * before OnSequenceEnter, which loads models and mark textures by it; OnSequenceLeave gives them
 * back. Update places the marks and advances the frame count, SubmitDraw queues the task, and Draw
 * poses the loaded models through SubmitModel, then renders the buckets the renderer collected.
 * The board's own draws are bracketed by an id so the device can keep their picture, and that
 * picture is forgotten on leaving and on destruction.
 */
#include "game/battlescene/vos_battle_board.h"

#include <cmath>

#include "core/core.h"
#include "core/render_list.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/missing_file_report.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_device.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr GxWChar kBoardName[] = u"battle_board00";
constexpr GxWChar kPlayerTrayName[] = u"handcard00";
constexpr GxWChar kEnemyTrayName[] = u"handcard01";
constexpr GxWChar kTrashMarkFile[] = u"t_trash00.png";
constexpr GxWChar kDamagedModelNotice[] = u"模型文件已损坏[%s]";
constexpr GxFRect kTrashMarkSource{0.0f, 0.0f, 256.0f, 256.0f};
constexpr float kBoardUScroll = 5.0f;
// Render-state numbers of the device.
constexpr uint32_t kZFuncLessEqual = 4;
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kBlendAlpha = 2;

// Without a core the static defaults stand in, so the reference returned stays valid either way.
const GxSystemConfig& Config() {
    static const GxSystemConfig defaults;
    GxCore* core = GxCore::GetInstance();
    return core != nullptr ? core->GetSystemConfigOrDefaults() : defaults;
}

}  // namespace

VosTaskBattleBGTexture::VosTaskBattleBGTexture() = default;
VosTaskBattleBGTexture::~VosTaskBattleBGTexture() = default;

// SetScaling starts the matrix afresh, so a call every frame adds nothing up. The angles in
// m_Visual are degrees. At scale 0.33 a 256 wide mark covers 84.48 world units.
void VosTaskBattleBGTexture::UpdateMatrix() {
    m_WorldMatrix.SetScaling(m_Visual.m_Scale);
    m_WorldMatrix.RotateY(m_Visual.m_Rot.y * kDegreesToRadians);
    m_WorldMatrix.RotateZ(m_Visual.m_Rot.z * kDegreesToRadians);
    m_WorldMatrix.RotateX(m_Visual.m_Rot.x * kDegreesToRadians);
    m_WorldMatrix.TranslateXYZ(m_Visual.m_Pos.x, m_Visual.m_Pos.y + 0.2f, m_Visual.m_Pos.z);
}

VosTaskBattleBG::VosTaskBattleBG(GxTaskBase* parent, const GxWChar* taskName)
    : GxTaskBase(parent, taskName, nullptr, 0) {}

VosTaskBattleBG::~VosTaskBattleBG() {
    // The kept picture is two screen-sized surfaces: they go with the board.
    ForgetKeptDrawing();
}

void VosTaskBattleBG::OnSequenceEnter(int32_t /*workIndex*/) {
    const GxSystemConfig& config = Config();
    const GxWString textures = config.m_DirModelTextures;
    const GxWString shaders = config.m_DirModelShaders;
    auto load = [&](int32_t index, const GxWChar* name) {
        // A slot that is not loaded here keeps no parts, and SubmitModel passes over it, so one
        // array serves both kinds of instance.
        m_Models[static_cast<size_t>(index)].Load(config.m_DirModels + name, &textures, &shaders, true, false,
                                                  -1, GxGpuFormat::Unknown);
    };
    {
        // A damaged model (cut short, overwritten) leaves the board without
        // it; the duel goes on, and the player is told once which file it is.
        GxDamagedFileWatch damaged;
        if (m_IsHandCardTray) {
            load(kPlayerTrayModel, kPlayerTrayName);
            load(kEnemyTrayModel, kEnemyTrayName);
        } else {
            load(kBoardModel, kBoardName);
        }
        // Has to run while the watch is still in scope, after the loads it observed.
        GxNoticeDamagedFiles(GetTaskManage(), damaged, kDamagedModelNotice);
    }
    for (GxPmeModelSnapShot& snapshot : m_SnapShots) snapshot.Clear();
    m_Renderer.ClearCurrent();
    if (!m_IsHandCardTray) {
        for (size_t side = 0; side < m_TrashTextures.size(); ++side) {
            VosTaskBattleBGTexture& mark = m_TrashTextures[side];
            mark.m_Texture = std::make_unique<GxTexture>();
            mark.m_Texture->CreateFromFile(textures + kTrashMarkFile, GxGpuFormat::Unknown, 1, 0, true);
            // The second mark mirrors the first through the board's centre and is turned half
            // round, so it faces the opposite player.
            mark.m_Visual.m_Pos =
                side == 0 ? GxVector3(130.0f, 0.0f, 130.0f) : GxVector3(-130.0f, 0.0f, -130.0f);
            mark.m_Visual.m_Scale = GxVector3(0.33f, 0.33f, 0.33f);
            mark.m_Visual.m_Rot = GxVector3(0.0f, side == 0 ? 0.0f : 180.0f, 0.0f);
        }
    }
    // Model and material animation are posed from this count, so each battle starts them at frame
    // 0.
    m_FrameCount = 0;
}

void VosTaskBattleBG::OnSequenceLeave(int32_t /*workIndex*/) {
    for (size_t i = 0; i < m_Models.size(); ++i) {
        // The snapshots were set up from the models' addresses, so each is cleared before its
        // model is released. A model that never loaded has no parts set and is not released.
        m_SnapShots[i].Clear();
        if (m_Models[i].GetPartsSet() != nullptr) m_Models[i].Release();
    }
    // The next battle's entry makes them again, as it loads the models.
    for (VosTaskBattleBGTexture& mark : m_TrashTextures) mark.m_Texture.reset();
    m_Renderer.ClearCurrent();
    ForgetKeptDrawing();
}

uint64_t VosTaskBattleBG::KeptDrawingId() const {
    // The address tells living boards apart. A later object may get the same address, which is why
    // the destructor forgets the picture first.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
}

void VosTaskBattleBG::ForgetKeptDrawing() {
    if (GxGpuDevice* device = GxGraphics::Device()) device->ForgetKeptDrawing(KeptDrawingId());
}

int32_t VosTaskBattleBG::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    CountUpdate();
    if (!m_IsHandCardTray) {
        // Draw uses these matrices as they stand, so a mark moved through m_Visual shows only
        // after the next Update.
        for (VosTaskBattleBGTexture& mark : m_TrashTextures) mark.UpdateMatrix();
    }
    ++m_FrameCount;
    return 0;
}

int64_t VosTaskBattleBG::GetNextWake(int64_t /*frameUs*/) const {
    for (const GxPmeModel& model : m_Models) {
        // One animated model among the slots is enough to ask for every frame. The board's texture
        // scroll does not count, since it advances by whole turns.
        if (model.GetPartsAnimeCount() > 0 || model.GetMaterialAnimeCount() > 0) return kGxTaskWakeEveryFrame;
    }
    return kGxTaskWakeOnInput;
}

int32_t VosTaskBattleBG::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, 0, m_DrawOrderZ);
    return 0;
}

void VosTaskBattleBG::SubmitModel(int32_t index) {
    GxPmeModel& model = m_Models[static_cast<size_t>(index)];
    if (model.GetPartsCount() <= 0) return;
    GxMatrix world;
    // The board gets a further 1.2 in x below, 1.32 in all; the trays stay at 1.1.
    world.SetScalingXYZ(1.1f, 1.2f, 1.2f);
    if (!m_IsHandCardTray) {
        world.ScaleSelfXYZ(1.2f, 1.0f, 1.0f);
        if (index == kBoardModel) {
            if (GxPmeMaterial* material = model.GetMaterial(0)) {
                // The scroll is a whole number of turns: kept within 0..1 it
                // shows the same picture without losing precision over hours.
                float& u = material->m_OffsetUV.x;
                u = std::fmod(u + kBoardUScroll, 1.0f);
                // fmod keeps the sign of its input: an offset of -5.25 becomes -0.25 after the
                // step and is brought to 0.75 here.
                if (u < 0.0f) u += 1.0f;
            }
        }
    }
    if (index == kPlayerTrayModel) world.TranslateXYZ(18.0f, -13.0f, 244.0f);
    if (index == kEnemyTrayModel) {
        // Turned before it is moved, so the tray tilts about its own origin and not about the
        // board's centre.
        world.RotateX(-30.0f * kDegreesToRadians);
        world.TranslateXYZ(-18.0f, -1.0f, -149.0f);
    }
    GxPmeModelSnapShot& snapshot = m_SnapShots[static_cast<size_t>(index)];
    snapshot.SetupAnimated(&model, &world, 0, m_FrameCount);
    snapshot.Update();
    // Takes the same frame count as the pose above, which keeps material and parts animation in
    // step.
    snapshot.SetMaterialsAnimatedOf(&model, 0, m_FrameCount);
    snapshot.SelectTechniqueAll(0);
    snapshot.SetScale(1.0f);
    snapshot.SubmitAll(m_Renderer, false, 1.0f, nullptr, nullptr, false, kGxPmeDefaultBucketType, 0, 0);
}

void VosTaskBattleBG::RenderBucket(int32_t bucket) {
    m_Renderer.RenderBucket(bucket, 0);
}

int32_t VosTaskBattleBG::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // Submitting fills the renderer's buckets and needs no open scene; RenderBucket later draws
    // what was collected.
    for (int32_t i = 0; i < kModelCount; ++i) SubmitModel(i);
    if (!GxGraphics::BeginScene()) {
        // The parts just submitted are dropped, or they would be drawn again along with the next
        // frame's.
        m_Renderer.ClearCurrent();
        return 0;
    }
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Linear);
    GxGraphics::SetBlendMode(0, kBlendAlpha);
    GxGraphics::SetZFunc(kZFuncLessEqual);
    GxGraphics::SetZEnable(true);
    GxGraphics::SetCullMode(kCullNone);
    GxGraphics::SetAlphaTest(true, 128);
    GxGraphics::SetZWriteEnable(true);
    GxGraphics::SetDirectionalLight(GxFColor(1.0f, 1.0f, 1.0f, 1.0f), GxVector3(1.0f, -1.0f, 0.0f));
    GxGraphics::SetHemisphereLight(GxFColor(1.0f, 1.0f, 1.0f, 1.0f), GxFColor(1.0f, 1.0f, 1.0f, 1.0f),
                                   GxVector3(0.0f, 1.0f, 0.0f));
    GxLightTable& lights = GxGraphics::GetLightTable();
    // Point and spot lights left in the shared table by other drawing must not reach the scenery.
    lights.m_PointLightCount = 0;
    lights.m_SpotLightCount = 0;
    // The board is drawn first on the cleared frame and stands still most of
    // the time: the device may put its kept picture in place of its draws.
    GxGpuDevice* device = m_IsHandCardTray ? nullptr : GxGraphics::Device();
    if (device != nullptr) device->BeginKeptDrawing(KeptDrawingId());
    if (!m_IsHandCardTray) {
        for (VosTaskBattleBGTexture& mark : m_TrashTextures) {
            VosDrawTextureQuadProjected(mark.m_Texture.get(), mark.m_WorldMatrix, kTrashMarkSource,
                                        GxVector2(), false, 0xFFFFFFFFu, 0, GxGraphics::GetBlendMode(0));
        }
    }
    // These buckets write depth and drop pixels by the alpha test. Bucket 8 follows with both off:
    // it is still hidden behind nearer solid parts but blends without blocking what is drawn
    // later.
    for (int32_t bucket : {5, 6, 7}) RenderBucket(bucket);
    GxGraphics::SetAlphaTest(false, 128);
    GxGraphics::SetZWriteEnable(false);
    RenderBucket(8);
    if (device != nullptr) device->EndKeptDrawing(KeptDrawingId());
    // Depth writing was turned off for bucket 8 and is put back for whoever draws next.
    GxGraphics::SetZWriteEnable(true);
    GxGraphics::SetBlendMode(0, kBlendAlpha);
    GxGraphics::SetZEnable(true);
    // The 2D drawing after the board samples its pictures texel for pixel:
    // the board's smoothing must not stay set for it.
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    GxGraphics::EndScene();
    // The next Draw submits every model anew, so nothing may remain in the buckets.
    m_Renderer.ClearCurrent();
    return 0;
}
