// The actions a stage queues on the dungeon player: the executable form of the
// master stage's action records, run one after another from the front of the
// player's list and saved with it, so a save taken in the middle of an event
// resumes it.
//   VosUserStageActionBase - the owner (stage and name), the finished flag,
//                            one frame of work, the saved form, a description
//   VosUserStageActionScript, ...ChangeSelf, ...ChangeState, ...Jump,
//   ...AddItem             - carry a copy of their master record
//   ...EncountEnemy        - carries the encounter part of an enemy's preset
//   ...AbortDungeon, ...WaitPlayerMove, ...WaitTime - come back only from saves
//   VosCreateUserStageAction - the class of a type code
// What the actions ask of the dungeon screen goes through VosDungeonScene;
// without a screen they report what they could not do and finish.
// Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "game/dungeon/master/vos_stage_action.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "platform/sys/wide_string.h"

class VosDungeonScene;
class VosUserStageEncountInfo;
class VosUserDungeon;

enum VosStageActionType : int32_t {
    kVosActionNone = 0,
    kVosActionScript = 1,
    kVosActionChangeSelf = 2,
    kVosActionChangeState = 3,
    kVosActionJump = 4,
    kVosActionAddItem = 5,
    kVosActionEncountEnemy = 6,
    kVosActionAbortDungeon = 7,
    kVosActionWaitPlayerMove = 8,
    kVosActionWaitTime = 9,
};

class VosUserStageActionBase {
public:
    VosUserStageActionBase() : VosUserStageActionBase(kVosActionNone) {}
    virtual ~VosUserStageActionBase() = default;
    VosUserStageActionBase(const VosUserStageActionBase&) = delete;
    VosUserStageActionBase& operator=(const VosUserStageActionBase&) = delete;

    // One frame of the action; true once it is finished. The base finishes
    // at once.
    virtual bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon);
    bool IsFinished() const { return m_IsFinished; }
    // "m_StageActionType", the owner and the flag, then the class's values.
    bool Write(GxContentWriterBase& writer) const;
    // The stored type code is read and the class's own kept: the list entry's
    // code in front of it chose the class. True exactly when the stream's
    // error count is 0.
    bool Read(GxContentReaderBase& reader);
    virtual GxWString Describe() const;

    int32_t GetType() const { return m_StageActionType; }

    int32_t m_DungeonID = 0;  // the stage that queued it
    GxWString m_OwnerObjectName;
    bool m_IsFinished = false;

protected:
    explicit VosUserStageActionBase(int32_t type) : m_StageActionType(type) {}
    virtual void WriteClass(GxContentWriterBase& /*writer*/) const {}
    virtual void ReadClass(GxContentReaderBase& /*reader*/) {}

private:
    int32_t m_StageActionType;
};

class VosUserStageActionScript : public VosUserStageActionBase {
public:
    VosUserStageActionScript() : VosUserStageActionBase(kVosActionScript) {}
    // The first call starts the label in the stage's script (the worker
    // reset, "objname" holding the owner); finished once the worker stops. A
    // label that cannot start is warned once and finishes.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override;

    VosStageActionScript m_Script;
    bool m_FirstCalled = false;

protected:
    void WriteClass(GxContentWriterBase& writer) const override;
    void ReadClass(GxContentReaderBase& reader) override;
};

class VosUserStageActionChangeSelf : public VosUserStageActionBase {
public:
    VosUserStageActionChangeSelf() : VosUserStageActionBase(kVosActionChangeSelf) {}
    // The change on the owner of the action's stage, then the stage's
    // obstacles again; a change that cannot apply is warned and finishes.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override;

    VosStageActionChangeSelf m_ChangeSelf;

protected:
    void WriteClass(GxContentWriterBase& writer) const override { m_ChangeSelf.Write(writer); }
    void ReadClass(GxContentReaderBase& reader) override { m_ChangeSelf.Read(reader); }
};

class VosUserStageActionChangeState : public VosUserStageActionBase {
public:
    VosUserStageActionChangeState() : VosUserStageActionBase(kVosActionChangeState) {}
    // The change on each target in order (a missing one is warned and
    // skipped), then the stage's obstacles again.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override;

