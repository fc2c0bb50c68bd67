#include "game/scenes/dungeon/seq_vos_dungeon.h"

#include <algorithm>
#include <vector>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/task_nc_effect.h"
#include "core/ui_manage.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "game/core/vos_stage_tables.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "game/dungeon/view/vos_task_dungeon_entities.h"
#include "game/dungeon/view/vos_task_dungeon_overlay.h"
#include "game/dungeon/view/vos_task_dungeon_resource.h"
#include "game/dungeon/view/vos_task_dungeon_view.h"
#include "game/scenes/vos_core.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "novel/vyn_core.h"
#include "novel/vyn_services.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/sound_front.h"
#include "ui/ui_image_widget.h"

namespace {

constexpr GxWChar kClassName[] = u"SeqVosDungeon";
constexpr GxWChar kChangeClassName[] = u"SeqVosDungeonChange";
constexpr GxWChar kDungeonImageSet[] = u"ui_vosdungeon.gis";
constexpr int32_t kEnemyMask = 0x80;
constexpr int32_t kAllEntities = -1;
constexpr int32_t kRespawnOnFloorChange = 2;
constexpr int32_t kStartModeRestart = 2;
constexpr float kEffectX = 640.0f;
constexpr float kEffectY = 360.0f;
constexpr float kEffectZ = 14010.0f;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

const DBVosDungeonRow& PlayerStageRow(const VosUserDungeon& dungeon) {
    return VosGetGameTables().m_Dungeon.GetRow(dungeon.GetPlayer().GetStageIndex());
}

// The whole logical screen in one colour.
void FillScreen(uint32_t argb) {
    GxUIDrawScope scope;
    const uint32_t colours[5] = {argb, argb, argb, argb, argb};
    const uint32_t none[5] = {};
    GxGraphics::FillRect(GxFRect{0.0f, 0.0f, 1280.0f, 720.0f}, colours, none, 2);
}

}  // namespace

SeqVosDungeon::SeqVosDungeon(GxTaskBase* parent) : SeqVosScreen(parent, kClassName) {
    GxTaskBase* root = GetUIFolder()->GetParent();
    m_ViewFolder = new GxTaskFolder(root, u"$VIEW:SeqVosDungeon", nullptr, 0);
    m_EffectFolder = new GxTaskFolder(root, u"$EFFECT:SeqVosDungeon", nullptr, 0);
    // The dungeon's tasks in their update and draw order.
    VosUserDungeon* dungeon = VosGetUserDungeon();
    VosStagePools* pools = VosGetStagePools();
    GxSharedAssetManage* assets = GxCore::GetInstance()->GetSharedAssetManage();
    m_Resource = new VosTaskDungeonResource(m_ViewFolder, dungeon, pools,
                                            assets != nullptr ? &assets->GetJobManage() : nullptr);
    m_Camera = new VosTaskDungeonCamera(m_ViewFolder);
    m_Object = new VosTaskDungeonObject(m_ViewFolder, this, dungeon);
    m_Actor = new VosTaskDungeonActor(m_ViewFolder, this, dungeon);
    m_Player = new VosTaskDungeonPlayer(m_ViewFolder, this);
    m_Overlay = new VosTaskDungeonOverlay(m_ViewFolder, this, dungeon);
    m_View =
        new VosTaskDungeonView(m_ViewFolder, this, dungeon, m_Resource, pools, Config().m_DirModelTextures);
}

SeqVosDungeon::~SeqVosDungeon() = default;

void SeqVosDungeon::SkipWidget(const GxWChar* what) {
    if (!m_SkippedWidgets.insert(what).second) return;
    GxPrintDebug(u"SeqVosDungeon: %s skipped (the screen's widgets are not built yet)\n", what);
}

void SeqVosDungeon::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->SetRestoreSequence(kClassName);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(workIndex < 0 ? 0 : workIndex);
    const int32_t startValue = worker != nullptr ? worker->m_CurrentParam0 : 0;
    const int32_t startMode = worker != nullptr ? worker->m_CurrentParam1 : 0;
    VosStage* master = dungeon != nullptr ? dungeon->GetPlayerStage() : nullptr;
    VosUserStage* stage = dungeon != nullptr ? dungeon->GetPlayerUserStage() : nullptr;
    if (startValue == 0 && startMode != kStartModeRestart) {
        if (GxKivWorker* script = GxGetKivSystem().GetWorker()) script->ClearStacks();
        SkipWidget(u"clearing the text log");
    } else if (startMode == kStartModeRestart && master != nullptr && stage != nullptr) {
        stage->ResetPlacement(*master, kAllEntities);
        stage->RebuildObstacles(*master);
    }
    AddVisitImageSet(kDungeonImageSet);
    SkipWidget(u"the menu panel, the minimap panel and the deck list");
    m_LoadedFrames = 0;
    m_FlashShown = false;
    m_FlashElapsedMs = 0;
    if (master != nullptr && stage != nullptr) {
        stage->Bind(*master);
        if (!stage->IsBuilt()) {
            stage->Build(*master);
            m_Camera->LookAtPlayer(0.0f);
        }
    }
    if (dungeon != nullptr) {
        const GxWString& bgm = PlayerStageRow(*dungeon).BGMFileName;
        if (!bgm.empty()) GxPlayBGM(Config().m_DirBgm + bgm, 0, 0, 0, GxGetBGMLoopPos(bgm), true);
    }
}

