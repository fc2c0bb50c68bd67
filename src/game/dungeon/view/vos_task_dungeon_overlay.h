// The 2D marks over the dungeon's 3D view:
//   VosOverlayPlan       - one frame of them: the icon over the entity under
//                          the cursor (pulsing between half and full size over
//                          90 frames) and the developer notices
//   VosBuildOverlayPlan  - that plan for a frame count, the hovered entity,
//                          the camera and the encounter switch
//   VosTaskDungeonOverlay - the task that counts its frames and draws the plan
//   VosEntityIconName    - the icon of an entity icon kind (null for 0 and
//                          for kinds outside 0-7)
#pragma once

#include <cstdint>
#include <vector>

#include "core/task_base.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

class VosDungeonScene;
class VosUserDungeon;
class VosUserStageEntityBase;

const char16_t* VosEntityIconName(int32_t kind);

struct VosDungeonOverlayText {
    GxWString m_Text;
    GxVector2 m_Pos;
    int32_t m_FontSlot = 0;
};

struct VosOverlayPlan {
    static constexpr float kIconHalf = 24.0f;

    const char16_t* m_Icon = nullptr;  // none
    GxVector2 m_IconPos;               // top-left corner
    float m_IconScale = 0.0f;
    std::vector<VosDungeonOverlayText> m_Texts;
};

// The pulse 0.5 x sin(((2 f) mod 180) degrees) + 0.5 of frame f.
float VosOverlayPulse(int32_t frame);
void VosBuildOverlayPlan(VosOverlayPlan& plan, int32_t frame, const VosUserStageEntityBase* hovered,
                         const GxMatrix& worldToScreen, bool encountOff);

class VosTaskDungeonOverlay : public GxTaskBase {
public:
    static constexpr float kDrawZ = 10000.0f;

    VosTaskDungeonOverlay(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon);

    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while an entity is hovered (its icon pulses); else on input.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    int32_t GetFrame() const { return m_Frame; }
    const VosOverlayPlan& GetPlan() const { return m_Plan; }

private:
    VosDungeonScene* m_pScene;
    VosUserDungeon* m_pDungeon;
    int32_t m_Frame = 0;
    VosOverlayPlan m_Plan;
};
