/*
 * Turns the step strings of an enemy's preset into a queue of walk steps and works that queue off
 * from the front, one call at a time. InitFromMaster chooses the preset and empties the queue; the
 * next UpdateMove that is allowed to move puts the enemy on its start block and fills the queue
 * through ConvertWalkPath. Later calls go to StepWalkPath until the queue is empty and is filled
 * again. The queue is saved with the preset index, so a loaded enemy goes on in mid-patrol, but it
 * needs its master bound again before it moves.
 */
#include "game/dungeon/runtime/vos_user_stage_enemy.h"

#include <algorithm>
#include <type_traits>

#include "foundation/content_sync.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_stage.h"

namespace {

// A step letter: the direction it moves (none for -1), its command and wait.
struct StepLetter {
    const char16_t* m_Letter;
    int32_t m_Direction;
    int32_t m_Command;
    int32_t m_WaitTime;
};
// The marks are not moves and have no wait time, so StepWalkPath drops each of them in a single
// call.
constexpr StepLetter kStepLetters[] = {
    {u"U", kVosDirUp, kVosWalkMove, 0},          {u"D", kVosDirDown, kVosWalkMove, 0},
    {u"L", kVosDirLeft, kVosWalkMove, 0},        {u"R", kVosDirRight, kVosWalkMove, 0},
    {u"W", kVosDirNone, kVosWalkWait, 180},      {u"H", kVosDirNone, kVosWalkPatrolMarkH, 0},
    {u"A", kVosDirNone, kVosWalkPatrolMarkA, 0},
};

// The whole string must match, including case: "u" and "RR" both give null.
const StepLetter* FindStepLetter(const GxWString& text) {
    for (const StepLetter& letter : kStepLetters) {
        if (text == letter.m_Letter) return &letter;
    }
    return nullptr;
}

template <typename... Args>
void Line(GxWString& text, const char16_t* format, const Args&... args) {
    text += GxFormatString(format, args...);
}

}  // namespace

float VosPatrolSpeed(uint32_t propertyFlags) {
    float speed = 0.2f;
    // Separate tests in rising order, not an else chain, so flags 0x3 give 0.4 and 0x5 give 0.8.
    if ((propertyFlags & 0x1u) != 0) speed = 0.3f;
    if ((propertyFlags & 0x2u) != 0) speed = 0.4f;
    if ((propertyFlags & 0x4u) != 0) speed = 0.8f;
    return speed;
}

int32_t VosEnemyMotionFrame(int32_t frameCount, int32_t length) {
    if (length < 1) return 0;
    const int32_t frame = frameCount % length;
    // The remainder takes the sign of frameCount: -3 % 10 is -3, and adding the length gives frame
    // 7.
    return frame < 0 ? frame + length : frame;
}

const GxWString& VosEnemyMotionName(const DBVosStageNcProjRow& row, int32_t offset) {
    // Taken from the array's own size, so the clamp stays right if the row gets more motions.
    constexpr int32_t kLast = static_cast<int32_t>(std::extent_v<decltype(DBVosStageNcProjRow::Motion)>) - 1;
    return row.Motion[std::clamp(offset, 0, kLast)];
}

VosUserStageEnemy::VosUserStageEnemy() : VosUserStageActor(kVosEntityEnemy) {}

const VosStageEnemyPreset* VosUserStageEnemy::GetPreset(int32_t presetIndex) const {
    // The cast gives null both for no master and for a master of another kind. The pointer
    // answered below points into the master's own presets, so it must not outlive them.
    const auto* enemy = dynamic_cast<const VosStageEnemy*>(m_pMaster);
    if (enemy == nullptr || presetIndex < 0 || presetIndex >= static_cast<int32_t>(enemy->m_Presets.size())) {
        return nullptr;
    }
    return &enemy->m_Presets[static_cast<size_t>(presetIndex)];
}

