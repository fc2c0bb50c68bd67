/*
 * Runs the dungeon screen and the short changeover sequence that puts the player on another floor.
 * Entering the screen binds the stage, starts its music and sets the buttons; a preparation phase
 * then holds the main phase back until the resources are loaded and the black cover has faded. In
 * the main phase, each frame releases script holds, runs the player's queued actions, looks for an
 * encounter, takes clicks and lastly steps the script, and this order matters. The player, the
 * stage and the minimap and exit flags live in the shared user dungeon, so they outlast a visit to
 * another screen. For a floor change the destination is stored in the changeover first, which
 * applies it once and then switches back to the dungeon.
 */
#include "game/scenes/dungeon/seq_vos_dungeon.h"

#include <algorithm>
#include <vector>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/task_nc_effect.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "game/battle/vos_user_data.h"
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
#include "game/dungeon/view/vos_task_dungeon_map.h"
#include "game/dungeon/view/vos_task_dungeon_overlay.h"
#include "game/dungeon/view/vos_task_dungeon_resource.h"
#include "game/dungeon/view/vos_task_dungeon_view.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_text_log.h"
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

// Also the name under which the changeover looks the screen up and the one stored as restore and
// return point, so these uses must stay the same string.
constexpr GxWChar kClassName[] = u"SeqVosDungeon";
constexpr GxWChar kChangeClassName[] = u"SeqVosDungeonChange";
constexpr GxWChar kDungeonImageSet[] = u"ui_vosdungeon.gis";
constexpr GxWChar kAbortDialog[] = u"SeqVosDungeon_ABORTDUNGEON";
constexpr GxWChar kDeckItem[] = u"vos_litem_deckselect";
constexpr int32_t kDeckRowFlagBit = 1;
constexpr int32_t kEnemyMask = 0x80;
constexpr int32_t kAllEntities = -1;
constexpr int32_t kRespawnOnFloorChange = 2;
// Arrives as the worker's second parameter and asks for the current floor to be set up again from
// its starting placement.
constexpr int32_t kStartModeRestart = 2;
// Half of the 1280 by 720 logical screen, so encounter effects play in its centre.
constexpr float kEffectX = 640.0f;
constexpr float kEffectY = 360.0f;
constexpr float kEffectZ = 14010.0f;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

bool Is(const GxTaskUIBase* sender, const GxWChar* name) {
    return sender->GetTaskLocalName() == name;
}

// Looks the row up by the player's current stage index on each call, so after a floor change it
// yields the new floor's names, music and labels. A caller should not keep the result across such
// a change.
const DBVosDungeonRow& PlayerStageRow(const VosUserDungeon& dungeon) {
    return VosGetGameTables().m_Dungeon.GetRow(dungeon.GetPlayer().GetStageIndex());
}

// The whole logical screen in one colour.
void FillScreen(uint32_t argb) {
    GxUIDrawScope scope;
    // Equal entries throughout give a flat colour. The alpha sits in the top byte, which is how
    // the fades below set their strength.
    const uint32_t colours[5] = {argb, argb, argb, argb, argb};
    const uint32_t none[5] = {};
    GxGraphics::FillRect(GxFRect{0.0f, 0.0f, 1280.0f, 720.0f}, colours, none, 2);
}

}  // namespace

