// The demo's full-deck duel played as gxplayer plays it (--start-battle): the
// program's core with every service of the player on a copy of the card game
// (demo_cards/), headless on the software renderer at 1280x720.
// The fake clock runs one step a frame and waits for nothing, so the figures
// are the frames' own work. At the first card selection each side's board is
// filled beyond what the seed's play reaches, through the battle's own
// operations: the top of each deck is dealt as three set traps (the deck's
// own trap cards) and one card thrown into the trash, so the piles, the trap
// zones and a trash top are all on the board. One run, in three spans:
//   still awake - the first card selection once it has settled, the cursor at
//                 rest, 120 frames with every frame run: the main thread's
//                 CPU per frame of update and drawing down to the gpu layer,
//                 and the frames presented
//   still       - the same board as the player runs it, sleeping while
//                 nothing changes: the main thread's and the process's CPU
//                 over the frames of the clock (at least 120), and the frames
//                 presented (target: under 0.3 ms a frame, none)
//   busy        - the duel handed to the computer and played on: per frame,
//                 the main thread's CPU of update and drawing down to the gpu
//                 layer, of the whole frame with presenting (where the
//                 software rasterizer runs) and its wall time, with how full
//                 the board is (each side's field guardians, hand cards, set
//                 traps and trash top) and what runs (effects, numbers).
//                 The time column is the mean over the busy frames of the
//                 fullest board the duel reached with a number and at least
//                 two effects running (target: under 2 ms); the counters
//                 give that board's fill and the figures over every frame.
// DuelFullBoard runs all three; DuelStillBoard the first two alone (seconds,
// where the busy span takes minutes on the software rasterizer).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/start_battle.h"
#include "core/core.h"
#include "core/task_cast_string.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/cpu_clock.h"

namespace {

constexpr int32_t kSettlePasses = 4;
constexpr int32_t kStillFrames = 120;
// Frames the computer plays before the run ends (the duel may end sooner).
constexpr int32_t kBusyFrames = 12000;
constexpr int32_t kLoadBudget = 3000;

using bench_clock::ProcessCpuMs;
using bench_clock::ThreadCpuMs;
using bench_clock::WallMs;

uint64_t Presented() {
    return GxGraphics::Device()->GetFrameStats().framesPresented;
}

SeqVosBattle* Battle(GxCore& core) {
    return dynamic_cast<SeqVosBattle*>(core.GetTaskManage()->FindTaskByName(u"SeqVosBattle"));
}

// How full the board is: per side the guardians on the field, the hand cards,
// the set traps (deck cards lying in a trap zone) and a trash top (3 + 4 + 3 +
// 1 at the fullest).
struct BoardFill {
    int32_t guardians = 0, hand = 0, traps = 0, trashTops = 0;
    int32_t Total() const { return guardians + hand + traps + trashTops; }
};
BoardFill FillOf(const SeqVosBattle& battle) {
    BoardFill fill;
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t index = 1; index <= 3; ++index) {
            const VosTaskBattleCard* card = battle.GetBattleCardTask(index, side);
            if (card != nullptr && card->m_pCardParam != nullptr && card->m_DisplayState == kVosDisplayField)
                ++fill.guardians;
        }
        fill.hand += static_cast<int32_t>(battle.m_HandCards[side].size());
        const GxWString deckName = VosGetDeckCardLayerName(side);
        for (GxTaskBase* task = battle.m_CardFolder->GetFirstChild(); task; task = task->GetNextSibling()) {
            const auto* card = dynamic_cast<const VosTaskBattleCard*>(task);
            if (card != nullptr && card->m_pCardParam != nullptr &&
                card->m_DisplayState == kVosDisplaySetTrap && card->GetTaskLocalName() == deckName)
                ++fill.traps;
        }
        fill.trashTops += battle.m_TrashCards[side].empty() ? 0 : 1;
    }
    return fill;
}

