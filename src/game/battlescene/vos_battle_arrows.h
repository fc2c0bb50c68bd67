// Arrows that point the player at cards and buttons:
//   VosBattleArrow            - one arrow: its icon, screen point and turn about z
//   VosTargetArrowOf          - the arrow above a card
//   VosCollectTutorialArrows  - the arrows of the battle tutorial's current step
//   VosBobbingOffset          - how far a bobbing icon has hopped at a frame
//   VosDrawBobbingIcon        - an icon of the icon pool hopping in place
//   VosDrawTargetArrow, VosDrawTutorialArrows - the two overlays' arrows drawn
//   VosIsTutorialWindowActive - the system's tutorial mini window is running
// Places are on the logical screen; world points go through the global camera.
// Main thread, in the draw walk (the collection reads, it changes nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxTaskManage;
class SeqVosBattle;
class VosTaskBattleCard;

struct VosBattleArrow {
    GxWString m_Icon;
    GxVector2 m_Pos;
    float m_RotZ = 0.0f;  // radians
};

// "vos_targetarrow" at the card's projected position + (-64, -128), a hand
// card's 128 higher again.
VosBattleArrow VosTargetArrowOf(const VosTaskBattleCard& card);
// Nothing outside a tutorial or at a step without arrows.
void VosCollectTutorialArrows(const SeqVosBattle& battle, std::vector<VosBattleArrow>& out);
// 10 x sin(((frame x 4) mod 180) degrees): one hop every 45 frames.
float VosBobbingOffset(int32_t frame);
// The icon at the point moved by the hop: down the screen without a turn about
// z, across with one; an unknown icon draws nothing.
void VosDrawBobbingIcon(const GxVector2& point, const GxVector3& rotation, const GxWString& icon,
                        int32_t frame);
void VosDrawTargetArrow(const SeqVosBattle& battle, const VosTaskBattleCard* card);
void VosDrawTutorialArrows(const SeqVosBattle& battle);
bool VosIsTutorialWindowActive(const GxTaskManage* manager);
