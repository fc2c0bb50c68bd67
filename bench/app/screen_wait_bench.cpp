// What each screen of both games costs while it waits for the player, as the
// player's loop runs it (sleeping while nothing changes), each screen reached
// as the game reaches it: the card game played as its end-to-end test plays
// it (seed 1, demo_cards_play_steps.h), the full-deck duel as gxplayer
// --start-battle Veteran starts it, and the story demo's title. Headless on
// the software renderer at 1280x720, on the fake clock: the loop's sleeps
// pass at once, so 20 s of waiting take only the time of the frames it runs.
// Per screen, once it has settled (no frame presented for a few passes, or a
// second after it is reached for one that keeps changing), over 20 s of the
// clock:
//   cpu_s_per_s  - the process's CPU seconds (every thread) per second waited
//   presents/s   - frames presented per second
//   wakeups/s    - frames the loop ran (woke for) per second
// Target: where nothing moves, under 0.003 CPU-s/s and about one wake-up a
// second, no present; where something blinks, only the frames it changes.
// A screen the play did not reach shows -1. The moth's spell waits for the
// player's click only in a duel played by hand (auto-play plays on), so it
// has a play of its own: the moth's duel as --start-battle cellar_moth
// starts it, the player ending each turn until the moth casts a spell. The
// clock is the fake one while sound plays in real time: a screen entered
// with a sound playing (experience's jingle, the moth's voice as it casts)
// is held, its frames running, until the sound has ended in real time (at most
// kQuietSoundMs), as the player's real clock would see it end, and measured
// from there. The buy list is reached as a player reaches it: the story
// from "MAIN" clicked on to the hub, its shop, the buy list.
// Printed as a table on the error stream; the counters carry the same.
// The time column is the largest CPU-s/s of a screen, in milliseconds a second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/start_battle.h"
#include "core/core.h"
#include "core/task_manage.h"
#include "game/battle/seq_vos_battle.h"
#include "graphics/graphics_device.h"
#include "novel/seq_vyn_main.h"
#include "platform/gpu/gpu_device.h"
#include "support/app/demo_cards_play_steps.h"
#include "support/app/demo_duel_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"
#include "ui/ui_message_window.h"

namespace {

using namespace demo_play;

constexpr int64_t kWaitUs = 20'000'000;
// A screen that keeps presenting counts as settled this long after it is reached.
constexpr int64_t kSettleUs = 1'000'000;
constexpr int32_t kSettlePasses = 4;
// The longest a screen waits in real time for its sound to end.
constexpr double kQuietSoundMs = 30000;

struct ScreenFigures {
    std::string name;
    double cpuPerSecond = -1, presentsPerSecond = -1, wakeupsPerSecond = -1;
};

// A screen to wait on: reached when `reached` holds; `atOnce` measures from
// the first frame it holds (a wait the play ends at once); `quietSound`
// measures once the sound playing has ended.
struct Target {
    std::string name;
    std::function<bool(DemoPlay&)> reached;
    bool atOnce = false;
    bool quietSound = false;
};

bool SoundChanges(GxCore& core) {
    GxSoundSystemBase* sound = core.GetServices().m_Sound;
    return sound != nullptr && sound->ChangesByItself();
}

// Wraps a play: while a target screen waits, the play is held and the loop
// runs as the player's, then the play goes on.
class ScreenWaits final : public GxFrameObserverBase {
public:
    ScreenWaits(DemoPlay& play, GxFakeClock& clock, std::vector<Target> targets)
        : m_Play(play), m_Clock(clock), m_Targets(std::move(targets)), m_Figures(m_Targets.size()) {
        for (size_t i = 0; i < m_Targets.size(); ++i) m_Figures[i].name = m_Targets[i].name;
    }

    void OnFramePresented(GxCore& core) override {
        const uint64_t presented = GxGraphics::Device()->GetFrameStats().framesPresented;
        m_StillPasses = presented == m_LastPresented ? m_StillPasses + 1 : 0;
        m_LastPresented = presented;
        if (m_Measuring >= 0) {
            if (m_Clock.NowUs() - m_From < kWaitUs) return;
            Finish(core, presented);
            if (m_Measured == m_Targets.size()) core.RequestQuit();
            return;
        }
        // The play learns the core at its first frame: the targets ask it.
        for (size_t i = 0; i < m_Targets.size() && m_PlaySeen; ++i) {
            if (m_Figures[i].wakeupsPerSecond >= 0 || !m_Targets[i].reached(m_Play)) continue;
            if (m_Seen != i) {
                m_Seen = i;
                m_SeenFrom = m_Clock.NowUs();
                m_SeenFromWall = bench_clock::WallMs();
            }
            const bool quiet = !m_Targets[i].quietSound || !SoundChanges(core) ||
                               bench_clock::WallMs() - m_SeenFromWall > kQuietSoundMs;
            if (m_Targets[i].atOnce ||
                (quiet && (m_StillPasses >= kSettlePasses || m_Clock.NowUs() - m_SeenFrom >= kSettleUs)))
                Start(core, presented, i);
            // Held while it settles, so that the play acts on nothing meanwhile.
            return;
        }
        m_Seen = SIZE_MAX;
        m_Play.OnFramePresented(core);
        m_PlaySeen = true;
        if (!m_Play.Failure().empty() && m_Failure.empty()) m_Failure = m_Play.Failure();
    }
    void OnFrameDrawn(GxCore& core) override { m_Play.OnFrameDrawn(core); }
    bool NeedsEveryFrame() const override {
        if (m_Measuring >= 0) return false;
        // Settling needs the frames: their presents tell it.
        return true;
    }
    bool SkipsDrawing(const GxCore& core) const override {
        return m_Measuring < 0 && m_Seen == SIZE_MAX && m_Play.SkipsDrawing(core);
    }

