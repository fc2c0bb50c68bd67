// The card game "The Lantern Cellar" played whole, as its end-to-end test
// plays it (the same steps, seed 1: the title, the story, the hub, deck
// editing, the cellar, the encounter, the duel, the results, save, load, the
// exit and the quit), by the program's core with every service of the player
// on a copy of demo_cards/, headless on the software renderer at 1280x720.
// Unlike the test, every frame is drawn, the duel's too: the fake clock runs
// one step a frame and waits for nothing, so the figures are the frames' own
// work. Reported:
//   frames, frames_presented - the loop's frames, and those presented
//   cpu_s, wall_s            - the process's CPU (every thread) and the wall
//                              time from the start to the program's end
//   peak_rss_mib             - the process's peak resident size
//   duel_turns               - the turn the duel ended on
// On the error stream, each screen visited in turn (a scene of the story's
// worker, from its first frame to the next scene's): the loop's frames, those
// presented, the process's CPU seconds (every thread), and at its last frame
// the resident size, the heap in use and what the stores of image sets and
// layer pictures keep of screens let go.
// The frames the test's steps read back for its checks (3.5 MiB each) are the
// test's, not the program's: each is dropped once the step that read it is
// done, so that the sizes are the program's own.
// The time column is the slowest scene change;
// and on the error stream each scene change: from the click (the last input
// a step posted before it) to the first frame presented with the new scene
// current (target: under 100 ms; the dungeon's holds its 30-frame gate).
// A change more than a few frames after a click (the old scene ran on: the
// story's lines, the duel, the walk to the moth) is timed from the end of the
// old scene's last frame. Beside the wall time, the main thread's CPU time
// over the same span: the figure a loaded machine does not stretch.
// Then each change to the first frame presented with the new scene
// answering input: its main phase running, its fade-in over, no change
// pending and nothing blocking the interface; the dungeon once Mira may act,
// the duel at the player's first card selection. A scene that hands on to the
// next by itself, without input (a loader, a releaser, the story running a
// label that only changes scene), is passed through: the change is timed from
// the click before it (the hub's Deck to the deck editor, the encounter's
// Battle to the duel's first card selection). Beside the wall and CPU times:
// the game time those frames cover (the fake clock's, one logic step a frame:
// the fade-ins and the screens' own animations, which faster frames do not
// shorten), and the slowest frame's wall and CPU time. The player's clock runs
// in real time and a frame slower than a step is caught up with more logic
// steps (up to a quarter second's), so while the frames keep up the player
// waits the game time.
// Argument prefetch: 1 as the game runs, 0 with the screens' pictures decoded
// as they are asked for (one at a time on the main thread), for comparison.
// Argument look: 1 reads back every frame presented while a change waits for
// input and counts those that are black (nine in ten of their pixels), the
// blank a player sees while a screen's pictures load; the reading back costs
// time of its own, so a run that looks is not one to take the times from.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "anim2d/nc_image_set_factory.h"
#include "core/core.h"
#include "core/layer_image_store.h"
#include "core/seq_transit.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "graphics/graphics_device.h"
#include "graphics/image_prefetch.h"
#include "platform/gpu/gpu_device.h"
#include "platform/sys/process_usage.h"
#include "support/app/demo_cards_play_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"
#include "support/platform/fake_clock.h"

namespace {

using bench_clock::ThreadCpuMs;
using bench_clock::WallMs;

// A scene change within this many frames of a step's click counts from the click.
constexpr int64_t kClickFrames = 5;

// A step that is fast in the test (run at the frame timer's most steps and
// undrawn) is drawn here frame by frame: it may take this many times the passes.
constexpr int32_t kDrawnBudgetFactor = 10;

// Watches the frames after the play's own observer: notes when a step acted
// (its input posted) and, at each scene change, the first presented frame
// with the new scene current.
class SceneChangeClock final : public GxFrameObserverBase {
public:
    struct Change {
        std::string scene;
        double ms = 0;
        double cpuMs = 0;     // the main thread's
        double allCpuMs = 0;  // every thread's (the rasterizer's, the workers')
        double from = 0;      // the steady clock's ms at the start
        int64_t frames = 0;   // the loop's frames from the click to the first
        bool fromClick = false;
    };

    // A change to the first frame that answers input.
    struct Ready {
        std::string scene;
        std::string via;  // the scenes passed through that take no input
        double ms = 0, cpuMs = 0, gameMs = 0;
        int64_t frames = 0;
        bool fromClick = false;
        int64_t blackFrames = -1;            // -1: not looked at
        double worstMs = 0, worstCpuMs = 0;  // the slowest frame's
        // Where the wait began, for a scene that turns out to hand on.
        double from = 0, fromCpu = 0, fromGame = 0;
        int64_t fromFrame = 0;
    };