void VosUserStageEnemy::InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex) {
    // The base calls come first because GetPreset looks at m_pMaster, not at the parameter.
    VosUserStageEntityBase::InitFromMaster(master, presetIndex);
    InitActor(master);
    const auto* enemy = dynamic_cast<const VosStageEnemy*>(master);
    // The index is stored even if it lies outside the presets; the fields below then keep their
    // former values.
    m_UsingPresetIndex = enemy != nullptr && enemy->m_UsePreset0 ? 0 : presetIndex;
    if (const VosStageEnemyPreset* preset = GetPreset(m_UsingPresetIndex)) {
        m_Movable = preset->m_Movable;
        m_IsBoss = preset->m_IsBoss;
        m_Visible = preset->m_Visible;
        m_Angle = preset->m_Angle;
        m_NcProjectName = preset->m_NcProjectName;
        m_NcProjectID = VosGetGameTables().m_StageNcProj.FindIDByName(m_NcProjectName, 0);
    }
    // Steps left from an earlier master or preset would otherwise be walked first; an empty list
    // makes UpdateMove begin at the start block.
    m_WalkPathList.clear();
}

void VosUserStageEnemy::Describe(GxWString& text) const {
    Line(text, u"[GAME]使用中プリセット:\t%d\n", m_UsingPresetIndex);
    Line(text, u"[GAME]表示フラグ:\t%d\n", static_cast<int32_t>(m_Visible));
    Line(text, u"[GAME]移動可能:\t%d\n", static_cast<int32_t>(m_Movable));
    Line(text, u"[GAME]ボスフラグ:\t%d\n", static_cast<int32_t>(m_IsBoss));
}

int32_t VosUserStageEnemy::ConvertWalkPath(VosWalkPathList& path, int32_t presetIndex) {
    if (m_pMaster == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStageEnemy::ConvertWalkPath", u"主数据未指定");
        return 0;
    }
    const VosStageEnemyPreset* preset = GetPreset(presetIndex);
    if (preset == nullptr) return 0;
    // The cursor carries over from step to step, so each one holds an absolute block. From (10,5),
    // "R", "R", "W", "L" give (11,5), (12,5), (12,5), (11,5).
    GxPoint2 cursor = m_pMaster->m_BlockPos;
    for (const GxWString& text : preset->m_WalkSteps) {
        const StepLetter* letter = FindStepLetter(text);
        if (letter == nullptr) {
            // Left as a default step it would send the enemy through the
            // walls to block (0, 0).
            GxPrintSlightError(u"%s/%s[%s]", u"VosUserStageEnemy::ConvertWalkPath",
                               u"不明な巡回ステップを飛ばします", text);
            continue;
        }
        cursor.AddSelf(VosDirectionStep(letter->m_Direction));
        VosWalkPath& step = path.emplace_back();
        step.m_BlockPos = cursor;
        step.m_Pos = VosBlockCenter(cursor);
        step.m_IsIgnoreObstacle = true;
        step.m_Dir = letter->m_Direction;
        step.m_Command = letter->m_Command;
        step.m_WaitTime = letter->m_WaitTime;
    }
    // Counts the skipped strings too: five strings with two unknown ones add three steps but
    // answer 5.
    return static_cast<int32_t>(preset->m_WalkSteps.size());
}

void VosUserStageEnemy::UpdateMove(int32_t stepIndex) {
    const bool hasMaster = CheckMaster(u"VosUserStageEnemy::UpdateMove");
    // Counted before the early return, so the frame count also goes on for an enemy that is
    // stopped or has no master.
    AdvanceFrameCount();
    if (!m_Movable || !hasMaster) return;
    StepWalkPath(stepIndex);
    // Checked after the step, so the call that finishes the last step also refills the list;
    // walking resumes on the next call. A preset without steps leaves the list empty, and each
    // call then puts the enemy back on its start block.
    if (m_WalkPathList.empty()) {
        // The patrol starts again from the start block.
        m_Pos = VosBlockCenter(m_BlockPos);
        ConvertWalkPath(m_WalkPathList, m_UsingPresetIndex);
    }
}