    VosStageActionChangeState m_ChangeState;

protected:
    void WriteClass(GxContentWriterBase& writer) const override { m_ChangeState.Write(writer); }
    void ReadClass(GxContentReaderBase& reader) override { m_ChangeState.Read(reader); }
};

class VosUserStageActionJump : public VosUserStageActionBase {
public:
    VosUserStageActionJump() : VosUserStageActionBase(kVosActionJump) {}
    // Hands the floor-change scene the record's stage, block and direction
    // and makes it current.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override;

    VosStageActionJump m_Jump;

protected:
    void WriteClass(GxContentWriterBase& writer) const override { m_Jump.Write(writer); }
    void ReadClass(GxContentReaderBase& reader) override { m_Jump.Read(reader); }
};

class VosUserStageActionAddItem : public VosUserStageActionBase {
public:
    VosUserStageActionAddItem() : VosUserStageActionBase(kVosActionAddItem) {}
    // Each item by its card-table name: a row that can lead joins the party
    // as a member (a "PL" prefix dropped), any other row is a card; each gain
    // is told in a user notice and each failure warned.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override { return u"STGACTTYPE_ADD_ITEM : "; }

    VosStageActionAddItem m_AddItem;

protected:
    void WriteClass(GxContentWriterBase& writer) const override { m_AddItem.Write(writer); }
    void ReadClass(GxContentReaderBase& reader) override { m_AddItem.Read(reader); }
};

class VosUserStageActionEncountEnemy : public VosUserStageActionBase {
public:
    VosUserStageActionEncountEnemy() : VosUserStageActionBase(kVosActionEncountEnemy) {}
    // The first call starts the encounter effect and the flash (once, also
    // across a save); once the effect has played the encounter record goes
    // into the battle parameters and the encounter scene becomes current.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override;
    // Takes the encounter name, boss flag, offset level and property flags;
    // the rest of the preset keeps its defaults.
    void SetFromPreset(const VosStageEnemyPreset& preset);
    // The encounter the battle is started with: escape barred by property
    // bit 0x8, the level offset plus the stage row's less one, and the
    // victory, defeat and escape labels of the owner's master enemy on the
    // player's stage (empty when it is no enemy).
    void FillEncountInfo(const VosUserDungeon& dungeon, VosUserStageEncountInfo& info) const;

    VosStageEnemyPreset m_Preset;
    bool m_FirstCalled = false;

protected:
    void WriteClass(GxContentWriterBase& writer) const override;
    void ReadClass(GxContentReaderBase& reader) override;
};

class VosUserStageActionAbortDungeon : public VosUserStageActionBase {
public:
    VosUserStageActionAbortDungeon() : VosUserStageActionBase(kVosActionAbortDungeon) {}
    // The dungeon screen leaves by the stage's abort label.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override { return u"STGACTTYPE_ABORT_DUNGEON : ---"; }
};

class VosUserStageActionWaitPlayerMove : public VosUserStageActionBase {
public:
    VosUserStageActionWaitPlayerMove() : VosUserStageActionBase(kVosActionWaitPlayerMove) {}
    // Finished once the player's walk is done (at once without a record).
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override { return u"STGACTTYPE_WAIT_PLAYERMOVE : ---"; }
};

class VosUserStageActionWaitTime : public VosUserStageActionBase {
public:
    VosUserStageActionWaitTime() : VosUserStageActionBase(kVosActionWaitTime) {}
    // One update of the wait: finished once elapsed reaches the total.
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override;
    GxWString Describe() const override;

    int32_t m_Elapsed = 0;
    int32_t m_Total = 0;
    int32_t m_Param0 = 0;

protected:
    void WriteClass(GxContentWriterBase& writer) const override;
    void ReadClass(GxContentReaderBase& reader) override;
};

// The player's queue of actions, run from the front.
using VosUserStageActionList = std::list<std::unique_ptr<VosUserStageActionBase>>;

// A default action of the type code; null for a code outside 0 to 9.
std::unique_ptr<VosUserStageActionBase> VosCreateUserStageAction(int32_t type);