    // `acts`: for each step, whether it acts (posts input) when it is done.
    SceneChangeClock(const demo_play::DemoPlay& play, std::vector<bool> acts,
                     cellar_play::WholePlayRecord& record, GxFakeClock& game, bool look)
        : m_Play(play), m_Acts(std::move(acts)), m_Record(record), m_Game(game), m_Look(look) {}

    // A screen's share of the play: from its first frame to the next screen's.
    struct Screen {
        std::string scene;
        int64_t frames = 0;
        uint64_t presented = 0;
        double cpuMs = 0;                     // every thread's
        double residentMiB = 0, heapMiB = 0;  // at its last frame
        double keptSetsMiB = 0, keptLayersMiB = 0;
        double fileMiB = 0;  // of the resident size: pages of mapped files (the code)
    };

    bool NeedsEveryFrame() const override { return false; }

    void OnFramePresented(GxCore& /*core*/) override {
        const double now = WallMs();
        const double cpuNow = ThreadCpuMs();
        const double allCpuNow = bench_clock::ProcessCpuMs();
        const double gameNow = static_cast<double>(m_Game.NowUs()) / 1e3;
        ++m_Frames;
        const uint64_t presented = GxGraphics::Device()->GetFrameStats().framesPresented;
        // This pass's update changed the scene: timed from the last act of an
        // earlier pass (the play acts after the update, from this same pass).
        const std::string scene = m_Play.Scene();
        if (scene != m_Scene) {
            CloseScreen(allCpuNow, presented);
            m_Screens.push_back({scene, m_Frames, presented, allCpuNow});
            // A click a few frames before the change made it; else the old
            // scene ran on (its lines, the duel, a walk) and went by itself,
            // timed from the end of its last frame.
            const bool fromClick = m_ActedSinceChange && m_Frames - m_ActedFrame <= kClickFrames;
            if (!m_Scene.empty()) {
                m_Pending = true;
                m_PendingFromClick = fromClick;
                m_PendingFrom = fromClick ? m_ActedAt : m_LastPassEnd;
                m_PendingFromCpu = fromClick ? m_ActedAtCpu : m_LastPassEndCpu;
                m_PendingFromAllCpu = fromClick ? m_ActedAtAllCpu : m_LastPassEndAllCpu;
                m_PendingFromFrame = fromClick ? m_ActedFrame : m_Frames - 1;
                // Through a scene that takes no input the wait goes on from
                // the click before it.
                // The scene shown last answered, took no input and went by
                // itself: it handed on, and the wait goes on from where its own began.
                const bool handedOn = !m_Waiting && !m_ActedSinceChange && !m_Ready.empty();
                if (m_Waiting && PassesThrough(m_Scene)) {
                    m_WaitVia += (m_WaitVia.empty() ? "" : ", ") + m_Scene;
                } else if (handedOn) {
                    const Ready last = m_Ready.back();
                    m_Ready.pop_back();
                    m_Waiting = true;
                    m_WaitVia = last.via + (last.via.empty() ? "" : ", ") + m_Scene;
                    m_WaitFromClick = last.fromClick;
                    m_WaitFrom = last.from;
                    m_WaitFromCpu = last.fromCpu;
                    m_WaitFromGame = last.fromGame;
                    m_WaitFromFrame = last.fromFrame;
                    m_WaitBlack = std::max<int64_t>(0, last.blackFrames);
                    m_WaitWorstMs = last.worstMs;
                    m_WaitWorstCpuMs = last.worstCpuMs;
                } else {
                    m_Waiting = true;
                    m_WaitVia.clear();
                    m_WaitFromClick = fromClick;
                    m_WaitFrom = m_PendingFrom;
                    m_WaitFromCpu = m_PendingFromCpu;
                    m_WaitFromGame = fromClick ? m_ActedAtGame : m_LastPassEndGame;
                    m_WaitFromFrame = m_PendingFromFrame;
                    m_WaitBlack = 0;
                    m_WaitWorstMs = m_WaitWorstCpuMs = 0;
                }
            }
            m_Scene = scene;
            m_ActedSinceChange = false;
        }
        // A frame presented in this pass drew what this pass's update made
        // current: the first such after a change is the new scene's first.
        if (m_Waiting) {
            m_WaitWorstMs = std::max(m_WaitWorstMs, now - m_LastPassEnd);
            m_WaitWorstCpuMs = std::max(m_WaitWorstCpuMs, cpuNow - m_LastPassEndCpu);
        }
        if (presented > m_Presented) {
            if (m_Waiting && m_Look && IsBlack(m_Play.Read())) ++m_WaitBlack;
            if (m_Pending) {
                m_Changes.push_back({scene, now - m_PendingFrom, cpuNow - m_PendingFromCpu,
                                     allCpuNow - m_PendingFromAllCpu, m_PendingFrom,
                                     m_Frames - m_PendingFromFrame, m_PendingFromClick});
                m_Pending = false;
            }
            if (m_Waiting && !PassesThrough(scene) && AnswersInput(scene)) {
                m_Ready.push_back({scene, m_WaitVia, now - m_WaitFrom, cpuNow - m_WaitFromCpu,
                                   gameNow - m_WaitFromGame, m_Frames - m_WaitFromFrame, m_WaitFromClick,
                                   m_Look ? m_WaitBlack : -1, m_WaitWorstMs, m_WaitWorstCpuMs, m_WaitFrom,
                                   m_WaitFromCpu, m_WaitFromGame, m_WaitFromFrame});
                m_Waiting = false;
            }
            m_Presented = presented;
        }
        if (m_Play.StepIndex() != m_StepSeen) {
            m_StepSeen = m_Play.StepIndex();
            DropReadFrames();
            if (m_StepSeen > 0 && m_Acts[m_StepSeen - 1]) {
                m_ActedAt = now;
                m_ActedAtCpu = cpuNow;
                m_ActedAtAllCpu = allCpuNow;
                m_ActedAtGame = gameNow;
                m_ActedFrame = m_Frames;
                m_ActedSinceChange = true;
            }
        }
        m_LastPassEnd = now;
        m_LastPassEndCpu = cpuNow;
        m_LastPassEndAllCpu = allCpuNow;
        m_LastPassEndGame = gameNow;
        m_LastPresentedCount = presented;
        // The last step done: the program ends within a few frames, its screen with it.
        if (m_Play.Finished()) CloseScreen(allCpuNow, presented);
    }