// Deals the top of a side's deck as the game deals it, after the deck is
// ordered so that its three first trap cards and one other card lie on top:
// the traps are set into the three trap zones (as setting a trap does) and
// the other card thrown into the trash (as a discard does). False when the
// deck holds too few cards for it.
bool FillTrapsAndTrash(SeqVosBattle& battle, int32_t side) {
    std::vector<VosCardListElement>& deck = battle.m_DeckList[side].m_Elements;
    const int32_t count = battle.m_DeckCount[side];
    if (count < 4 || count > static_cast<int32_t>(deck.size())) return false;
    // The dealt cards from the top down: three traps, then one other card.
    std::vector<int32_t> order;
    for (int32_t want : {3, 1}) {
        for (int32_t i = count - 1; i >= 0 && want > 0; --i) {
            const bool trap = deck[static_cast<size_t>(i)].m_pCard->GetCardType() == kVosCardTrap;
            if ((order.size() < 3) != trap || std::find(order.begin(), order.end(), i) != order.end())
                continue;
            order.push_back(i);
            --want;
        }
    }
    if (order.size() != 4) return false;
    std::vector<VosCardListElement> reordered;
    for (int32_t i = 0; i < count; ++i) {
        if (std::find(order.begin(), order.end(), i) == order.end())
            reordered.push_back(deck[static_cast<size_t>(i)]);
    }
    for (auto k = order.rbegin(); k != order.rend(); ++k) reordered.push_back(deck[static_cast<size_t>(*k)]);
    std::copy(reordered.begin(), reordered.end(), deck.begin());
    const int32_t deckIndex = side == 1 ? kVosEnemyDeck : battle.m_DeckIndex;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t top = battle.m_DeckCount[side] - 1;
        VosTaskBattleCard* task = battle.GetDeckCardTask(side, top);
        if (task == nullptr) return false;
        task->m_pCardParam = deck[static_cast<size_t>(top)].m_pCard;
        task->PreloadCardImage();
        --battle.m_DeckCount[side];
        if (k < 3) {
            VosTaskBattleCard* zone = battle.GetSetTrapCardTask(side, k);
            if (zone == nullptr) return false;
            task->StartSetTrapMotion(side, zone->GetTaskLocalIndex());
            task->m_SlotIndex = zone->m_SlotIndex;
            task->m_pCardParam->GetDeckEntry(deckIndex).m_FieldSet = zone->m_SlotIndex;
            zone->Pause();  // a paused trap zone holds a set trap
        } else {
            battle.DiscardHandCard(side, task, false);
        }
    }
    return true;
}

// The effects (once and kept) and the numbers running.
struct Running {
    int32_t effects = 0, numbers = 0;
};
Running RunningOf(const SeqVosBattle& battle) {
    Running running;
    for (GxTaskFolder* folder : {battle.m_EffectFolder, battle.m_EffectOnceFolder}) {
        if (folder == nullptr) continue;
        for (GxTaskBase* task = folder->GetFirstChild(); task; task = task->GetNextSibling()) {
            if (task->IsDead()) continue;
            if (dynamic_cast<const GxTaskCastString2D*>(task) != nullptr)
                ++running.numbers;
            else
                ++running.effects;
        }
    }
    return running;
}

struct BusyFrame {
    BoardFill fill;
    Running running;
    double drawCpu, frameCpu, frameWall;
};

class DuelBoardRun final : public GxFrameObserverBase {
public:
    enum class Phase { Loading, StillAwake, Still, Busy, Done };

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
    // Every frame is seen, but while still as the player runs it.
    bool NeedsEveryFrame() const override { return m_Phase != Phase::Still; }