    const std::vector<ScreenFigures>& Figures() const { return m_Figures; }
    // A screen the play never reached keeps -1 in its figures.
    std::string Failure() const { return m_Failure; }

private:
    static uint64_t FramesRun(const GxCore& core) {
        return uint64_t{core.GetPassCounter()} - core.GetFramesSlept();
    }
    void Start(GxCore& core, uint64_t presented, size_t target) {
        m_Measuring = static_cast<int32_t>(target);
        m_From = m_Clock.NowUs();
        m_FromCpu = bench_clock::ProcessCpuMs();
        m_FromPresented = presented;
        m_FromRun = FramesRun(core);
    }
    void Finish(GxCore& core, uint64_t presented) {
        const double seconds = static_cast<double>(m_Clock.NowUs() - m_From) / 1e6;
        ScreenFigures& f = m_Figures[static_cast<size_t>(m_Measuring)];
        f.cpuPerSecond = (bench_clock::ProcessCpuMs() - m_FromCpu) / 1e3 / seconds;
        f.presentsPerSecond = static_cast<double>(presented - m_FromPresented) / seconds;
        f.wakeupsPerSecond = static_cast<double>(FramesRun(core) - m_FromRun) / seconds;
        m_Measuring = -1;
        m_Seen = SIZE_MAX;
        ++m_Measured;
    }

    DemoPlay& m_Play;
    GxFakeClock& m_Clock;
    std::vector<Target> m_Targets;
    std::vector<ScreenFigures> m_Figures;
    std::string m_Failure;
    size_t m_Measured = 0, m_Seen = SIZE_MAX;
    int32_t m_Measuring = -1;
    int64_t m_From = 0, m_SeenFrom = 0;
    double m_SeenFromWall = 0;
    double m_FromCpu = 0;
    uint64_t m_FromPresented = 0, m_FromRun = 0, m_LastPresented = ~0ull;
    int32_t m_StillPasses = 0;
    bool m_PlaySeen = false;
};

bool SceneIs(DemoPlay& play, const char* name) {
    return play.Scene() == name;
}

// The story's line typed out whole and waiting for the click (while it types
// it changes by itself: that is not the wait).
bool LineWaitsForClick(DemoPlay& play) {
    const GxSeqWorker* worker = play.Core().GetTaskManage()->GetSeqWorker(0);
    const auto* story = worker != nullptr ? dynamic_cast<const SeqVynMain*>(worker->m_Current) : nullptr;
    return story != nullptr && story->GetMessageWindow() != nullptr &&
           story->GetMessageWindow()->IsClickWaiting();
}

// The card game played whole, held at each of its waits.
std::vector<ScreenFigures> CardGameWaits(std::string* failure) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    cellar_play::WholePlayRecord r;
    std::vector<DemoPlay::Step> steps;
    cellar_play::AddWholePlay(steps, r);
    DemoPlay play(std::move(steps));
    r.Attach(play, env.Clock(), env.Home() / "Documents" / "gxplayer_cards_SAVE");
    play.FastForwardWith(&env.Clock());
    std::vector<Target> targets = {
        {"card game's title", [](DemoPlay& p) { return SceneIs(p, "SeqTitle"); }},
        {"story line wait", [](DemoPlay& p) { return LineWaitsForClick(p); }},
        {"hub", [](DemoPlay& p) { return SceneIs(p, "SeqVosMain"); }},
        {"deck editor", [](DemoPlay& p) { return SceneIs(p, "SeqVosDeck"); }},
        {"encounter screen", [](DemoPlay& p) { return SceneIs(p, "SeqVosEncount"); }},
        {"moth's duel, 请选择行动", [](DemoPlay& p) { return AtCardSelection(p); }},
        {"experience",
         [&r](DemoPlay&) {
             const SeqVosResultGetExp* exp = ExpResult(r.results);
             return exp != nullptr && exp->GetNextButton()->IsEnabled();
         },
         false, true},
        {"reward", [&r](DemoPlay&) { return CardReward(r.results) != nullptr; }},
    };
    ScreenWaits waits(play, env.Clock(), std::move(targets));
    RunDemo(waits, [](GxPlayerServices& services) { services.SetSeed(1); });
    *failure = waits.Failure();
    return waits.Figures();
}