    // The screen shown last ends with the play (if the steps did not finish).
    void Finish() { CloseScreen(bench_clock::ProcessCpuMs(), m_LastPresentedCount); }

    int64_t Frames() const { return m_Frames; }
    const std::vector<Screen>& Screens() const { return m_Screens; }
    uint64_t Presented() const { return m_Presented; }
    const std::vector<Change>& Changes() const { return m_Changes; }
    const std::vector<Ready>& Readies() const { return m_Ready; }

private:
    // Nine in ten pixels black (every fourth pixel of every fourth row looked at).
    static bool IsBlack(const demo_play::Frame& frame) {
        int64_t black = 0, seen = 0;
        for (int32_t y = 0; y < demo_play::kHeight; y += 4) {
            for (int32_t x = 0; x < demo_play::kWidth; x += 4) {
                black += demo_play::Near(frame.At(x, y), 0xFF000000u, 8) ? 1 : 0;
                ++seen;
            }
        }
        return black * 10 >= seen * 9;
    }

    // Scenes that hand over to the next by themselves and take no input.
    static bool PassesThrough(const std::string& scene) {
        return scene == "SeqBoot" || scene == "SeqVosBattleLoader" || scene == "SeqVosBattleReleaser";
    }

    // Whether a click now reaches the current scene: its main phase runs (a
    // fading scene stays in its prepare phase, its input masked), no change
    // is pending and the interface is not blocked; the dungeon and the duel
    // take their input in states of their own.
    bool AnswersInput(const std::string& scene) const {
        const GxTaskManage* manager = m_Play.Core().GetTaskManage();
        const GxSeqWorker* worker = manager->GetSeqWorker(0);
        if (worker == nullptr || worker->m_Current == nullptr || !worker->m_MainStarted || worker->m_Pending)
            return false;
        if (const auto* fading = dynamic_cast<const GxSeqTransitBase*>(worker->m_Current);
            fading != nullptr && fading->IsTransiting())
            return false;
        if (const GxUIManage* ui = m_Play.Core().GetUIManage(); ui != nullptr && ui->m_InputBlock != 0)
            return false;
        if (scene == "SeqVosDungeon") return cards_play::MiraStands(m_Play);
        if (scene == "SeqVosBattle") return demo_play::AtCardSelection(m_Play);
        return true;
    }

