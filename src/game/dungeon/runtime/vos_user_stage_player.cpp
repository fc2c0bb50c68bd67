/*
 * Moves the player over the stage grid, turns and draws its sprite, and saves and loads it. WalkTo
 * fills a queue of steps; Update takes it down one unit of distance per call, logs the blocks
 * reached and eases the shown angle towards the real one. UpdateWorldMatrix has to run before
 * Order or DrawNow, because it chooses the matrix and motion offset that Submit hands to the
 * renderer. RunActions works through queued stage actions until one is unfinished. Read takes
 * values in the order Write stores them and derives the stage index from the name.
 */
#include "game/dungeon/runtime/vos_user_stage_player.h"

#include <algorithm>
#include <cmath>

#include "anim2d/nc_project.h"
#include "anim2d/nc_render_packet.h"
#include "anim2d/nc_snapshot.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_sprite_direction.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "model3d/pme_scene_renderer.h"

namespace {

// Degrees per Update. A quarter turn is shown over six updates.
constexpr float kTurnStep = 15.0f;
// Frames between two footstep sounds while a move step is at the front of the queue.
constexpr int32_t kWalkSoundFrames = 20;
constexpr int32_t kWalkRange = 6;
// An action entry holds at least its type twice, the stage, the owner and the flag.
constexpr int32_t kActionValues = 5;

// 0 -> 1, 90 -> 3, 180 -> 0, 270 -> 2, any other -> -1.
int32_t DirectionFromAngle(int32_t angle) {
    switch (angle) {
        case 0:
            return kVosDirDown;
        case 90:
            return kVosDirRight;
        case 180:
            return kVosDirUp;
        case 270:
            return kVosDirLeft;
        default:
            return kVosDirNone;
    }
}

// The signed shortest turn from `from` to `to`, in (-180, 180].
float ShortestTurn(float from, float to) {
    float e = std::fmod(to - from, 360.0f);
    if (e > 180.0f) e -= 360.0f;
    if (e <= -180.0f) e += 360.0f;
    return e;
}

// The count goes first because ReadSteps checks it and sizes its queue from it before it reads a
// step.
void WriteSteps(GxContentWriterBase& writer, const char* key, const VosWalkPathList& steps) {
    writer.ListBegin(key, "", static_cast<uint32_t>(steps.size()));
    for (const VosWalkPath& step : steps) {
        writer.ListItemBegin();
        step.Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
}

// A count the data left cannot hold fails before the queue is sized; steps
// kept from before stay at the front and take the stored values.
bool ReadSteps(GxContentReaderBase& reader, const char* key, VosWalkPathList& steps) {
    uint32_t count = 0;
    // Taken before ListBegin, so that only errors from this list decide its result and not those
    // counted earlier.
    const int32_t before = reader.GetErrorCount();
    reader.ListBegin(key, &count);
    if (reader.GetErrorCount() != before) return false;
    if (!VosCheckListCount(reader, count, kVosWalkPathValues, u"VosUserStagePlayer::Read")) return false;
    steps.resize(count);
    size_t read = 0;
    const bool complete = GxContentReadRecordsWhile(reader, count, [&] {
        const int32_t errors = reader.GetErrorCount();
        reader.ListItemBegin();
        // Each step is read in place, and the index moves on only when the step added no error. If
        // the third of five fails, the index stays at 2 and the resize below cuts off the broken
        // step and the ones never reached.
        steps[read].Read(reader);
        reader.ListItemEnd();
        const bool ok = reader.GetErrorCount() == errors;
        if (ok) ++read;
        return ok;
    });
    steps.resize(read);
    return VosEndList(reader, complete, before);
}

}  // namespace

// ---------------------------------------------------------------------------
// The camera record

bool VosUserStageCamera::Write(GxContentWriterBase& writer) const {
    writer.WriteVector3("m_LookAt", m_LookAt);
    writer.WriteF32("m_Yaw", m_Yaw);
    writer.WriteF32("m_Pitch", m_Pitch);
    writer.WriteF32("m_FovY", m_FovY);
    writer.WriteF32("m_Alpha_LookAt", m_Alpha_LookAt);
    writer.WriteF32("m_Alpha_Yaw", m_Alpha_Yaw);
    writer.WriteF32("m_Alpha_Pitch", m_Alpha_Pitch);
    writer.WriteF32("m_Alpha_FovY", m_Alpha_FovY);
    writer.WriteF32("m_Speed_LookAt", m_Speed_LookAt);
    writer.WriteF32("m_Speed_Yaw", m_Speed_Yaw);
    writer.WriteF32("m_Speed_Pitch", m_Speed_Pitch);
    writer.WriteF32("m_Speed_FovY", m_Speed_FovY);
    return writer.GetErrorCount() == 0;
}

bool VosUserStageCamera::Read(GxContentReaderBase& reader) {
    // Read through a copy, so a vector that fails half way does not leave a mixed look-at point.
    GxVector3 lookAt = m_LookAt;
    if (reader.ReadVector3("m_LookAt", &lookAt)) m_LookAt = lookAt;
    reader.ReadF32("m_Yaw", &m_Yaw);
    reader.ReadF32("m_Pitch", &m_Pitch);
    reader.ReadF32("m_FovY", &m_FovY);
    reader.ReadF32("m_Alpha_LookAt", &m_Alpha_LookAt);
    reader.ReadF32("m_Alpha_Yaw", &m_Alpha_Yaw);
    reader.ReadF32("m_Alpha_Pitch", &m_Alpha_Pitch);
    reader.ReadF32("m_Alpha_FovY", &m_Alpha_FovY);
    reader.ReadF32("m_Speed_LookAt", &m_Speed_LookAt);
    reader.ReadF32("m_Speed_Yaw", &m_Speed_Yaw);
    reader.ReadF32("m_Speed_Pitch", &m_Speed_Pitch);
    reader.ReadF32("m_Speed_FovY", &m_Speed_FovY);
    return reader.GetErrorCount() == 0;
}

// ---------------------------------------------------------------------------
// The player

VosUserStagePlayer::VosUserStagePlayer() {
    // The map gets its size once, here. Reset only clears it, so this has to come first.
    m_WalkMap.Resize(kVosStageBlocks, kVosStageBlocks, nullptr);
    Reset();
}

VosUserStagePlayer::~VosUserStagePlayer() {
    ReleaseNcInstance();
    ClearActions();
}

// Returns the player to the state of a new one, which also drops its draw objects and queued
// actions. Stage index 0 stands for no known stage, and m_GNCFileName gets the name that Submit
// looks up in the project pool.
void VosUserStagePlayer::Reset() {
    m_StageName.clear();
    m_StageIndex = 0;
    m_QuestMode = -1;
    m_FrameCount = 0;
    m_Angle = 0;
    m_ShowAngle = 0.0f;
    m_DirMotionOffset = 0;
    m_Pos = GxVector3();
    m_WorldMatrix = GxMatrix();
    m_WalkPathList.clear();
    m_WalkPathLog.clear();
    m_WalkMap.Clear();
    m_Camera = VosUserStageCamera();
    m_TreadOnRegionIndex = 0;
    m_TreadOnObjectName.clear();
    m_Elapsed = m_Total = m_Param0 = 0;
    m_GNCFileName = u"cha01";
    m_LockCameraControl = 0;
    m_pCurrentMotion = nullptr;
    ReleaseNcInstance();
    ClearActions();
}

// The packet was set up with a pointer to the snapshot instance, so it goes first. The renderer's
// bucket holds just a raw pointer to the packet, so it must not be drawn after this until it has
// been cleared. m_pCurrentMotion is not owned and is merely forgotten.
void VosUserStagePlayer::ReleaseNcInstance() {
    m_pNcPacket.reset();
    m_pNcInstance.reset();
    m_pCurrentMotion = nullptr;
}

void VosUserStagePlayer::ClearActions() {
    m_ActionList.clear();
}

void VosUserStagePlayer::AddAction(std::unique_ptr<VosUserStageActionBase> action) {
    // Null is dropped here because RunActions dereferences the front entry without a check.
    if (action != nullptr) m_ActionList.push_back(std::move(action));
}

void VosUserStagePlayer::StageIndexFromName() {
    // An unknown name gives 0, which SetPlayingStage reports.
    m_StageIndex = VosGetGameTables().m_Dungeon.FindIDByName(m_StageName, 0);
}

// Puts the player on a block of a stage and discards what belonged to the old place: path, log,
// region, timer, actions and camera lock. The name "*" keeps the current stage. An unknown name is
// reported, but the placement still goes ahead.
void VosUserStagePlayer::SetPlayingStage(const GxPoint2& block, int32_t direction,
                                         const GxWString& stageName) {
    if (stageName != u"*") m_StageName = stageName;
    StageIndexFromName();
    if (m_StageIndex == 0) GxPrintDebug(u"不明なステージ名が設定されました[%s]\n", m_StageName);
    PlaceAtBlock(block);
    SetAngleFromDirection(direction, true);
    m_WalkPathList.clear();
    m_TreadOnRegionIndex = 0;
    m_WalkPathLog.clear();
    // Runs after the position and angle are set and the log is emptied, so the log's only entry is
    // the starting block with its direction.
    LogCurrentPosition();
    m_Elapsed = m_Total = m_Param0 = 0;
    ClearActions();
    m_LockCameraControl = 0;
    ResetCameraToPlayer();
}

// Looks up the stage's own start block and direction and passes them to SetPlayingStage. If the
// stages are not loaded, the stage is not found or it has no start position, a message is printed
// and the player stays as it was.
void VosUserStagePlayer::EnterStageAtStart(const VosStageArray* stages, const GxWString& stageName) {
    if (stages == nullptr) {
        GxPrintDebug(u"ステージが読み込まれていません[%s]\n", stageName);
        return;
    }
    const VosStage* stage = stages->GetStage(VosGetGameTables().m_Dungeon.FindIDByName(stageName, 0));
    if (stage != nullptr && stage->m_BasicInfo.HasStartPosition()) {
        const VosStageActionJump& start = stage->m_BasicInfo.m_StartPos;
        SetPlayingStage(start.m_Pos, start.m_DirType, stageName);
        return;
    }
    GxPrintSlightError(u"ステージに初期位置が設定されていません[%s]\n", stageName);
}

void VosUserStagePlayer::ResetCameraToPlayer() {
    // The look-at height is fixed at 30 whatever the player's y is. Yaw, pitch and field of view
    // keep their values.
    m_Camera.m_LookAt = GxVector3(m_Pos.x, 30.0f, m_Pos.z);
    m_Camera.m_Alpha_LookAt = m_Camera.m_Alpha_Yaw = m_Camera.m_Alpha_Pitch = m_Camera.m_Alpha_FovY = 1.0f;
}

// kVosDirNone leaves both angles alone. With setShownAngle false only the real angle jumps, and
// Update turns the sprite towards it step by step.
void VosUserStagePlayer::SetAngleFromDirection(int32_t direction, bool setShownAngle) {
    if (direction == kVosDirNone) return;
    m_Angle = VosAngleFromDirection(direction);
    if (setShownAngle) m_ShowAngle = static_cast<float>(m_Angle);
}

int32_t VosUserStagePlayer::FaceTowards(const GxPoint2& block) {
    const GxPoint2 own = GetBlockPos();
    if (block == own) return m_Angle;
    // Widened to 64 bits because the difference of two 32-bit block numbers can overflow.
    const int64_t dx = int64_t{block.x} - own.x;
    const int64_t dz = int64_t{block.y} - own.y;
    // The longer axis decides and a tie goes to the y axis. From (5, 5) towards (7, 3) the
    // differences are 2 and -2, so the player faces 180. A block equal to the player's own
    // returned earlier with the angle unchanged.
    if (std::llabs(dz) >= std::llabs(dx)) {
        m_Angle = dz < 0 ? 180 : 0;
    } else {
        m_Angle = dx < 0 ? 270 : 90;
    }
    return m_Angle;
}

void VosUserStagePlayer::PlaceAtBlock(const GxPoint2& block) {
    m_Pos = VosBlockCenter(block);
}

GxPoint2 VosUserStagePlayer::GetBlockPos() const {
    return VosBlockOfPosition(m_Pos);
}

GxPoint2 VosUserStagePlayer::GetPathEndBlock() const {
    // With nothing queued the path ends where the player stands, so callers need no special case.
    return m_WalkPathList.empty() ? GetBlockPos() : m_WalkPathList.back().m_BlockPos;
}

// The arrow needs a move step at the front and an end block other than the current one. Whether it
// is wanted is read from the front step alone.
bool VosUserStagePlayer::IsShowingArrow() const {
    if (m_WalkPathList.empty() || m_WalkPathList.front().m_Command != kVosWalkMove) return false;
    if (GetPathEndBlock() == GetBlockPos()) return false;
    return m_WalkPathList.front().m_IsShowArrow;
}

void VosUserStagePlayer::CancelWalkPath() {
    // The step under way is kept, so the player still reaches its target position instead of
    // stopping between two blocks.
    if (m_WalkPathList.size() > 1) m_WalkPathList.resize(1);
}

// The old path is gone even when MakePath then returns false. The map is built around the target,
// while the path starts at the exact position m_Pos, which may lie between blocks if a walk was
// interrupted.
bool VosUserStagePlayer::WalkTo(const VosVoxelArray2* obstacles, const GxPoint2& block, bool showArrow) {
    m_WalkPathList.clear();
    m_WalkMap.BuildRange(obstacles, block, kWalkRange);
    return m_WalkMap.MakePath(m_WalkPathList, m_Pos, VosBlockCenter(block), showArrow);
}

// Keeps the newest step at the front and at most kLogSize steps.
void VosUserStagePlayer::LogStep(const VosWalkPath& step) {
    if (m_WalkPathLog.size() < kLogSize) {
        m_WalkPathLog.push_front(step);
        return;
    }
    // Full: the entries move one place back over the oldest, so a long walk
    // logs its blocks without a heap allocation.
    while (m_WalkPathLog.size() > kLogSize) m_WalkPathLog.pop_back();
    // Source and target overlap and the shift goes towards the end, so the copy has to run from
    // the back. With three places, C B A becomes C C B, and the new step D then replaces the first
    // C.
    std::move_backward(m_WalkPathLog.begin(), m_WalkPathLog.end() - 1, m_WalkPathLog.end());
    m_WalkPathLog.front() = step;
}

void VosUserStagePlayer::LogCurrentPosition() {
    VosWalkPath step;
    step.m_BlockPos = GetBlockPos();
    step.m_Pos = m_Pos;
    // Becomes kVosDirNone if the angle is not one of the four main directions.
    step.m_Dir = DirectionFromAngle(m_Angle);
    step.m_Command = kVosWalkMove;
    step.m_WaitTime = 0;
    LogStep(step);
}

// Drops the newest entries first and returns how many went, which is fewer than asked when the log
// runs out.
int32_t VosUserStagePlayer::RewindWalkPathLog(int32_t count) {
    int32_t removed = 0;
    while (removed < count && !m_WalkPathLog.empty()) {
        m_WalkPathLog.pop_front();
        ++removed;
    }
    return removed;
}

GxPoint2 VosUserStagePlayer::GetLastLogBlockPos() const {
    return m_WalkPathLog.empty() ? GetBlockPos() : m_WalkPathLog.front().m_BlockPos;
}

int32_t VosUserStagePlayer::GetLastLogDir() const {
    return m_WalkPathLog.empty() ? DirectionFromAngle(m_Angle) : m_WalkPathLog.front().m_Dir;
}

int32_t VosUserStagePlayer::GetMotionSlot() const {
    const bool walking = !m_WalkPathList.empty() && m_WalkPathList.front().m_Command == kVosWalkMove;
    // Slots from 5 up are walking motions and those below 5 standing ones. Walking with offset 2
    // gives slot 7, and Submit takes the 5 off again before it asks for the motion.
    return (walking ? 5 : 0) + m_DirMotionOffset;
}

void VosUserStagePlayer::StepWalkPath() {
    if (m_WalkPathList.empty()) return;
    // A reference into the queue, valid until pop_front. LogStep therefore has to take its copy
    // before the step is removed.
    const VosWalkPath& step = m_WalkPathList.front();
    m_Angle = VosAngleFromDirection(step.m_Dir);
    GxVector3 toward;
    step.m_Pos.Sub(toward, m_Pos);
    // Only x, y and z are meant to count in the distance and the move.
    toward.w = 0.0f;
    const float distance = toward.Length();
    // NaN from a damaged save counts as arrived, so the walk always ends.
    if (!(distance >= 1.001f)) {
        m_Pos = step.m_Pos;
        LogStep(step);
        m_WalkPathList.pop_front();
        return;
    }
    // Scaled to length 1, so each call moves one unit. The distance is at least 1.001 here, so the
    // division cannot be by zero.
    toward.ScaleSelf(1.0f / distance);
    GxVector3 moved;
    m_Pos.Add(moved, toward);
    m_Pos = moved;
}

// Runs one frame: footstep, walk, timer, then the turn. The walk sets m_Angle and so comes before
// the turn, which lets the sprite start turning in the same frame.
void VosUserStagePlayer::Update(int32_t /*stepIndex*/) {
    // Counted as unsigned because signed overflow is undefined; after the largest value the count
    // wraps to the smallest.
    m_FrameCount = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCount) + 1u);
    if (!m_WalkPathList.empty() && m_WalkPathList.front().m_Command == kVosWalkMove &&
        m_FrameCount % kWalkSoundFrames == 1) {
        const DBVosDungeonRow* row = VosGetGameTables().m_Dungeon.GetRecord(m_StageIndex);
        // One of three sounds is chosen. The number is drawn before the row is checked, so the
        // shared generator moves on equally whether or not the stage has a sound.
        const int32_t pick = GxRandomRange(32767, GxGetGlobalMTState()) % 3;
        if (row != nullptr && !row->WalkSound[pick].empty())
            VosPlayObjectSound(u"sounds/battle/" + row->WalkSound[pick]);
    }
    StepWalkPath();
    // The two lines after this one repair values that could come from a save: 50 of 40 becomes 40,
    // and with a negative total the elapsed time ends at 0.
    if (m_Elapsed < m_Total) ++m_Elapsed;
    if (m_Elapsed < 0) m_Elapsed = 0;
    if (m_Elapsed > m_Total) m_Elapsed = std::max(m_Total, 0);
    const float e = ShortestTurn(m_ShowAngle, static_cast<float>(m_Angle));
    // Less than one step remaining snaps to the target, which prevents swinging around it. From
    // 270 to 0 the shown angle climbs to 360, and the next call sets it to 0. A NaN fails the
    // comparison and snaps as well.
    if (std::fabs(e) >= kTurnStep) {
        m_ShowAngle += e > 0.0f ? kTurnStep : -kTurnStep;
    } else {
        m_ShowAngle = static_cast<float>(m_Angle);
    }
}

