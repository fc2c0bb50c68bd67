// The small action records that objects, actors, regions and a stage's start
// position carry, by value, in the master stage:
//   VosStageActionScript      - a script label to run
//   VosStageActionChangeSelf  - a change of the owner's own state
//   VosStageActionChangeState - a change of other entities' state, by name
//   VosStageActionJump        - a move of the player to a stage block
//   VosStageActionAddItem     - items handed to the player
//   VosStageChangeCodeLabel   - the label a description prints for a change code
// They only hold data; the dungeon at run time turns them into its own actions.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

// Change codes of both change records; 0 means the owner has no such action.
enum VosStageChangeCode : int32_t {
    kVosChangeNone = 0,
    kVosChangeOffClose = 1,
    kVosChangeOnOpen = 2,
    kVosChangeToggle = 3,
    kVosChangeLockEvent = 4,
    kVosChangeHide = 5,
    kVosChangeShow = 6,
    kVosChangeDisableAction = 7,
    kVosChangeEnableAction = 8,
    kVosChangeStopMoving = 9,
    kVosChangeStartMoving = 10,
    kVosChangeRegionBlocked = 11,
    kVosChangeRegionOpen = 12,
};

const char16_t* VosStageChangeCodeLabel(int32_t code);

struct VosStageActionScript {
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    GxWString m_LabelName;
};

struct VosStageActionChangeSelf {
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    int32_t m_ChangeStateType = kVosChangeNone;
};

struct VosStageActionChangeState {
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    int32_t m_ChangeStateType = kVosChangeNone;
    std::vector<GxWString> m_TargetNames;
};

struct VosStageActionJump {
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // Empty: no jump.
    GxWString m_StageName;
    // -1 keeps the player's facing; 0 to 3 choose one on arrival.
    int32_t m_DirType = -1;
    // A block of the target stage.
    GxPoint2 m_Pos;
};

struct VosStageActionAddItem {
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    std::vector<GxWString> m_Items;
};