    // The resident pages of mapped files (the program's and its libraries'
    // code and data), from the system's map of the process: the rest of the
    // resident size is memory the process made (heaps, the renderer's own
    // maps, stacks).
    static double ResidentFileMiB() {
        std::FILE* maps = std::fopen("/proc/self/smaps", "r");
        if (maps == nullptr) return 0;
        char line[512];
        bool file = false;
        uint64_t kib = 0;
        while (std::fgets(line, sizeof(line), maps) != nullptr) {
            unsigned long long value = 0;
            if (std::sscanf(line, "Rss: %llu kB", &value) == 1) {
                if (file) kib += value;
            } else if (std::isxdigit(static_cast<unsigned char>(line[0])) &&
                       !std::isupper(static_cast<unsigned char>(line[0]))) {
                // A map's first line: "start-end perms offset dev inode [path]";
                // a memory file (memfd) or /dev/zero is made memory, not a file's.
                const char* path = std::strchr(line, '/');
                file = path != nullptr && std::strncmp(path, "/memfd:", 7) != 0 &&
                       std::strncmp(path, "/dev/zero", 9) != 0;
            }
        }
        std::fclose(maps);
        return static_cast<double>(kib) / 1024.0;
    }

    // The pictures the steps read back, which only the test's checks use.
    void DropReadFrames() {
        cellar_play::CardsRecord& c = m_Record.cards;
        for (demo_play::Frame* frame :
             {&c.title, &c.firstLine, &c.hub, &c.deckList, &c.deckEditor, &c.logFrame, &c.dragging,
              &c.afterDrag, &c.cellar.frame, &m_Record.battle.encounter, &m_Record.battle.enemyPage,
              &m_Record.battle.board, &m_Record.results.expFrame, &m_Record.results.rewardFrame,
              &m_Record.saving.atSave, &m_Record.saving.loaded})
            std::vector<uint32_t>().swap(frame->pixels);
    }

    // The open screen's figures from its start marks to now.
    void CloseScreen(double allCpuNow, uint64_t presented) {
        if (m_Screens.empty() || m_ScreenClosed == m_Screens.size()) return;
        Screen& screen = m_Screens.back();
        screen.frames = m_Frames - screen.frames;
        screen.presented = presented - screen.presented;
        screen.cpuMs = allCpuNow - screen.cpuMs;
        screen.residentMiB = static_cast<double>(GxSysGetProcessUsage().residentBytes) / (1024.0 * 1024.0);
        const struct mallinfo2 heap = mallinfo2();
        screen.heapMiB = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
        screen.keptSetsMiB =
            static_cast<double>(GxNcGetCrammedImageSetFactory().GetStoredBytes()) / (1024.0 * 1024.0);
        screen.keptLayersMiB = static_cast<double>(GxLayerGetKeptImageBytes()) / (1024.0 * 1024.0);
        screen.fileMiB = ResidentFileMiB();
        m_ScreenClosed = m_Screens.size();
    }

