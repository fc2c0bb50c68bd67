// The cellar of the card game played by clicks, for its play tests (the
// cellar's own, started on the floor, and the whole game's, which comes down
// from the hub): what a frame shows of the cellar and the walk to the moth.
//   FlagShare      - the share of a frame showing the floor's lit flags
//   OnScreen       - where a point of the stage shows through the frame's camera
//   SpritePixels   - a colour's pixels where a sprite standing there shows
//   CellarSight    - the first frame after the gate: the floor, Mira and the moth
//   BlockClicker   - clicks a block as a player aims: the pointer moved up
//                    the screen's middle until the floor hovers the block
//   MothWalk       - the two clicks that walk Mira to the moth on its patrol
// Included by test sources only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "app/demo_cards_dungeon_screen.h"
#include "core/core.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "support/app/demo_play_fixture.h"

namespace cellar_play {

using demo_play::Frame;

inline constexpr GxWChar kMoth[] = u"ENE00001";
// Mira's dress and the moth's wings, as the generator paints them.
inline constexpr uint32_t kDress = 0xFF3A5EA8;
inline constexpr uint32_t kWing = 0xFF9CD88C;

// The share of the frame's pixels showing the floor's lit flags: warm and
// pale, where the ground under the floor is dark.
inline double FlagShare(const Frame& frame) {
    size_t flags = 0;
    for (uint32_t argb : frame.pixels) {
        const uint32_t r = (argb >> 16) & 0xFF, b = argb & 0xFF;
        if (r >= 100 && r >= b + 15) ++flags;
    }
    return frame.pixels.empty() ? 0.0 : static_cast<double>(flags) / static_cast<double>(frame.pixels.size());
}

// Where a point of the stage shows on the screen, through the camera of the frame.
inline GxPoint2 OnScreen(const GxVector3& at) {
    GxVector3 screen;
    at.TransformCoord(screen, GxGraphics::GetCamera().GetWorldToScreenMatrix());
    return GxPoint2(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
}

// Pixels of the colour where a sprite standing at the screen point shows:
// a box over its feet, as tall as the tallest actor seen from the camera.
inline int32_t SpritePixels(const Frame& frame, const GxPoint2& feet, uint32_t colour) {
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    return demo_play::ColourPixels(
        frame, colour, clamp(feet.x - 60, demo_play::kWidth), clamp(feet.y - 150, demo_play::kHeight),
        clamp(feet.x + 60, demo_play::kWidth), clamp(feet.y + 10, demo_play::kHeight));
}

// The moth among the actors of the player's stage, or null.
inline const VosUserStageActor* Moth() {
    VosUserDungeon* dungeon = VosGetUserDungeon();
    const VosUserStage* stage = dungeon != nullptr ? dungeon->GetPlayerUserStage() : nullptr;
    return stage != nullptr ? stage->FindActor(kMoth) : nullptr;
}

// A frame of the cellar and what it shows: both sprites drawn, and where
// their feet stand on the screen.
struct CellarSight {
    Frame frame;
    bool miraDrawn = false, mothDrawn = false;
    GxPoint2 miraAt, mothAt;
    GxVector3 mothPos;

    // The frame read now, with the player's and the moth's places in it.
    static CellarSight Take(const Frame& frame) {
        CellarSight sight;
        sight.frame = frame;
        if (VosUserDungeon* dungeon = VosGetUserDungeon()) {
            const VosUserStagePlayer& mira = dungeon->GetPlayer();
            sight.miraDrawn = mira.GetCurrentMotion() != nullptr;
            sight.miraAt = OnScreen(mira.m_Pos);
        }
        if (const VosUserStageActor* moth = Moth()) {
            sight.mothDrawn = moth->m_pCurrentMotion != nullptr;
            sight.mothPos = moth->m_Pos;
            sight.mothAt = OnScreen(moth->m_Pos);
        }
        return sight;
    }
    // Checks of the lit floor and both sprites, each failure saying what is missing.
    void Expect() const {
        ASSERT_FALSE(frame.pixels.empty());
        EXPECT_GE(FlagShare(frame), 0.15) << "the lit floor does not show";
        EXPECT_TRUE(miraDrawn);
        EXPECT_TRUE(mothDrawn);
        EXPECT_GT(SpritePixels(frame, miraAt, kDress), 100) << "Mira is not in the frame";
        EXPECT_GT(SpritePixels(frame, mothAt, kWing), 100) << "the moth is not in the frame";
        // The wings' colour is nothing else of the cellar's: all of it in the
        // view shows where the moth stands (the screen's panels' text may
        // blend near it).
        const GxDemoCardsBox menu = kGxCardsDungeonMenuBox;
        EXPECT_EQ(SpritePixels(frame, mothAt, kWing),
                  demo_play::ColourPixels(frame, kWing, 0, 0, menu.left, demo_play::kHeight) +
                      demo_play::ColourPixels(frame, kWing, menu.left, 0, demo_play::kWidth, menu.top) +
                      demo_play::ColourPixels(frame, kWing, menu.left, menu.top + menu.height,
                                              demo_play::kWidth, demo_play::kHeight));
    }
};

// Clicks a block of the floor as a player aims: the pointer moves up the
// screen's middle column (the camera follows Mira, who walks up it) from a
// little below where the camera shows the block's centre until the floor
// hovers the block, one more frame for the hover to settle, then the click.
class BlockClicker {
public:
    // One frame's part of it; true on the frame the click was posted.
    bool Step(GxCore& core, SeqVosDungeon& floor, const GxPoint2& block) {
        if (floor.GetPlayerControl()->GetHover().block != block || m_ProbeY < 0) {
            if (m_ProbeY < 0) m_ProbeY = OnScreen(VosBlockCenter(block)).y + 16;
            m_ProbeY =
                m_ProbeY <= 0 || m_ProbeY >= demo_play::kHeight ? demo_play::kHeight - 8 : m_ProbeY - 8;
            // The floor reads the system's pointer, the widgets the play's cursor.
            GxSysPostPointerMove(core.GetMainWindowHandle(), kProbeX, m_ProbeY);
            demo_play::PostedCursor() = GxVector2(static_cast<float>(kProbeX), static_cast<float>(m_ProbeY));
            m_Probed = true;
            return false;
        }
        if (m_Probed) {
            // The hover answers the pointer's last move: one more frame for it to settle.
            m_Probed = false;
            return false;
        }
        const int32_t y = m_ProbeY;
        m_ProbeY = -1;
        GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(kProbeX, y)});
        GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONUP, 0, GxSysMakeLParam(kProbeX, y)});
        return true;
    }