    // Ends after the still spans (the busy one is left out).
    bool m_StillOnly = false;
    Phase m_Phase = Phase::Loading;
    std::string m_Failure;
    double m_StillAwakeCpu = 0;
    uint64_t m_StillAwakePresented = 0;
    double m_StillCpu = 0, m_StillProcessCpu = 0;
    uint32_t m_StillFrames = 0, m_StillRun = 0;
    uint64_t m_StillPresented = 0;
    std::vector<BusyFrame> m_Busy;
    int32_t m_Turns = 0;

private:
    void Observe(GxCore& core, double drawCpu, double frameCpu, double frameWall) {
        if (m_Phase == Phase::Done) return;
        if (!m_Activated) {
            // An offscreen window is never given the focus, and the player
            // acts only in the active window.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, GX_WA_ACTIVE, 0});
            m_Activated = true;
        }
        SeqVosBattle* battle = Battle(core);
        const uint64_t presented = Presented();
        switch (m_Phase) {
            case Phase::Loading: {
                if (++m_LoadPasses > kLoadBudget)
                    return Finish(core, "the first card selection never settled");
                m_Still = presented == m_LastPresented ? m_Still + 1 : 0;
                m_LastPresented = presented;
                if (battle == nullptr || !AtCardSelection(core, *battle)) return;
                if (!m_Filled) {
                    for (int32_t side = 0; side < kVosSides; ++side) {
                        if (!FillTrapsAndTrash(*battle, side))
                            return Finish(core, "a deck too small to fill the board");
                    }
                    m_Filled = true;
                    m_Still = 0;
                    return;
                }
                if (m_Still < kSettlePasses) return;
                m_Phase = Phase::StillAwake;
                m_Mark = presented;
                m_Count = 0;
                return;
            }
            case Phase::StillAwake:
                m_StillAwakeCpu += drawCpu;
                if (++m_Count < kStillFrames) return;
                m_StillAwakePresented = presented - m_Mark;
                m_Phase = Phase::Still;
                m_Mark = presented;
                m_MarkPass = core.GetPassCounter();
                m_MarkCpu = ThreadCpuMs();
                m_MarkProcessCpu = ProcessCpuMs();
                return;
            case Phase::Still: {
                ++m_StillRun;
                if (core.GetPassCounter() - m_MarkPass < static_cast<uint32_t>(kStillFrames)) return;
                m_StillFrames = core.GetPassCounter() - m_MarkPass;
                m_StillCpu = ThreadCpuMs() - m_MarkCpu;
                m_StillProcessCpu = ProcessCpuMs() - m_MarkProcessCpu;
                m_StillPresented = presented - m_Mark;
                if (m_StillOnly) return Finish(core, "");
                GxTaskUIBase* autoplay =
                    demo_play::FindShownWidget(core.GetTaskManage()->GetRootTask(), u"vos_btn_autoplay", 0);
                if (autoplay == nullptr) return Finish(core, "no auto-play button");
                const GxVector3 pos = autoplay->GetWorldPos();
                demo_play::DemoPlay::Click(static_cast<int32_t>(pos.x) + autoplay->GetContentWidth() / 2,
                                           static_cast<int32_t>(pos.y) + autoplay->GetContentHeight() / 2);
                m_Phase = Phase::Busy;
                m_Busy.reserve(kBusyFrames);
                return;
            }
            case Phase::Busy:
                if (battle == nullptr) return Finish(core, m_Busy.empty() ? "the battle ended early" : "");
                m_Turns = battle->m_TurnCount;
                m_Busy.push_back({FillOf(*battle), RunningOf(*battle), drawCpu, frameCpu, frameWall});
                if (static_cast<int32_t>(m_Busy.size()) >= kBusyFrames ||
                    battle->GetStateMachine()->GetCurrentStateName() == u"StateResultPhase")
                    return Finish(core, "");
                return;
            case Phase::Done:
                return;
        }
    }
    // The player's card selection with the navigation panel slid in and the
    // auto-play button shown.
    static bool AtCardSelection(GxCore& core, const SeqVosBattle& battle) {
        GxTaskBase* root = core.GetTaskManage()->GetRootTask();
        const GxTaskUIBase* navi = demo_play::FindShownWidget(root, u"vos_tip_navi_window", 0);
        return battle.m_CurrentSide == 0 &&
               battle.GetStateMachine()->GetCurrentStateName() == u"StateCardSelect" && navi != nullptr &&
               navi->IsActionIdle() && demo_play::FindShownWidget(root, u"vos_btn_autoplay", 0) != nullptr;
    }
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        m_Phase = Phase::Done;
        core.RequestQuit();
    }

    bool m_Activated = false;
    bool m_Filled = false;
    int32_t m_LoadPasses = 0;
    int32_t m_Still = 0;
    int32_t m_Count = 0;
    uint64_t m_LastPresented = ~0ull;
    uint64_t m_Mark = 0;
    uint32_t m_MarkPass = 0;
    double m_MarkCpu = 0, m_MarkProcessCpu = 0;
    double m_DrawnCpu = 0, m_FrameStartCpu = 0, m_FrameStartWall = 0;
};

