// The dungeon minimap:
//   VosMinimapPlan       - what one frame of the minimap draws: the clip
//                          square, the wall-pattern cells with their places,
//                          rotations and colours, and the grid lines
//   VosBuildMinimapPlan  - that plan for the player's place on a stage
//   VosTaskDungeonMap    - the task in the minimap panel that loads the
//                          wall-pattern sheet and draws the plan; it keeps
//                          the loop awake only while that plan changes
// 21 x 21 blocks around the player at 16 pixels a block, scrolling smoothly,
// clipped to a 304 x 304 square by the stencil.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/task_base.h"
#include "foundation/math_vector.h"

class GxTexture;
class VosStage;
class VosUserDungeon;
class VosUserStage;
class VosUserStagePlayer;

struct VosMinimapMark {
    int32_t m_Column = 0;  // cell of the 8 x 8 wall-pattern sheet
    int32_t m_Row = 0;
    GxVector2 m_Pos;         // top-left corner, or the centre when m_Centred
    bool m_Centred = false;  // pivot (0.5, 0.5)
    float m_Angle = 0.0f;    // degrees, in the screen plane
    uint32_t m_Color = 0xFFFFFFFF;
};

struct VosMinimapLine {
    GxVector2 m_From;
    GxVector2 m_To;
};

struct VosMinimapPlan {
    static constexpr float kBlockPixels = 16.0f;
    static constexpr uint32_t kCeilingColor = 0xA0000000;
    static constexpr uint32_t kDoorColor = 0xFFFF8000;
    static constexpr uint32_t kSecretDoorColor = 0xFFFFFFFF;
    static constexpr uint32_t kLineColor = 0x80000000;

    void Clear();

    GxFRect m_Clip;
    std::vector<VosMinimapMark> m_Marks;  // in drawing order
    std::vector<VosMinimapLine> m_Lines;
};

// `panel` is the minimap panel's top-left corner on the screen. Walls and
// ceilings come from the master stage, doors from the user stage (none
// without one); the player mark comes last.
void VosBuildMinimapPlan(VosMinimapPlan& plan, const GxVector2& panel, const VosStage& master,
                         const VosUserStage* stage, const VosUserStagePlayer& player);

class VosTaskDungeonMap : public GxTaskBase {
public:
    static constexpr float kDrawZ = 12050.0f;

    // The panel is the parent: its world position places the map.
    VosTaskDungeonMap(GxTaskBase* parent, VosUserDungeon* dungeon, GxWString textureFolder);
    ~VosTaskDungeonMap() override;

    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // Makes the plan after the step's updates (drawn or not, the plan is
    // the step's), so that the wake compares with what the map shows.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Draws the plan the last step made.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Awake only while the plan it would make now differs from the last one
    // (the player walks or turns, a door opens or shows, the panel moves):
    // a dungeon standing still with its minimap shown lets the loop sleep.
    int64_t GetNextWake(int64_t frameUs) const override;

    GxTexture* GetSheet() const { return m_Sheet.get(); }
    const VosMinimapPlan& GetPlan() const { return m_Plan; }

private:
    // The plan for now; empty without a stage to show.
    void BuildPlan(VosMinimapPlan& plan) const;

    VosUserDungeon* m_pDungeon;
    GxWString m_TextureFolder;
    std::unique_ptr<GxTexture> m_Sheet;
    VosMinimapPlan m_Plan;              // reused every step
    mutable VosMinimapPlan m_WakePlan;  // the wake's, reused
};