// A duel started as gxplayer --start-battle starts it against `enemy`, the
// play held at each of the targets' waits.
std::vector<ScreenFigures> DuelWaits(const GxWChar* enemy, DemoPlay& play, GxFakeClock& clock,
                                     std::vector<Target> targets, std::string* failure) {
    ScreenWaits waits(play, clock, std::move(targets));
    GxPlayerBattleStart start;
    start.m_Enemy = enemy;
    RunDemo(waits, [&](GxPlayerServices& services) { services.SetBattleStart(start); });
    *failure = waits.Failure();
    return waits.Figures();
}

// The full-deck duel at its first card selection.
std::vector<ScreenFigures> FullDeckDuelWait(std::string* failure) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    std::vector<DemoPlay::Step> steps = {{"the start", nullptr, nullptr, false}};
    DemoPlay play(std::move(steps));
    std::vector<Target> targets = {
        {"full-deck duel, 请选择行动", [](DemoPlay& p) { return AtCardSelection(p); }},
    };
    return DuelWaits(u"Veteran", play, env.Clock(), std::move(targets), failure);
}

// The moth's duel played by hand to the moth's first spell, shown with its
// "Click" marker until the player clicks.
std::vector<ScreenFigures> MothSpellWait(std::string* failure) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    TurnsEnded turns;
    std::vector<DemoPlay::Step> steps = {EndTurnsUntilAnEnemySpellWaits(play, turns)};
    DemoPlay moth(std::move(steps));
    play = &moth;
    moth.FastForwardWith(&env.Clock());
    std::vector<Target> targets = {
        {"moth's duel, spell shown, Click",
         [](DemoPlay& p) {
             const SeqVosBattle* battle = Battle(p);
             return battle != nullptr && battle->IsWaitClickAfterSpell();
         },
         false, true},
    };
    std::vector<ScreenFigures> figures =
        DuelWaits(u"cellar_moth", moth, env.Clock(), std::move(targets), failure);
    std::fprintf(stderr, "moth's spell waited on turn %d, %d turns ended by hand\n", turns.spellTurn,
                 turns.ended);
    return figures;
}

// The shop's buy list, reached from the hub as a player reaches it.
std::vector<ScreenFigures> BuyListWait(std::string* failure) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    int32_t clicks = 0;
    std::vector<DemoPlay::Step> steps;
    DemoPlay* play = nullptr;
    steps.push_back({"the hub",
                     [&] {
                         if (play->Scene() == "SeqVosMain") return true;
                         if (play->Scene() == "SeqVynMain" && ++clicks <= 10) DemoPlay::Click(640, 300);
                         return false;
                     },
                     [&] { play->ClickWidget(u"vos_btn_main_shop"); }});
    steps.push_back({"the shop menu", [&] { return play->HasWidget(u"vos_btn_shopmenu_buy"); },
                     [&] { play->ClickWidget(u"vos_btn_shopmenu_buy"); }});
    DemoPlay buy(std::move(steps));
    play = &buy;
    std::vector<Target> targets = {
        {"buy list", [](DemoPlay& p) { return SceneIs(p, "SeqVosShopBuy"); }},
    };
    ScreenWaits waits(buy, env.Clock(), std::move(targets));
    RunDemo(waits, [](GxPlayerServices& services) {
        services.SetSeed(1);
        services.SetStartLabel(u"MAIN");
    });
    *failure = waits.Failure();
    return waits.Figures();
}

// The story demo's title.
std::vector<ScreenFigures> StoryTitleWait(std::string* failure) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_DIR);
    std::vector<DemoPlay::Step> steps = {{"the start", nullptr, nullptr, false}};
    DemoPlay play(std::move(steps));
    std::vector<Target> targets = {
        {"story's title", [](DemoPlay& p) { return SceneIs(p, "SeqTitle"); }},
    };
    ScreenWaits waits(play, env.Clock(), std::move(targets));
    RunDemo(waits);
    *failure = waits.Failure();
    return waits.Figures();
}

void ScreenWaitCost(benchmark::State& state) {
    for (auto _ : state) {
        // Headless unless the caller chose a driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<ScreenFigures> all;
        for (auto run : {&FullDeckDuelWait, &CardGameWaits, &MothSpellWait, &BuyListWait, &StoryTitleWait}) {
            std::string failure;
            const std::vector<ScreenFigures> figures = run(&failure);
            all.insert(all.end(), figures.begin(), figures.end());
            if (!failure.empty()) return state.SkipWithError(failure.c_str());
        }
        double worst = 0;
        std::fprintf(stderr, "%-34s %10s %11s %10s\n", "screen, waiting for the player", "CPU-s/s",
                     "presents/s", "wake-ups/s");
        for (const ScreenFigures& f : all) {
            std::fprintf(stderr, "%-34s %10.4f %11.2f %10.2f\n", f.name.c_str(), f.cpuPerSecond,
                         f.presentsPerSecond, f.wakeupsPerSecond);
            worst = std::max(worst, f.cpuPerSecond);
            state.counters[f.name + " cpu"] = f.cpuPerSecond;
            state.counters[f.name + " presents"] = f.presentsPerSecond;
            state.counters[f.name + " wakeups"] = f.wakeupsPerSecond;
        }
        state.SetIterationTime(worst);
    }
}

BENCHMARK(ScreenWaitCost)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