SeqVosDungeon::SeqVosDungeon(GxTaskBase* parent) : SeqVosScreen(parent, kClassName) {
    // The two folders become siblings of the UI folder. Effects get a folder of their own so that
    // they can be counted and killed without touching the view's tasks.
    GxTaskBase* root = GetUIFolder()->GetParent();
    m_ViewFolder = new GxTaskFolder(root, u"$VIEW:SeqVosDungeon", nullptr, 0);
    m_EffectFolder = new GxTaskFolder(root, u"$EFFECT:SeqVosDungeon", nullptr, 0);
    // The dungeon's tasks in their update and draw order.
    VosUserDungeon* dungeon = VosGetUserDungeon();
    VosStagePools* pools = VosGetStagePools();
    GxSharedAssetManage* assets = GxCore::GetInstance()->GetSharedAssetManage();
    // The asset manager may be absent; the resource task then gets a null job manager.
    m_Resource = new VosTaskDungeonResource(m_ViewFolder, dungeon, pools,
                                            assets != nullptr ? &assets->GetJobManage() : nullptr);
    m_Camera = new VosTaskDungeonCamera(m_ViewFolder);
    m_Object = new VosTaskDungeonObject(m_ViewFolder, this, dungeon);
    m_Actor = new VosTaskDungeonActor(m_ViewFolder, this, dungeon);
    m_Player = new VosTaskDungeonPlayer(m_ViewFolder, this);
    m_Overlay = new VosTaskDungeonOverlay(m_ViewFolder, this, dungeon);
    m_View =
        new VosTaskDungeonView(m_ViewFolder, this, dungeon, m_Resource, pools, Config().m_DirModelTextures);

    // The widgets around the view; each one a layout lacks is reported here, once.
    m_TextLog = RequireWidget<VosTaskUITextLogFx>(u"vos_textlog_dungeon");
    m_Menu = RequireWidget<GxTaskUIBase>(u"vos_tip_menu_dungeon");
    if (m_Menu != nullptr) {
        // The menu's children exist after this call, so the buttons can be looked up inside the
        // menu from here on. A layout may lack one of them, which is why later uses test each
        // pointer.
        BuildChildLayout(*m_Menu);
        m_SaveButton = RequireWidget<GxTaskUIBase>(u"vos_btn_save_dungeon", 0, m_Menu);
        m_MapButton = RequireWidget<GxTaskUIBase>(u"vos_btn_map_dungeon", 0, m_Menu);
        m_StopButton = RequireWidget<GxTaskUIBase>(u"vos_btn_stop_dungeon", 0, m_Menu);
        m_DeckButton = RequireWidget<GxTaskUIBase>(u"vos_btn_deck_dungeon", 0, m_Menu);
        m_ExitButton = RequireWidget<GxTaskUIBase>(u"vos_btn_exit_dungeon", 0, m_Menu);
        m_StageName = RequireWidget<GxTaskUIBase>(u"vos_tip_dungeonname", 0, m_Menu);
    }
    m_MinimapPanel = RequireWidget<GxTaskUIBase>(u"vos_tip_minimap_top");
    if (m_MinimapPanel != nullptr) {
        BuildChildLayout(*m_MinimapPanel);
        // The minimap only shows: clicks on it reach the floor below.
        m_MinimapPanel->SetEventBlockFlag(false);
        if (auto* back = RequireWidget<GxTaskUIBase>(u"vos_tip_minimap_back", 0, m_MinimapPanel))
            back->SetEventBlockFlag(false);
        // Created as a child of the panel, so a layout without the panel has no minimap task
        // either.
        m_Map = new VosTaskDungeonMap(m_MinimapPanel, dungeon, Config().m_DirModelTextures);
    }
    m_DeckList = BuildDeckSelectList(u"vos_lview_deckselect_dungeon", kDeckRowFlagBit);
    m_DeckEditRequest = false;
}

SeqVosDungeon::~SeqVosDungeon() = default;

