// How the player record reaches the dungeon, which is built in a library
// above it:
//   VosUserDungeonBase        - the dungeon record as the player record keeps
//                               it: reset with it, saved and read in its place
//                               of the player record's stream, and the new
//                               game's start position
//   VosUserDungeonEmpty       - the record until the dungeon puts its own in
//                               place: it stores exactly what a dungeon record
//                               without any built stage stores
//   VosFloorChangeDestination - the floor-change scene ("SeqVosDungeonChange")
//                               as the new game's set-up hands it its stage
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;
class VosUserStageEncountInfo;

class VosUserDungeonBase {
public:
    virtual ~VosUserDungeonBase() = default;
    // The dungeon record's defaults: settings, the player, fresh user stages.
    virtual void Reset() = 0;
    // True when the stream counted no error.
    virtual bool Write(GxContentWriterBase& writer) const = 0;
    virtual bool Read(GxContentReaderBase& reader) = 0;
    // Puts the player at the start position of the named stage.
    virtual void EnterStageAtStart(const GxWString& stageName) = 0;
    // A dungeon battle's result (1 won, 2 lost, 3 escaped) for the stage of
    // the encounter; a record without stages has nothing to do.
    virtual void OnReturnFromBattle(int32_t /*result*/, const VosUserStageEncountInfo& /*encounter*/) {}
};

class VosUserDungeonEmpty : public VosUserDungeonBase {
public:
    VosUserDungeonEmpty() { Reset(); }
    void Reset() override;
    bool Write(GxContentWriterBase& writer) const override;
    // A stored user stage cannot be read here: the list fails the read.
    bool Read(GxContentReaderBase& reader) override;
    // There is no stage to enter; the player keeps its defaults.
    void EnterStageAtStart(const GxWString& /*stageName*/) override {}

    bool m_IsVisibleMinimap = true;
    bool m_IsAutoTurn = true;
    bool m_IsAutoPitch = true;
    bool m_IsExitBtnEnabled = true;
    bool m_DummyBool[8] = {};
    int32_t m_DummyS32[8] = {};

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

class VosFloorChangeDestination {
public:
    virtual ~VosFloorChangeDestination() = default;
    // Records the stage with its start block and angle for the scene's next run.
    virtual void SetDestinationStage(const GxWString& stageName) = 0;
};