void SeqVosDungeon::OnSequenceLeave(int32_t workIndex) {
    SeqVosScreen::OnSequenceLeave(workIndex);
    if (VosStagePools* pools = VosGetStagePools()) {
        pools->m_Textures.Reset();
        pools->m_NcProjects.Reset();
        pools->m_Models.ResetModels();
    }
    m_EffectFolder->KillChildren();
    m_FlashShown = false;
}

int32_t SeqVosDungeon::UpdatePrepare(int32_t step, int64_t elapsed) {
    // The base counts the fade down; its start of the main phase is held back here.
    if (IsTransiting()) {
        GxSeqTransitBase::UpdatePrepare(step, elapsed);
        if (IsTransiting()) return 0;
    }
    // The walk updates no task before the main phase: the screen drives its loads until they arrived.
    if (!m_Resource->IsLoaded()) m_Resource->Update(step, elapsed);
    if (m_Resource->IsLoaded()) ++m_LoadedFrames;
    if (m_LoadedFrames >= kStartFrames) {
        ClearEventMask(kTransitEventMask);
        StartMain();
    }
    return 0;
}

int32_t SeqVosDungeon::Update(int32_t /*step*/, int64_t elapsed) {
    if (m_FlashShown) m_FlashElapsedMs += elapsed / 1000;
    // A waiting script is released here each frame, before it may step.
    ReleaseHolds(elapsed);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon != nullptr) {
        VosUserStagePlayer& player = dungeon->GetPlayer();
        if (player.RunActions(this, dungeon) > 0) m_Player->UpdateWalkRange();
        if (CanCheckEncounter()) CheckEncounter(*dungeon);
    }
    // The queued UI events (and the state), then the frame count.
    SeqVosScreen::Update(0, elapsed);
    StepScript();
    return 0;
}

void SeqVosDungeon::CheckEncounter(VosUserDungeon& dungeon) {
    VosUserStage* stage = dungeon.GetPlayerUserStage();
    if (stage == nullptr) return;
    VosUserStagePlayer& player = dungeon.GetPlayer();
    std::vector<VosUserStageActor*> actors;
    stage->CollectActors(actors, kEnemyMask);
    for (VosUserStageActor* actor : actors) {
        auto* enemy = dynamic_cast<VosUserStageEnemy*>(actor);
        if (enemy == nullptr || !enemy->IsEnabled() || !enemy->IsNear(player.m_Pos)) continue;
        player.CancelWalkPath();
        enemy->ConvertStageActionList(player.GetActions(), player.GetStageIndex());
        return;
    }
}

void SeqVosDungeon::StepScript() {
    GxKivSystem& system = GxGetKivSystem();
    GxKivWorker* worker = system.GetWorker();
    if (worker == nullptr) return;
    while (IsUIReady() && worker->Step(system.GetBinder())) {
    }
}

void SeqVosDungeon::ReleaseHolds(int64_t elapsed) {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (data == nullptr) return;
    GxUserDataHolds holds = data->GetHolds();
    if (holds.m_Hold_WaitTime != 0) {
        const int64_t left = int64_t{holds.m_Hold_WaitTime_TimeLeft} - elapsed / 1000;
        holds.m_Hold_WaitTime_TimeLeft = static_cast<int32_t>(std::max<int64_t>(left, 0));
        if (left <= 0) holds.m_Hold_WaitTime = 0;
    }
    if (holds.m_Hold_EndOfBGM != 0 && !GxIsBGMPlaying()) holds.m_Hold_EndOfBGM = 0;
    if (holds.m_Hold_EndOfBGV != 0 && !GxIsBGVPlaying()) holds.m_Hold_EndOfBGV = 0;
    if (holds.m_Hold_EndOfSE != 0 && !GxIsSEPlaying()) holds.m_Hold_EndOfSE = 0;
    if (holds.m_Hold_EndOfVoice != 0 && !GxIsVoicePlaying()) holds.m_Hold_EndOfVoice = 0;
    data->SetHolds(holds);
}

