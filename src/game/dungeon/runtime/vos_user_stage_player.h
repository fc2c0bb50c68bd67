// The player's figure in the dungeon and its saved state:
//   VosUserStageCamera - the dungeon camera's saved look-at, angles, field of
//                        view, their progress and speeds
//   VosUserStagePlayer - the stage and block it stands on, its facing, the
//                        walk it carries out, the last 20 steps (to step back
//                        after a battle), the actions the stage queued on it,
//                        what it last trod on and the grace after a battle;
//                        moved a step at a time and drawn as a sprite
// Direction codes and blocks are those of vos_block_geometry.h. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "game/dungeon/runtime/vos_user_stage_action.h"
#include "game/dungeon/runtime/vos_walk_map.h"
#include "game/dungeon/runtime/vos_walk_path.h"

class GxNcMotionSnapShotEx;
class GxNcRenderPacket;
class GxPmeSceneRenderer;
class VosStageArray;
class VosVoxelArray2;
struct GxNcMotion;
struct VosStageView;

class VosUserStageCamera {
public:
    virtual ~VosUserStageCamera() = default;
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);

    GxVector3 m_LookAt;
    float m_Yaw = 0.0f;
    float m_Pitch = -45.0f;
    float m_FovY = 30.0f;
    float m_Alpha_LookAt = 1.0f;
    float m_Alpha_Yaw = 1.0f;
    float m_Alpha_Pitch = 1.0f;
    float m_Alpha_FovY = 1.0f;
    float m_Speed_LookAt = 64.0f;
    float m_Speed_Yaw = 64.0f;
    float m_Speed_Pitch = 64.0f;
    float m_Speed_FovY = 64.0f;
};

class VosUserStagePlayer {
public:
    using ActionList = VosUserStageActionList;
    // The walk-path log keeps this many steps, newest first.
    static constexpr size_t kLogSize = 20;
    // Frames of grace after a return from battle.
    static constexpr int32_t kGraceFrames = 180;

    VosUserStagePlayer();
    virtual ~VosUserStagePlayer();
    VosUserStagePlayer(const VosUserStagePlayer&) = delete;
    VosUserStagePlayer& operator=(const VosUserStagePlayer&) = delete;

    // One movement step: the frame count, the walk sound every 20 frames of a
    // walk, a step along the walk, the grace timer, the shown angle turning
    // at most 15 degrees towards the angle.
    virtual void Update(int32_t stepIndex);
    // A camera-facing sprite at the position, its direction chosen from four.
    virtual void UpdateWorldMatrix(const VosStageView& view);
    // The project's stand (or, walking, walk) motion of the direction into
    // bucket 8; nothing while the project is missing or loading.
    virtual void Order(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                       int32_t drawArgument);
    // The see-through silhouette: the same sprite ordered with the colour and
    // an additive colour into the renderer, whose sprite bucket is drawn at
    // once and emptied.
    void DrawNow(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& colour,
                 const GxFColor& additive);
    // The sprite's packet as last submitted (its colours those of the last
    // draw); null before the first submission with a ready motion.
    const GxNcRenderPacket* GetNcPacket() const { return m_pNcPacket.get(); }
    virtual void ReleaseNcInstance();
    virtual void ClearActions();
    // Moves 1 unit towards the current step, which is logged and done once
    // reached.
    virtual void StepWalkPath();
    // Runs the actions from the front while they finish; answers how many did.
    virtual int32_t RunActions(VosDungeonScene* scene, VosUserDungeon* dungeon);

    void Reset();
    // Onto the stage ("*" keeps the current one) at the block's centre, facing
    // the direction (-1 keeps it); the walk, the log (but for this position),
    // the actions, the grace and the camera lock are dropped.
    void SetPlayingStage(const GxPoint2& block, int32_t direction, const GxWString& stageName);
    // SetPlayingStage at the stage's start position; reported when there is
    // no stage array or the stage has no start.
    void EnterStageAtStart(const VosStageArray* stages, const GxWString& stageName);
    GxWString GetStageName() const { return m_StageName; }
    int32_t GetStageIndex() const { return m_StageIndex; }
    void ResetCameraToPlayer();
    void SetAngleFromDirection(int32_t direction, bool setShownAngle);
    int32_t FaceTowards(const GxPoint2& block);
    void PlaceAtBlock(const GxPoint2& block);
    GxPoint2 GetBlockPos() const;
    GxPoint2 GetPathEndBlock() const;
    bool IsShowingArrow() const;
    // Drops every queued step but the current one.
    void CancelWalkPath();
    // Plans a walk to the block over the obstacle grid (range 6 from the
    // destination); false when it cannot be reached.
    bool WalkTo(const VosVoxelArray2* obstacles, const GxPoint2& block, bool showArrow);
    void LogStep(const VosWalkPath& step);
    void LogCurrentPosition();
    int32_t RewindWalkPathLog(int32_t count);
    GxPoint2 GetLastLogBlockPos() const;
    int32_t GetLastLogDir() const;
    GxWString GetTreadOnObjectName() const { return m_TreadOnObjectName; }
    // While the grace after a battle runs.
    bool IsGraceRunning() const { return m_Total >= 1 && m_Elapsed < m_Total; }
    // The blend mode the sprite is drawn with: 3 while the grace runs, else 0.
    int32_t GetDrawMode() const { return IsGraceRunning() ? 3 : 0; }
    // The motion slot of the pool entry: walk (5) while a move step runs,
    // else stand (0), plus the direction offset.
    int32_t GetMotionSlot() const;
    const GxNcMotion* GetCurrentMotion() const { return m_pCurrentMotion; }
    const ActionList& GetActions() const { return m_ActionList; }
    // The list owners append their converted actions to.
    ActionList& GetActions() { return m_ActionList; }
    void AddAction(std::unique_ptr<VosUserStageActionBase> action);

    bool Write(GxContentWriterBase& writer) const;
    // Lists whose counts the data left cannot hold, and an action of an unknown
    // type, stop the read and fail it through the stream's error count; a log
    // longer than 20 keeps the newest 20. True exactly when the error count is 0.
    bool Read(GxContentReaderBase& reader);

    GxWString m_StageName;
    int32_t m_StageIndex = 0;
    int32_t m_QuestMode = -1;
    int32_t m_FrameCount = 0;
    int32_t m_Angle = 0;
    float m_ShowAngle = 0.0f;
    int32_t m_DirMotionOffset = 0;
    GxVector3 m_Pos;
    GxMatrix m_WorldMatrix;
    VosWalkPathList m_WalkPathList;
    VosWalkPathList m_WalkPathLog;  // front = newest
    VosWalkMap m_WalkMap;
    VosUserStageCamera m_Camera;
    int32_t m_TreadOnRegionIndex = 0;
    GxWString m_TreadOnObjectName;
    int32_t m_Elapsed = 0;
    int32_t m_Total = 0;
    int32_t m_Param0 = 0;
    int32_t m_LockCameraControl = 0;
    GxWString m_GNCFileName = u"cha01";

private:
    void StageIndexFromName();
    // The sprite's packet into bucket 8 with both colours.
    void Submit(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                const GxFColor& additive);

    ActionList m_ActionList;
    const GxNcMotion* m_pCurrentMotion = nullptr;
    std::unique_ptr<GxNcMotionSnapShotEx> m_pNcInstance;
    std::unique_ptr<GxNcRenderPacket> m_pNcPacket;
};
