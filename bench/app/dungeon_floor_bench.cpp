// The demo dungeon floor played as gxplayer plays it: the program's core
// with every service of the player on a copy of the card game (demo_cards/),
// which holds the floor, headless on the software renderer at 1280x720, started at the
// story label that puts the player on the floor. The fake clock runs one step
// a frame and waits for nothing, so the figures are the frames' own work. One
// run, in three spans, after the floor has loaded and settled:
//   stand awake  - 120 frames of standing still with every frame run: the
//                  main thread's CPU per frame of update and drawing down to
//                  the gpu layer, and the frames presented (the gpu layer's
//                  comparison finds nothing changed)
//   stand        - standing still as the player runs it, sleeping while
//                  nothing changes: the main thread's and the process's CPU
//                  over the frames of the clock (at least 120), and the
//                  frames presented (target: under 0.3 ms a frame, none)
//   walk         - the up arrow held from the start to the enemy's
//                  encounter: per frame, the main thread's CPU of update and
//                  drawing down to the gpu layer (the time column; target:
//                  under 2 ms), and of the whole frame with presenting, where
//                  the software rasterizer runs, and its wall time (reported)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "core/core.h"
#include "core/task_manage.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"

namespace {

constexpr int32_t kFrameBudget = 4000;
constexpr int32_t kSettlePasses = 4;
constexpr int32_t kStandFrames = 120;

using bench_clock::ProcessCpuMs;
using bench_clock::ThreadCpuMs;
using bench_clock::WallMs;

uint64_t Presented() {
    return GxGraphics::Device()->GetFrameStats().framesPresented;
}

class FloorRun final : public GxFrameObserverBase {
public:
    enum class Phase { Loading, StandAwake, Stand, Walk, Done };

    FloorRun() = default;

    void OnFrameDrawn(GxCore& /*core*/) override { m_DrawnCpu = ThreadCpuMs(); }

    void OnFramePresented(GxCore& core) override {
        const double frameCpu = ThreadCpuMs() - m_FrameStartCpu;
        const double drawCpu = m_DrawnCpu - m_FrameStartCpu;
        const double frameWall = WallMs() - m_FrameStartWall;
        Observe(core, drawCpu, frameCpu, frameWall);
        // The observer's own work is no part of the next frame.
        m_FrameStartCpu = ThreadCpuMs();
        m_FrameStartWall = WallMs();
    }
    // Every frame is seen, but while standing as the player stands.
    bool NeedsEveryFrame() const override { return m_Phase != Phase::Stand; }