void VosUserStageEnemy::StepWalkPath(int32_t /*stepIndex*/) {
    if (m_WalkPathList.empty()) return;
    const VosStageEnemyPreset* preset = GetPreset(m_UsingPresetIndex);
    const float speed = VosPatrolSpeed(preset != nullptr ? preset->m_EnemyPropertyFlags : 0);
    VosWalkPath& step = m_WalkPathList.front();
    if (step.m_Command == kVosWalkMove || step.m_Command == kVosWalkExact) {
        if (step.m_Dir != kVosDirNone) m_Angle = VosAngleFromDirection(step.m_Dir);
        GxVector3 toward;
        step.m_Pos.Sub(toward, m_Pos);
        toward.w = 0.0f;
        // The last stretch snaps to the target, so rounding errors do not build up over the
        // patrol. The margin of 0.001 keeps such an error from costing an extra call: a block of
        // 20 units at 0.2 takes exactly 100. A step already at its target also ends here, so a
        // zero vector is never normalized.
        if (toward.Length() < speed + 0.001f) {
            m_Pos = step.m_Pos;
            m_Pos.w = 0.0f;
            m_WalkPathList.pop_front();
        } else {
            toward.Normalize();
            toward.ScaleSelf(speed);
            m_Pos.AddSelf(toward);
        }
        return;
    }
    // A wait; a negative time from a save counts as done.
    if (step.m_WaitTime > 0) {
        --step.m_WaitTime;
    } else {
        m_WalkPathList.pop_front();
    }
}

bool VosUserStageEnemy::IsNear(const GxVector3& position) const {
    const float dx = position.x - m_Pos.x;
    const float dz = position.z - m_Pos.z;
    // Compares squares, which saves the root. The limit itself is outside: 15 away is not near,
    // while 9 and 9 give 162, below 225.
    return dx * dx + dz * dz < kNearDistance * kNearDistance;
}

// Shared by saving and loading, so the fields keep the same names and order both ways; Self is
// const when writing.
template <typename Sync, typename Self>
static bool SyncEnemy(Sync& sync, Self& self) {
    sync.Value("m_UsingPresetIndex", self.m_UsingPresetIndex);
    sync.Value("m_Movable", self.m_Movable);
    sync.Value("m_IsBoss", self.m_IsBoss);
    return sync.Ok();
}

bool VosUserStageEnemy::WriteClass(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.Note(VosUserStageActor::WriteClass(writer));
    SyncEnemy(sync, *this);
    sync.List("m_WalkPathList", "", m_WalkPathList,
              [&](const VosWalkPath& step) { sync.Note(step.Write(writer)); });
    return sync.Ok();
}

bool VosUserStageEnemy::ReadClass(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    sync.Note(VosUserStageActor::ReadClass(reader));
    SyncEnemy(sync, *this);
    uint32_t count = 0;
    // Remembered before ListBegin, so errors from earlier fields are not mistaken for a failed
    // list start.
    const int32_t errors = reader.GetErrorCount();
    reader.ListBegin("m_WalkPathList", &count);
    if (reader.GetErrorCount() != errors) return false;
    // A count the data left cannot hold fails before the patrol is sized.
    const GxPoint2 cells(count > INT32_MAX ? -1 : static_cast<int32_t>(count), 1);
    if (!VosCheckGridCount(cells, kVosWalkPathValues, reader.GetRemainingSize(), u"m_WalkPathList"))
        return false;
    // Steps kept from before stay at the front; surplus ones go from the back.
    // A step that fails to read ends the list there, so a damaged count
    // leaves no default steps (which would walk to the stage's centre).
    m_WalkPathList.resize(count);
    size_t read = 0;
    const bool complete = GxContentReadRecordsWhile(reader, count, [&] {
        const int32_t before = reader.GetErrorCount();
        reader.ListItemBegin();
        m_WalkPathList[read].Read(reader);
        reader.ListItemEnd();
        // The closing of the item is included, so a step counts as read only when its whole record
        // was good.
        const bool ok = reader.GetErrorCount() == before;
        if (ok) ++read;
        return ok;
    });
    // Cuts off the step that failed and those never reached: a count of 99 with five steps stored
    // leaves five, and the read still fails.
    m_WalkPathList.resize(read);
    // ListEnd stands first so that it also runs when the steps were incomplete.
    sync.Note(reader.ListEnd() && complete);
    return sync.Ok();
}

VosUserStageEnemy* VosFindActorEnemy(const VosUserStage& stage, const GxWString& name) {
    VosUserStageActor* actor = stage.FindActor(name);
    if (actor == nullptr) return nullptr;
    auto* enemy = dynamic_cast<VosUserStageEnemy*>(actor);
    if (enemy == nullptr)
        GxPrintError(u"%s/%s", GxWString(u"VosUserStage::FindActor"), GxWString(u"キャストできない型です"));
    return enemy;
}