// The direction compares the shown angle with the camera's yaw, so the sprite changes when either
// turns. Its index becomes the motion offset used by GetMotionSlot, and its sign mirrors the
// sprite in x.
void VosUserStagePlayer::UpdateWorldMatrix(const VosStageView& view) {
    const VosSpriteDirection direction = VosSpriteDirection4(m_ShowAngle, view.m_Yaw);
    m_DirMotionOffset = direction.m_Index;
    const GxVector3 scale(direction.m_Sign * 0.1f, -0.1f, 0.1f);
    m_WorldMatrix = VosCameraFacingMatrix(scale, view, true, VosWalkerSpritePosition(m_Pos, view.m_Eye));
}

void VosUserStagePlayer::Order(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                               int32_t /*drawArgument*/) {
    // Zero additive colour: the normal pass only tints.
    Submit(renderer, view, tint, GxFColor(0.0f, 0.0f, 0.0f, 0.0f));
}

// Submits and draws at once. RenderBucket draws whatever else waits in the sprite bucket too, and
// ClearCurrent then drops what is queued, so that the player's packet is not drawn a second time.
void VosUserStagePlayer::DrawNow(GxPmeSceneRenderer& renderer, const VosStageView& view,
                                 const GxFColor& colour, const GxFColor& additive) {
    Submit(renderer, view, colour, additive);
    renderer.RenderBucket(kVosSpriteBucket, 0);
    renderer.ClearCurrent();
}