struct Span {
    int32_t frames = 0;
    double drawCpu = 0, drawMax = 0, frameCpu = 0, frameWall = 0;
    void Add(const BusyFrame& f) {
        ++frames;
        drawCpu += f.drawCpu;
        drawMax = std::max(drawMax, f.drawCpu);
        frameCpu += f.frameCpu;
        frameWall += f.frameWall;
    }
};

// One start of the full-deck duel in the player with the observer; false
// (the benchmark skipped with the reason) when it ended early.
bool RunDuel(benchmark::State& state, DuelBoardRun& run) {
    // Headless unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GxCoreStartEnvironment env;
    demo_play::CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"Veteran";  // the full-deck duel
    demo_play::RunDemo(run, [&](GxPlayerServices& services) { services.SetBattleStart(start); });
    if (run.m_Failure.empty() && (run.m_StillOnly ? run.m_StillFrames > 0 : !run.m_Busy.empty())) return true;
    state.SkipWithError(run.m_Failure.empty() ? "the run ended early" : run.m_Failure.c_str());
    return false;
}

void ReportStill(benchmark::State& state, const DuelBoardRun& run) {
    state.counters["still_awake_cpu_ms"] = run.m_StillAwakeCpu / kStillFrames;
    state.counters["still_awake_presented"] = static_cast<double>(run.m_StillAwakePresented);
    state.counters["still_frames"] = run.m_StillFrames;
    state.counters["still_frames_run"] = run.m_StillRun;
    state.counters["still_cpu_ms"] = run.m_StillCpu / run.m_StillFrames;
    state.counters["still_process_cpu_ms"] = run.m_StillProcessCpu / run.m_StillFrames;
    state.counters["still_presented"] = static_cast<double>(run.m_StillPresented);
}

// The still spans alone (a few seconds, for profiling the still board): the
// time column is the still frame's CPU as the player runs it, per frame of
// the clock.
void DuelStillBoard(benchmark::State& state) {
    for (auto _ : state) {
        DuelBoardRun run;
        run.m_StillOnly = true;
        if (!RunDuel(state, run)) return;
        state.SetIterationTime(run.m_StillCpu / run.m_StillFrames / 1e3);
        ReportStill(state, run);
    }
}

void DuelFullBoard(benchmark::State& state) {
    for (auto _ : state) {
        DuelBoardRun run;
        if (!RunDuel(state, run)) return;
        // The fullest board reached while a number and two effects run.
        const auto busy = [](const BusyFrame& f) { return f.running.numbers > 0 && f.running.effects >= 2; };
        int32_t fullest = -1;
        BoardFill fullestFill;
        for (const BusyFrame& f : run.m_Busy) {
            if (busy(f) && f.fill.Total() > fullest) {
                fullest = f.fill.Total();
                fullestFill = f.fill;
            }
        }
        Span all, full;
        for (const BusyFrame& f : run.m_Busy) {
            all.Add(f);
            if (busy(f) && f.fill.Total() == fullest) full.Add(f);
        }
        const Span& timed = full.frames > 0 ? full : all;
        state.SetIterationTime(timed.drawCpu / timed.frames / 1e3);
        state.counters["full_frames"] = full.frames;
        state.counters["full_guardians"] = fullestFill.guardians;
        state.counters["full_hand"] = fullestFill.hand;
        state.counters["full_traps"] = fullestFill.traps;
        state.counters["full_trash_tops"] = fullestFill.trashTops;
        state.counters["full_cpu_ms_max"] = full.drawMax;
        state.counters["full_frame_cpu_ms"] = full.frames > 0 ? full.frameCpu / full.frames : 0;
        state.counters["full_frame_wall_ms"] = full.frames > 0 ? full.frameWall / full.frames : 0;
        state.counters["busy_frames"] = all.frames;
        state.counters["busy_turns"] = run.m_Turns;
        state.counters["busy_cpu_ms"] = all.drawCpu / all.frames;
        state.counters["busy_cpu_ms_max"] = all.drawMax;
        state.counters["busy_frame_cpu_ms"] = all.frameCpu / all.frames;
        state.counters["busy_frame_wall_ms"] = all.frameWall / all.frames;
        ReportStill(state, run);
    }
}

BENCHMARK(DuelStillBoard)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DuelFullBoard)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
