// The demo dungeon floor played as a player would, headless: the program's
// core with every service of gxplayer on a copy of the card game
// (demo_cards/), which holds the floor, a temporary save
// folder and the fake clock, started at the story label that puts the player
// on the floor. Once the floor shows and settles, two seconds of standing
// present nothing, and a hover over the floor (the pointer moved as the
// window's own motion moves it) presents again; then the up arrow is held (a
// keyboard source of our own takes the input's place): the player walks block
// by block, treads on the stone whose script opens the door, walks through
// and meets the enemy behind it, presenting again as it moves. The frames are
// watched one by one; nothing
// waits on time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/player_services.h"
#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "game/core/vos_ui_widgets.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "game/dungeon/view/vos_task_dungeon_resource.h"
#include "game/dungeon/view/vos_task_dungeon_view.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "graphics/graphics_device.h"
#include "model3d/pme_model.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/gpu_test_device.h"
#include "ui/ui_widget_registry.h"

namespace {

namespace fs = std::filesystem;

// Frames after which a play that has not met the enemy fails.
constexpr int32_t kFrameBudget = 3000;
constexpr GxWChar kDoor[] = u"DOR00001";
constexpr GxWChar kEnemy[] = u"ENE00001";
// The walls around the corridor: both sides of blocks (18, 13)-(18, 24) and its two ends.
constexpr int32_t kWallPieces = 26;
// A point of the floor ahead of the start, and its block.
constexpr int32_t kHoverX = 640;
constexpr int32_t kHoverY = 300;
const GxPoint2 kHoverBlock(18, 21);

using DungeonFrame = std::vector<uint32_t>;

// The mean of the three colour channels over the frame.
double Brightness(const DungeonFrame& frame) {
    double sum = 0.0;
    for (uint32_t argb : frame) sum += ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
    return frame.empty() ? 0.0 : sum / (3.0 * static_cast<double>(frame.size()));
}

// The share of the frame's pixels showing the floor's lit stone: warm and
// pale, where the ground under the floor is dark and bluish and the walk
// range blue.
double StoneShare(const DungeonFrame& frame) {
    size_t stone = 0;
    for (uint32_t argb : frame) {
        const uint32_t r = (argb >> 16) & 0xFF, b = argb & 0xFF;
        if (r >= 100 && r >= b + 15) ++stone;
    }
    return frame.empty() ? 0.0 : static_cast<double>(stone) / static_cast<double>(frame.size());
}

class DungeonPlay final : public GxFrameObserverBase {
public:
    DungeonPlay() = default;