    Phase m_Phase = Phase::Loading;
    std::string m_Failure;
    // stand awake
    double m_StandAwakeCpu = 0;
    uint64_t m_StandAwakePresented = 0;
    // stand (sleeping while still)
    double m_StandCpu = 0, m_StandProcessCpu = 0;
    uint32_t m_StandFrames = 0, m_StandRun = 0;
    uint64_t m_StandPresented = 0;
    // walk
    int32_t m_WalkFrames = 0;
    double m_WalkDrawCpu = 0, m_WalkFrameCpu = 0, m_WalkFrameWall = 0, m_WalkDrawMax = 0;
    uint64_t m_WalkPresented = 0;
    int32_t m_BlocksWalked = 0;

private:
    void Observe(GxCore& core, double drawCpu, double frameCpu, double frameWall) {
        if (m_Phase == Phase::Done) return;
        if (++m_Frames > kFrameBudget) return Finish(core, "the run did not reach the encounter");
        const GxSeqWorker* worker = core.GetTaskManage()->GetSeqWorker(0);
        auto* floor = dynamic_cast<SeqVosDungeon*>(worker != nullptr ? worker->m_Current : nullptr);
        VosUserDungeon* dungeon = VosGetUserDungeon();
        if (m_Phase == Phase::Walk && (floor == nullptr || floor->IsFlashShown())) {
            // The enemy is met: the walk's span ends with the encounter's cut.
            return Finish(core, m_WalkFrames > 0 ? "" : "no frame walked");
        }
        if (floor == nullptr || dungeon == nullptr) return;
        const uint64_t presented = Presented();
        switch (m_Phase) {
            case Phase::Loading:
                if (!m_Activated) {
                    // An offscreen window is never given the focus; the player
                    // acts only in the active window.
                    GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, 1, 0});
                    m_Activated = true;
                    return;
                }
                m_Still = presented == m_LastPresented ? m_Still + 1 : 0;
                m_LastPresented = presented;
                if (floor->IsUILocked() || m_Still < kSettlePasses) return;
                m_Phase = Phase::StandAwake;
                m_Mark = presented;
                m_Count = 0;
                return;
            case Phase::StandAwake:
                m_StandAwakeCpu += drawCpu;
                if (++m_Count < kStandFrames) return;
                m_StandAwakePresented = presented - m_Mark;
                m_Phase = Phase::Stand;
                m_Mark = presented;
                m_MarkPass = core.GetPassCounter();
                m_MarkCpu = ThreadCpuMs();
                m_MarkProcessCpu = ProcessCpuMs();
                return;
            case Phase::Stand:
                ++m_StandRun;
                if (core.GetPassCounter() - m_MarkPass < static_cast<uint32_t>(kStandFrames)) return;
                m_StandFrames = core.GetPassCounter() - m_MarkPass;
                m_StandCpu = ThreadCpuMs() - m_MarkCpu;
                m_StandProcessCpu = ProcessCpuMs() - m_MarkProcessCpu;
                m_StandPresented = presented - m_Mark;
                m_Phase = Phase::Walk;
                m_Mark = presented;
                m_Block = dungeon->GetPlayer().GetBlockPos();
                m_Arrow.Hold();
                return;
            case Phase::Walk: {
                ++m_WalkFrames;
                m_WalkDrawCpu += drawCpu;
                m_WalkDrawMax = std::max(m_WalkDrawMax, drawCpu);
                m_WalkFrameCpu += frameCpu;
                m_WalkFrameWall += frameWall;
                m_WalkPresented = presented - m_Mark;
                const GxPoint2 block = dungeon->GetPlayer().GetBlockPos();
                if (block != m_Block) ++m_BlocksWalked;
                m_Block = block;
                return;
            }
            case Phase::Done:
                return;
        }
    }
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        m_Phase = Phase::Done;
        m_Arrow.Release();
        core.RequestQuit();
    }

    demo_play::HeldArrow m_Arrow;
    bool m_Activated = false;
    int32_t m_Frames = 0;
    int32_t m_Still = 0;
    int32_t m_Count = 0;
    uint64_t m_LastPresented = ~0ull;
    uint64_t m_Mark = 0;
    uint32_t m_MarkPass = 0;
    double m_MarkCpu = 0, m_MarkProcessCpu = 0;
    double m_DrawnCpu = 0, m_FrameStartCpu = 0, m_FrameStartWall = 0;
    GxPoint2 m_Block{-1, -1};
};

void DungeonFloorWalk(benchmark::State& state) {
    // Headless unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        GxCoreStartEnvironment env;
        demo_play::CopyGame(GX_DEMO_CARDS_DIR);
        FloorRun run;
        demo_play::RunDemo(run, [](GxPlayerServices& services) { services.SetStartLabel(u"DUNGEON"); });
        if (!run.m_Failure.empty() || run.m_WalkFrames == 0) {
            state.SkipWithError(run.m_Failure.empty() ? "the run ended early" : run.m_Failure.c_str());
            return;
        }
        const double frames = run.m_WalkFrames;
        state.SetIterationTime(run.m_WalkDrawCpu / frames / 1e3);
        state.counters["walk_frames"] = frames;
        state.counters["walk_blocks"] = run.m_BlocksWalked;
        state.counters["walk_cpu_ms_max"] = run.m_WalkDrawMax;
        state.counters["walk_frame_cpu_ms"] = run.m_WalkFrameCpu / frames;
        state.counters["walk_frame_wall_ms"] = run.m_WalkFrameWall / frames;
        state.counters["walk_presented"] = static_cast<double>(run.m_WalkPresented);
        state.counters["stand_awake_cpu_ms"] = run.m_StandAwakeCpu / kStandFrames;
        state.counters["stand_awake_presented"] = static_cast<double>(run.m_StandAwakePresented);
        state.counters["stand_frames"] = run.m_StandFrames;
        state.counters["stand_frames_run"] = run.m_StandRun;
        state.counters["stand_cpu_ms"] = run.m_StandCpu / run.m_StandFrames;
        state.counters["stand_process_cpu_ms"] = run.m_StandProcessCpu / run.m_StandFrames;
        state.counters["stand_presented"] = static_cast<double>(run.m_StandPresented);
    }
}

BENCHMARK(DungeonFloorWalk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
