// How the battle's card actors move on screen:
//   VosCalcPopUpPos      - where a card shown in close-up hangs before the camera
//   VosQueueCardMotion   - the timed actions of one card motion, queued on the
//                          card's two action lists (moves on list 0, turns and
//                          fades on list 1)
//   VosBattleCardStaging - the staging whose card motions are these actions
//                          and whose idle test watches the lists; the battle's
//                          on-screen staging builds on it
// The rules change the card's state when they start a motion
// (vos_task_battle_card.h); this only queues what the player sees. Main thread.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "game/battle/vos_battle_staging.h"

class VosTaskBattleCard;

// The global camera's eye plus an offset in board axes, plus the view
// direction times a distance: offset (-45, 0, 0) at 278, large (-105, -4, 0)
// at 300; the enemy's offsets mirrored in x.
GxVector3 VosCalcPopUpPos(int32_t side, bool large);

// The motion's actions after whatever the lists already hold (the show-card
// motion's caller empties them first).
void VosQueueCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion);

class VosBattleCardStaging : public VosBattleStaging {
public:
    void StartCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) override;
    // Both action lists are empty.
    bool IsCardIdle(const VosTaskBattleCard& card) const override;
};