    void OnFramePresented(GxCore& core) override {
        if (m_Done) return;
        const GxSeqWorker* worker = core.GetTaskManage()->GetSeqWorker(0);
        const GxWString scene = worker != nullptr && worker->m_Current ? worker->m_CurrentName : GxWString();
        if (++m_Frames > kFrameBudget) {
            std::string blocks;
            for (const GxPoint2& b : m_Blocks)
                blocks += " (" + std::to_string(b.x) + "," + std::to_string(b.y) + ")";
            return Finish(core, "the enemy was never met: on " + GxWideToUtf8(scene) + ", settled " +
                                    std::to_string(m_Settled) + ", stood " + std::to_string(m_StandPasses) +
                                    ", walked" + blocks);
        }
        VosUserDungeon* dungeon = VosGetUserDungeon();
        if (scene == u"SeqVosEncount") {
            m_Encounter = VosGetUserData().m_BattleParam.m_EncountInfo;
            // Cut to the step under way at most.
            m_WalkCut = dungeon != nullptr && dungeon->GetPlayer().m_WalkPathList.size() <= 1;
            m_WalkPresents = GxGraphics::Device()->GetFrameStats().framesPresented - m_HeldAt;
            m_Met = true;
            return Finish(core, "");
        }
        auto* floor = dynamic_cast<SeqVosDungeon*>(worker != nullptr ? worker->m_Current : nullptr);
        if (floor == nullptr || dungeon == nullptr) return;
        if (!m_Activated) {
            // An offscreen window is never given the focus, and the player
            // acts (and hovers) only in the active window: the activation a
            // shown window gets comes through the pump, as the window system
            // sends it.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, 1, 0});
            m_Activated = true;
            return;
        }
        if (!m_Arrow.IsHeld()) {
            if (floor->IsUILocked()) return;
            if (!Stood(core)) return;
            if (!Slept(core)) return;
            if (!Hovered(core, *floor)) return;
            m_HeldAt = GxGraphics::Device()->GetFrameStats().framesPresented;
            m_Start = Read();
            const VosUserStage* stage = dungeon->GetPlayerUserStage();
            m_DoorBlockedAtStart = stage != nullptr && stage->GetObstacle(GxPoint2(18, 18)) != 0;
            NoteDrawn(*floor, *dungeon);
            m_Blocks.push_back(dungeon->GetPlayer().GetBlockPos());
            m_Arrow.Hold();
            return;
        }
        const GxPoint2 block = dungeon->GetPlayer().GetBlockPos();
        if (block != m_Blocks.back()) m_Blocks.push_back(block);
        VosUserStage* stage = dungeon->GetPlayerUserStage();
        const VosUserStageObject* door = stage != nullptr ? stage->FindObject(kDoor) : nullptr;
        if (m_DoorOpen.empty() && door != nullptr && door->m_ObjectState == kVosObjectOnOpen) {
            m_DoorOpen = Read();
            m_OpenDoorModel = door->m_pCurrentModel;
            m_DoorOpenedAt = block;
            m_DoorBlockFree = stage->GetObstacle(GxPoint2(18, 18)) == 0;
        }
        // The flash read back once it is half white, while the encounter's
        // effect still plays (the scene waits for it before changing).
        if (m_Flash.empty() && floor->IsFlashShown() && floor->GetFlashAlpha() >= 128) {
            m_Flash = Read();
            m_EffectPlayed = floor->IsEffectPlaying();
        }
    }

    bool m_Done = false;
    bool m_Met = false;
    bool m_WalkCut = false;
    bool m_DoorBlockFree = false;
    bool m_DoorBlockedAtStart = false;
    bool m_EffectPlayed = false;
    std::string m_Failure;
    std::vector<GxPoint2> m_Blocks;
    GxPoint2 m_DoorOpenedAt{-1, -1};
    DungeonFrame m_Start, m_DoorOpen, m_Flash;
    VosUserStageEncountInfo m_Encounter;

    // What the start frame drew: wall pieces and the map model with their
    // materials, the loaded target arrow, the closed door's model, the
    // player's and the enemy's motions.
    int32_t m_WallPieces = 0;
    bool m_MapModel = false;
    bool m_ArrowLoaded = false;
    const void* m_ClosedDoorModel = nullptr;
    const void* m_OpenDoorModel = nullptr;
    bool m_PlayerDrawn = false;
    bool m_EnemyDrawn = false;

    int32_t m_StillPresents = -1;  // frames presented while standing still, after the screen settled
    // Standing as the player's loop runs it, sleeping while nothing changes:
    // the clock's frames that passed and the frames run meanwhile.
    uint32_t m_SleptFrames = 0;
    int32_t m_SleptRuns = 0;
    uint64_t m_WalkPresents = 0;  // frames presented from the first held pass to the encounter
    bool m_HoverPosted = false;
    GxPoint2 m_HoverBlock{-1, -1};  // the block under the pointer after the hover
    uint64_t m_HoverPresents = 0;   // frames presented from the hover on, before the walk

private:
    // Standing: once the screen settled (no frame for a few passes, nothing
    // left loading: the loop stays awake while assets load on the workers),
    // two seconds of passes present nothing. True once that is done.
    bool Stood(GxCore& core) {
        const uint64_t presented = GxGraphics::Device()->GetFrameStats().framesPresented;
        const bool still = presented == m_LastPresented;
        m_LastPresented = presented;
        if (m_Settled < kSettlePasses) {
            m_Settled = still && !demo_play::DemoPlay::AssetsLoading(core) ? m_Settled + 1 : 0;
            if (m_Settled == kSettlePasses) m_SettledAt = presented;
            return false;
        }
        if (m_StandPasses < kStandPasses) {
            if (++m_StandPasses == kStandPasses) {
                m_StillPresents = static_cast<int32_t>(presented - m_SettledAt);
            }
            return false;
        }
        return true;
    }