// Sets the screen up for a visit, whether it is a first arrival, a restart or a return from
// another screen. Work that must not be repeated on a return, such as building the stage and
// placing the camera, depends on the stage's own state.
void SeqVosDungeon::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    // Decoded on the workers while the stage is set up below.
    PrefetchVisitImageSet(kDungeonImageSet);
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->SetRestoreSequence(kClassName);
    // A story's background voice, holds and layers end here; the sound
    // effects of the floor's objects play on.
    ResetUserDataForScene(false);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    // A negative index falls back to slot 0. Without a worker both start parameters count as 0,
    // which is treated as a fresh start.
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(workIndex < 0 ? 0 : workIndex);
    const int32_t startValue = worker != nullptr ? worker->m_CurrentParam0 : 0;
    const int32_t startMode = worker != nullptr ? worker->m_CurrentParam1 : 0;
    VosStage* master = dungeon != nullptr ? dungeon->GetPlayerStage() : nullptr;
    VosUserStage* stage = dungeon != nullptr ? dungeon->GetPlayerUserStage() : nullptr;
    // A fresh start drops what the script still had on its stacks and empties the text log. With
    // another start value both are kept, so a waiting script can go on where it stopped.
    if (startValue == 0 && startMode != kStartModeRestart) {
        if (GxKivWorker* script = GxGetKivSystem().GetWorker()) script->ClearStacks();
        if (m_TextLog != nullptr) m_TextLog->ClearLines();
    } else if (startMode == kStartModeRestart && master != nullptr && stage != nullptr) {
        // The objects are put back first and the obstacles are then computed from where they
        // stand. In the other order the obstacles would describe the old placement.
        stage->ResetPlacement(*master, kAllEntities);
        stage->RebuildObstacles(*master);
    }
    AddVisitImageSet(kDungeonImageSet);
    const bool minimap = dungeon != nullptr && dungeon->m_IsVisibleMinimap;
    // The toggle button takes its state from the dungeon record, so it agrees with the panel after
    // a return from another screen.
    if (m_MapButton != nullptr) m_MapButton->SetValueBool(minimap);
    ShowMinimap(minimap);
    UpdateDungeonButtons();
    if (m_StageName != nullptr && dungeon != nullptr) m_StageName->SetText(PlayerStageRow(*dungeon).ShowName);
    // Counting from 0 again makes the black cover opaque and lets it fade once more on this visit.
    m_LoadedFrames = 0;
    m_FlashShown = false;
    m_FlashElapsedMs = 0;
    if (master != nullptr && stage != nullptr) {
        // Binding happens on each entry, building just once per stage. The camera jumps to the
        // player after a build and otherwise keeps the view it had before the player left.
        stage->Bind(*master);
        if (!stage->IsBuilt()) {
            stage->Build(*master);
            m_Camera->LookAtPlayer(0.0f);
        }
    }
    if (dungeon != nullptr) {
        const GxWString& bgm = PlayerStageRow(*dungeon).BGMFileName;
        // A floor without a music name leaves the current music playing.
        if (!bgm.empty()) GxPlayBGM(Config().m_DirBgm + bgm, 0, 0, 0, GxGetBGMLoopPos(bgm), true);
    }
    User().m_DeckEditReturnScene = kClassName;
    RefreshDeckSelectList();
    m_DeckEditRequest = false;
}

// Gives back what the visit loaded: textures, effect projects and models are dropped from the
// pools and running effects are killed. The next entry has to wait for its resources in
// UpdatePrepare again.
void SeqVosDungeon::OnSequenceLeave(int32_t workIndex) {
    SeqVosScreen::OnSequenceLeave(workIndex);
    if (VosStagePools* pools = VosGetStagePools()) {
        pools->m_Textures.Reset();
        pools->m_NcProjects.Reset();
        pools->m_Models.ResetModels();
    }
    m_EffectFolder->KillChildren();
    m_FlashShown = false;
    // Only the list's own hold is given back: a dialog's or another window's stays.
    if (m_DeckList != nullptr) LeaveDeckSelectList(*m_DeckList);
}

// Has two stages. While the transition runs, the base class alone works; afterwards the resources
// are loaded and a number of frames is counted. If the transition ends within this call, the
// second stage begins in the same frame.
int32_t SeqVosDungeon::UpdatePrepare(int32_t step, int64_t elapsed) {
    // The base counts the fade down; its start of the main phase is held back here.
    if (IsTransiting()) {
        GxSeqTransitBase::UpdatePrepare(step, elapsed);
        if (IsTransiting()) return 0;
    }
    // The walk updates no task before the main phase: the screen drives its loads until they arrived.
    if (!m_Resource->IsLoaded()) m_Resource->Update(step, elapsed);
    // Counts frames after loading, not time, so the cover stays fully black during a long load and
    // begins to fade when there is something to show.
    if (m_Resource->IsLoaded()) ++m_LoadedFrames;
    if (m_LoadedFrames >= kStartFrames) {
        // The mask set for the transition is lifted together with the start of the main phase, so
        // input is accepted from then on.
        ClearEventMask(kTransitEventMask);
        StartMain();
    }
    return 0;
}