// Finds the project and the motion, updates the snapshot to the current frame and queues one
// packet. The packet is a reused member, so a second call before the bucket is drawn rewrites what
// the first one queued.
void VosUserStagePlayer::Submit(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                                const GxFColor& additive) {
    if (m_pNcInstance == nullptr) m_pNcInstance = std::make_unique<GxNcMotionSnapShotEx>();
    VosStagePools* pools = VosGetStagePools();
    const VosNcProjectParam* entry = pools != nullptr ? pools->m_NcProjects.Find(m_GNCFileName) : nullptr;
    // The project is fetched only when its entry is resolved. Otherwise the snapshot is cleared
    // below, so no old picture remains, and nothing is submitted.
    GxNcProjectEx* project = entry != nullptr && entry->m_IsResolved
                                 ? pools->m_NcProjects.FindReadyProject(m_GNCFileName)
                                 : nullptr;
    if (project == nullptr) {
        m_pNcInstance->Clear();
        m_pCurrentMotion = nullptr;
        return;
    }
    const int32_t slot = GetMotionSlot();
    // The entry is not null here, because without one the project would have been null and the
    // method would have returned.
    const GxNcMotion* motion = slot < 5 ? entry->GetStandMotion(slot) : entry->GetWalkMotion(slot - 5);
    m_pCurrentMotion = motion;
    if (motion == nullptr) return;
    // A 0-frame motion shows frame 0.
    const int32_t frame = VosEnemyMotionFrame(m_FrameCount, motion->m_EndTime);
    m_pNcInstance->Update(project, const_cast<GxNcMotion*>(motion), frame, GxVector4(), nullptr, 1.0f, tint,
                          4, nullptr);
    if (m_pNcPacket == nullptr) m_pNcPacket = std::make_unique<GxNcRenderPacket>();
    GxVector3 toEye;
    m_Pos.Sub(toEye, view.m_Eye);
    // The distance to the eye is the sort key. Together with the descending order below, sprites
    // further away are drawn before nearer ones.
    m_pNcPacket->Init3D(m_pNcInstance.get(), GxVector4(), toEye.Length(),
                        static_cast<uint32_t>(GetDrawMode()), 1);
    m_pNcPacket->m_WorldMatrix = m_WorldMatrix;
    m_pNcPacket->m_Color = tint;
    m_pNcPacket->m_AddColor = additive;
    if (GxPmeSortedPacketList* list = renderer.GetBucket(kVosSpriteBucket))
        list->Add(m_pNcPacket.get(), GXSORT_DESCENDING);
}