    // Then standing as the player runs it: the observer no longer needs every
    // frame, so the loop sleeps while no task changes by itself. True once two
    // seconds of the clock's frames passed.
    bool Slept(GxCore& core) {
        if (m_Slept) return true;
        if (!m_Sleeping) {
            m_Sleeping = true;
            m_SleepMark = core.GetPassCounter();
            return false;
        }
        m_SleptFrames = core.GetPassCounter() - m_SleepMark;
        if (m_SleptFrames < static_cast<uint32_t>(kStandPasses)) {
            ++m_SleptRuns;
            return false;
        }
        m_Sleeping = false;
        m_Slept = true;
        return true;
    }

public:
    bool NeedsEveryFrame() const override { return !m_Sleeping; }

private:
    // After the still stand, the pointer moved over the floor ahead as the
    // window's own motion would move it: the hovered block shows, so a frame
    // is presented again. True once a frame came or the passes ran out.
    bool Hovered(GxCore& core, SeqVosDungeon& floor) {
        const uint64_t presented = GxGraphics::Device()->GetFrameStats().framesPresented;
        if (m_HoverPasses < 0) {
            m_HoverMark = presented;
            m_HoverPasses = 0;
            m_HoverPosted = GxSysPostPointerMove(core.GetMainWindowHandle(), kHoverX, kHoverY);
            return false;
        }
        m_HoverBlock = floor.GetPlayerControl()->GetHover().block;
        m_HoverPresents = presented - m_HoverMark;
        return m_HoverPresents > 0 || ++m_HoverPasses >= kSettlePasses * 4;
    }

    void NoteDrawn(SeqVosDungeon& floor, VosUserDungeon& dungeon) {
        const VosViewRecord& drawn = floor.GetView()->GetRecord();
        m_WallPieces = drawn.m_WallPieces;
        m_MapModel = drawn.m_MapModel;
        GxPmeModelAsync& arrow = floor.GetResource()->GetTargetArrow();
        m_ArrowLoaded = arrow.IsFinished() && !arrow.IsLoadFailed();
        const VosUserStage* stage = dungeon.GetPlayerUserStage();
        const VosUserStageObject* door = stage != nullptr ? stage->FindObject(kDoor) : nullptr;
        m_ClosedDoorModel = door != nullptr ? door->m_pCurrentModel : nullptr;
        m_PlayerDrawn = dungeon.GetPlayer().GetCurrentMotion() != nullptr;
        const VosUserStageActor* enemy = stage != nullptr ? stage->FindActor(kEnemy) : nullptr;
        m_EnemyDrawn = enemy != nullptr && enemy->m_pCurrentMotion != nullptr;
    }

    static constexpr int32_t kSettlePasses = 4;
    static constexpr int32_t kStandPasses = 120;  // two seconds at 60 frames a second

    static DungeonFrame Read() {
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        return GxGpuReadPixels32(*device, back.Get());
    }
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        m_Done = true;
        m_Arrow.Release();
        core.RequestQuit();
    }

    demo_play::HeldArrow m_Arrow;
    bool m_Activated = false;
    int32_t m_Frames = 0;
    uint64_t m_LastPresented = ~0ull;
    int32_t m_Settled = 0;
    uint64_t m_SettledAt = 0;
    int32_t m_StandPasses = 0;
    int32_t m_HoverPasses = -1;
    bool m_Sleeping = false;
    bool m_Slept = false;
    uint32_t m_SleepMark = 0;
    uint64_t m_HoverMark = 0;
    uint64_t m_HeldAt = 0;
};