// The order is deliberate: holds are released before the script may step, actions run before the
// encounter check, and clicks are handled before the script.
int32_t SeqVosDungeon::Update(int32_t /*step*/, int64_t elapsed) {
    // A chosen deck leaves for deck editing before anything else moves.
    if (m_DeckEditRequest) {
        // The list is a modal window, so it is closed before the jump to deck editing.
        if (IsDeckSelectOpen()) CloseDeckSelect();
        JumpToLabel(u"VOS_DECK_EDIT");
        m_DeckEditRequest = false;
        // Ends the frame here, so no action, encounter or script step can run between the choice
        // of a deck and the jump.
        return 0;
    }
    // Elapsed time comes in microseconds: a frame of 16,667 adds 16 milliseconds.
    if (m_FlashShown) m_FlashElapsedMs += elapsed / 1000;
    // A waiting script is released here each frame, before it may step.
    ReleaseHolds(elapsed);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon != nullptr) {
        VosUserStagePlayer& player = dungeon->GetPlayer();
        // Actions may have moved the player or changed the floor, so the reachable blocks are
        // worked out again when at least one of them ran.
        if (player.RunActions(this, dungeon) > 0) m_Player->UpdateWalkRange();
        // Checked after the actions, so it sees the player's position of this frame. A hit queues
        // new actions, and those block further checks until they are done.
        if (CanCheckEncounter()) CheckEncounter(*dungeon);
    }
    // A click taken this frame holds the script back until the next one.
    const int32_t taken = ProcessUIEvents(nullptr);
    if (!IsTransiting()) ExecuteCurrentState();
    if (taken == 0 && !m_DeckEditRequest) StepScript();
    CountUpdate();
    return 0;
}

// Tells the task system whether the screen can sleep until input arrives. Whatever changes without
// input has to be listed here: a new timer or animation that is left out would stand still until
// the player does something.
int64_t SeqVosDungeon::GetNextWake(int64_t /*frameUs*/) const {
    if (m_DeckEditRequest || m_FlashShown || IsTransiting() || !IsMainStarted() || IsScriptRunning() ||
        HasQueuedActions())
        return kGxTaskWakeEveryFrame;
    if (GetStateMachine() != nullptr && GetStateMachine()->GetCurrentState() != nullptr)
        return kGxTaskWakeEveryFrame;
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    // The grace time after an encounter runs down by itself, so sleeping would freeze it.
    if (dungeon != nullptr && dungeon->GetPlayer().IsGraceRunning()) return kGxTaskWakeEveryFrame;
    // A hold counts down or waits for a sound to end, frame by frame.
    if (const VynGameDataBase* data = VynGetServices().m_GameData) {
        const GxUserDataHolds holds = data->GetHolds();
        if (holds.m_Hold_WaitTime != 0 || holds.m_Hold_EndOfBGM != 0 || holds.m_Hold_EndOfBGV != 0 ||
            holds.m_Hold_EndOfSE != 0 || holds.m_Hold_EndOfVoice != 0)
            return kGxTaskWakeEveryFrame;
    }
    return kGxTaskWakeOnInput;
}

// Starts at most one encounter: the first enabled enemy near the player, in the order the stage
// lists its actors, fills the player's action list and ends the search.
void SeqVosDungeon::CheckEncounter(VosUserDungeon& dungeon) {
    VosUserStage* stage = dungeon.GetPlayerUserStage();
    if (stage == nullptr) return;
    VosUserStagePlayer& player = dungeon.GetPlayer();
    std::vector<VosUserStageActor*> actors;
    stage->CollectActors(actors, kEnemyMask);
    for (VosUserStageActor* actor : actors) {
        // The mask alone does not give the enemy type, so the cast is tested before its members
        // are used.
        auto* enemy = dynamic_cast<VosUserStageEnemy*>(actor);
        if (enemy == nullptr || !enemy->IsEnabled() || !enemy->IsNear(player.m_Pos)) continue;
        // The rest of the walk is dropped before the encounter's actions are queued; otherwise the
        // player could walk on past the enemy.
        player.CancelWalkPath();
        enemy->ConvertStageActionList(player.GetActions(), player.GetStageIndex());
        return;
    }
}