// Executes actions from the front and returns how many finished. The first one that returns false
// stays at the front and is executed again on the next call, so later actions wait for it. Actions
// added during the loop still run in the same call.
int32_t VosUserStagePlayer::RunActions(VosDungeonScene* scene, VosUserDungeon* dungeon) {
    int32_t finished = 0;
    while (!m_ActionList.empty()) {
        // The action may queue more; the list keeps its nodes where they are.
        VosUserStageActionBase& action = *m_ActionList.front();
        if (!action.Execute(scene, dungeon)) break;
        m_ActionList.pop_front();
        ++finished;
    }
    return finished;
}

// The order of the calls is the save format and has to match Read. The stage index is left out
// because it follows from the name, and so are the draw objects, which Submit creates again.
bool VosUserStagePlayer::Write(GxContentWriterBase& writer) const {
    writer.WriteString("m_StageName", m_StageName);
    writer.WriteS32("m_QuestMode", m_QuestMode);
    writer.WriteS32("m_FrameCount", m_FrameCount);
    writer.WriteS32("m_Angle", m_Angle);
    writer.WriteF32("m_ShowAngle", m_ShowAngle);
    writer.WriteS32("m_DirMotionOffset", m_DirMotionOffset);
    writer.WriteVector3("m_Pos", m_Pos);
    writer.WriteMatrix("m_WorldMatrix", m_WorldMatrix);
    WriteSteps(writer, "m_WalkPathList", m_WalkPathList);
    WriteSteps(writer, "m_WalkPathLog", m_WalkPathLog);
    m_Camera.Write(writer);
    writer.WriteS32("m_TreadOnRegionIndex", m_TreadOnRegionIndex);
    writer.WriteString("m_TreadOnObjectName", m_TreadOnObjectName);
    writer.WriteS32("m_Elapsed", m_Elapsed);
    writer.WriteS32("m_Total", m_Total);
    writer.WriteS32("m_Param0", m_Param0);
    writer.ListBegin("m_pActionList", "", static_cast<uint32_t>(m_ActionList.size()));
    for (const auto& action : m_ActionList) {
        writer.ListItemBegin();
        // Stored ahead of the action's own values, because Read needs it to create the right class
        // first.
        writer.WriteS32("m_StageActionType", action->GetType());
        action->Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
    writer.WriteS32("m_LockCameraControl", m_LockCameraControl);
    writer.WriteString("m_GNCFileName", m_GNCFileName);
    return writer.GetErrorCount() == 0;
}

// Does not reset the player first: on an early return the values further down the record keep what
// they held before.
bool VosUserStagePlayer::Read(GxContentReaderBase& reader) {
    // The motion pointer and the draw objects belong to the old state. Submit rebuilds them from
    // the name that was read.
    m_pCurrentMotion = nullptr;
    ReleaseNcInstance();
    ClearActions();
    // The stage index follows the name, whatever else the read reaches.
    struct IndexAtEnd {
        VosUserStagePlayer& player;
        ~IndexAtEnd() { player.StageIndexFromName(); }
    } indexAtEnd{*this};
    reader.ReadString("m_StageName", m_StageName);
    // The value-returning read gives 0 once the data has ended, so a code from the previous state
    // does not survive a cut record.
    m_QuestMode = reader.GetS32("m_QuestMode");
    reader.ReadS32("m_FrameCount", &m_FrameCount);
    m_Angle = reader.GetS32("m_Angle");
    reader.ReadF32("m_ShowAngle", &m_ShowAngle);
    m_DirMotionOffset = reader.GetS32("m_DirMotionOffset");
    GxVector3 pos = m_Pos;
    if (reader.ReadVector3("m_Pos", &pos)) m_Pos = pos;
    GxMatrix matrix = m_WorldMatrix;
    if (reader.ReadMatrix("m_WorldMatrix", &matrix)) m_WorldMatrix = matrix;
    if (!ReadSteps(reader, "m_WalkPathList", m_WalkPathList)) return false;
    if (!ReadSteps(reader, "m_WalkPathLog", m_WalkPathLog)) return false;
    while (m_WalkPathLog.size() > kLogSize) m_WalkPathLog.pop_back();
    m_Camera.Read(reader);
    reader.ReadS32("m_TreadOnRegionIndex", &m_TreadOnRegionIndex);
    // The index picks one of the stage's region switches: one no stage has
    // (a damaged save) counts as standing on no region.
    if (m_TreadOnRegionIndex < 0 || m_TreadOnRegionIndex >= VosUserStage::kRegionCount)
        m_TreadOnRegionIndex = 0;
    reader.ReadString("m_TreadOnObjectName", m_TreadOnObjectName);
    reader.ReadS32("m_Elapsed", &m_Elapsed);
    reader.ReadS32("m_Total", &m_Total);
    reader.ReadS32("m_Param0", &m_Param0);
    uint32_t count = 0;
    // A fresh mark for this list, so that errors counted before it do not decide whether it is
    // complete.
    const int32_t before = reader.GetErrorCount();
    reader.ListBegin("m_pActionList", &count);
    if (reader.GetErrorCount() != before) return false;
    // Tests the count against the data left, before any action is created from it.
    if (!VosCheckListCount(reader, count, kActionValues, u"VosUserStagePlayer::Read")) return false;
    const bool complete = GxContentReadRecordsWhile(reader, count, [&] {
        reader.ListItemBegin();
        const int32_t type = reader.GetS32("m_StageActionType");
        std::unique_ptr<VosUserStageActionBase> action = VosCreateUserStageAction(type);
        if (action == nullptr || type == kVosActionNone) {
            // Without its class the entry's values cannot be stepped over.
            GxPrintError(u"不明なステージアクションですtype=%d dunegonID=%d\n", type, m_StageIndex);
            VosCountReadDamage(reader);
            return false;
        }
        const bool ok = action->Read(reader);
        m_ActionList.push_back(std::move(action));
        reader.ListItemEnd();
        return ok;
    });
    // The values behind the list can only be found if each entry was read to its end.
    if (!VosEndList(reader, complete, before)) return false;
    reader.ReadS32("m_LockCameraControl", &m_LockCameraControl);
    // Scripts only count the lock down to 0: a negative one would hold the camera for good.
    if (m_LockCameraControl < 0) m_LockCameraControl = 0;
    reader.ReadString("m_GNCFileName", m_GNCFileName);
    // Counts errors from the whole read, so a failure in the camera, whose result was not checked
    // above, still makes this false.
    return reader.GetErrorCount() == 0;
}
