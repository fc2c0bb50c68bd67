// What one frame of the duel's 3D board costs on the software rasterizer,
// as a ratio against a frame of one full-screen picture in the same run, so
// that a loaded machine moves both alike. Players and CI often have no GPU:
// this is the frame a duel shows whenever its board moves.
//   duel    - the demo duel ("Rival", as gxplayer --start-battle starts it)
//             at its first card selection, once settled, drawn whole every
//             frame (frame comparison off, as when everything on the board
//             moves): the process's CPU per presented frame, the rasterizer's
//             threads included, over 60 frames after 10 to warm up
//   picture - a headless 1280x720 device drawing one full-screen textured
//             quad per frame, frame comparison off, presented: the same
//   ratio   - duel / picture: how many full-screen pictures a duel frame costs
// programs_built counts the shader programs built over the duel's timed
// frames (none: a still board's frames build nothing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "app/start_battle.h"
#include "core/core.h"
#include "core/task_manage.h"
#include "game/battle/seq_vos_battle.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/headless_window.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"

namespace {

constexpr int32_t kSettlePasses = 8;
constexpr int32_t kWarmFrames = 10;
constexpr int32_t kFrames = 60;
constexpr int32_t kLoadBudget = 3000;
constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

using bench_clock::ProcessCpuMs;

GxGpuFrameStats Stats() {
    return GxGraphics::Device()->GetFrameStats();
}

class DuelFrameRun final : public GxFrameObserverBase {
public:
    void OnFramePresented(GxCore& core) override {
        if (!m_Activated) {
            // An offscreen window is never given the focus; the player acts only in the active one.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, GX_WA_ACTIVE, 0});
            m_Activated = true;
        }
        const GxGpuFrameStats stats = Stats();
        if (!m_Drawing) {
            if (++m_Passes > kLoadBudget) return Finish(core, "the first card selection never settled");
            m_Still = stats.framesPresented == m_LastPresented ? m_Still + 1 : 0;
            m_LastPresented = stats.framesPresented;
            auto* battle = dynamic_cast<SeqVosBattle*>(core.GetTaskManage()->FindTaskByName(u"SeqVosBattle"));
            if (battle == nullptr || battle->GetStateMachine()->GetCurrentStateName() != u"StateCardSelect" ||
                m_Still < kSettlePasses)
                return;
            GxGraphics::Device()->SetFrameComparison(false);
            m_Drawing = true;
            return;
        }
        ++m_Frames;
        if (m_Frames == kWarmFrames) {
            m_Mark = stats;
            m_MarkCpu = ProcessCpuMs();
        } else if (m_Frames == kWarmFrames + kFrames) {
            m_Cpu = ProcessCpuMs() - m_MarkCpu;
            m_Presented = stats.framesPresented - m_Mark.framesPresented;
            m_ProgramsBuilt = stats.programsBuilt - m_Mark.programsBuilt;
            Finish(core, m_Presented == 0 ? "no frame presented" : "");
        }
    }
    bool NeedsEveryFrame() const override { return true; }

    std::string m_Failure = "the run ended early";
    double m_Cpu = 0;
    uint64_t m_Presented = 0, m_ProgramsBuilt = 0;

private:
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        core.RequestQuit();
    }

    bool m_Activated = false, m_Drawing = false;
    int32_t m_Passes = 0, m_Still = 0, m_Frames = 0;
    uint64_t m_LastPresented = ~0ull;
    GxGpuFrameStats m_Mark;
    double m_MarkCpu = 0;
};

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// The process's CPU per presented frame of one full-screen picture; negative
// when the device cannot be made.
double PictureFrameCpuMs() {
    auto headless = GxGpuHeadlessDevice::Create(kWidth, kHeight);
    if (!headless) return -1;
    GxGpuDevice& device = *headless->device;
    GxGpuRef<GxGpuTexture> texture;
    GxGpuLockedRect locked;
    if (GxGpuFailed(device.CreateTexture(kWidth, kHeight, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed,
                                         texture.Out())) ||
        GxGpuFailed(texture->LockRect(0, &locked, nullptr, 0)))
        return -1;
    for (uint32_t y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | (x * 0x10203u + y * 0x30201u);
    }
    texture->UnlockRect(0);
    device.SetFrameComparison(false);
    device.SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
    device.SetRenderState(kGxGpuRsLighting, 0);
    device.SetTexture(0, texture.Get());
    device.SetFVF(kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse | kGxGpuFvfTex1);
    const float w = static_cast<float>(kWidth) - 0.5f, h = static_cast<float>(kHeight) - 0.5f;
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {w, h, 0, 1, 0xFFFFFFFF, 1, 1},
                                  {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0}};
    auto frame = [&] {
        device.BeginScene();
        device.DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
        device.EndScene();
        device.Present(nullptr, nullptr, nullptr, nullptr);
        device.Finish();
    };
    for (int32_t i = 0; i < kWarmFrames; ++i) frame();
    const double start = ProcessCpuMs();
    for (int32_t i = 0; i < kFrames; ++i) frame();
    return (ProcessCpuMs() - start) / kFrames;
}

void DuelFrameCost(benchmark::State& state) {
    for (auto _ : state) {
        // Headless unless the caller chose a driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        DuelFrameRun run;
        {
            GxCoreStartEnvironment env;
            demo_play::CopyGame(GX_DEMO_CARDS_DIR);
            GxPlayerBattleStart start;
            start.m_Enemy = u"Rival";
            demo_play::RunDemo(run, [&](GxPlayerServices& services) { services.SetBattleStart(start); });
        }
        if (!run.m_Failure.empty()) return state.SkipWithError(run.m_Failure.c_str());
        const double picture = PictureFrameCpuMs();
        if (picture <= 0) return state.SkipWithError("no headless device for the picture frames");
        const double duel = run.m_Cpu / static_cast<double>(run.m_Presented);
        state.SetIterationTime(duel / 1e3);
        state.counters["duel_cpu_ms"] = duel;
        state.counters["picture_cpu_ms"] = picture;
        state.counters["ratio"] = duel / picture;
        state.counters["presented"] = static_cast<double>(run.m_Presented);
        state.counters["programs_built"] = static_cast<double>(run.m_ProgramsBuilt);
    }
}

BENCHMARK(DuelFrameCost)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