// Runs as many script steps as one frame allows. The conditions are read again before each step,
// so a command that starts a hold, opens a dialog or leaves the screen ends the loop at once.
void SeqVosDungeon::StepScript() {
    GxKivSystem& system = GxGetKivSystem();
    GxKivWorker* worker = system.GetWorker();
    if (worker == nullptr) return;
    while (IsUIReady() && !m_DeckEditRequest && worker->Step(system.GetBinder())) {
    }
}

// Works on a copy of the holds and writes it back at the end. The sound holds end when their
// channel falls silent, the timed hold when its milliseconds run out.
void SeqVosDungeon::ReleaseHolds(int64_t elapsed) {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (data == nullptr) return;
    GxUserDataHolds holds = data->GetHolds();
    if (holds.m_Hold_WaitTime != 0) {
        // With 20 ms left, a frame of 16,667 microseconds leaves 4. The next one gives -12, which
        // is stored as 0 and ends the hold.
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

// Registers this task up to three times, with the draw parameter telling Draw which layer is
// meant: the normal content in list 0, the entry fade and the flash in list 5.
int32_t SeqVosDungeon::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxCore* core = GetTaskManage()->GetCore();
    if (core == nullptr) return 0;
    core->GetRenderList(0)->AddTask(0.0f, this, 0, 0);
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(WorkSlot());
    GxTaskRenderManage* list5 = core->GetRenderList(5);
    if (list5 == nullptr) return 0;
    // The cover is needed from the moment the sequence is active until its main phase starts; a
    // pending change is left out.
    if (worker != nullptr && !worker->m_MainStarted && !worker->m_Pending)
        list5->AddTask(kEntryFadeZ, this, kDrawEntryFade, 0);
    if (m_FlashShown) list5->AddTask(kFlashZ, this, kDrawFlash, 0);
    return 0;
}

int32_t SeqVosDungeon::Draw(int32_t drawParam, int32_t listIndex) {
    // Parameter 0 is the normal content and belongs to the base class; the other values are this
    // screen's own covers.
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
    // Rises from 0 to 255 over kFlashMs and then stays at 255, so the screen remains white until
    // entering or leaving the scene clears the flag. The multiplication comes first, as an integer
    // division would otherwise give 0 until the end.
    return static_cast<int32_t>(std::min<int64_t>(m_FlashElapsedMs, kFlashMs) * 255 / kFlashMs);
}

void SeqVosDungeon::DrawEntryFade() {
    if (!GxGraphics::BeginScene()) return;
    GxGraphics::ResetRenderState();
    // Only alpha is set, so the colour is black.
    FillScreen(static_cast<uint32_t>(GetEntryFadeAlpha()) << 24);
    // Drawn after the black cover so that the transition stays visible on top of it.
    DrawTransit();
}

void SeqVosDungeon::DrawFlash() {
    if (!GxGraphics::BeginScene()) return;
    GxGraphics::ResetRenderState();
    FillScreen((static_cast<uint32_t>(GetFlashAlpha()) << 24) | 0x00FFFFFFu);
}

// The worker's flag alone is not enough: it belongs to whichever sequence is current in the slot,
// so that must be this screen too.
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

// The common gate for input: an open modal window, a main phase not yet started or a running
// transition each lock the screen. The checks below build on it.
bool SeqVosDungeon::IsUILocked() const {
    return ModalCount() != 0 || !IsMainStarted() || IsTransitRunning();
}

// The strictest of the gates: a running script or a queued action blocks the player as well.
// Walking into an encounter and the stop, deck and exit buttons depend on it.
bool SeqVosDungeon::CanPlayerAct() const {
    return !IsUILocked() && !IsScriptRunning() && !HasQueuedActions();
}

// Leaves out the script check, so it can be true while a script runs, unlike CanPlayerAct.
bool SeqVosDungeon::HasNoPendingPlayerActions() const {
    return !IsUILocked() && !HasQueuedActions();
}

bool SeqVosDungeon::CanCheckEncounter() const {
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon == nullptr || !CanPlayerAct() || dungeon->m_IsEncountOff) return false;
    return !dungeon->GetPlayer().IsGraceRunning();
}

