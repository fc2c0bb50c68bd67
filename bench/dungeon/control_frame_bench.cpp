// One frame of the dungeon's camera and player-control tasks while the player
// walks at walk speed 2 across a stage of 300 objects (every one with a tread
// trigger, none on the walked rows) and 40 enemies (target: under 20 us a
// frame, no heap allocation once warm):
//   CameraAndControlFrame - both tasks' updates (the steps with their tread
//                           tests, the range rebuilt on each new block, the
//                           save button's enemy check, the camera's moves) and
//                           a pick under a cursor over the floor; reported with
//                           allocations per frame
// A new walk is planned whenever the last one ended, outside the timing and
// the count: that is a click, not a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/core.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/runtime/vos_dungeon_scene_fake.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "graphics/render_target.h"
#include "platform/window/window_message.h"
#include "support/allocation_count.h"
#include "support/game/dungeon/stage_fixture.h"

namespace {

bool Silent(const GxWString& /*path*/) {
    return true;
}

struct ControlWorld {
    ControlWorld() {
        VosSetGameTables(m_Tables.get());
        DBVosDungeonRow& row = *m_Tables->m_Dungeon.GetRecord(1);
        row.ID = 1;
        row.Name = u"GENERATED";
        m_Tables->m_Dungeon.AddNameMap(row.Name, 1);
        VosSetObjectSoundPlayer(&Silent);

        VosStage& master = *m_Stages.GetStage(1);
        GxTestFillTreadStage(master);

        auto dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
        m_Dungeon = dungeon.get();
        m_User.SetDungeon(std::move(dungeon));
        VosSetUserData(&m_User);
        m_Config.m_Dungeon_WalkSpeed = 2;
        VosSetUserConfig(&m_Config);

        VosUserStage& user = *m_Dungeon->GetUserStage(1);
        user.Build(master);
        // The walked rows 20 and 21 (the objects stand on blocks 0 to 3) without walls,
        // regions or actors in the way.
        for (auto& [name, actor] : user.GetActors()) {
            if (actor->m_BlockPos.y == 20 || actor->m_BlockPos.y == 21) actor->m_BlockPos.y = 25;
        }
        for (int32_t x = 0; x < 40; ++x) {
            for (int32_t z : {20, 21}) {
                master.m_Wall.m_Cells[static_cast<size_t>(z * 40 + x)].m_WallType = 0;
                master.m_Region.m_Cells[static_cast<size_t>(z * 40 + x)].m_RegionIndex = 0;
            }
        }
        user.RebuildObstacles(master);
        m_Dungeon->GetPlayer().SetPlayingStage(GxPoint2(2, 20), 3, u"GENERATED");

        GxSysWindowMessage activate;
        activate.m_Message = GX_WM_ACTIVATE;
        activate.m_WParam = 1;
        GxCore::GetInstance()->WndProc(activate);
        // Headless there is no device viewport: the logical screen's, as the game's.
        const GxRect screen{0, 0, 1280, 720};
        GxGraphics::SetViewport(&screen);
        m_Camera = new VosTaskDungeonCamera(m_Root);
        m_Control = new VosTaskDungeonPlayer(m_Root, &m_Scene);
        m_Scene.m_pCamera = m_Camera;
        m_Camera->OnSequenceEnter(0);
        m_Control->OnSequenceEnter(0);
    }

    // Back and forth along row 20, as far as the range lets a click reach.
    void PlanWalk() {
        VosUserStagePlayer& player = m_Dungeon->GetPlayer();
        const GxPoint2 own = player.GetBlockPos();
        if (own.x >= 36) m_Step = -1;
        if (own.x <= 3) m_Step = 1;
        m_Control->WalkTo(false, false, GxPoint2(own.x + 5 * m_Step, 20));
    }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosStageArray m_Stages;
    VosUserData m_User;
    VosUserConfig m_Config;
    VosUserDungeon* m_Dungeon = nullptr;
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root = new GxTaskBase(&m_Manager);
    VosDungeonSceneFake m_Scene;
    VosTaskDungeonCamera* m_Camera = nullptr;
    VosTaskDungeonPlayer* m_Control = nullptr;
    int32_t m_Step = 1;
};

ControlWorld& World() {
    static ControlWorld* world = new ControlWorld();
    return *world;
}

void CameraAndControlFrame(benchmark::State& state) {
    ControlWorld& world = World();
    VosUserStagePlayer& player = world.m_Dungeon->GetPlayer();
    constexpr int64_t kFrameUs = 16667;
    // Warm: a few walks both ways so every container has its size.
    for (int i = 0; i < 2000; ++i) {
        if (player.m_WalkPathList.empty()) world.PlanWalk();
        world.m_Camera->Update(0, kFrameUs);
        world.m_Control->Update(0, kFrameUs);
        world.m_Control->UpdateHover(640.0f, 420.0f);
    }
    long long planning = 0;
    long long frames = 0;
    const long long before = GxBenchAllocationCount();
    for (auto _ : state) {
        if (player.m_WalkPathList.empty()) {
            state.PauseTiming();
            const long long start = GxBenchAllocationCount();
            world.PlanWalk();
            planning += GxBenchAllocationCount() - start;
            state.ResumeTiming();
        }
        world.m_Camera->Update(0, kFrameUs);
        world.m_Control->Update(0, kFrameUs);
        world.m_Control->UpdateHover(640.0f, 420.0f);
        ++frames;
    }
    const long long allocations = GxBenchAllocationCount() - before - planning;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["hover_block_x"] = world.m_Control->GetHover().block.x;
    state.counters["actions_queued"] = static_cast<double>(player.GetActions().size());
}
BENCHMARK(CameraAndControlFrame);

}  // namespace