TEST(DungeonPlayTest, TheUpArrowHeldWalksThroughTheDoorTheStoneOpensToTheEnemyAndItsEncounter) {
    GxCoreStartEnvironment env;
    demo_play::CopyGame(GX_DEMO_CARDS_DIR);
    DungeonPlay play;
    EXPECT_EQ(
        demo_play::RunDemo(play, [](GxPlayerServices& services) { services.SetStartLabel(u"DUNGEON"); }), 0);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    if (!play.m_Failure.empty())
        std::fprintf(stderr, "%s\n", demo_play::ReadLog(saves / "debug.log").c_str());
    ASSERT_TRUE(play.m_Failure.empty()) << play.m_Failure;
    // Every model, volume and project of the floor was found and loaded.
    const std::string errors = demo_play::ReadLog(saves / "error.log");
    for (const char* missing :
         {"VosTaskDungeonResource Load Failed", "not exist:models/", "not exist:mapmodels/",
          "not exist:gnc/cha01", "not exist:gnc/demo_slime", "not exist:gnc/EFE_ENCOUNTER"})
        EXPECT_EQ(errors.find(missing), std::string::npos) << missing << " in:\n" << errors;
    EXPECT_EQ(play.m_WallPieces, kWallPieces);
    EXPECT_TRUE(play.m_MapModel);
    EXPECT_TRUE(play.m_ArrowLoaded);
    EXPECT_NE(play.m_ClosedDoorModel, nullptr);
    EXPECT_NE(play.m_OpenDoorModel, nullptr);
    EXPECT_NE(play.m_OpenDoorModel, play.m_ClosedDoorModel) << "the open door shows its own model";
    EXPECT_TRUE(play.m_PlayerDrawn);
    EXPECT_TRUE(play.m_EnemyDrawn);
    ASSERT_TRUE(play.m_Met);
    // Standing still for two seconds presented nothing; a hover over the
    // floor presents again, and so does walking.
    EXPECT_EQ(play.m_StillPresents, 0);
    // Standing two more seconds as the player's loop stands, it slept through
    // them: (almost) no frame ran.
    EXPECT_GE(play.m_SleptFrames, 120u);
    EXPECT_LE(play.m_SleptRuns, 2) << "frames run while standing still";
    EXPECT_TRUE(play.m_HoverPosted);
    EXPECT_EQ(play.m_HoverBlock, kHoverBlock);
    EXPECT_GT(play.m_HoverPresents, 0u);
    EXPECT_GT(play.m_WalkPresents, 0u);
    // Block by block from the start towards -z; the enemy is met on the way from (18, 17).
    const std::vector<GxPoint2> walked = {GxPoint2(18, 22), GxPoint2(18, 21), GxPoint2(18, 20),
                                          GxPoint2(18, 19), GxPoint2(18, 18), GxPoint2(18, 17)};
    ASSERT_GE(play.m_Blocks.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(play.m_Blocks[i], walked[i]) << "block " << i;
    // The closed door's footprint blocked its block; the stone opened the
    // door before the player reached it, and its block is free.
    EXPECT_TRUE(play.m_DoorBlockedAtStart);
    EXPECT_GE(play.m_DoorOpenedAt.y, 19);
    EXPECT_LE(play.m_DoorOpenedAt.y, 20);
    EXPECT_TRUE(play.m_DoorBlockFree);
    EXPECT_TRUE(play.m_WalkCut);
    EXPECT_TRUE(play.m_EffectPlayed);
    const VosUserStageEncountInfo& met = play.m_Encounter;
    EXPECT_EQ(met.m_EnemyName, u"demo_slime");
    EXPECT_EQ(met.m_StageName, u"demo_cave");
    EXPECT_EQ(met.m_ObjectName, u"ENE00001");
    EXPECT_EQ(met.m_ScriptName, u"map/demo_cave.txt");
    EXPECT_EQ(met.m_OffsetLV, 1);
    EXPECT_TRUE(met.m_IsAllowEscape);
    EXPECT_TRUE(met.m_IsEncountBattle);
    // Frames read back: the floor at the start, the open door, the white flash over the view.
    ASSERT_FALSE(play.m_Start.empty());
    ASSERT_FALSE(play.m_DoorOpen.empty());
    ASSERT_FALSE(play.m_Flash.empty());
    EXPECT_GE(StoneShare(play.m_Start), 0.2) << "the lit floor does not show at the start";
    EXPECT_NE(play.m_DoorOpen, play.m_Start);
    EXPECT_GE(Brightness(play.m_Flash), Brightness(play.m_Start) + 60.0);
}

}  // namespace