// Scripts and queued actions do not block the camera by themselves; a stage that wants it fixed
// sets the player's lock.
bool SeqVosDungeon::IsCameraControlFree() const {
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    const bool locked = dungeon != nullptr && dungeon->GetPlayer().m_LockCameraControl != 0;
    return ModalCount() == 0 && IsMainStarted() && !IsTransitRunning() && !locked;
}

// Decides whether the script may step. Without game data there are no holds, so the lock alone
// counts.
bool SeqVosDungeon::IsUIReady() const {
    if (IsUILocked()) return false;
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if (data == nullptr) return true;
    const GxUserDataHolds holds = data->GetHolds();
    return holds.m_Hold_WaitTime == 0 && holds.m_Hold_EndOfBGM == 0 && holds.m_Hold_EndOfBGV == 0 &&
           holds.m_Hold_EndOfSE == 0 && holds.m_Hold_EndOfVoice == 0;
}

// Asks just whether the screen occupies slot 0; it is already true during preparation, before
// IsMainStarted is.
bool SeqVosDungeon::IsCurrentScene() const {
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr && worker->m_Current == this;
}

void SeqVosDungeon::PlayEncountEffect(const GxWString& project, const GxWString& motionGroup,
                                      const GxWString& motion) {
    // Stage actions name the project without its extension ("EFE_ENCOUNTER").
    GxWString file = Config().m_DirGnc + project;
    // The lower-case copy serves the comparison and the file keeps its spelling: "EFE_ENCOUNTER"
    // gets the extension, while a name ending in ".GNC" is left as it is.
    if (!GxStringToLower(file).ends_with(u".gnc")) file += u".gnc";
    // The folder is the effect's parent, which lets IsEffectPlaying find it and OnSequenceLeave
    // remove it.
    auto* effect = new GxTaskNcEffectInstantLoad2D(m_EffectFolder, nullptr, u"", 0);
    effect->LoadAndStart(file, Config().m_DirGncGis, motionGroup, motion, kEffectX, kEffectY, kEffectZ,
                         GxVector4(1.0f, 1.0f, 1.0f, 1.0f));
}

void SeqVosDungeon::StartEncountFlash() {
    m_FlashShown = true;
    // A second call restarts the flash from transparent.
    m_FlashElapsedMs = 0;
}

// A finished effect can still hang in the folder marked dead, so having children is not enough to
// count as playing.
bool SeqVosDungeon::IsEffectPlaying() const {
    for (GxTaskBase* child = m_EffectFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
        if (!child->IsDead()) return true;
    return false;
}

// Clears the region the player stands on and the walked path before jumping, so neither carries
// over into the next exploration. The target label comes from the current floor's table row.
void SeqVosDungeon::AbortDungeon() {
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon == nullptr) return;
    VosUserStagePlayer& player = dungeon->GetPlayer();
    player.m_TreadOnRegionIndex = 0;
    player.m_WalkPathLog.clear();
    JumpToLabel(PlayerStageRow(*dungeon).AbortLabel);
}

// Stores the destination in the changeover before switching to it, because the changeover applies
// what it finds on its first update. If the sequence is not registered, an error is printed and
// the player stays on this floor.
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

// Lets another scene get ready without switching to it. A name that is no sequence is passed over
// silently.
void SeqVosDungeon::PrepareScene(const GxWString& sceneName) {
    GxTaskBase* task = GetTaskManage()->FindTaskByName(sceneName.c_str());
    if (auto* scene = dynamic_cast<GxSeqBase*>(task)) scene->PrepareEntry();
}

void SeqVosDungeon::AddTextLogLine(const GxWString& text) {
    if (m_TextLog != nullptr) m_TextLog->AddLine(text);
}

// Copies the two permission flags into the buttons. The buttons do not follow the flags by
// themselves, so this has to run again after either one changes.
void SeqVosDungeon::UpdateDungeonButtons() {
    if (m_DeckButton != nullptr) m_DeckButton->SetEnabled(User().m_IsCompositeAndDeckEditBtnEnable);
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    if (m_ExitButton != nullptr && dungeon != nullptr) m_ExitButton->SetEnabled(dungeon->m_IsExitBtnEnabled);
}

