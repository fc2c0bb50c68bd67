/*
 * Stores and reads back a dungeon section for a game without any built stage, so that the player
 * record's stream has the same layout whichever dungeon record is in place. One field walk serves
 * both directions: Write and Read each wrap their stream in a sync object and pass it to
 * SyncFields, which goes through the settings, then the player, then the stage list. Only the
 * settings are kept between calls. The order of the walk is the file format, so a change to it
 * changes what older saves mean.
 */
#include "game/battle/vos_user_dungeon_link.h"

#include <vector>

#include "foundation/content_sync.h"
#include "foundation/math_matrix.h"

namespace {

// The dungeon player's values after its reset, as the dungeon record stores
// them: no stage, no walk, no log, the camera's defaults, no queued action.
struct EmptyPlayer {
    GxWString m_StageName;
    int32_t m_QuestMode = -1;
    int32_t m_FrameCount = 0;
    int32_t m_Angle = 0;
    float m_ShowAngle = 0.0f;
    int32_t m_DirMotionOffset = 0;
    GxVector3 m_Pos{};
    GxMatrix m_WorldMatrix;
    GxVector3 m_LookAt{};
    // Entries pair by index with kCameraKeys, so the yaw starts at 0, the pitch at -45 and the
    // field of view at 30. Both arrays must be changed together.
    float m_Camera[11] = {0.0f, -45.0f, 30.0f, 1.0f, 1.0f, 1.0f, 1.0f, 64.0f, 64.0f, 64.0f, 64.0f};
    int32_t m_TreadOnRegionIndex = 0;
    GxWString m_TreadOnObjectName;
    int32_t m_Elapsed = 0;
    int32_t m_Total = 0;
    int32_t m_Param0 = 0;
    int32_t m_LockCameraControl = 0;
    GxWString m_GNCFileName = u"cha01";
};

constexpr const char* kCameraKeys[11] = {"m_Yaw",       "m_Pitch",       "m_FovY",       "m_Alpha_LookAt",
                                         "m_Alpha_Yaw", "m_Alpha_Pitch", "m_Alpha_FovY", "m_Speed_LookAt",
                                         "m_Speed_Yaw", "m_Speed_Pitch", "m_Speed_FovY"};

// An empty list; on reading, a list that holds anything fails the record.
template <typename Sync>
void EmptyList(Sync& sync, const char* key) {
    struct Nothing {};
    std::vector<Nothing> none;
    // Chosen at compile time, because only the reading sync offers GetReader and Note.
    if constexpr (Sync::kWriting) {
        sync.List(key, "", none, [](const Nothing&) {});
    } else {
        uint32_t count = 0;
        GxContentReaderBase& reader = sync.GetReader();
        reader.ListBegin(key, &count);
        // With a count above 0 the list end is not even tried: the elements have a layout unknown
        // here, so the stream cannot be brought back into step and the failure is noted.
        sync.Note(count == 0 && reader.ListEnd());
    }
}

template <typename Sync, typename Player>
void SyncPlayer(Sync& sync, Player& p) {
    sync.Value("m_StageName", p.m_StageName);
    sync.Value("m_QuestMode", p.m_QuestMode);
    sync.Value("m_FrameCount", p.m_FrameCount);
    sync.Value("m_Angle", p.m_Angle);
    sync.Value("m_ShowAngle", p.m_ShowAngle);
    sync.Value("m_DirMotionOffset", p.m_DirMotionOffset);
    sync.Value("m_Pos", p.m_Pos);
    sync.Value("m_WorldMatrix", p.m_WorldMatrix);
    EmptyList(sync, "m_WalkPathList");
    EmptyList(sync, "m_WalkPathLog");
    sync.Value("m_LookAt", p.m_LookAt);
    for (int i = 0; i < 11; ++i) sync.Value(kCameraKeys[i], p.m_Camera[i]);
    sync.Value("m_TreadOnRegionIndex", p.m_TreadOnRegionIndex);
    sync.Value("m_TreadOnObjectName", p.m_TreadOnObjectName);
    sync.Value("m_Elapsed", p.m_Elapsed);
    sync.Value("m_Total", p.m_Total);
    sync.Value("m_Param0", p.m_Param0);
    EmptyList(sync, "m_pActionList");
    sync.Value("m_LockCameraControl", p.m_LockCameraControl);
    sync.Value("m_GNCFileName", p.m_GNCFileName);
}

}  // namespace

void VosUserDungeonEmpty::Reset() {
    m_IsVisibleMinimap = m_IsAutoTurn = m_IsAutoPitch = m_IsExitBtnEnabled = true;
    for (int i = 0; i < 8; ++i) {
        // The first four flags start false and the last four true.
        m_DummyBool[i] = i >= 4;
        m_DummyS32[i] = 0;
    }
}

template <typename Sync, typename Self>
bool VosUserDungeonEmpty::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_IsVisibleMinimap", self.m_IsVisibleMinimap);
    sync.Value("m_IsAutoTurn", self.m_IsAutoTurn);
    sync.Value("m_IsAutoPitch", self.m_IsAutoPitch);
    sync.Value("m_IsExitBtnEnabled", self.m_IsExitBtnEnabled);
    // All eight elements use the same key, so only their order tells them apart.
    for (auto& flag : self.m_DummyBool) sync.Value("m_DummyBool", flag);
    for (auto& value : self.m_DummyS32) sync.Value("m_DummyS32", value);
    // The player is always at its defaults here: read into a scratch copy.
    EmptyPlayer player;
    SyncPlayer(sync, player);
    EmptyList(sync, "m_pUserStageArray");
    return sync.Ok();
}

bool VosUserDungeonEmpty::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncFields(sync, *this);
    return writer.GetErrorCount() == 0;
}

bool VosUserDungeonEmpty::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    // Both results count: the sync notes a list that was not empty, which need not raise the
    // reader's own error count.
    return SyncFields(sync, *this) && reader.GetErrorCount() == 0;
}