    const demo_play::DemoPlay& m_Play;
    std::vector<bool> m_Acts;
    cellar_play::WholePlayRecord& m_Record;
    GxFakeClock& m_Game;
    const bool m_Look;
    int64_t m_Frames = 0;
    size_t m_StepSeen = 0;
    double m_ActedAt = 0, m_LastPassEnd = 0, m_PendingFrom = 0;
    double m_ActedAtCpu = 0, m_LastPassEndCpu = 0, m_PendingFromCpu = 0;
    double m_ActedAtAllCpu = 0, m_LastPassEndAllCpu = 0, m_PendingFromAllCpu = 0;
    int64_t m_ActedFrame = 0, m_PendingFromFrame = 0;
    bool m_ActedSinceChange = false, m_Pending = false, m_PendingFromClick = false;
    uint64_t m_Presented = 0;
    uint64_t m_LastPresentedCount = 0;
    std::string m_Scene;
    std::vector<Change> m_Changes;
    // The wait for the scene changed to to answer input.
    bool m_Waiting = false, m_WaitFromClick = false;
    std::string m_WaitVia;
    double m_WaitFrom = 0, m_WaitFromCpu = 0, m_WaitFromGame = 0;
    double m_ActedAtGame = 0, m_LastPassEndGame = 0;
    int64_t m_WaitFromFrame = 0, m_WaitBlack = 0;
    double m_WaitWorstMs = 0, m_WaitWorstCpuMs = 0;
    std::vector<Ready> m_Ready;
    std::vector<Screen> m_Screens;
    size_t m_ScreenClosed = 0;
};

void CellarWholePlay(benchmark::State& state) {
    // Headless unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // prefetch:0 decodes every picture as it is asked for, the way before
    // screens had their pictures decoded ahead: run both, one process each
    // (the peak resident size is the process's), in the same period.
    GxGetImagePrefetch().SetEnabled(state.range(0) != 0);
    for (auto _ : state) {
        GxCoreStartEnvironment env;
        demo_play::CopyGame(GX_DEMO_CARDS_DIR);
        cellar_play::WholePlayRecord r;
        std::vector<demo_play::DemoPlay::Step> steps;
        cellar_play::AddWholePlay(steps, r);
        std::vector<bool> acts;
        for (demo_play::DemoPlay::Step& step : steps) {
            acts.push_back(static_cast<bool>(step.act));
            if (!step.fast) continue;
            step.fast = false;
            step.budget *= kDrawnBudgetFactor;
        }
        demo_play::DemoPlay play(std::move(steps));
        r.Attach(play, env.Clock(), env.Home() / "Documents" / "gxplayer_cards_SAVE");
        SceneChangeClock clock(play, std::move(acts), r, env.Clock(), state.range(1) != 0);
        const double cpuFrom = bench_clock::ProcessCpuMs();
        const double wallFrom = WallMs();
        const int32_t code = demo_play::RunDemo(play, [&clock](GxPlayerServices& services) {
            services.SetSeed(1);
            services.AddFrameObserver(&clock);
        });
        const double cpu = bench_clock::ProcessCpuMs() - cpuFrom;
        const double wall = WallMs() - wallFrom;
        if (!play.Failure().empty() || code != 0 || !play.Finished()) {
            state.SkipWithError(play.Failure().empty() ? "the play ended early" : play.Failure().c_str());
            return;
        }
        clock.Finish();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        double slowest = 0;
        std::fprintf(stderr, "%-24s %9s %9s %9s %7s %12s  %s\n", "scene", "ms", "cpu ms", "all cpu", "frames",
                     "at", "from");
        for (const SceneChangeClock::Change& change : clock.Changes()) {
            std::fprintf(stderr, "%-24s %9.1f %9.1f %9.1f %7lld %12.1f  %s\n", change.scene.c_str(),
                         change.ms, change.cpuMs, change.allCpuMs, static_cast<long long>(change.frames),
                         change.from, change.fromClick ? "the click" : "the old scene's last frame");
            slowest = std::max(slowest, change.ms);
        }
        double slowestWait = 0;
        std::fprintf(stderr, "\n%-24s %9s %9s %9s %7s %9s %9s %7s  %s\n", "answers input", "ms", "cpu ms",
                     "game ms", "frames", "worst ms", "worst cpu", "black", "from");
        for (const SceneChangeClock::Ready& ready : clock.Readies()) {
            const std::string black = ready.blackFrames < 0 ? "-" : std::to_string(ready.blackFrames);
            std::fprintf(stderr, "%-24s %9.1f %9.1f %9.1f %7lld %9.1f %9.1f %7s  %s%s%s\n",
                         ready.scene.c_str(), ready.ms, ready.cpuMs, ready.gameMs,
                         static_cast<long long>(ready.frames), ready.worstMs, ready.worstCpuMs, black.c_str(),
                         ready.fromClick ? "the click" : "the old scene's last frame",
                         ready.via.empty() ? "" : ", through ", ready.via.c_str());
            slowestWait = std::max(slowestWait, ready.gameMs);
        }
        std::fprintf(stderr, "\n%-24s %7s %9s %7s %12s %8s %8s %13s %15s\n", "screen", "frames", "presented",
                     "cpu_s", "resident_mib", "file_mib", "heap_mib", "kept_sets_mib", "kept_layers_mib");
        for (const SceneChangeClock::Screen& screen : clock.Screens())
            std::fprintf(stderr, "%-24s %7lld %9llu %7.2f %12.1f %8.1f %8.1f %13.1f %15.1f\n",
                         screen.scene.c_str(), static_cast<long long>(screen.frames),
                         static_cast<unsigned long long>(screen.presented), screen.cpuMs / 1e3,
                         screen.residentMiB, screen.fileMiB, screen.heapMiB, screen.keptSetsMiB,
                         screen.keptLayersMiB);
        state.SetIterationTime(slowest / 1e3);
        state.counters["frames"] = static_cast<double>(clock.Frames());
        state.counters["frames_presented"] = static_cast<double>(clock.Presented());
        state.counters["cpu_s"] = cpu / 1e3;
        state.counters["wall_s"] = wall / 1e3;
        state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.counters["duel_turns"] = r.battle.turns;
        state.counters["slowest_wait_game_ms"] = slowestWait;
    }
}

BENCHMARK(CellarWholePlay)
    ->ArgNames({"prefetch", "look"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
