// VosTaskDungeonPlayer: turns the user's input into the dungeon player's
// movement and interactions. Each frame it walks the player as many steps as
// the walk-speed setting asks, notices a tread on an object or event region
// and queues its actions, keeps the walk range (blocks within 6 steps) up to
// date, enables the save button, walks by the pad's (or the arrow keys')
// sticks, and picks the block and entity under the cursor. A left click walks
// to the picked block or uses the picked entity; a right click closes the deck
// list; space presses the stop button.
//   VosDungeonWalkStepsPerFrame - the walk-speed setting taken into 1-8
// The screen is reached through VosDungeonScene. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/task_base.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_walk_map.h"

class VosStage;
class VosUserStage;
class VosUserStageActor;
class VosUserStageObject;
class VosUserStagePlayer;

// Movement steps per frame of the player and the actors: the setting, taken
// into 1-8 (0 froze the player, a huge value hung the frame).
int32_t VosDungeonWalkStepsPerFrame();

class VosTaskDungeonPlayer : public GxTaskBase {
public:
    static constexpr int32_t kWalkRangeSteps = 6;
    // A stick at this much (of 1000) or more walks one block.
    static constexpr float kStickThreshold = 600.0f;

    VosTaskDungeonPlayer(GxTaskBase* parent, VosDungeonScene* owner);

    // Hover cleared, the walk range rebuilt on the next frame.
    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // Once a frame (step 0).
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while the player walks, turns, blinks through its grace,
    // shows an animated motion or stands on a block its walk range was not
    // built for; else on input (a key, the pointer).
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // The frame's movement steps; a tread ends them and queues its actions.
    void StepPlayer();
    void UpdateWalkRange();
    // Saving is barred while an enabled enemy stands inside the walk range,
    // unless encounters are off.
    void UpdateSaveButton();
    // One block along each stick axis held at 600 or more, x before z.
    void MoveByPad();
    // Inside the range: walks there (the own block: the walk cancelled);
    // outside: only turns towards it. True when it walked.
    bool WalkTo(bool playSound, bool showArrow, const GxPoint2& block);
    // Picking at a logical screen position.
    void UpdateHover(float x, float y);
    // True when the player stepped into an enabled region it was not in.
    bool CheckRegionTread();
    // The object with tread trigger under the player, once per stay on it.
    VosUserStageObject* CheckObjectTread();
    // A click on the entity: refused with a line in the log (locked, key card
    // missing, no room for a treasure's cards) or its actions queued. False
    // only for none.
    bool UseEntity(VosUserStageEntityBase* entity);

    const VosDungeonHover& GetHover() const { return m_Hover; }
    const VosWalkMap& GetWalkRange() const { return m_WalkMap; }

private:
    struct Stage {
        VosUserStagePlayer* player = nullptr;
        VosUserStage* user = nullptr;
        const VosStage* master = nullptr;
    };
    // The player with its user and master stage; the stages null when missing.
    static Stage Current();
    // Its walk cut to the current step, and onto its block's centre when that
    // step would take it off the block.
    static void StopOnBlock(VosUserStagePlayer& player);

    VosDungeonScene* m_pOwner;
    VosDungeonHover m_Hover;
    GxPoint2 m_LastPlayerBlock{-1, -1};
    VosWalkMap m_WalkMap;
    std::vector<VosUserStageActor*> m_Enemies;  // reused each frame
};