void SeqVosDungeon::SetSaveButtonEnabled(bool enabled) {
    if (m_SaveButton != nullptr) m_SaveButton->SetEnabled(enabled);
}

bool SeqVosDungeon::IsOverMenu(const GxPoint2& logical) const {
    return m_Menu != nullptr && m_Menu->HitTestClient(m_Menu->GetWorldPos(), static_cast<float>(logical.x),
                                                      static_cast<float>(logical.y));
}

bool SeqVosDungeon::CanPressStopButton() const {
    return m_StopButton != nullptr && IsUIInputAllowed(m_StopButton, 0);
}

// Raises the event without asking CanPressStopButton; the click handler still tests CanPlayerAct
// before it stops the walk.
void SeqVosDungeon::PressStopButton() {
    // The button's own click: the handler stops the walk as for a mouse click.
    if (m_StopButton != nullptr) m_StopButton->RaiseEvent(kUIEventLButtonDown);
}

// The list exists for the whole life of the screen, so being open means not being paused.
bool SeqVosDungeon::IsDeckSelectOpen() const {
    return m_DeckList != nullptr && !m_DeckList->IsPaused();
}

void SeqVosDungeon::OpenDeckSelect() {
    if (m_DeckList != nullptr) OpenModalWindow(*m_DeckList);
}

void SeqVosDungeon::CloseDeckSelect() {
    if (m_DeckList != nullptr) CloseModalWindow(*m_DeckList);
}

void SeqVosDungeon::RefreshDeckSelectList() {
    if (m_DeckList != nullptr) FillDeckSelectList(*m_DeckList);
}

// Changes the panel alone. The player's choice is kept in the dungeon record, which the caller
// reads or writes.
void SeqVosDungeon::ShowMinimap(bool visible) {
    if (m_MinimapPanel == nullptr) return;
    if (visible) {
        m_MinimapPanel->Resume();
    } else {
        m_MinimapPanel->Pause();
    }
}

std::vector<GxWString> SeqVosDungeon::BackKeyButtons() const {
    return {u"vos_btn_close_deckselect", u"vos_btn_exit_dungeon"};
}

// Returns 1 for a click that was used, which keeps the script from stepping in that frame. Where
// CanPlayerAct is part of the condition, a click at the wrong moment matches no branch and returns
// 0, without a sound.
int32_t SeqVosDungeon::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 1;
    if (sender == nullptr) return 0;
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (Is(sender, u"vos_btn_save_dungeon")) {
        PlaySound(kSoundPush, sender);
        // The picture for the save is taken while the dungeon is still on screen, so it must come
        // before the change.
        CaptureForSave();
        ChangeTo(u"SeqSave");
    } else if (Is(sender, u"vos_btn_load_dungeon")) {
        PlaySound(kSoundPush, sender);
        ChangeTo(u"SeqLoad");
    } else if (Is(sender, u"vos_btn_config_dungeon")) {
        PlaySound(kSoundPush, sender);
        ChangeTo(u"SeqConfig");
    } else if (Is(sender, u"vos_btn_map_dungeon")) {
        PlaySound(kSoundPush, sender);
        const bool visible = sender->GetValueBool();
        // Stored in the record so that the next entry shows the minimap as the player left it.
        if (dungeon != nullptr) dungeon->m_IsVisibleMinimap = visible;
        ShowMinimap(visible);
    } else if (Is(sender, u"vos_btn_stop_dungeon") && CanPlayerAct()) {
        PlaySound(kSoundPush, sender);
        if (dungeon != nullptr) dungeon->GetPlayer().CancelWalkPath();
    } else if (Is(sender, u"vos_btn_deck_dungeon") && CanPlayerAct()) {
        PlaySound(kSoundOpen, sender);
        if (m_DeckList != nullptr && m_DeckList->IsPaused()) OpenDeckSelect();
    } else if (Is(sender, kDeckItem)) {
        PlaySound(kSoundPush, sender);
        // The list gives the number of its first visible row: with 5 at the top, the row with
        // local index 2 selects preset 7.
        const int32_t top = m_DeckList != nullptr ? m_DeckList->GetValueInt() : 0;
        User().m_SelectDeckPreset = top + sender->GetTaskLocalIndex();
        // Just a request: Update closes the list and jumps at the start of its next run, outside
        // the event handling.
        m_DeckEditRequest = true;
    } else if (Is(sender, u"vos_btn_close_deckselect")) {
        PlaySound(kSoundCancel, sender);
        if (IsDeckSelectOpen()) CloseDeckSelect();
    } else if (Is(sender, u"vos_btn_exit_dungeon") && CanPlayerAct()) {
        PlaySound(kSoundPush, sender);
        const GxSystemOverlayBase* overlay = Overlay();
        // While another user dialog is open, the exit button makes its sound but opens no second
        // one.
        if (overlay != nullptr && !overlay->IsUserDialogActive())
            OpenDialog(kAbortDialog, u"要中断探索回到据点吗？", kDialogYesNo);
    } else if (OpenDialogID() == kAbortDialog && sender->GetTaskLocalName().starts_with(u"btn_dlguser_")) {
        if (Is(sender, u"btn_dlguser_yes")) AbortDungeon();
        CloseDialog();
    } else {
        return 0;
    }
    return 1;
}

