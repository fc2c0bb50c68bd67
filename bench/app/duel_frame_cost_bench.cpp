// What one frame of the duel's 3D board costs on the software rasterizer,
// as a ratio against a frame of one full-screen picture in the same run, so
// that a loaded machine moves both alike. Players and CI often have no GPU:
// this is the frame a duel shows whenever its board moves.
//   duel    - the demo duel ("Rival", as gxplayer --start-battle starts it)
//             at its first card selection, once settled, drawn whole every
//             frame (frame comparison off, as when everything on the board
//             moves): the process's CPU per presented frame, the rasterizer's
//             threads included
//   picture - a headless 1280x720 device drawing one full-screen textured
//             quad per frame, frame comparison off, presented: the same
//   ratio   - duel / picture: how many full-screen pictures a duel frame costs
// The duel's CPU by part: the same frames drawn with one part of the screen
// left out (its tasks' render-list entries not drawn), each part's cost the
// whole frame's less that; `base` is the frame with every part left out (the
// scene's clear, the finish onto the back buffer, the present and the logic
// steps). Parts: board (the 3D board and hand trays), cards (the card
// actors), texts (text panels), widgets (the other panels, buttons, bars and
// small cards), layers (full-screen 2D pictures), overlays (the duel's marks,
// arrows and mana gauge). The variants take turns in blocks of frames, so
// that load on a shared machine falls on all of them alike.
// raster_share is the part of the whole frame's CPU spent outside the main
// thread (the rasterizer's threads).
// The board stands still here, so the device puts its kept picture in place
// of its draws (GxGpuDevice::BeginKeptDrawing): `duel` is that frame. The
// frame whose board must be drawn anew (its camera moving) is measured too,
// the kept picture forgotten before each of its frames: anew_cpu_ms and
// anew_ratio.
// kept_put_back counts the frames whose board went in as its kept picture.
// programs_built counts the shader programs built over the duel's timed
// frames (none: a still board's frames build nothing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/start_battle.h"
#include "core/core.h"
#include "core/render_list.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battlescene/vos_battle_board.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/headless_window.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"
#include "ui/ui_text_panel.h"

namespace {

constexpr int32_t kSettlePasses = 8;
constexpr int32_t kWarmFrames = 10;
constexpr int32_t kFrames = 60;
constexpr int32_t kLoadBudget = 3000;
constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
// Each variant draws blocks of this many frames; the first of a block, which
// may carry work of the block before, is not counted.
constexpr int32_t kBlockFrames = 7;
constexpr int32_t kRounds = kFrames / (kBlockFrames - 1);

using bench_clock::ProcessCpuMs;
using bench_clock::ThreadCpuMs;

enum Part { kBoard, kCards, kTexts, kWidgets, kLayers, kOverlays, kPartCount };
constexpr const char* kPartNames[kPartCount] = {"board", "cards", "texts", "widgets", "layers", "overlays"};
// Variant 0 draws the whole frame, 1 + p leaves part p out, kNone leaves
// every part out, kAnew draws the whole frame with the board drawn anew.
constexpr int32_t kWhole = 0;
constexpr int32_t kNone = kPartCount + 1;
constexpr int32_t kAnew = kPartCount + 2;
constexpr int32_t kVariants = kPartCount + 3;

// The part a render-list entry's task belongs to; -1 for the frame's own
// work (the scene's clear, the system scene).
int32_t PartOf(GxTaskBase* task) {
    if (dynamic_cast<VosTaskBattleBG*>(task)) return kBoard;
    if (dynamic_cast<VosTaskBattleCardView*>(task)) return kCards;
    if (dynamic_cast<GxTaskUITextPanelFx*>(task)) return kTexts;
    if (dynamic_cast<GxTaskUIBase*>(task)) return kWidgets;
    if (dynamic_cast<GxTaskLayer*>(task)) return kLayers;
    if (dynamic_cast<VosTaskBattleOverlay*>(task) || dynamic_cast<VosTaskBattleUIOverlay*>(task) ||
        dynamic_cast<VosTaskManaGauge*>(task))
        return kOverlays;
    return -1;
}

bool LeavesOut(int32_t variant, int32_t part) {
    return part >= 0 && (variant == kNone || variant == 1 + part);
}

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
        const double cpu = ProcessCpuMs();
        const double thread = ThreadCpuMs();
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
            m_Mark = stats;
            return;
        }
        ++m_Frames;
        if (m_Frames <= kWarmFrames) {
            if (m_Frames == kWarmFrames) m_Mark = stats;
        } else {
            // The frame just presented was drawn as `m_Variant` asked.
            const int32_t inBlock = (m_Frames - kWarmFrames - 1) % kBlockFrames;
            if (inBlock != 0) {
                m_Cpu[m_Variant] += cpu - m_LastCpu;
                m_MainCpu[m_Variant] += thread - m_LastThread;
                ++m_Counted[m_Variant];
            }
            if (inBlock == kBlockFrames - 1) {
                m_Variant = (m_Variant + 1) % kVariants;
                if (m_Variant == 0 && ++m_Round == kRounds) {
                    LeaveOut(core, kWhole);
                    m_Presented = stats.framesPresented - m_Mark.framesPresented;
                    m_ProgramsBuilt = stats.programsBuilt - m_Mark.programsBuilt;
                    m_KeptPutBack = stats.keptPutBack - m_Mark.keptPutBack;
                    return Finish(core, m_Presented == 0 ? "no frame presented" : "");
                }
            }
        }
        LeaveOut(core, m_Frames < kWarmFrames ? kWhole : m_Variant);
        m_LastCpu = ProcessCpuMs();
        m_LastThread = ThreadCpuMs();
    }
    bool NeedsEveryFrame() const override { return true; }

    // CPU per counted frame of a variant.
    double FrameMs(int32_t variant) const {
        return m_Counted[variant] ? m_Cpu[variant] / m_Counted[variant] : 0.0;
    }
    double MainThreadMs(int32_t variant) const {
        return m_Counted[variant] ? m_MainCpu[variant] / m_Counted[variant] : 0.0;
    }

    std::string m_Failure = "the run ended early";
    uint64_t m_Presented = 0, m_ProgramsBuilt = 0, m_KeptPutBack = 0;

