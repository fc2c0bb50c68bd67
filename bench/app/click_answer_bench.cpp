// How long a click waits for its first visible answer while cards move: the
// demo's full-deck duel ("Veteran", as gxplayer --start-battle starts it)
// handed to the computer (its auto-play button pressed), headless on the
// software renderer at 1280x720, each frame drawn as the player's are (frame
// comparison on: only what changed is drawn again). While the computer
// plays, a helper thread puts a left button's press and release into SDL's
// event queue, as the window system delivers a click, at a moment spread
// over the frame in flight (a player's click falls anywhere in it). The
// click's answer is that the auto-play notice goes: the battle takes the
// press in the next logic step and the frame drawn after it no longer shows
// the notice. The time is taken from the press to the return of that frame's
// present, on the benchmark's wall clock. After each answer the stop the
// click asked for is taken back, so that the computer plays on and the cards
// keep moving.
//   click_median_ms, click_p90_ms, click_max_ms - over kClicks clicks
//                  (target: the 90th percentile within 100 ms)
//   frame_median_ms, frame_p90_ms - the time between presented frames
//                  meanwhile, and gaps_over_100ms the share of them over 100 ms
// The fake clock moves one logic step a frame: the frames' time is their own
// work, as on a machine that keeps up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/start_battle.h"
#include "core/core.h"
#include "game/battle/seq_vos_battle.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "support/app/demo_duel_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"
#include "support/platform/pointer_at.h"

namespace {

using bench_clock::WallMs;
using namespace demo_play;

constexpr int32_t kClicks = 25;
// Frames the computer plays between a click's answer and the next click.
constexpr int32_t kFramesBetween = 12;
// Where the clicks land: the middle of the board, between the two sides' cards
// and clear of every widget (a widget under the pointer takes the press).
constexpr int32_t kClickX = 640;
constexpr int32_t kClickY = 330;
constexpr int32_t kFrameBudget = 20000;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// A left click put into SDL's event queue from another thread after a delay.
class ClickThread {
public:
    ~ClickThread() { Join(); }
    void Start(GxWindowHandle window, double delayMs) {
        Join();
        m_Thread = std::thread([this, window, delayMs] {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs));
            m_PressedAt.store(WallMs());
            m_Pushed.store(GxTestPushLeftClick(window, kClickX, kClickY));
        });
    }
    // The press's time once the thread has put it in.
    double PressedAt() {
        Join();
        return m_PressedAt.load();
    }
    bool Pushed() {
        Join();
        return m_Pushed.load();
    }

private:
    void Join() {
        if (m_Thread.joinable()) m_Thread.join();
    }
    std::thread m_Thread;
    std::atomic<double> m_PressedAt{0};
    std::atomic<bool> m_Pushed{true};
};

class ClickAnswers final : public GxFrameObserverBase {
public:
    explicit ClickAnswers(DemoPlay& play) : m_Play(play) {}