int32_t SeqVosDungeon::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxCore* core = GetTaskManage()->GetCore();
    if (core == nullptr) return 0;
    core->GetRenderList(0)->AddTask(0.0f, this, 0, 0);
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(WorkSlot());
    GxTaskRenderManage* list5 = core->GetRenderList(5);
    if (list5 == nullptr) return 0;
    if (worker != nullptr && !worker->m_MainStarted && !worker->m_Pending)
        list5->AddTask(kEntryFadeZ, this, kDrawEntryFade, 0);
    if (m_FlashShown) list5->AddTask(kFlashZ, this, kDrawFlash, 0);
    return 0;
}

int32_t SeqVosDungeon::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam == 0) return GxSeqBase::Draw(drawParam, listIndex);
    if (drawParam == kDrawEntryFade) DrawEntryFade();
    if (drawParam == kDrawFlash) DrawFlash();
    return 0;
}

int32_t SeqVosDungeon::GetEntryFadeAlpha() const {
    const int32_t n = std::clamp(m_LoadedFrames, 0, kStartFrames);
    return static_cast<int32_t>((1.0f - static_cast<float>(n) / kStartFrames) * 255.0f);
}

int32_t SeqVosDungeon::GetFlashAlpha() const {
    if (!m_FlashShown) return 0;
    return static_cast<int32_t>(std::min<int64_t>(m_FlashElapsedMs, kFlashMs) * 255 / kFlashMs);
}

void SeqVosDungeon::DrawEntryFade() {
    if (!GxGraphics::BeginScene()) return;
    GxGraphics::ResetRenderState();
    FillScreen(static_cast<uint32_t>(GetEntryFadeAlpha()) << 24);
    DrawTransit();
}

void SeqVosDungeon::DrawFlash() {
    if (!GxGraphics::BeginScene()) return;
    GxGraphics::ResetRenderState();
    FillScreen((static_cast<uint32_t>(GetFlashAlpha()) << 24) | 0x00FFFFFFu);
}

bool SeqVosDungeon::IsMainStarted() const {
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(WorkSlot());
    return worker != nullptr && worker->m_Current == this && worker->m_MainStarted;
}

bool SeqVosDungeon::IsTransitRunning() const {
    return IsTransiting();
}

int32_t SeqVosDungeon::ModalCount() const {
    const GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    return ui != nullptr ? ui->m_InputLevel : 0;
}

bool SeqVosDungeon::IsScriptRunning() const {
    const GxKivWorker* worker = GxGetKivSystem().GetWorker();
    return worker != nullptr && worker->IsRunning();
}

bool SeqVosDungeon::HasQueuedActions() const {
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    return dungeon != nullptr && !dungeon->GetPlayer().GetActions().empty();
}

bool SeqVosDungeon::IsUILocked() const {
    return ModalCount() != 0 || !IsMainStarted() || IsTransitRunning();
}

bool SeqVosDungeon::CanPlayerAct() const {
    return !IsUILocked() && !IsScriptRunning() && !HasQueuedActions();
}

bool SeqVosDungeon::HasNoPendingPlayerActions() const {
    return !IsUILocked() && !HasQueuedActions();
}

bool SeqVosDungeon::CanCheckEncounter() const {
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon == nullptr || !CanPlayerAct() || dungeon->m_IsEncountOff) return false;
    return !dungeon->GetPlayer().IsGraceRunning();
}

bool SeqVosDungeon::IsCameraControlFree() const {
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    const bool locked = dungeon != nullptr && dungeon->GetPlayer().m_LockCameraControl != 0;
    return ModalCount() == 0 && IsMainStarted() && !IsTransitRunning() && !locked;
}

bool SeqVosDungeon::IsUIReady() const {
    if (IsUILocked()) return false;
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if (data == nullptr) return true;
    const GxUserDataHolds holds = data->GetHolds();
    return holds.m_Hold_WaitTime == 0 && holds.m_Hold_EndOfBGM == 0 && holds.m_Hold_EndOfBGV == 0 &&
           holds.m_Hold_EndOfSE == 0 && holds.m_Hold_EndOfVoice == 0;
}

bool SeqVosDungeon::IsCurrentScene() const {
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr && worker->m_Current == this;
}

void SeqVosDungeon::PlayEncountEffect(const GxWString& project, const GxWString& motionGroup,
                                      const GxWString& motion) {
    // Stage actions name the project without its extension ("EFE_ENCOUNTER").
    GxWString file = Config().m_DirGnc + project;
    if (!GxStringToLower(file).ends_with(u".gnc")) file += u".gnc";
    auto* effect = new GxTaskNcEffectInstantLoad2D(m_EffectFolder, nullptr, u"", 0);
    effect->LoadAndStart(file, Config().m_DirGncGis, motionGroup, motion, kEffectX, kEffectY, kEffectZ,
                         GxVector4(1.0f, 1.0f, 1.0f, 1.0f));
}