private:
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        core.RequestQuit();
    }
    // The next frames draw without the parts the variant leaves out. The
    // render lists hold the tasks the last logic step entered; a still board
    // enters the same ones every step.
    static void LeaveOut(GxCore& core, int32_t variant) {
        for (int32_t n = 0; n < GxCore::kRenderListCount; ++n) {
            for (const GxTaskRenderEntry& entry : core.GetRenderList(n)->GetEntries()) {
                if (auto* board = dynamic_cast<VosTaskBattleBG*>(entry.m_Task); board && variant == kAnew)
                    board->ForgetKeptDrawing();
                if (LeavesOut(variant, PartOf(entry.m_Task))) {
                    entry.m_Task->SetControlFlags(kGxTaskCtrlNoDraw);
                } else {
                    entry.m_Task->ClearControlFlags(kGxTaskCtrlNoDraw);
                }
            }
        }
    }

    bool m_Activated = false, m_Drawing = false;
    int32_t m_Passes = 0, m_Still = 0, m_Frames = 0, m_Variant = 0, m_Round = 0;
    uint64_t m_LastPresented = ~0ull;
    GxGpuFrameStats m_Mark;
    double m_LastCpu = 0, m_LastThread = 0;
    double m_Cpu[kVariants] = {}, m_MainCpu[kVariants] = {};
    int32_t m_Counted[kVariants] = {};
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
        const double duel = run.FrameMs(kWhole);
        state.SetIterationTime(duel / 1e3);
        state.counters["duel_cpu_ms"] = duel;
        state.counters["picture_cpu_ms"] = picture;
        state.counters["ratio"] = duel / picture;
        state.counters["presented"] = static_cast<double>(run.m_Presented);
        state.counters["programs_built"] = static_cast<double>(run.m_ProgramsBuilt);
        state.counters["raster_share"] = duel > 0 ? 1.0 - run.MainThreadMs(kWhole) / duel : 0.0;
        state.counters["base_ms"] = run.FrameMs(kNone);
        state.counters["anew_cpu_ms"] = run.FrameMs(kAnew);
        state.counters["anew_ratio"] = run.FrameMs(kAnew) / picture;
        state.counters["kept_put_back"] = static_cast<double>(run.m_KeptPutBack);
        std::fprintf(stderr, "duel frame %.2f ms CPU (main thread %.2f), picture frame %.2f ms, ratio %.2f\n",
                     duel, run.MainThreadMs(kWhole), picture, duel / picture);
        std::fprintf(stderr, "  %-9s %8s %8s\n", "part", "CPU ms", "share");
        for (int32_t p = 0; p < kPartCount; ++p) {
            const double part = duel - run.FrameMs(1 + p);
            state.counters[std::string(kPartNames[p]) + "_ms"] = part;
            std::fprintf(stderr, "  %-9s %8.2f %7.0f%%\n", kPartNames[p], part, 100.0 * part / duel);
        }
        std::fprintf(stderr, "  %-9s %8.2f %7.0f%%\n", "base", run.FrameMs(kNone),
                     100.0 * run.FrameMs(kNone) / duel);
        std::fprintf(stderr,
                     "board drawn anew: duel frame %.2f ms CPU, ratio %.2f; kept board put back %llu times\n",
                     run.FrameMs(kAnew), run.FrameMs(kAnew) / picture,
                     static_cast<unsigned long long>(run.m_KeptPutBack));
    }
}

BENCHMARK(DuelFrameCost)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