    void OnFramePresented(GxCore& core) override {
        m_Play.OnFramePresented(core);
        if (!m_Play.Failure().empty()) return Finish(core, m_Play.Failure());
        if (++m_Frames > kFrameBudget) return Finish(core, "the clicks were not all answered");
        SeqVosBattle* battle = Battle(m_Play);
        const double now = WallMs();
        if (battle == nullptr || !battle->m_IsAutoPlay) {
            // Before the computer takes over, or after a click fell where the
            // battle ends its auto-play anyway (a spell waiting for its click):
            // the button is pressed again at the next card selection.
            m_Since = 0;
            m_Pending = false;
            if (AtCardSelection(m_Play) && m_Frames > m_PressedAuto + 30) {
                m_PressedAuto = m_Frames;
                m_Play.ClickWidget(u"vos_btn_autoplay");
                // The pointer goes to where the clicks land, clear of the button.
                DemoPlay::Post(GX_WM_MOUSEMOVE, 0, kClickX, kClickY);
                ++m_AutoPresses;
            }
            m_LastPresent = now;
            return;
        }
        const uint64_t presented = GxGraphics::Device()->GetFrameStats().framesPresented;
        const bool shown = presented != m_LastPresented;
        m_LastPresented = presented;
        if (shown && m_LastPresent > 0 && m_Since > 0) m_FrameGaps.push_back(now - m_LastPresent);
        if (shown) m_LastPresent = now;
        if (m_Pending) {
            // A click that fell on a spell's wait for its click answers that
            // instead: it is not counted.
            if (!battle->m_AutoPlayStopRequested && ++m_PendingFrames > kFramesBetween) {
                if (!m_Click.Pushed()) return Finish(core, "a click could not be put into SDL's queue");
                m_Pending = false;
                ++m_Dropped;
            }
            if (!battle->m_AutoPlayStopRequested) return;
            // The notice is gone from the frame just presented.
            m_Answers.push_back(now - m_Click.PressedAt());
            m_Pending = false;
            m_Since = 0;
            battle->m_AutoPlayStopRequested = false;
            if (m_Answers.size() == kClicks) Finish(core, "");
            return;
        }
        if (++m_Since < kFramesBetween || !shown || m_FrameGaps.empty()) return;
        // The next press falls at a point of the frame now in flight, spread
        // over the length of the last one.
        m_Seed = m_Seed * 1103515245u + 12345u;
        const double fraction = static_cast<double>((m_Seed >> 8) & 0xFFFF) / 65536.0;
        m_Click.Start(core.GetMainWindowHandle(), fraction * m_FrameGaps.back());
        m_Pending = true;
        m_PendingFrames = 0;
    }
    bool NeedsEveryFrame() const override { return true; }

    std::string m_Failure = "the run ended early";
    std::vector<double> m_Answers, m_FrameGaps;

private:
    void Finish(GxCore& core, std::string failure) {
        if (!failure.empty())
            std::fprintf(stderr,
                         "clicks answered %zu, not answered %d, auto-play pressed %d times, %d frames\n",
                         m_Answers.size(), m_Dropped, m_AutoPresses, m_Frames);
        m_Failure = std::move(failure);
        core.RequestQuit();
    }

    DemoPlay& m_Play;
    ClickThread m_Click;
    bool m_Pending = false;
    int32_t m_Frames = 0, m_Since = 0, m_PressedAuto = -1000, m_PendingFrames = 0, m_Dropped = 0,
            m_AutoPresses = 0;
    uint32_t m_Seed = 1;
    uint64_t m_LastPresented = 0;
    double m_LastPresent = 0;
};

void ClickAnswerWhileCardsMove(benchmark::State& state) {
    for (auto _ : state) {
        // Headless unless the caller chose a driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        GxCoreStartEnvironment env;
        CopyGame(GX_DEMO_CARDS_DIR);
        std::vector<DemoPlay::Step> steps = {{"the start", nullptr, nullptr, false}};
        DemoPlay play(std::move(steps));
        ClickAnswers run(play);
        GxPlayerBattleStart start;
        start.m_Enemy = u"Veteran";
        RunDemo(run, [&](GxPlayerServices& services) { services.SetBattleStart(start); });
        if (!run.m_Failure.empty()) return state.SkipWithError(run.m_Failure.c_str());
        const double p90 = Percentile(run.m_Answers, 0.9);
        state.SetIterationTime(p90 / 1e3);
        state.counters["click_median_ms"] = Percentile(run.m_Answers, 0.5);
        state.counters["click_p90_ms"] = p90;
        state.counters["click_max_ms"] = Percentile(run.m_Answers, 1.0);
        state.counters["frame_median_ms"] = Percentile(run.m_FrameGaps, 0.5);
        state.counters["frame_p90_ms"] = Percentile(run.m_FrameGaps, 0.9);
        const auto over = std::count_if(run.m_FrameGaps.begin(), run.m_FrameGaps.end(),
                                        [](double gap) { return gap > 100.0; });
        state.counters["gaps_over_100ms"] =
            run.m_FrameGaps.empty() ? 0.0
                                    : static_cast<double>(over) / static_cast<double>(run.m_FrameGaps.size());
        std::fprintf(
            stderr,
            "click to answer while cards move: median %.1f ms, 90th percentile %.1f ms over %zu clicks\n",
            Percentile(run.m_Answers, 0.5), p90, run.m_Answers.size());
    }
}

BENCHMARK(ClickAnswerWhileCardsMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