void SeqVosDungeon::StartEncountFlash() {
    m_FlashShown = true;
    m_FlashElapsedMs = 0;
}

bool SeqVosDungeon::IsEffectPlaying() const {
    for (GxTaskBase* child = m_EffectFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
        if (!child->IsDead()) return true;
    return false;
}

void SeqVosDungeon::AbortDungeon() {
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon == nullptr) return;
    VosUserStagePlayer& player = dungeon->GetPlayer();
    player.m_TreadOnRegionIndex = 0;
    player.m_WalkPathLog.clear();
    JumpToLabel(PlayerStageRow(*dungeon).AbortLabel);
}

void SeqVosDungeon::ChangeFloor(const GxWString& stageName, const GxPoint2& block, int32_t direction) {
    auto* change = dynamic_cast<SeqVosDungeonChange*>(GetTaskManage()->FindTaskByName(kChangeClassName));
    if (change == nullptr) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", kChangeClassName);
        return;
    }
    change->SetDestination(stageName, block, direction);
    ChangeTo(kChangeClassName);
}

void SeqVosDungeon::ChangeScene(const GxWString& sceneName) {
    ChangeTo(sceneName.c_str());
}

void SeqVosDungeon::AddTextLogLine(const GxWString& /*text*/) {
    SkipWidget(u"the text log");
}

void SeqVosDungeon::UpdateDungeonButtons() {
    SkipWidget(u"the deck and exit buttons");
}

void SeqVosDungeon::SetSaveButtonEnabled(bool /*enabled*/) {
    SkipWidget(u"the save button");
}

bool SeqVosDungeon::IsOverMenu(const GxPoint2& /*logical*/) const {
    return false;
}

bool SeqVosDungeon::CanPressStopButton() const {
    return CanPlayerAct();
}

void SeqVosDungeon::PressStopButton() {
    if (VosUserDungeon* dungeon = VosGetUserDungeon()) dungeon->GetPlayer().CancelWalkPath();
}

void SeqVosDungeon::CloseDeckSelect() {}

const VosDungeonHover& SeqVosDungeon::GetHover() const {
    return m_Player->GetHover();
}

const VosWalkMap* SeqVosDungeon::GetWalkRange() const {
    return &m_Player->GetWalkRange();
}

// ---- SeqVosDungeonChange ----

SeqVosDungeonChange::SeqVosDungeonChange(GxTaskBase* parent) : SeqVosBase(parent, kChangeClassName) {}

void SeqVosDungeonChange::SetDestination(const GxWString& stageName, const GxPoint2& block,
                                         int32_t direction) {
    m_StageName = stageName;
    m_Block = block;
    m_Direction = direction;
}

void SeqVosDungeonChange::SetDestinationToStart(const GxWString& stageName) {
    const VosStageArray* stages = VosCore::GetInstance()->GetStages();
    if (stages == nullptr) {
        GxPrintDebug(u"ステージが読み込まれていません[%s]\n", stageName);
        return;
    }
    const VosStage* stage = stages->GetStage(VosGetGameTables().m_Dungeon.FindIDByName(stageName, 0));
    if (stage == nullptr || !stage->m_BasicInfo.HasStartPosition()) {
        GxPrintSlightError(u"ステージに初期位置が設定されていません[%s]\n", stageName);
        return;
    }
    SetDestination(stageName, stage->m_BasicInfo.m_StartPos.m_Pos, stage->m_BasicInfo.m_StartPos.m_DirType);
}

void SeqVosDungeonChange::OnSequenceEnter(int32_t workIndex) {
    SeqVosBase::OnSequenceEnter(workIndex);
    m_Applied = false;
    m_Reported = false;
}

int32_t SeqVosDungeonChange::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    CountUpdate();
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (m_StageName.empty() || dungeon == nullptr) return 0;
    // Once per entry: a floor change that waits on a missing screen must not respawn the stage each frame.
    if (!m_Applied) {
        m_Applied = true;
        VosUserStagePlayer& player = dungeon->GetPlayer();
        player.SetPlayingStage(m_Block, m_Direction, m_StageName);
        player.m_QuestMode = m_QuestMode;
        VosStage* master = dungeon->GetPlayerStage();
        VosUserStage* stage = dungeon->GetPlayerUserStage();
        if (master != nullptr && stage != nullptr) {
            if (m_StageName != u"*") stage->Respawn(*master, kRespawnOnFloorChange, kAllEntities);
            stage->ResetPlacement(*master, kAllEntities);
            stage->RebuildObstacles(*master);
        }
    }
    GxTaskManage* manager = GetTaskManage();
    if (manager->FindTaskByName(kClassName) == nullptr) {
        if (!m_Reported) GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", kClassName);
        m_Reported = true;
        return 0;
    }
    manager->ChangeSequenceByName(0, kClassName, 0, 0);
    return 0;
}