const VosDungeonHover& SeqVosDungeon::GetHover() const {
    return m_Player->GetHover();
}

// Points at the player task's own map rather than a copy, so its content changes with the next
// UpdateWalkRange. The result is not null.
const VosWalkMap* SeqVosDungeon::GetWalkRange() const {
    return &m_Player->GetWalkRange();
}

// ---- SeqVosDungeonChange ----

SeqVosDungeonChange::SeqVosDungeonChange(GxTaskBase* parent) : SeqVosBase(parent, kChangeClassName) {}

// Only stores the values; they take effect in Update after the sequence has been entered. They
// stay set until they are replaced.
void SeqVosDungeonChange::SetDestination(const GxWString& stageName, const GxPoint2& block,
                                         int32_t direction) {
    m_StageName = stageName;
    m_Block = block;
    m_Direction = direction;
}

// Takes block and direction from the stage's own start position. If the stages are not loaded or
// the stage has no start position, a message is printed and the earlier destination stays
// unchanged.
void SeqVosDungeonChange::SetDestinationToStart(const GxWString& stageName) {
    // The dungeon record's stages are the module's stage array.
    const VosUserDungeon* dungeon = VosGetUserDungeon();
    const VosStageArray* stages = dungeon != nullptr ? dungeon->GetStages() : nullptr;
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
    // Both flags count per entry, so the same object can serve one floor change after another.
    m_Applied = false;
    m_Reported = false;
}

int32_t SeqVosDungeonChange::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    CountUpdate();
    VosUserDungeon* dungeon = VosGetUserDungeon();
    // Without a destination or a dungeon the sequence waits here and tries again on the next
    // update.
    if (m_StageName.empty() || dungeon == nullptr) return 0;
    // Once per entry: a floor change that waits on a missing screen must not respawn the stage each frame.
    if (!m_Applied) {
        m_Applied = true;
        VosUserStagePlayer& player = dungeon->GetPlayer();
        // The player is moved first because the two lookups below return the stage the player is
        // on. Done the other way round, they would reset the floor being left.
        player.SetPlayingStage(m_Block, m_Direction, m_StageName);
        player.m_QuestMode = m_QuestMode;
        VosStage* master = dungeon->GetPlayerStage();
        VosUserStage* stage = dungeon->GetPlayerUserStage();
        if (master != nullptr && stage != nullptr) {
            // The name "*" skips the respawn, while placement and obstacles are still redone for
            // it. As on a restart, the obstacles come last because they depend on the placement.
            if (m_StageName != u"*") stage->Respawn(*master, kRespawnOnFloorChange, kAllEntities);
            stage->ResetPlacement(*master, kAllEntities);
            stage->RebuildObstacles(*master);
        }
    }
    GxTaskManage* manager = GetTaskManage();
    if (manager->FindTaskByName(kClassName) == nullptr) {
        // The search for the screen is repeated on each update, but the error is printed once per
        // entry so that it does not flood the log.
        if (!m_Reported) GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", kClassName);
        m_Reported = true;
        return 0;
    }
    manager->ChangeSequenceByName(0, kClassName, 0, 0);
    return 0;
}