private:
    static constexpr int32_t kProbeX = demo_play::kWidth / 2;
    int32_t m_ProbeY = -1;
    bool m_Probed = false;
};

// Mira walked to the moth by two clicks: onto the oil store's doorway (whose
// stone writes to the log), then up to the far end of the moth's patrol; each
// click once the pointer hovers the block and Mira stands. Stepped once a
// frame after the gate, it notes the moth's patrol and the encounter's effect.
class MothWalk {
public:
    static constexpr int32_t kClicks = 2;

    explicit MothWalk(const GxVector3& mothStart) : m_MothStart(mothStart) {}

    void Step(GxCore& core, SeqVosDungeon& floor) {
        VosUserDungeon* dungeon = VosGetUserDungeon();
        if (dungeon == nullptr || floor.IsUILocked()) return;
        const VosUserStageActor* moth = Moth();
        if (moth != nullptr && (moth->m_Pos.x != m_MothStart.x || moth->m_Pos.z != m_MothStart.z))
            m_MothPatrolled = true;
        if (floor.IsEffectPlaying()) m_EffectPlayed = true;
        VosUserStagePlayer& mira = dungeon->GetPlayer();
        const GxPoint2 targets[kClicks] = {GxPoint2(kGxCellarStartX, 25),
                                           GxPoint2(kGxCellarMothX, kGxCellarMothZ - 2)};
        const GxPoint2 at = mira.GetBlockPos(), hover = floor.GetPlayerControl()->GetHover().block;
        m_Where = "Mira on (" + std::to_string(at.x) + "," + std::to_string(at.y) + "), walking " +
                  std::to_string(mira.m_WalkPathList.size()) + ", may act " +
                  std::to_string(floor.CanPlayerAct()) + ", hover (" + std::to_string(hover.x) + "," +
                  std::to_string(hover.y) + "), clicks " + std::to_string(Clicks());
        if (Clicks() >= kClicks || !mira.m_WalkPathList.empty() || !floor.CanPlayerAct()) return;
        if (Clicks() == 1 && at != targets[0]) return;
        if (m_Clicker.Step(core, floor, targets[Clicks()])) m_Walked.push_back(at);
    }

    int32_t Clicks() const { return static_cast<int32_t>(m_Walked.size()); }
    // Where Mira stood at each click.
    const std::vector<GxPoint2>& Walked() const { return m_Walked; }
    bool MothPatrolled() const { return m_MothPatrolled; }
    bool EffectPlayed() const { return m_EffectPlayed; }
    // Where the walk stands, for a failure's message.
    const std::string& Where() const { return m_Where; }

private:
    GxVector3 m_MothStart;
    BlockClicker m_Clicker;
    std::vector<GxPoint2> m_Walked;
    bool m_MothPatrolled = false, m_EffectPlayed = false;
    std::string m_Where;
};

}  // namespace cellar_play
