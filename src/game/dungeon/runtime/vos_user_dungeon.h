// VosUserDungeon: everything that changes while the player explores, saved
// inside the player record in the dungeon record's place: the dungeon
// screen's four settings, reserved values, the player, and one user stage per
// slot of the dungeon table (slot i belongs to row i and to master stage i).
// It also applies an encounter battle's outcome to the dungeon. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/battle/vos_user_dungeon_link.h"
#include "game/core/vos_stage_tables.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"

class VosStage;
class VosStageArray;
class VosUserStageEncountInfo;

class VosUserDungeon : public VosUserDungeonBase {
public:
    static constexpr int32_t kStageCount = DBVosDungeon::kCapacity;

    // The stages are the game module's master stages (null: none loaded);
    // they stay the caller's.
    explicit VosUserDungeon(VosStageArray* stages);
    ~VosUserDungeon() override;

    // Settings and reserved values to their defaults, the player reset, every
    // user stage made afresh.
    void Reset() override;
    // The settings, the player, then the built user stages of loaded masters
    // under their dungeon-table names. True when the writer counted no error.
    bool Write(GxContentWriterBase& writer) const override;
    // A stage name the table does not hold is read into a scratch stage and
    // dropped; a count the data cannot hold, or a stage that fails, stops the
    // list. Every stage is bound to its master afterwards. True exactly when
    // the stream's error count is 0; what was read stays.
    bool Read(GxContentReaderBase& reader) override;
    void EnterStageAtStart(const GxWString& stageName) override;

    // The master (user) stage at the player's stage index; null without one.
    VosStage* GetPlayerStage() const;
    VosUserStage* GetPlayerUserStage() const;
    VosUserStage* GetUserStage(int32_t index) const;
    VosUserStagePlayer& GetPlayer() const { return *m_pPlayer; }
    VosStageArray* GetStages() const { return m_pStages; }
    // Won (1): the enemy met is hidden and the walk cut to its current step.
    // Lost or escaped (2, 3): the player steps back one logged step and faces
    // as it did there. For 1 to 3 the 180-frame grace starts.
    void OnReturnFromBattle(int32_t result, const VosUserStageEncountInfo& encounter) override;

    bool m_IsVisibleMinimap = true;
    bool m_IsAutoTurn = true;
    bool m_IsAutoPitch = true;
    bool m_IsExitBtnEnabled = true;
    std::array<bool, 8> m_DummyBool{};
    std::array<int32_t, 8> m_DummyS32{};
    // The developer switch: no encounters. Not saved.
    bool m_IsEncountOff = false;

private:
    VosStageArray* m_pStages;
    std::unique_ptr<VosUserStagePlayer> m_pPlayer;
    std::array<std::unique_ptr<VosUserStage>, kStageCount> m_UserStages;
};

// The player record's dungeon record; null while the record in its place is
// not a dungeon's (the stand-in before the dungeon is wired).
VosUserDungeon* VosGetUserDungeon();
